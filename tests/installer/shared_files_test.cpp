// The shared-files list (quoting, separators, the end of the list and the
// marks) and the installed-fonts list, as tables.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "installer/product_fonts.h"
#include "installer/shared_files.h"
#include "tests/installer/installer_test_support.h"

namespace {

// Runs two small list parsers over tables of input text and expected entries. Each parser fills an
// Array, which the tests copy into standard containers so that a whole list can be compared at
// once, order and length included. Both parsers keep the entries read so far when they meet
// something unexpected, and drop the rest.
struct Parsed {
  std::string path;
  bool com_server, permanent, type_library;
  bool operator==(const Parsed& o) const {
    return path == o.path && com_server == o.com_server && permanent == o.permanent && type_library == o.type_library;
  }
};

struct ParseCase {
  const char* text;
  std::vector<Parsed> expected;
};

// Copies the parser's entries into comparable values. The path is expected without its trailing
// marks, which show up as the three flags.
std::vector<Parsed> parse(const char* text) {
  Array<SharedFileEntry> entries;
  shared_files_parse(String(text), entries);
  std::vector<Parsed> r;
  for (int i = 0; i < entries.count; i++) {
    const SharedFileEntry& e = *entries.at(i);
    r.push_back({std_of(e.path), e.com_server, e.permanent, e.type_library});
  }
  return r;
}

TEST(SharedFiles, EntriesAndMarks) {
  // Marks are taken off the end of the path in a fixed order: "^", then a blank, then the byte A9.
  // "all.dll\xA9 ^" loses all three and sets every flag. In "odd.dll^ " the last character is a
  // blank, so the "^" test has already failed; the blank sets permanent and "^" stays in the path.
  const ParseCase cases[] = {
      {"", {}},
      {"\"C:\\a.dll\"", {{"C:\\a.dll", false, false, false}}},
      {"\"C:\\a.dll\";\"C:\\b.dll^\"", {{"C:\\a.dll", false, false, false}, {"C:\\b.dll", true, false, false}}},
      {"\"C:\\say \"\"hi\"\".dll\"", {{"C:\\say \"hi\".dll", false, false, false}}},
      {"\"C:\\a.dll\"; \"C:\\b.dll\"", {{"C:\\a.dll", false, false, false}}},  // no quote: the list ends
      {"\"C:\\keep.dll \"", {{"C:\\keep.dll", false, true, false}}},
      {"\"C:\\t.tlb\xA9\"", {{"C:\\t.tlb", false, false, true}}},
      {"\"C:\\all.dll\xA9 ^\"", {{"C:\\all.dll", true, true, true}}},
      {"\"C:\\odd.dll^ \"", {{"C:\\odd.dll^", false, true, false}}},  // marks in their order only
      {"\"|wide\";x\"C:\\late\"", {{"|wide", false, false, false}}},
  };
  for (const ParseCase& c : cases) {
    EXPECT_TRUE(parse(c.text) == c.expected) << c.text;
  }
}

}  // namespace

// The installed-fonts list: pairs of quoted texts.

namespace {

struct FontCase {
  const char* text;
  std::vector<std::pair<std::string, std::string>> expected;
};

TEST(ProductFonts, PairsOfQuotedTexts) {
  // Doubled quotes separate two texts here, unlike in the shared-files list where they stand for
  // one quote: "A""a.ttf" is a full pair. A title without a file name gives no font, and the stray
  // x ends the list, so the pair after it is lost.
  const FontCase cases[] = {
      {"", {}},
      {"\"Tabby Sans (TrueType)\" \"tabbysans.ttf\"", {{"Tabby Sans (TrueType)", "tabbysans.ttf"}}},
      {"\"A\"\"a.ttf\"  \"B \xc3\xa9\" \t\"b.ttf\"", {{"A", "a.ttf"}, {"B \xc3\xa9", "b.ttf"}}},
      {"\"A\" \"a.ttf\" \"lonely\"", {{"A", "a.ttf"}}},
      {"\"A\" \"a.ttf\" x \"B\" \"b.ttf\"", {{"A", "a.ttf"}}},
  };
  for (const FontCase& c : cases) {
    Array<ProductFont> fonts;
    product_fonts_parse(String(c.text), fonts);
    std::vector<std::pair<std::string, std::string>> got;
    for (int i = 0; i < fonts.count; i++) got.push_back({std_of(fonts.at(i)->title), std_of(fonts.at(i)->file_name)});
    EXPECT_EQ(got, c.expected) << c.text;
  }
}

}  // namespace
