// TableControl HTML export: the exact text of the table element (style,
// column weights, header, cells with entities, line breaks and spaces),
// excluded columns, storage order, the buffer hand-over, the file export's
// messages and report, and the output-option accessors.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "qx/core/byte_stream.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/table_export.h"
#include "qx/window/error_box.h"

namespace {

// Builds a UTF-16 String from a wide literal, the form the wide cell setter and the file export
// take.
String html_test_wide(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

// Keeps the low byte of each UTF-16 unit, so the result is exact only for ASCII text such as the
// captions and messages compared below; é would become the single byte 0xE9.
std::string html_test_narrow(const String& w) {
  std::string out;
  for (int i = 0; i < w.length_w(); ++i) out += static_cast<char>(w.c_str_w()[i]);
  return out;
}

// Joins the bytes of all writes for text comparisons and keeps the size of each write, which is
// how the buffer test sees where one hand-over ends. It reports success throughout, so an export
// runs to its end.
struct HtmlSink : ByteSink {
  std::string bytes;
  std::vector<int> sizes;
  bool write(const void* data, int n) override {
    sizes.push_back(n);
    bytes.append(static_cast<const char*>(data), static_cast<size_t>(n));
    return true;
  }
};

// Left without its closing bracket, so that a test can append either the bracket or a style
// attribute first.
const char* const html_table_tag =
    "<table width=\"100%\" cellpadding=2 cellspacing=0 rules=all border=2 frame=box align=center";
const char* const html_head = "<thead style=\"font-weight: bold; font-size: 1.1em\"><tr>\r\n";

// The widths are set by hand because they become the column weights in the output: 60 is written
// as "60*". The second header carries an ampersand and an accented letter to bring out both kinds
// of entity.
void html_columns(TableControl& t) {
  t.column_add("a", 0, 1.0);
  t.column_add_w(L"b & \u00E9", 0, 1.0);
  t.column(0)->width = 60;
  t.column(1)->width = 80;
}

// A failed export is recorded without ending the test, and whatever reached the sink is still
// returned for comparison.
std::string html_of(TableControl& t, uint32_t mask, double size, const char* family) {
  HtmlSink sink;
  EXPECT_TRUE(t.write_html(sink, mask, size, family, 0, 2));
  return sink.bytes;
}

// Size 0 with a null family yields no style attribute, and a table without rows still gets its
// columns and header.
TEST(TableHtmlExport, EmptyTableExactly) {
  TableControl t;
  html_columns(t);
  std::string expected = std::string(html_table_tag) + ">\r\n" +
                         "<col width=\"60*\">\r\n<col width=\"80*\">\r\n" + html_head +
                         "<td>a</td>\r\n<td>b &amp; &eacute;</td>\r\n</tr></thead>\r\n</table>\r\n";
  EXPECT_EQ(html_of(t, 0, 0, nullptr), expected);
}

// A single family name with a space is trimmed and put in single quotes, while a comma list goes
// in unchanged. Quotes, angle brackets and ampersands turn into entities, since a raw double quote
// would end the attribute early. A negative size and a blank family count as not given, leaving no
// attribute at all.
TEST(TableHtmlExport, StyleAttribute) {
  struct StyleCase {
    double size;
    const char* family;
    std::string style;
  } cases[] = {
      {10.5, nullptr, " style=\"font-size: 10.5pt\""},
      {0, "  Courier New ", " style=\"font-family: 'Courier New'\""},
      {12, "Arial, sans serif", " style=\"font-size: 12pt; font-family: Arial, sans serif\""},
      {0, "Bad\" onload=\"x<&", " style=\"font-family: Bad&quot; onload=&quot;x&lt;&amp;\""},
      {-1, "   ", ""},
  };
  for (const StyleCase& c : cases) {
    TableControl t;
    std::string html = html_of(t, 0, c.size, c.family);
    std::string head = std::string(html_table_tag) + c.style + ">\r\n";
    EXPECT_EQ(html.substr(0, head.size()), head) << c.style;
  }
}

// é has a named entity, but U+015D is written by number: 0x15D is 349. Of two spaces the first
// becomes a non-breaking one, because a browser would fold plain ones together. A double quote
// stays as it is in cell text, unlike in the style attribute.
TEST(TableHtmlExport, CellTexts) {
  struct CellCase {
    const wchar_t* text;
    std::string html;
  } cases[] = {
      {L"a < b & c", "a &lt; b &amp; c"},
      {L"\u00E9\u015D", "&eacute;&#349;"},
      {L"x\r\ny", "x<br>\r\ny"},
      {L"a  b", "a&nbsp; b"},
      {L"q\"t", "q\"t"},
  };
  for (const CellCase& c : cases) {
    TableControl t;
    t.column_add("v", 0, 1.0);
    t.add_rows(1, 0);
    t.cell_text_w_set(0, 0, html_test_wide(c.text));
    std::string html = html_of(t, 0, 0, nullptr);
    std::string row = "</tr></thead>\r\n<tr>\r\n<td>" + c.html + "</td>\r\n</tr>\r\n</table>\r\n";
    // Without this check a shorter output would make the unsigned subtraction below wrap, and
    // substr would throw.
    ASSERT_GE(html.size(), row.size());
    EXPECT_EQ(html.substr(html.size() - row.size()), row) << c.html;
  }
}

// With a sort set on the first column, b still comes before a, as stored. The hidden row c is left
// out.
TEST(TableHtmlExport, ExcludedColumnsAndStorageOrder) {
  TableControl t;
  t.column_add("shown", 0, 1.0);
  t.column_add("no html", 0, 1.0);
  t.column_not_exported_set(1, true);
  t.add_rows(3, 0);
  const char* texts[] = {"b", "a", "c"};
  for (int r = 0; r < 3; ++r) {
    t.cell_text_set(r, 0, texts[r]);
    t.cell_text_set(r, 1, "z");
  }
  t.sort_set(0, true, true);
  t.row_hidden_set(2, true);
  std::string all = html_of(t, 0, 0, nullptr);
  EXPECT_NE(all.find("<td>no html</td>"), std::string::npos);
  EXPECT_NE(all.find("<tr>\r\n<td>b</td>\r\n<td>z</td>\r\n</tr>\r\n<tr>\r\n<td>a</td>"), std::string::npos);
  EXPECT_EQ(all.find("<td>c</td>"), std::string::npos);
  // The column's own mark has no effect until the mask names it: the same table exported with mask
  // 0 above still contained the column.
  std::string without = html_of(t, COLUMN_OUTPUT_NOT_HTML, 0, nullptr);
  EXPECT_EQ(without.find("no html"), std::string::npos);
  EXPECT_EQ(without.find("<td>z</td>"), std::string::npos);
  // The column list has to shrink along with the header and cells, or the weights would no longer
  // line up with them.
  EXPECT_EQ(without.find("<col width=\"100*\">\r\n<col"), std::string::npos);
}

// One row takes 42 bytes, so 3000 rows give about 126000 bytes, enough for several full buffers.
// The upper limit of 25100 shows that the buffer is handed on soon after it passes the mark.
TEST(TableHtmlExport, BufferHandedOnAt25000Bytes) {
  TableControl t;
  t.column_add("v", 0, 1.0);
  t.add_rows(3000, 0);
  for (int r = 0; r < 3000; ++r) t.cell_text_set(r, 0, "a row of some text");
  HtmlSink sink;
  ASSERT_TRUE(t.write_html(sink, 0, 0, nullptr, 0, 2));
  ASSERT_GE(sink.sizes.size(), 3u);
  // The last write is left out because it carries the remainder and may be short.
  for (size_t i = 0; i + 1 < sink.sizes.size(); ++i) {
    EXPECT_GE(sink.sizes[i], 25000);
    EXPECT_LT(sink.sizes[i], 25100);
  }
}

// An index out of range reads as excluded and its setter answers null, while a valid one returns
// the column itself. The export and print marks are independent, and clearing the mark leaves no
// bits behind.
TEST(TableHtmlExport, OutputOptionAccessors) {
  TableControl t;
  t.column_add("v", 0, 1.0);
  EXPECT_TRUE(t.is_column_not_exported(5));
  EXPECT_TRUE(t.is_column_not_printed(-1));
  EXPECT_EQ(t.column_not_exported_set(5, true), nullptr);
  EXPECT_FALSE(t.is_column_not_exported(0));
  EXPECT_EQ(t.column_not_exported_set(0, true), t.column(0));
  EXPECT_TRUE(t.is_column_not_exported(0));
  EXPECT_FALSE(t.is_column_not_printed(0));
  t.column_not_exported_set(0, false);
  EXPECT_EQ(t.column(0)->output_options, 0u);
}

// Stands in for the message box and the export report. The lists are static and outlive a test, so
// they have to be cleared before use.
struct HtmlFileFakes {
  static inline std::vector<std::string> boxes;
  static inline std::vector<std::string> reports;
  static int box(const MessageBoxRequest& r) {
    boxes.push_back(html_test_narrow(r.caption) + ": " + html_test_narrow(r.text));
    return box_button_first;
  }
  static void report(FormWindow*, const String&, const String& caption_w, const String&) {
    reports.push_back(html_test_narrow(caption_w));
  }
};

TEST(TableHtmlExport, FileMessagesAndReport) {
  // The hooks are shared by the whole program, so the old ones are kept here and put back at the
  // end.
  DialogHooks previous_hooks = dialog_hooks;
  dialog_hooks.export_result_report = HtmlFileFakes::report;
  MessageBoxRunner previous_box = message_box_hook_set(HtmlFileFakes::box);
  HtmlFileFakes::boxes.clear();
  HtmlFileFakes::reports.clear();
  TableControl t;
  t.column_add("v", 0, 1.0);
  String bad = html_test_wide(L"Q:\\no such folder\\t.htm");
  EXPECT_FALSE(t.export_html_file(bad, 0, nullptr, 0, nullptr, 0, 2));
  ASSERT_EQ(HtmlFileFakes::boxes.size(), 1u);
  EXPECT_EQ(HtmlFileFakes::boxes[0].rfind("Error: Failed to create file.\r\n\r\n", 0), 0u) << HtmlFileFakes::boxes[0];
  // Flag 0x2 silences the box but not the failure: the answer is still false and the box count
  // stays at one.
  EXPECT_FALSE(t.export_html_file(bad, 0, nullptr, 0, nullptr, 0x2, 2));
  EXPECT_EQ(HtmlFileFakes::boxes.size(), 1u);

  wchar_t dir[MAX_PATH];
  GetTempPathW(MAX_PATH, dir);
  std::wstring path = std::wstring(dir) + L"qx_table_export_test.htm";
  EXPECT_TRUE(t.export_html_file(html_test_wide(path.c_str()), 0, nullptr, 0, nullptr, 0, 2));
  // Flag 0x1 leaves out the report, so two successful exports produce one caption.
  EXPECT_TRUE(t.export_html_file(html_test_wide(path.c_str()), 0, nullptr, 0, nullptr, 0x1, 2));
  EXPECT_EQ(HtmlFileFakes::reports, std::vector<std::string>{"Export Table To HTML"});
  WIN32_FILE_ATTRIBUTE_DATA data{};
  ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data));
  HtmlSink sink;
  t.write_html(sink, 0, 0, nullptr, 0, 2);
  // The file has to hold exactly the bytes a sink receives for the same arguments, with nothing
  // put before or after them.
  EXPECT_EQ(data.nFileSizeLow, sink.bytes.size());
  DeleteFileW(path.c_str());
  message_box_hook_set(previous_box);
  dialog_hooks = previous_hooks;
}

}  // namespace

namespace {

struct HtmlFailingSink : ByteSink {
  int writes = 0;
  bool write(const void*, int) override {
    ++writes;
    return false;
  }
};

// The same amount of data takes several writes when they succeed, so a count of one shows that the
// export gave up at the first refusal.
TEST(TableHtmlExport, AFailedWriteEndsTheExport) {
  TableControl t;
  t.column_add("v", 0, 1.0);
  t.add_rows(3000, 0);
  for (int r = 0; r < 3000; ++r) t.cell_text_set(r, 0, "a row of some text");
  HtmlFailingSink sink;
  EXPECT_FALSE(t.write_html(sink, 0, 0, nullptr, 0, 2));
  EXPECT_EQ(sink.writes, 1);
}

}  // namespace
