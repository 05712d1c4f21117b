// XML documents: reading and writing back, the tree, the settings facet,
// files and element removal.
#include "qx/core/xml.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "qx/core/charset_names.h"
#include "qx/core/string_stream.h"
#include "qx/core/var.h"
#include "qx/system/path_text.h"
#include "tests/core/xml_test_support.h"
#include "tests/system/system_test_support.h"
#include "tests/support/string_literals.h"

namespace {

// Covers the XML document from parsing to files: exact writing back, the shape of the tree, the
// settings facet with its entity coding, and loading, saving and editing on disk. Most tests parse
// a literal, look at or change the tree, and write it again through this helper, which also
// reports a failed write. The settings tests depend on two pieces of state in the document, the
// writing flag and the current element, where null stands for the root. File tests work in a
// scratch folder and check contents, result codes and the number of files left.
std::string written(XML_Document& doc) {
  StringStream out;
  EXPECT_TRUE(doc.write(out));
  return std::string(out.text.c_str(), out.text.length);
}

// The pointer leads to the element in the tree itself, not to a copy, so it can be compared with
// what find_child returns.
XML_Element* child(XML_Element& e, int i) { return e.children.get(i); }

}  // namespace

// ---- reading and writing back ----

TEST(XmlDocument, WritesBackWhatItRead) {
  // These samples vary whatever a tree could easily lose: spaces inside tags, the kind of quotes,
  // line ends, a byte order mark, comments and the text around the root.
  const char* documents[] = {
      "<a/>",
      "<a>x</a>\r\n",
      "<a></a>",
      "  \r\n<a  />  \r\n\r\n",
      "<a x=1></a>",
      "<a x = '1'>t</a>",
      "<a>1</a  >",
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding='windows-1252' ?>\r\n"
      "<!-- settings of the program -->\r\n"
      "<!DOCTYPE settings>\n"
      "<settings  size=\"10\" name='say \"hi\"'\t>\r\n"
      "  <!-- inside -->\r\n"
      "  <item key='k' value=\"a &amp; b\"/>\r\n"
      "  <item key=\"x\" />\n"
      "  <empty></empty >\r\n"
      "  <text>one\r\ntwo &lt; three</text\r\n>\r\n"
      "  <deep><deeper><deepest>1</deepest></deeper></deep>\r\n"
      "</settings  >\r\n<!-- after -->\r\n",
  };
  for (const char* text : documents) {
    XML_Document doc;
    ASSERT_TRUE(parse(doc, text)) << text;
    EXPECT_EQ(text, written(doc));
  }
}

TEST(XmlDocument, PartsOfTheTree) {
  XML_Document doc;
  ASSERT_TRUE(parse(doc,
                    "<?xml version='1.0'?>\r\n<r a=\"1\" b='2' x=3>\r\n <c/>\r\n <!--n-->\r\n"
                    " <d>t</d  >\r\n</r>\r\n"));
  ASSERT_EQ(1, doc.header_nodes.count);
  XML_Node* decl = doc.header_nodes.first();
  EXPECT_EQ(XML_NODE_INSTRUCTION, decl->kind);
  EXPECT_EQ("xml", str(decl->content));
  EXPECT_EQ("1.0", str(doc.version));
  EXPECT_EQ("", str(doc.encoding));

  XML_Element& r = doc.root;
  EXPECT_EQ("r", str(r.name));
  // White space before an element is kept with that element, so the line break after the
  // declaration belongs to the root.
  EXPECT_EQ("\r\n", str(r.leading));
  ASSERT_EQ(2, r.attributes.count);
  EXPECT_EQ("a", str(r.attributes.head->payload.name));
  EXPECT_EQ('"', r.attributes.head->payload.quote);
  EXPECT_EQ("2", str(r.attributes.tail->payload.value));
  EXPECT_EQ('\'', r.attributes.tail->payload.quote);
  // An attribute value without quotes is not taken as an attribute. From there on the start tag is
  // kept as raw text, which is why only a and b are counted above.
  EXPECT_EQ(" x=3", str(r.tag_tail));
  ASSERT_EQ(3, r.children.count);
  EXPECT_TRUE(child(r, 0)->self_closing);
  EXPECT_EQ(XML_ELEMENT_COMMENT, child(r, 1)->kind);
  EXPECT_EQ("n", str(child(r, 1)->text));
  EXPECT_EQ("t", str(child(r, 2)->text));
  // The two spaces before the '>' of "</d  >" are kept apart, or they would be missing when
  // written.
  EXPECT_EQ("  ", str(child(r, 2)->end_tail));
  EXPECT_EQ(&r, child(r, 2)->parent);
  // The text of an element with children is what follows the last child, here the line break
  // before "</r>".
  EXPECT_EQ("\r\n", str(r.text));
  EXPECT_EQ("\r\n", str(doc.trailing_text));

  EXPECT_EQ(child(r, 2), r.find_child("d"));
  // The second argument limits the name to its first character, so "dx" finds d.
  EXPECT_EQ(child(r, 2), r.find_child("dx", 1));
  // Names are matched with regard to case.
  EXPECT_EQ(nullptr, r.find_child("D"));
  EXPECT_EQ(nullptr, r.find_child(""));  // the comment is no element
  EXPECT_EQ(2, r.find_child_index("d"));
  EXPECT_EQ(-1, r.find_child_index("zz"));
  ASSERT_NE(nullptr, r.child_text("d"));
  EXPECT_EQ("t", str(*r.child_text("d")));
  EXPECT_EQ(nullptr, r.child_text("e"));
  EXPECT_TRUE(r.remove_child("c"));
  EXPECT_FALSE(r.remove_child("c"));
  EXPECT_EQ(2, r.children.count);
}

// What cannot be read as an attribute goes unchanged into the tag tail, and parsing still
// succeeds. Spaces around '=', a missing quote or a missing value all lead there, while attributes
// read before that point are kept: "<a x='1' y>" gives one attribute and the tail " y".
TEST(XmlDocument, TagTailWithoutAttributes) {
  struct Case {
    const char* text;
    const char* tail;
    int attributes;
  } cases[] = {
      {"<a x=1>", " x=1", 0},
      {"<a x = '1'>", " x = '1'", 0},
      {"<a x='1' y>", " y", 1},
      {"<a x='1 >", " x='1 ", 0},
      {"<a x='1'  >", "  ", 1},
  };
  for (const Case& c : cases) {
    XML_Document doc;
    std::string text = std::string(c.text) + "</a>";
    ASSERT_TRUE(parse(doc, text)) << c.text;
    EXPECT_EQ(c.tail, str(doc.root.tag_tail)) << c.text;
    EXPECT_EQ(c.attributes, doc.root.attributes.count) << c.text;
    EXPECT_EQ(text, written(doc));
  }
}

TEST(XmlDocument, RejectsWhatItCannotRead) {
  // Some of these are valid XML, such as the CDATA section and the instruction inside an element,
  // but this reader refuses them. A document without a root element fails too.
  const char* cases[] = {
      "<a><b>1</b></c>",
      "<a>1 < 2</a>",
      "<a>",
      "<a></b>",
      "",
      "just text",
      "<!-- only a comment -->",
      "<?xml version='1.0'?>",
      "<a><![CDATA[x]]></a>",
      "<a><?pi x?></a>",
      "<a/",
      "<a></a",
      "</a>",
      "<a><!-- open </a>",
  };
  for (const char* text : cases) {
    XML_Document doc;
    EXPECT_FALSE(parse(doc, text)) << text;
  }
  XML_Document doc;
  EXPECT_FALSE(parse(doc, "<a><b>1</b></c>"));
  // All 15 bytes are read before the end name turns out to differ from the root's.
  EXPECT_EQ(15, doc.error_position);
}

TEST(XmlDocument, NestingIsBounded) {
  // Builds n elements inside each other with the root as the first level, so n is the depth
  // itself.
  auto nested = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "<e>";
    for (int i = 0; i < n; ++i) s += "</e>";
    return s;
  };
  XML_Document doc;
  std::string deepest_allowed = nested(XML_MAX_DEPTH);
  ASSERT_TRUE(parse(doc, deepest_allowed));
  EXPECT_EQ(deepest_allowed, written(doc));
  // One level more is refused, although the text is otherwise well formed.
  EXPECT_FALSE(parse(doc, nested(XML_MAX_DEPTH + 1)));
  std::string huge;
  // There are no end tags here: the reader must give up at the depth limit instead of following
  // 200000 levels down.
  for (int i = 0; i < 200000; ++i) huge += "<e>";
  EXPECT_FALSE(parse(doc, huge));
}

TEST(XmlDocument, DeclarationSetsTheCodePage) {
  XML_Document doc;
  ASSERT_TRUE(parse(doc, "<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>"));
  EXPECT_EQ("utf-8", str(doc.encoding));
  EXPECT_EQ(charset_to_codepage_by_name("utf-8"), doc.code_page);
  EXPECT_NE(-1, doc.code_page);
  ASSERT_TRUE(parse(doc, "<?xml version=\"1.0\" encoding=\"no-such-set\"?><a/>"));
  // An unknown character set name falls back to the system code page, while a document without a
  // declaration gets -1.
  EXPECT_EQ(static_cast<int>(GetACP()), doc.code_page);
  ASSERT_TRUE(parse(doc, "<a/>"));
  // The same document object is parsed again and again, so the code page and version of the text
  // before must not remain.
  EXPECT_EQ(-1, doc.code_page);
  EXPECT_EQ("", str(doc.version));
}

TEST(XmlDocument, AttributeQuotesOnWriting) {
  XML_Document doc;
  ASSERT_TRUE(parse(doc, "<a x='1' y=\"2\"/>"));
  // The quotes read from the source are kept only while the value does not contain them. A value
  // with an apostrophe changes from single to double quotes, and the other one changes the
  // opposite way.
  doc.root.attributes.head->payload.value.assign("it's");
  doc.root.attributes.tail->payload.value.assign("say \"x\"");
  EXPECT_EQ("<a x=\"it's\" y='say \"x\"'/>", written(doc));
  XML_Attribute plain;
  plain.leading.assign(" ");
  plain.name.assign("n");
  plain.value.assign("v");
  StringStream out;
  ASSERT_TRUE(plain.write(out));
  // Both writes go to the same stream, so the text checked below holds the attribute twice, first
  // in the default double quotes and then in single ones.
  plain.value.assign("\"v\"");
  ASSERT_TRUE(plain.write(out));
  EXPECT_EQ(" n=\"v\" n='\"v\"'", str(out.text));
  plain.name.clear();
  EXPECT_FALSE(plain.write(out));
}

TEST(XmlDocument, WritingStopsAtAnUnnamedElement) {
  XML_Document doc;
  // The element is added without a name, so there is no tag to write and the whole write has to
  // fail.
  doc.root.add_child();
  StringStream out;
  EXPECT_FALSE(doc.write(out));
  XML_Node empty;
  empty.kind = XML_NODE_COMMENT;
  EXPECT_FALSE(empty.write(out));
}

TEST(XmlDocument, ResetGivesAnEmptyRoot) {
  XML_Document doc;
  EXPECT_EQ("<root>\r\n</root>", written(doc));
  ASSERT_TRUE(parse(doc, "<?xml version='1.0' encoding='utf-8'?><a x='1'><b/></a>tail"));
  doc.reset();
  EXPECT_EQ(0, doc.header_nodes.count);
  EXPECT_EQ(-1, doc.code_page);
  // The pointer must be cleared along with the tree, since the elements it could point to are
  // gone.
  EXPECT_EQ(nullptr, doc.current);
  EXPECT_EQ("", str(doc.version));
  EXPECT_EQ("<root>\r\n</root>", written(doc));
}

// ---- copying elements ----

TEST(XmlElementDeathTest, CopyingIsFatal) {
  // The report is matched as a pattern against the error output of the child process. Each
  // statement below runs in such a process of its own, so e and other stay as they are here from
  // one check to the next.
  const char* report = "Internal Fatal Error\r\nModule: qx_xml\r\nLine: 164";
  XML_Element e;
  e.add_child("a");
  XML_Element other;
  // The lines from here on go through the ways an element could be copied: construction,
  // assignment and the list functions that take an element by value or from another list.
  EXPECT_EXIT({ XML_Element copy(e); }, ::testing::ExitedWithCode(1), report);
  EXPECT_EXIT(other = e, ::testing::ExitedWithCode(1), report);
  EXPECT_EXIT(other.children.add(e), ::testing::ExitedWithCode(1), report);
  EXPECT_EXIT(other.children.add_copy(&e), ::testing::ExitedWithCode(1), report);
  EXPECT_EXIT(other.children.add_all(e.children), ::testing::ExitedWithCode(1), report);
  EXPECT_EXIT(other.children.add_repeat(e, 2), ::testing::ExitedWithCode(1), report);
  // A repeat count of 0 is fatal as well, although it would leave no element in the list.
  EXPECT_EXIT(other.children.add_repeat(e, 0), ::testing::ExitedWithCode(1), report);
  EXPECT_EXIT(e.children.copy_to(&other), ::testing::ExitedWithCode(1), report);
  EXPECT_EXIT(other.children.assign_from(e.children), ::testing::ExitedWithCode(1), report);
  EXPECT_EXIT(other.children.insert(0, e), ::testing::ExitedWithCode(1), report);
  EXPECT_EXIT(other.children.prepend(e), ::testing::ExitedWithCode(1), report);
}

// ---- the settings facet ----

TEST(XmlSettings, ExchangeWritesOneElementPerLine) {
  XML_Document doc;
  doc.writing = true;
  // Without a trailing backslash only Section is entered and the last name is left for exchange.
  // If Key were entered too, the result would hold a Key inside a Key.
  ASSERT_TRUE(doc.set_path("Section\\Key"));
  Var v;
  v.int_set(5);
  ASSERT_TRUE(doc.exchange("Key", v));
  // A new element starts on its own line because "\r\n" is put before it, and a section ends on
  // its own line because its text is "\r\n".
  EXPECT_EQ("<root>\r\n<Section>\r\n<Key>5</Key>\r\n</Section>\r\n</root>", written(doc));

  // And read back through a parsed copy.
  XML_Document back;
  ASSERT_TRUE(parse(back, written(doc)));
  ASSERT_TRUE(back.set_path("\\Section\\"));
  Var r;
  ASSERT_TRUE(back.exchange("Key", r));
  // Values are stored as text, so reading gives a string whatever type was written, and the caller
  // converts it.
  EXPECT_EQ(VAR_STRING, r.type);
  EXPECT_EQ(5, r.to_int());
}

TEST(XmlSettings, ReadingMissingNames) {
  XML_Document doc;
  // In reading mode a missing name is not created and the current element does not change.
  EXPECT_FALSE(doc.enter("Nothing"));
  EXPECT_EQ(nullptr, doc.current);
  Var v;
  v.int_set(7);
  EXPECT_FALSE(doc.exchange("Nothing", v));
  // A failed read still turns the variable into text, with its old value kept: 7 becomes "7".
  // Callers can therefore use it as the default.
  EXPECT_EQ(VAR_STRING, v.type);
  EXPECT_EQ("7", str(v.text()));
  EXPECT_EQ(0, doc.root.children.count);

  doc.writing = true;
  ASSERT_TRUE(doc.enter("Made"));
  EXPECT_EQ("Made", str(doc.current->name));
  EXPECT_EQ("\r\n", str(doc.current->text));
  EXPECT_EQ("\r\n", str(doc.current->leading));
}

TEST(XmlSettings, NavigationRemoveAndClear) {
  XML_Document doc;
  doc.writing = true;
  Var v;
  v.cstr_set("x");
  ASSERT_TRUE(doc.enter("A"));
  ASSERT_TRUE(doc.enter("B"));
  ASSERT_TRUE(doc.exchange("k1", v));
  ASSERT_TRUE(doc.exchange("k2", v));
  doc.go_up();
  EXPECT_EQ("A", str(doc.current->name));
  doc.go_up();
  EXPECT_EQ(&doc.root, doc.current);
  // Going up from the root gives null, which the facet accepts as the root; going up never fails.
  doc.go_up();
  EXPECT_EQ(nullptr, doc.current);
  EXPECT_TRUE(doc.go_root());
  EXPECT_EQ(&doc.root, doc.current);

  // No leading backslash is needed here because the current element is already the root.
  ASSERT_TRUE(doc.set_path("A\\B\\"));
  EXPECT_TRUE(doc.remove("k1"));
  EXPECT_FALSE(doc.remove("k1"));
  EXPECT_EQ(1, doc.current->children.count);
  doc.clear();
  // Only k2 was left in B, and clear removes the children but not B itself.
  EXPECT_EQ(0, doc.current->children.count);

  // At the root after a reset clear does nothing.
  doc.current = nullptr;
  doc.clear();
  EXPECT_EQ(1, doc.root.children.count);
  // With no current element the name is looked up among the children of the root.
  EXPECT_TRUE(doc.remove("A"));
  EXPECT_EQ(0, doc.root.children.count);
}

// Each value is stored and fetched again with the same code page. Markup characters and the tab
// become references, and line breaks stay as they are. With -1 a high byte is written as its own
// number, 0x80 as 128, while a real code page gives the Unicode number, 8364 for the same byte in
// 1252. In UTF-8 the last four bytes form one character and so one reference, 128512.
TEST(XmlSettings, EntitiesOfValues) {
  struct Case {
    int code_page;
    const char* value;
    const char* stored;
  } cases[] = {
      {-1, "a<b", "a&lt;b"},
      {-1, "\"q\" & 'a' > b", "&quot;q&quot; &amp; &apos;a&apos; &gt; b"},
      {-1, "tab\there\r\nline", "tab&#9;here\r\nline"},
      {-1, "\x80\xE9", "&#128;&#233;"},
      {1252, "\x80\xE9", "&#8364;&#233;"},
      {1251, "\xE9", "&#1081;"},
      {65001, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "&#233;&#8364;&#128512;"},
  };
  for (const Case& c : cases) {
    XML_Document doc;
    doc.code_page = c.code_page;
    doc.writing = true;
    Var v;
    v.cstr_set(c.value);
    ASSERT_TRUE(doc.exchange("K", v));
    EXPECT_EQ(c.stored, str(doc.root.find_child("K")->text)) << c.value;
    // Turning the flag off makes the same call on the same document read instead of write.
    doc.writing = false;
    Var back;
    ASSERT_TRUE(doc.exchange("K", back));
    EXPECT_EQ(c.value, str(back.text())) << c.code_page << " " << c.stored;
  }
}

// Reading is more tolerant than writing. Unknown names and a "&#" without digits stay as text, and
// a number without its semicolon is still decoded. A character that the code page cannot hold
// becomes '?'. Decoding runs once only, so "&amp;amp;" gives "&amp;" and not "&".
TEST(XmlSettings, DecodingReferences) {
  struct Case {
    int code_page;
    const char* stored;
    const char* value;
  } cases[] = {
      {-1, "&#65;&#x42;&lt;&bogus;", "AB<&bogus;"},
      {1252, "&#65;&#x42;&lt;&bogus;", "AB<&bogus;"},
      {-1, "&#68 &#", "D &#"},
      {-1, "&#8364;", "?"},
      {1252, "&#8364;&#x20AC;", "\x80\x80"},
      {1252, "&#x4E00;", "?"},
      {1252, "&amp;amp;", "&amp;"},
  };
  for (const Case& c : cases) {
    XML_Document doc;
    doc.code_page = c.code_page;
    // The text is put straight into the tree, because exchange would encode it first.
    doc.root.add_child("K")->text.assign(c.stored);
    Var v;
    ASSERT_TRUE(doc.exchange("K", v));
    EXPECT_EQ(c.value, str(v.text())) << c.stored;
  }
}

// ---- files ----

namespace {

// Gives each test a scratch folder, narrow paths into it and a count of its files, which shows
// whether saving left anything behind.
class XmlFileTest : public ::testing::Test {
 protected:
  ScratchFolder folder;
  std::string path(const wchar_t* name) { return ns(path_from_wide(folder.file_w(name))); }
  int file_count() {
    int n = 0;
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW((folder.path() + L"\\*").c_str(), &data);
    // No search could be started, so there is no handle to close.
    if (h == INVALID_HANDLE_VALUE) return 0;
    do {
      // Folders are skipped, which also drops the entries "." and "..".
      if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++n;
    } while (FindNextFileW(h, &data));
    FindClose(h);
    return n;
  }
};

// The indentation matters: the removal test checks which white space goes with the element.
const char kSettings[] =
    "<?xml version=\"1.0\"?>\r\n"
    "<root>\r\n"
    "  <Window>\r\n"
    "    <WindowPosition>1,2,3,4</WindowPosition>\r\n"
    "    <Other>x</Other>\r\n"
    "  </Window>\r\n"
    "</root>\r\n";

}  // namespace

TEST_F(XmlFileTest, LoadAndSaveRoundTrip) {
  ASSERT_TRUE(ScratchFolder::write(folder.file(L"a.xml"), kSettings));
  XML_Document doc;
  ASSERT_EQ(0, doc.load_file(path(L"a.xml").c_str()));
  EXPECT_EQ("1,2,3,4", str(*doc.root.find_child("Window")->child_text("WindowPosition")));
  ASSERT_EQ(0, doc.save_file(path(L"b.xml").c_str()));
  EXPECT_EQ(kSettings, ScratchFolder::read(folder.file(L"b.xml")));
  // Saving over the file the document came from is a case of its own, as the target already
  // exists.
  ASSERT_EQ(0, doc.save_file(path(L"a.xml").c_str()));
  EXPECT_EQ(kSettings, ScratchFolder::read(folder.file(L"a.xml")));
  // Just a.xml and b.xml may remain, so any helper file of a save must be gone.
  EXPECT_EQ(2, file_count());
}

TEST_F(XmlFileTest, LoadFailures) {
  XML_Document doc;
  EXPECT_EQ(3, doc.load_file(path(L"missing.xml").c_str()));
  ASSERT_TRUE(ScratchFolder::write(folder.file(L"bad.xml"), "<a><b></a>"));
  EXPECT_EQ(14, doc.load_file(path(L"bad.xml").c_str()));
  // The end tag "</a>" is read to its end, byte 10, before its name is found to differ from b.
  EXPECT_EQ(10, doc.error_position);
}

// A document that cannot be written leaves the old file as it was, and no
// stray file behind.
TEST_F(XmlFileTest, FailedSaveKeepsTheOldFile) {
  ASSERT_TRUE(ScratchFolder::write(folder.file(L"a.xml"), kSettings));
  XML_Document doc;
  ASSERT_EQ(0, doc.load_file(path(L"a.xml").c_str()));
  // The loaded document is spoiled only after it was read, so the save fails while writing the
  // tree and not while opening the file.
  doc.root.add_child();  // no name: cannot be written
  EXPECT_EQ(14, doc.save_file(path(L"a.xml").c_str()));
  EXPECT_EQ(kSettings, ScratchFolder::read(folder.file(L"a.xml")));
  EXPECT_EQ(1, file_count());

  // This document can be written, so the failures below come from the target alone.
  XML_Document fine;
  std::string missing_folder = path(L"no\\such\\folder\\a.xml");
  EXPECT_NE(0, fine.save_file(missing_folder.c_str()));
  EXPECT_EQ(2, fine.save_file(""));
  // Readable, but not writable while another handle shares it for reading
  // only.
  HANDLE reader = CreateFileW(folder.file(L"a.xml").c_str(), GENERIC_READ, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, reader);
  EXPECT_EQ(5, fine.save_file(path(L"a.xml").c_str()));
  CloseHandle(reader);
  // The unchanged contents show that the blocked save did not put its empty root there.
  EXPECT_EQ(kSettings, ScratchFolder::read(folder.file(L"a.xml")));
  EXPECT_EQ(1, file_count());
}

// Result 5 means that an element on the way is missing, and 6 that only the last one is. So
// "Window\Missing\Deeper" gives 5, but "Window\Other\Deeper" gives 6, because Other exists. A
// leading backslash makes no difference.
TEST_F(XmlFileTest, EditFileRemovesAnElement) {
  struct Case {
    const char* element_path;
    int result;
  } cases[] = {
      {"Window\\WindowPosition", 0},
      {"\\Window\\WindowPosition", 0},
      {"Missing\\WindowPosition", 5},
      {"Window\\Missing", 6},
      {"Window\\Missing\\Deeper", 5},
      {"Window\\Other\\Deeper", 6},
  };
  for (const Case& c : cases) {
    // The file is written anew for each case, since a successful edit has changed it.
    ASSERT_TRUE(ScratchFolder::write(folder.file(L"s.xml"), kSettings));
    EXPECT_EQ(c.result, XML_Document::edit_file(path(L"s.xml").c_str(), c.element_path))
        << c.element_path;
    std::string after = ScratchFolder::read(folder.file(L"s.xml"));
    // The line break and the indentation before the removed element go with it, so no blank line
    // remains. On failure the file must be the same byte for byte.
    if (c.result == 0)
      EXPECT_EQ(
          "<?xml version=\"1.0\"?>\r\n<root>\r\n  <Window>\r\n    <Other>x</Other>\r\n"
          "  </Window>\r\n</root>\r\n",
          after)
          << c.element_path;
    else
      EXPECT_EQ(kSettings, after) << c.element_path;
  }
}

TEST_F(XmlFileTest, EditFileLoadAndSaveErrors) {
  EXPECT_EQ(1, XML_Document::edit_file("", "Window\\WindowPosition"));
  EXPECT_EQ(2, XML_Document::edit_file(path(L"missing.xml").c_str(), "Window\\WindowPosition"));
  ASSERT_TRUE(ScratchFolder::write(folder.file(L"bad.xml"), "<root>"));
  EXPECT_EQ(3, XML_Document::edit_file(path(L"bad.xml").c_str(), "Window\\WindowPosition"));

  ASSERT_TRUE(ScratchFolder::write(folder.file(L"s.xml"), kSettings));
  // Sharing mode 0 shuts out every other open, so the edit already fails on reading, with 4
  // instead of the 2 for a missing file.
  HANDLE h = CreateFileW(folder.file(L"s.xml").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  EXPECT_EQ(4, XML_Document::edit_file(path(L"s.xml").c_str(), "Window\\WindowPosition"));
  // This handle has to be closed first: while it is open, the second one could not be opened.
  CloseHandle(h);

  h = CreateFileW(folder.file(L"s.xml").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  // Reading is now allowed and the element is found and removed in memory, so only the save fails,
  // which has its own code 7.
  EXPECT_EQ(7, XML_Document::edit_file(path(L"s.xml").c_str(), "Window\\WindowPosition"));
  CloseHandle(h);
  EXPECT_EQ(kSettings, ScratchFolder::read(folder.file(L"s.xml")));
  // These are bad.xml and s.xml; neither the missing file nor a leftover of the failed save may
  // appear.
  EXPECT_EQ(2, file_count());
}
