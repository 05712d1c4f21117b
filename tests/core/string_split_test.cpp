// Splitting a String into pieces under the split flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qx/containers/deque.h"
#include "qx/core/string.h"
#include "tests/core/text_test_support.h"

using text_test::PieceList;
using S = String;

namespace {

// Checks how split and split_w cut a text into pieces under combinations of flags. A table row
// gives the text, the separator characters (null for none), the flags joined by bitwise or, and
// the pieces expected in order; one loop runs it through the narrow call and, widened, through the
// wide call. The return value is compared as well as the collected pieces. The remaining tests
// cover zero characters inside the text, a list that already holds pieces, and the framework's own
// Deque as the receiver.
struct SplitCase {
  const char* text;
  const char* separators;
  int flags;
  std::vector<std::string> pieces;
};

// With SPLIT_KEEP_EMPTY a separator at the end leaves an empty last piece, so "," gives two, yet
// an empty text gives none. SPLIT_DOUBLED_SEPARATOR_STAYS keeps two commas in a row as text.
// SPLIT_QUOTED only protects separators between quotes; removing the quotes takes SPLIT_UNQUOTE,
// and turning a doubled inner quote into one takes SPLIT_UNDOUBLE too. Trimming also applies
// inside removed quotes. CR LF ends one line, not two.
const SplitCase kSplitCases[] = {
    {"a,,b,", ",", 0, {"a", "b"}},
    {"a,,b,", ",", S::SPLIT_KEEP_EMPTY, {"a", "", "b", ""}},
    {"a,,b,", ",", S::SPLIT_DOUBLED_SEPARATOR_STAYS, {"a,,b"}},
    {"a,,b,", ",", S::SPLIT_KEEP_EMPTY | S::SPLIT_DOUBLED_SEPARATOR_STAYS, {"a,,b", ""}},
    {"x,\"y,z\",w", ",", S::SPLIT_QUOTED, {"x", "\"y,z\"", "w"}},
    {"x,\"y,z\",w", ",", S::SPLIT_QUOTED | S::SPLIT_UNQUOTE, {"x", "y,z", "w"}},
    {"x,\"y,z\",w", ",", 0, {"x", "\"y", "z\"", "w"}},
    {"\"a\"\"b\",c", ",", S::SPLIT_QUOTED | S::SPLIT_UNQUOTE, {"a\"\"b", "c"}},
    {"\"a\"\"b\",c", ",", S::SPLIT_QUOTED | S::SPLIT_UNQUOTE | S::SPLIT_UNDOUBLE, {"a\"b", "c"}},
    {" a , b ", ",", S::SPLIT_TRIM, {"a", "b"}},
    {" \" a \" ,b", ",", S::SPLIT_TRIM | S::SPLIT_QUOTED | S::SPLIT_UNQUOTE, {"a", "b"}},
    {"a,b", ",", S::SPLIT_KEEP_SEPARATOR, {"a,", "b"}},
    {"l1\r\nl2\nl3", nullptr, S::SPLIT_LINE_BREAKS_END, {"l1", "l2", "l3"}},
    {"l1\r\nl2\n\nl3\n", nullptr, S::SPLIT_LINE_BREAKS_END | S::SPLIT_KEEP_SEPARATOR, {"l1\r\n", "l2\n", "\n", "l3\n"}},
    {"l1\n\nl3\n", nullptr, S::SPLIT_KEEP_EMPTY | S::SPLIT_LINE_BREAKS_END, {"l1", "", "l3", ""}},
    {"\"q\nr\"\ns", nullptr, S::SPLIT_LINE_BREAKS_END | S::SPLIT_QUOTED, {"\"q\nr\"", "s"}},
    {"a\\,b,c", ",", S::SPLIT_BACKSLASH_ESCAPES, {"a\\,b", "c"}},
    {"\"a\\\"b\",c", ",", S::SPLIT_QUOTED | S::SPLIT_BACKSLASH_ESCAPES, {"\"a\\\"b\"", "c"}},
    {"", ",", S::SPLIT_KEEP_EMPTY, {}},
    {"abc", nullptr, S::SPLIT_KEEP_EMPTY, {"abc"}},
    {",", ",", S::SPLIT_KEEP_EMPTY, {"", ""}},
};

}  // namespace

TEST(StringSplit, TableThroughBothWidths) {
  for (const SplitCase& c : kSplitCases) {
    SCOPED_TRACE(std::string("text ") + c.text + " flags " + std::to_string(c.flags));
    PieceList list;
    String s = text_test::make(c.text);
    EXPECT_EQ(s.split(list, c.separators, c.flags), static_cast<int>(c.pieces.size()));
    EXPECT_EQ(list.pieces, c.pieces);

    PieceList list_w;
    String w = text_test::make_w(c.text);
    // Kept in a variable because split_w gets a pointer into it. A null separator list is passed
    // on as null below, not as an empty string.
    std::wstring seps = c.separators ? text_test::widen(c.separators) : std::wstring();
    EXPECT_EQ(w.split_w(list_w, c.separators ? seps.c_str() : nullptr, c.flags),
              static_cast<int>(c.pieces.size()));
    std::vector<std::wstring> expected_w;
    for (const std::string& p : c.pieces) expected_w.push_back(text_test::widen(p));
    EXPECT_EQ(list_w.pieces_w, expected_w);
  }
}

TEST(StringSplit, ZeroCharacterEndsAPieceOnlyOnRequest) {
  // The explicit length 3 is needed: built from the literal alone, the std::string would stop at
  // the zero after "a".
  String s = text_test::make(std::string("a\0b", 3));
  PieceList plain, nul;
  EXPECT_EQ(s.split(plain, ",", 0), 1);
  EXPECT_EQ(plain.pieces[0], std::string("a\0b", 3));
  EXPECT_EQ(s.split(nul, ",", String::SPLIT_NUL_ENDS), 2);
  EXPECT_EQ(nul.pieces, (std::vector<std::string>{"a", "b"}));
}

TEST(StringSplit, AppendsToWhatTheListHolds) {
  PieceList list;
  list.pieces.push_back("old");
  list.pieces_w.push_back(L"old");
  // The result counts the two pieces added by this call, not the three now in the list.
  EXPECT_EQ(text_test::make("p;q").split(list, ";"), 2);
  EXPECT_EQ(list.pieces, (std::vector<std::string>{"old", "p", "q"}));
}

TEST(StringSplit, IntoAFrameworkCollection) {
  Deque<String> pieces;
  // split is called through the base class reference, so it needs nothing from Deque beyond the
  // Collection interface.
  Collection<String>& list = pieces;
  EXPECT_EQ(text_test::make("a,,b,").split(list, ",", String::SPLIT_KEEP_EMPTY), 4);
  // Fatal, because the next lines dereference elements 2 and 3.
  ASSERT_EQ(pieces.count, 4);
  EXPECT_EQ(text_test::text(*pieces.at(2)), "b");
  EXPECT_TRUE(pieces.at(3)->is_empty());
}
