// XML documents keep what they read: a broken child fails the read instead
// of being dropped, empty header nodes are written back, and values
// exchanged through the settings facet come back unchanged.
#include <gtest/gtest.h>
#include <windows.h>

#include <random>
#include <string>
#include <vector>

#include "qx/core/string_stream.h"
#include "qx/core/var.h"
#include "qx/core/xml.h"
#include "qx/system/path_text.h"
#include "tests/core/xml_test_support.h"
#include "tests/system/system_test_support.h"

namespace {

// Checks that XML documents survive reading and writing byte for byte and that broken ones are
// refused whole. Texts are parsed, written through this helper and compared with their source,
// first in memory and then through files in a scratch folder. The last test sends random values
// through the settings facet, writes the document, parses the result and reads the values back.
// The helper hands on the result of the write, so tests can also expect a failure.
bool write(XML_Document& doc, std::string& text) {
  StringStream out;
  bool ok = doc.write(out);
  // The length is a signed number; the guard keeps a negative one from turning into a huge size.
  text.assign(out.text.c_str(), out.text.length > 0 ? out.text.length : 0);
  return ok;
}

}  // namespace

// The expected positions count bytes from 0 and point just past what was read. In the first case
// "<r><a>" takes 0 to 5 and "</b>" 6 to 9, so reading stops at 10. In the third the '/' is at 5
// and the byte at 6 is not '>'.
TEST(XmlRoundTrip, BrokenChildFailsTheRead) {
  struct Case {
    const char* text;
    int error_position;  // where reading stopped
  } cases[] = {
      {"<r><a></b></r>", 10},  // end name differs
      {"<r><a></></r>", 9},    // end tag without a name
      {"<a><a/</a>", 6},       // '/' of the child's start tag without '>'
      {"<r><a><b></c></a></r>", 13},
      {"<r>\r\n  <a x='1'>t</a >\r\n  <b></bb>\r\n</r>", 34},
  };
  for (const Case& c : cases) {
    XML_Document doc;
    EXPECT_FALSE(parse(doc, c.text)) << c.text;
    EXPECT_EQ(c.error_position, doc.error_position) << c.text;
  }
}

TEST(XmlRoundTrip, MarkupThatIsNoChildEndsTheChildren) {
  // A child read that stops before a start tag (the parent's end tag comes
  // next) is the end of the children, not an error.
  const char* documents[] = {"<r></r>", "<r>text</r>", "<r><a></a>tail</r>",
                             "<r><a/><b>1</b>\r\n</r>", "<r><!-- c --></r>"};
  for (const char* text : documents) {
    XML_Document doc;
    ASSERT_TRUE(parse(doc, text)) << text;
    std::string back;
    EXPECT_TRUE(write(doc, back));
    // A comparison with the source also shows that text after the last child, such as "tail",
    // stays in its place.
    EXPECT_EQ(text, back);
  }
}

TEST(XmlRoundTrip, EmptyHeaderNodesAreWrittenBackAsRead) {
  const char* documents[] = {
      "<!><a/>",     "<!----><a/>",     "<?" "?><a/>",
      "\r\n<!>\r\n<!---->\r\n<? ?>\r\n<a>x</a>\r\n",
      "<?xml version=\"1.0\"?><!><a/>",
  };
  for (const char* text : documents) {
    XML_Document doc;
    ASSERT_TRUE(parse(doc, text)) << text;
    std::string back;
    EXPECT_TRUE(write(doc, back)) << text;
    EXPECT_EQ(text, back);
  }
  // A node made by code without content still cannot be written.
  XML_Document doc;
  doc.header_nodes.add_new_node()->kind = XML_NODE_COMMENT;
  std::string back;
  EXPECT_FALSE(write(doc, back));
}

// Gives each test its own scratch folder and turns a wide file name in it into the narrow path
// text that the XML functions take.
class XmlRoundTripFile : public ::testing::Test {
 protected:
  ScratchFolder folder;
  std::string path(const wchar_t* name) { return ns(path_from_wide(folder.file_w(name))); }
};

// The element to remove is intact and stands before the broken part, yet the edit must fail.
// Reading has to finish before anything is removed or saved, otherwise the rest of the file would
// be lost.
TEST_F(XmlRoundTripFile, BrokenFilesAreNotLoadedNorEdited) {
  const char* files[] = {
      "<root><Window><WindowPosition>1</WindowPosition></Window><a></b></root>",
      "<root><Window><WindowPosition>1</WindowPosition></Window><a></></root>",
      "<root><Window><WindowPosition>1</WindowPosition></Window><a/</root>",
  };
  for (const char* bytes : files) {
    ASSERT_TRUE(ScratchFolder::write(folder.file(L"s.xml"), bytes));
    XML_Document doc;
    // The same broken text gives 14 from loading but 3 from editing, since edit_file has result
    // codes of its own.
    EXPECT_EQ(14, doc.load_file(path(L"s.xml").c_str())) << bytes;
    EXPECT_EQ(3, XML_Document::edit_file(path(L"s.xml").c_str(), "Window\\WindowPosition"))
        << bytes;
    EXPECT_EQ(bytes, ScratchFolder::read(folder.file(L"s.xml")));
  }
}

TEST_F(XmlRoundTripFile, EmptyHeaderNodesSaveAndEdit) {
  const char* files[] = {"<!><root><Window><WindowPosition>1</WindowPosition></Window></root>",
                         "<!----><root><Window><WindowPosition>1</WindowPosition></Window></root>",
                         "<?" "?><root><Window><WindowPosition>1</WindowPosition></Window></root>"};
  for (const char* bytes : files) {
    ASSERT_TRUE(ScratchFolder::write(folder.file(L"s.xml"), bytes));
    XML_Document doc;
    ASSERT_EQ(0, doc.load_file(path(L"s.xml").c_str())) << bytes;
    // Saving goes to a second file, so s.xml is still the unedited input for the edit below.
    EXPECT_EQ(0, doc.save_file(path(L"t.xml").c_str())) << bytes;
    EXPECT_EQ(bytes, ScratchFolder::read(folder.file(L"t.xml")));
    EXPECT_EQ(0, XML_Document::edit_file(path(L"s.xml").c_str(), "Window\\WindowPosition"))
        << bytes;
    std::string edited = ScratchFolder::read(folder.file(L"s.xml"));
    // Everything before "<root>" must stay as it was. Window remains with separate start and end
    // tags, although its only child is gone.
    EXPECT_EQ(std::string(bytes).substr(0, std::string(bytes).find("<root>")) +
                  "<root><Window></Window></root>",
              edited);
  }
}

namespace {

// Random text for an element value: markup characters, quotes, entities,
// white space and line breaks, and (in code page 1252) high bytes.
std::string random_value(std::mt19937_64& random, bool high_bytes) {
  // The result holds up to 23 pieces. A piece is one character or the five characters "&amp;", and
  // may be nothing at all when high bytes are not wanted.
  static const char kPieces[] = "<>&'\"; =/\\\r\n\t abcXYZ019#";
  std::string s;
  int n = static_cast<int>(random() % 24);
  for (int i = 0; i < n; ++i) {
    int pick = static_cast<int>(random() % 10);
    if (pick < 6) {
      // The size of the array includes the terminator, which must not be drawn.
      s += kPieces[random() % (sizeof kPieces - 1)];
    } else if (pick < 8) {
      // Covers the printable ASCII characters, 0x20 to 0x7E.
      s += static_cast<char>(' ' + random() % 95);
    } else if (pick == 8) {
      // This is literal text, not an entity: it must come back as five characters, which only
      // works if its & is escaped on writing.
      s += "&amp;";
    } else if (high_bytes) {
      s += static_cast<char>(0xA0 + random() % 0x60);
    }
  }
  return s;
}

}  // namespace

TEST(XmlRoundTrip, RandomValuesSurviveWriteAndRead) {
  // The fixed seed makes a failure repeatable; the trace at the end names the round and the value.
  std::mt19937_64 random(20261214);
  bool high_bytes = GetACP() == 1252;
  for (int round = 0; round < 40; ++round) {
    XML_Document doc;
    // In writing mode set_path creates missing sections and exchange stores the value; with the
    // flag off exchange fetches it.
    doc.writing = true;
    std::vector<std::string> values;
    const int count = 100;
    for (int i = 0; i < count; ++i) {
      values.push_back(random_value(random, high_bytes));
      // The 100 keys are spread over seven sections, so from the eighth value on a section that
      // already exists has to be found again.
      std::string section = "S" + std::to_string(i % 7);
      std::string key = "k" + std::to_string(i);
      // The trailing backslash makes the section itself the current element; without it the last
      // name would not be entered.
      ASSERT_TRUE(doc.set_path(("\\" + section + "\\").c_str()));
      Var v;
      v.text_set(values.back().data(), static_cast<int>(values.back().size()));
      ASSERT_TRUE(doc.exchange(key.c_str(), v));
      doc.go_root();
    }
    std::string text;
    ASSERT_TRUE(write(doc, text));

    XML_Document back;
    ASSERT_TRUE(parse(back, text)) << text;
    std::string again;
    ASSERT_TRUE(write(back, again));
    // The second text is written from the parsed tree, so this catches anything that reading drops
    // or changes.
    EXPECT_EQ(text, again);  // byte for byte
    back.writing = false;
    for (int i = 0; i < count; ++i) {
      std::string section = "S" + std::to_string(i % 7);
      std::string key = "k" + std::to_string(i);
      ASSERT_TRUE(back.set_path(("\\" + section + "\\").c_str()));
      Var v;
      ASSERT_TRUE(back.exchange(key.c_str(), v)) << key;
      // Built with its length rather than up to a terminator, and an empty value gives an empty
      // string.
      std::string got(v.text().c_str(), v.text().length > 0 ? v.text().length : 0);
      EXPECT_EQ(values[i], got) << "round " << round << " value " << i;
      back.go_root();
    }
  }
}
