// A DrawList's word around a position (letters, digits, '_', '\'' and bytes
// from 0x80 on; any other byte alone) and a text given to the clipboard.
#include <gtest/gtest.h>

#include <string>

#include "qx/system/clipboard.h"
#include "qx/window/draw_list.h"

namespace {

const int32_t tens[] = {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10};

TEST(DrawListWords, WordBoundsAroundAPosition) {
  DrawList list;
  list.marker_add(draw_marker_break);
  DrawCommand* item = list.text_add(Rect(5, 0, 204, 19), "it's a_b, \xE9t\xE9-99", INT_MAX, tens, 0);
  ASSERT_NE(item, nullptr);
  struct Case {
    int at, start, end;
  } cases[] = {
      {0, 0, 4},    // "it's"
      {3, 0, 4},
      {4, 4, 5},    // the blank alone
      {5, 5, 8},    // "a_b"
      {8, 8, 9},    // the comma alone
      {11, 10, 13}, // bytes from 0x80 on are letters
      {13, 13, 14}, // the hyphen alone
      {15, 14, 16},
      {99, 14, 16}, // past the end: the last byte's word
      {-3, 0, 4},
  };
  for (const Case& c : cases) {
    DrawPosition start, end;
    ASSERT_TRUE(list.word_bounds(DrawPosition{item, c.at, 0}, start, end)) << c.at;
    EXPECT_EQ(start.item, item);
    EXPECT_EQ(end.item, item);
    EXPECT_EQ(start.index, c.start) << c.at;
    EXPECT_EQ(end.index, c.end) << c.at;
    EXPECT_EQ(start.offset, 10 * c.start) << c.at;
    EXPECT_EQ(end.offset, 10 * c.end) << c.at;
  }
  EXPECT_EQ(list.index_of(item), 1);
  DrawPosition start, end;
  EXPECT_FALSE(list.word_bounds(DrawPosition{}, start, end));
  EXPECT_FALSE(list.word_bounds(DrawPosition{list.at(0), 0, 0}, start, end)) << "a marker has no words";
  DrawCommand stranger;
  stranger.code = draw_text;
  stranger.text = String("abc");
  EXPECT_FALSE(list.word_bounds(DrawPosition{&stranger, 1, 0}, start, end)) << "not an item of the list";
  EXPECT_EQ(list.index_of(&stranger), -1);
}

TEST(DrawListWords, TextToTheClipboard) {
  ASSERT_TRUE(DrawList::text_to_clipboard(String("copied words")));
  String back;
  ASSERT_TRUE(clipboard_get_text(back));
  EXPECT_EQ(std::string(back.c_str(), back.length), "copied words");
  EXPECT_FALSE(DrawList::text_to_clipboard(String()));
}

}  // namespace
