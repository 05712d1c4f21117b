/*
 * Builds lists of recorded drawing commands and checks what adding stores, what replay draws, and
 * what hit tests and text extraction read back. Replay is judged in two ways: by the records of a
 * metafile where calls and their order matter, and by the pixels of a memory bitmap where the
 * picture does. Reading a recorder's records closes its metafile, so each replay under test gets a
 * recorder of its own. Texts added with the shared widths advance 10 units a character, so in
 * those tests an offset is ten times its index.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "draw_test_support.h"
#include "qx/window/draw_list.h"

namespace {

std::string str(const String& s) { return std::string(s.c_str(), static_cast<size_t>(s.length)); }

// One width for each character: a text measured with this table may have at most ten.
const int32_t tens[] = {10, 10, 10, 10, 10, 10, 10, 10, 10, 10};

// Counts the wide and the narrow kind of text record, so the result does not depend on which text
// call the canvas made. It closes the metafile, so call it once and after all drawing.
int text_records(EmfRecorder& emf) {
  int n = 0;
  for (const EmfRecord& r : emf.records()) n += r.type == EMR_EXTTEXTOUTW || r.type == EMR_EXTTEXTOUTA;
  return n;
}

}  // namespace

TEST(DrawList, SameFontTwiceKeepsOneCommand) {
  DrawList list;
  FontSpec a("Arial", 10.0);
  EXPECT_NE(list.font_add(a), nullptr);
  // Null means that nothing was added because the font is already in force; it is no error.
  EXPECT_EQ(list.font_add(a), nullptr);
  EXPECT_EQ(list.count(), 1);
  list.text_color_add(0x123456);
  // The comparison is with the last font command, not the last command, so the text colour in
  // between does not matter.
  EXPECT_EQ(list.font_add(a), nullptr);  // the last font command has the same spec
  FontSpec b("Arial", 12.0);
  DrawCommand* second = list.font_add(b);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->font_spec(), b);
  // Two font commands are in the list, and the search gives the later one.
  EXPECT_EQ(list.command_find(draw_font), second);
  EXPECT_EQ(list.command_find(draw_text_color)->value2, 0x123456);
  EXPECT_EQ(list.command_find(draw_pen), nullptr);
}

TEST(DrawList, TextItemsMeasureAndSkipEmptyTexts) {
  DrawList list;
  // INT_MAX stands for the whole text: the length is cut to the 5 characters there are, and as
  // many widths are taken from the table.
  DrawCommand* t = list.text_add(Rect(0, 0, 49, 19), "hello", INT_MAX, tens, 0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text_length(), 5);
  EXPECT_EQ(t->widths.count, 5);
  EXPECT_TRUE(t->flags & draw_has_widths);
  EXPECT_EQ(t->widths_sum(3), 30);
  // An empty text and a length of 0 both give null and leave the list as it was, so callers must
  // check the result before using it.
  EXPECT_EQ(list.text_add(Rect(0, 0, 9, 9), "", INT_MAX, nullptr, 0), nullptr);
  EXPECT_EQ(list.text_add(Rect(0, 0, 9, 9), "abc", 0, nullptr, 0), nullptr);
  EXPECT_EQ(list.count(), 1);
  DrawCommand* part = list.text_add(Rect(0, 20, 9, 39), "abcdef", 2, nullptr, 0);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(str(part->text), "ab");
  EXPECT_FALSE(part->flags & draw_has_widths);
  // The content height is the largest bottom edge so far: 39 from the second text, then 110 from
  // the circle, whose centre 100 and radius 10 give a bottom of 110.
  EXPECT_EQ(list.content_height, 39);
  list.circle_add(Point(100, 100), 10);
  EXPECT_EQ(list.command_find(draw_circle)->rect, Rect(90, 90, 110, 110));
  EXPECT_EQ(list.content_height, 110);
}

TEST(DrawList, ReplayCullsItemsOutsideTheClipBoxVertically) {
  DrawList list;
  // Against a clip box from 0 to 99, this text lies wholly above, the second inside, the third
  // crosses the lower edge (90 to 109) and the fourth lies below. The fill adds no text record but
  // raises the content height to 510.
  list.text_add(Rect(0, -100, 49, -81), "above", INT_MAX, tens, 0);
  list.text_add(Rect(0, 10, 49, 29), "inside", INT_MAX, tens, 0);
  list.text_add(Rect(0, 90, 49, 109), "partly", INT_MAX, tens, 0);
  list.text_add(Rect(0, 300, 49, 319), "below", INT_MAX, tens, 0);
  list.fill_add(Rect(0, 500, 10, 510), 0xFF);
  EXPECT_EQ(list.content_height, 510);
  {
    EmfRecorder emf;
    emf.canvas.clip_intersect(Rect(0, 0, 199, 99));
    list.replay(&emf.canvas);
    EXPECT_EQ(text_records(emf), 2);
  }
  {
    EmfRecorder emf;
    emf.canvas.clip_intersect(Rect(0, 0, 199, 99));
    // Strict culling also drops items that are only partly inside, so the text from 90 to 109 goes
    // and one is left.
    list.strict_culling = true;
    list.replay(&emf.canvas);
    EXPECT_EQ(text_records(emf), 1);
  }
  {
    // The origin moves every item.
    EmfRecorder emf;
    emf.canvas.clip_intersect(Rect(0, 0, 199, 99));
    list.strict_culling = false;
    // The origin is added to each item: the text at 300 to 319 lands on 10 to 29 and is drawn,
    // while the one at 10 moves to -280 and is culled.
    list.origin = Point(0, -290);
    list.replay(&emf.canvas);
    EXPECT_EQ(text_records(emf), 1);
  }
}

TEST(DrawList, ReplayDrawsShapesWithTheRecordedState) {
  DrawList list;
  // Colours have red in the low byte: the pen is red, the brush green and the bullet below blue.
  // The bullet brings its own colour, while the box, frame and line use the recorded pen.
  list.pen_add(PS_SOLID, 0x0000FF, 1);
  list.brush_add(1, 0x00FF00);
  list.box_add(Rect(2, 2, 11, 11));
  list.frame_add(Rect(20, 2, 29, 11));
  list.bullet_add(Rect(40, 2, 49, 11), 0xFF0000);
  list.line_add(Rect(0, 30, 59, 30));
  DibCanvas dib(60, 40, 0xFFFFFF);
  list.replay(&dib.canvas);
  EXPECT_EQ(dib.pixel(2, 6), 0x0000FFu);   // the box's outline
  EXPECT_EQ(dib.pixel(6, 6), 0x00FF00u);   // its fill
  EXPECT_EQ(dib.pixel(20, 6), 0x0000FFu);  // the frame's outline
  EXPECT_EQ(dib.pixel(25, 6), 0xFFFFFFu);  // no fill
  EXPECT_EQ(dib.pixel(45, 7), 0xFF0000u);  // a bullet
  EXPECT_EQ(dib.pixel(30, 30), 0x0000FFu);
  // The canvas's stacks are given back.
  EXPECT_EQ(dib.canvas.pen_stack.count, 0);
  EXPECT_EQ(dib.canvas.brush_stack.count, 0);
}

TEST(DrawList, ReplayAppliesFontsAndColoursBeforeTheirTexts) {
  DrawList list;
  // The default font is never added as a command, yet its face must come first: replay selects it
  // before it runs the list.
  list.default_font = FontSpec("Arial", 10.0);
  list.font_add(FontSpec("Courier New", 12.0));
  list.text_color_add(0x0000FF);
  list.text_add(Rect(0, 0, 49, 19), "first", INT_MAX, nullptr, 0);
  list.font_add(FontSpec("Times New Roman", 14.0, font_style_italic));
  list.back_color_add(0x00FF00);
  list.text_add(Rect(0, 20, 49, 39), "second", INT_MAX, nullptr, 0);
  list.state_add(true);
  list.marker_add(draw_marker_break);
  EmfRecorder emf;
  list.replay(&emf.canvas);
  std::vector<std::wstring> faces;
  std::vector<DWORD> text_colours, back_modes;
  for (const EmfRecord& r : emf.records()) {
    // The first parameter word of this record is the font's handle index, so the font description
    // starts at the second.
    if (r.type == EMR_EXTCREATEFONTINDIRECTW)
      faces.emplace_back(reinterpret_cast<const LOGFONTW*>(&r.params[1])->lfFaceName);
    if (r.type == EMR_SETTEXTCOLOR) text_colours.push_back(r.params[0]);
    if (r.type == EMR_SETBKMODE) back_modes.push_back(r.params[0]);
  }
  EXPECT_EQ(faces, (std::vector<std::wstring>{L"Arial", L"Courier New", L"Times New Roman"}));
  ASSERT_FALSE(text_colours.empty());
  EXPECT_EQ(text_colours.back(), 0x0000FFu);
  ASSERT_FALSE(back_modes.empty());
  EXPECT_EQ(back_modes.front(), static_cast<DWORD>(TRANSPARENT));  // the default background
  // The first text is drawn without a background; the recorded background colour switches the mode
  // to opaque for the second.
  EXPECT_EQ(back_modes.back(), static_cast<DWORD>(OPAQUE));
  EXPECT_EQ(emf.canvas.font_states.count, 0);
}

TEST(DrawList, ReplayStretchesRecordedPictures) {
  // A packed 2 x 2 DIB, 32 bits, bottom-up, every pixel blue (B, G, R, A).
  String dib;
  // Zeroed fields are valid here: uncompressed rows need no image size, and no used colours means
  // that the pixels follow the header directly.
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = 2;
  h.biHeight = 2;
  h.biPlanes = 1;
  h.biBitCount = 32;
  h.biCompression = BI_RGB;
  dib.assign(reinterpret_cast<const char*>(&h), static_cast<int>(sizeof h));
  // The length is explicit because the pixel contains zero bytes. Two 4-byte pixels make a row of
  // 8, so no padding is needed.
  for (int i = 0; i < 4; ++i) dib.append("\xFF\x00\x00\x00", 4);
  DrawList list;
  list.picture_add(Rect(4, 4, 13, 13), dib);
  DibCanvas canvas(20, 20, 0xFFFFFF);
  list.replay(&canvas.canvas);
  EXPECT_EQ(canvas.pixel(8, 8), 0xFF0000u);
  // The rectangle's right and bottom edges are inclusive: (13, 13) is the last pixel covered and
  // (14, 14) the first one outside.
  EXPECT_EQ(canvas.pixel(13, 13), 0xFF0000u);
  EXPECT_EQ(canvas.pixel(14, 14), 0xFFFFFFu);
}

TEST(DrawList, JustifiedTextFillsItsRectangle) {
  DrawList list;
  DrawCommand* t = list.text_add(Rect(0, 0, 56, 19), "abc", INT_MAX, tens, 0);
  // The item was added as ordinary text, and its code is changed before the replay. The
  // characters' own widths sum to 30, but the rectangle from 0 to 56 is 57 wide, so replay must
  // spread 27 more units over them.
  t->code = draw_text_justified;
  EmfRecorder emf;
  list.replay(&emf.canvas);
  // No sum of widths is -1, so a replay without any text record fails the check.
  int sum = -1;
  for (const EmfRecord& r : emf.records()) {
    if (r.type != EMR_EXTTEXTOUTW && r.type != EMR_EXTTEXTOUTA) continue;
    // Word 9 is the character count and word 16 the offset of the spacing array. That offset
    // counts from the start of the record, whose 8 bytes of type and size are not in params, hence
    // the 8 taken off.
    const DWORD n = r.params[9];
    const DWORD* dx = reinterpret_cast<const DWORD*>(reinterpret_cast<const char*>(r.params.data()) + r.params[16] - 8);
    sum = 0;
    for (DWORD i = 0; i < n; ++i) sum += static_cast<int>(dx[i]);
  }
  EXPECT_EQ(sum, 57);
}

TEST(DrawList, TextInRectBreaksLinesByDistance) {
  DrawList list;
  list.text_add(Rect(0, 0, 29, 19), "one", INT_MAX, tens, 0);
  list.text_add(Rect(0, 40, 29, 59), "two", INT_MAX, tens, 0);
  String out;
  list.text_in_rect(Rect(0, 0, 100, 100), out);
  // The first text ends at 19 and the second starts at 40. A gap of about one line gives an empty
  // line between them.
  EXPECT_EQ(str(out), "one\r\n\r\ntwo");
  // Only the characters inside the rectangle's horizontal extent.
  list.text_in_rect(Rect(10, 0, 19, 100), out);
  // Only the second character of each text lies between 10 and 19. The call replaces what `out`
  // held before.
  EXPECT_EQ(str(out), "n\r\n\r\nw");
  // A bullet before a run.
  DrawList bullets;
  bullets.bullet_add(Rect(0, 5, 7, 12), 0);
  bullets.text_add(Rect(10, 0, 39, 19), "item", INT_MAX, tens, 0);
  bullets.text_add(Rect(10, 20, 39, 39), "next", INT_MAX, tens, 0);
  bullets.text_in_rect(Rect(0, 0, 100, 100), out);
  EXPECT_EQ(str(out), "\xB7 item\r\nnext");
}

TEST(DrawList, RangeTextWithBulletsMarkersAndTrailingBreaks) {
  DrawList list;
  DrawCommand* bullet = list.bullet_add(Rect(0, 5, 7, 12), 0);
  DrawCommand* one = list.text_add(Rect(10, 0, 39, 19), "one", INT_MAX, tens, 0);
  list.marker_add(draw_marker_break);
  DrawCommand* two = list.text_add(Rect(0, 20, 29, 39), "two", INT_MAX, tens, 0);
  list.marker_add(draw_marker_tab);
  list.marker_add(draw_marker_tab);
  list.marker_add(draw_marker_break);
  list.marker_add(draw_marker_break);
  list.text_add(Rect(0, 60, 29, 79), "after", INT_MAX, tens, 0);
  String out;
  // Given in reverse order: the positions are ordered first.
  ASSERT_TRUE(list.range_text(DrawPosition{two, 3, 30}, DrawPosition{bullet, 0, 0}, out));
  // The bullet becomes its character and a blank. Tabs in front of a break stay, and of the two
  // breaks after "two" one is left.
  EXPECT_EQ(str(out), "\xB7 one\r\ntwo\t\t\r\n");
  // Starting at the text, the bullet left of it on its line is left out.
  out.clear();
  ASSERT_TRUE(list.range_text(DrawPosition{one, 0, 0}, DrawPosition{two, 3, 30}, out));
  EXPECT_EQ(str(out), "one\r\ntwo\t\t\r\n");
  // The marker after the range's end still counts; the removed break comes
  // back once.
  out.clear();
  ASSERT_TRUE(list.range_text(DrawPosition{one, 1, 10}, DrawPosition{one, 2, 20}, out));
  // Characters 1 up to but not including 2 give "n", and the break marker behind the text adds the
  // line end.
  EXPECT_EQ(str(out), "n\r\n");
  // Trailing tabs go; a line break removed is given back once.
  DrawList tabs;
  DrawCommand* a = tabs.text_add(Rect(0, 0, 29, 19), "abc", INT_MAX, tens, 0);
  tabs.marker_add(draw_marker_tab);
  tabs.marker_add(draw_marker_tab);
  out.clear();
  ASSERT_TRUE(tabs.range_text(DrawPosition{a, 0, 0}, DrawPosition{a, 3, 30}, out));
  // No break follows these tabs, so nothing is left of them, while the same tabs before a break
  // were kept above.
  EXPECT_EQ(str(out), "abc");
  EXPECT_FALSE(tabs.range_text(DrawPosition{}, DrawPosition{a, 3, 30}, out));
}

TEST(DrawList, HitTestFindsCharactersAndNearestItems) {
  DrawList list;
  DrawCommand* first = list.text_add(Rect(0, 0, 29, 19), "abc", INT_MAX, tens, 0);
  DrawCommand* second = list.text_add(Rect(100, 40, 129, 59), "xyz", INT_MAX, tens, 0);
  list.box_add(Rect(200, 0, 209, 9));
  DrawPosition at;
  ASSERT_TRUE(list.hit_test(Point(15, 5), draw_hit_forward, true, at));
  EXPECT_EQ(at.item, first);
  // Ten units a character put x = 15 in the second one, 10 to 19. Searching forward gives the
  // position before it, backward the one after it.
  EXPECT_EQ(at.index, 1);
  EXPECT_EQ(at.offset, 10);
  ASSERT_TRUE(list.hit_test(Point(15, 5), draw_hit_backward, true, at));
  EXPECT_EQ(at.index, 2);  // the position after the character
  EXPECT_EQ(at.offset, 20);
  // Nothing under the point: the next item to the right or below.
  ASSERT_TRUE(list.hit_test(Point(50, 45), draw_hit_forward, true, at));
  EXPECT_EQ(at.item, second);
  EXPECT_EQ(at.index, 0);
  ASSERT_TRUE(list.hit_test(Point(50, 25), draw_hit_forward, true, at));
  // y = 25 lies between the two lines, so the text below is taken, though it is also to the right.
  EXPECT_EQ(at.item, second);
  // ... or the previous one to the left or above, at its text's end.
  ASSERT_TRUE(list.hit_test(Point(50, 10), draw_hit_backward, true, at));
  EXPECT_EQ(at.item, first);
  EXPECT_EQ(at.index, 3);
  EXPECT_EQ(at.offset, 30);
  // Shapes count unless only text is asked for.
  ASSERT_TRUE(list.hit_test(Point(205, 5), draw_hit_forward, false, at));
  EXPECT_EQ(at.item->code, draw_box);
  // Forward from beyond the last item and backward from before the first there is nothing left to
  // find, and the call fails.
  EXPECT_FALSE(list.hit_test(Point(500, 500), draw_hit_forward, true, at));
  EXPECT_FALSE(list.hit_test(Point(-5, -5), draw_hit_backward, true, at));
}

TEST(DrawList, ClipTextExtractJoinsPiecesOfALine) {
  DrawList list;
  list.text_add(Rect(0, 0, 29, 19), "ab", INT_MAX, nullptr, 0);
  list.text_add(Rect(30, 0, 59, 19), "cd", INT_MAX, nullptr, 0);
  list.text_add(Rect(0, 20, 29, 39), "ef", INT_MAX, nullptr, 0);
  list.text_add(Rect(0, 40, 29, 59), "gh", INT_MAX, nullptr, 0);
  List<String> out;
  // With 0 and 20, the lines at 0 and 20 are taken and the one at 40 is not. Texts with the same
  // top are joined without a separator.
  list.clip_text_extract(out, 0, 20);
  ASSERT_EQ(out.count, 2);
  std::vector<std::string> got;
  for (const String& s : out) got.push_back(str(s));
  EXPECT_EQ(got, (std::vector<std::string>{"abcd", "ef"}));
}
