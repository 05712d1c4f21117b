// Loading CSV files: reading the file (locks and failures), encodings and
// newlines, the comments question, the header and its failures, generated
// column names, rows with their warnings and comment lines, progress with
// Abort, the automatic widths and the remembered per-file properties.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/csv_file_properties.h"
#include "editor/csv_load_file.h"
#include "editor/csv_load_table.h"
#include "editor/csv_load_text.h"
#include "qx/core/codepage.h"
#include "qx/core/csv_reader.h"
#include "qx/core/csv_text.h"
#include "qx/core/name_value_list.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/system/file_errors.h"
#include "qx/system/path_text.h"
#include "qx/window/error_box.h"
#include "tests/support/scratch_folder.h"

namespace {

// An empty String gives an empty result without its data pointer being read.
std::string narrow_of(const String& s) { return s.length > 0 ? std::string(s.data, s.length) : std::string(); }
std::wstring wide_text(const String& s) { return std::wstring(s.c_str_w(), s.length_w()); }

// The text in an encoding, with or without its mark: "ansi", "utf8",
// "utf16le", "utf16be" (the text is ASCII or, for the UTF forms, may hold
// UTF-16 units given as wchar_t).
std::string encode(const std::wstring& text, const std::string& encoding, bool mark) {
  std::string out;
  if (encoding == "utf8") {
    if (mark) out = "\xEF\xBB\xBF";
    // The first call only measures and the second fills the buffer. The length is passed
    // explicitly, so no terminator is counted or converted.
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string body(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &body[0], n, nullptr, nullptr);
    return out + body;
  }
  if (encoding == "utf16le" || encoding == "utf16be") {
    bool be = encoding == "utf16be";
    // The mark goes in as an ordinary unit ahead of the text, so the split below also gives it the
    // right byte order: FF FE for little endian, FE FF for big endian.
    std::wstring all = mark ? L"\xFEFF" + text : text;
    for (wchar_t c : all) {
      char lo = static_cast<char>(c & 0xFF);
      char hi = static_cast<char>((c >> 8) & 0xFF);
      out += be ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
  }
  // Keeps just the low byte of each unit, which is right for the ASCII text this form is meant
  // for.
  for (wchar_t c : text) out += static_cast<char>(c);
  return out;
}

// One load from bytes through both stages, into a table holding "#".
struct Loaded {
  CSV_FormatOptions options;
  CSV_LoadText text;
  CSV_LoadRows rows;
  TableControl table;
  // Stays at this value unless load_bytes stores another result, so tests that expect failure must
  // compare it themselves.
  CSV_HeaderResult result = csv_header_ok;

  // Lets tests compare wide text whichever way the column stores it. 8-bit cells are widened byte
  // by byte without a code page, so only ASCII comes out right from them.
  std::wstring cell(int row, int column) {
    if (table.is_column_utf16(column)) return wide_text(table.cell_text_w(row, column));
    String t = table.cell_text(row, column);
    return std::wstring(t.data, t.data + t.length);
  }
  std::wstring name(int column) {
    if (table.is_column_utf16(column)) return wide_text(table.column_name_w(column));
    String t = table.column_name(column);
    return std::wstring(t.data, t.data + t.length);
  }
  std::vector<std::wstring> warnings() {
    std::vector<std::wstring> out;
    for (auto& w : rows.warnings) out.push_back(wide_text(w.text));
    return out;
  }
};

// Runs the stages in the order they depend on each other: the header settles encoding, separator
// and newline, the columns are then made from it, and the rows fill those columns. When the header
// fails it returns at once, leaving the table without columns and the row results empty.
void load_bytes(const std::string& bytes, Loaded& l, const CSV_LoadDefaults& defaults = CSV_LoadDefaults(),
                DialogProgress* progress = nullptr) {
  String text;
  text.assign(bytes.data(), static_cast<int>(bytes.size()));
  l.result = csv_load_header(text, l.options, defaults, nullptr, l.text);
  if (l.result != csv_header_ok) return;
  // This column must exist before the file's columns are added. It takes index 0, so the first
  // field of a record is found in column 1 throughout these tests.
  l.table.column_add("#", 0x4121D09, 1.0);
  csv_load_columns(l.table, l.text, 1);
  // Called before the rows are read, as both calls add to the same list: warnings about names come
  // ahead of those about rows.
  csv_duplicate_name_warnings(l.text, l.rows.warnings);
  csv_load_rows(l.table, l.text, l.options, defaults, progress, l.rows);
}

// Message boxes answered by the tests: the requests seen and the answer.
std::vector<MessageBoxRequest> boxes_seen;
// What answer_box returns for each box until the next BoxHook sets it again.
int box_answer = box_button_first;
int answer_box(const MessageBoxRequest& request) {
  boxes_seen.push_back(request);
  return box_answer;
}

// Replaces the message box runner for one scope. The destructor puts the earlier runner back, also
// when a failed ASSERT leaves the test early. The requests stay in boxes_seen after that, until
// another hook clears them.
struct BoxHook {
  MessageBoxRunner before;
  explicit BoxHook(int answer) {
    boxes_seen.clear();
    box_answer = answer;
    before = message_box_hook_set(answer_box);
  }
  ~BoxHook() { message_box_hook_set(before); }
};

}  // namespace

// ---- encodings and newlines ----

TEST(CsvLoad, EncodingsMarksAndNewlines) {
  // The expected no_bom is true only where a code page was requested and the bytes carry no mark.
  // Big endian input is expected as TEXT_UTF16LE, because the loaded text is held in little endian
  // order. UTF-8 is TEXT_UTF8 only when a mark announced it; requested as 65001 it stays
  // TEXT_ANSI.
  struct Case {
    const char* encoding;
    bool mark;
    int requested;  // the options' code page
    int code_page;
    bool no_bom;
    int format;
  };
  const Case cases[] = {
      {"ansi", false, 0, 0, false, TEXT_ANSI},
      {"utf8", true, 0, 65001, false, TEXT_UTF8},
      {"utf16le", true, 0, 1200, false, TEXT_UTF16LE},
      {"utf16be", true, 0, 1201, false, TEXT_UTF16LE},
      {"utf8", false, 65001, 65001, true, TEXT_ANSI},
      {"utf16le", false, 1200, 1200, true, TEXT_UTF16LE},
      {"utf16be", false, 1201, 1201, true, TEXT_UTF16LE},
      // A mark wins over the requested code page.
      {"utf16le", true, 65001, 1200, false, TEXT_UTF16LE},
  };
  // The last one, LF before CR, must be taken as a single break. Were it read as two, the newline
  // remembered below would be a single character.
  const wchar_t* newlines[] = {L"\r\n", L"\n", L"\r", L"\n\r"};
  for (const Case& c : cases) {
    for (const wchar_t* nl : newlines) {
      SCOPED_TRACE(std::string(c.encoding) + (c.mark ? " mark " : " no mark ") + std::to_string(wcslen(nl)));
      std::wstring body = std::wstring(L"a,b") + nl + L"1,2" + nl;
      Loaded l;
      l.options.code_page = c.requested;
      load_bytes(encode(body, c.encoding, c.mark), l);
      ASSERT_EQ(l.result, csv_header_ok);
      EXPECT_EQ(l.options.code_page, c.code_page);
      EXPECT_EQ(l.options.no_bom, c.no_bom);
      EXPECT_EQ(l.text.format, c.format);
      // Only the plain 8-bit case, with code page 0, keeps 8-bit cells; UTF-8 input gets UTF-16
      // cells too, whatever format its text has.
      EXPECT_EQ(l.text.cells_utf16, c.code_page != 0);
      EXPECT_EQ(l.table.is_column_utf16(1), c.code_page != 0);
      ASSERT_EQ(l.table.column_count(), 3);
      EXPECT_EQ(l.name(1), L"a");
      EXPECT_EQ(l.name(2), L"b");
      ASSERT_EQ(l.rows.rows, 1);
      EXPECT_EQ(l.table.row_count(), 1);
      EXPECT_EQ(l.cell(0, 1), L"1");
      EXPECT_EQ(l.cell(0, 2), L"2");
      // The newline is remembered as 8-bit text for UTF-16 files too, so the expected units are
      // narrowed one by one.
      std::wstring expected(nl);
      EXPECT_EQ(narrow_of(l.options.newline), std::string(expected.begin(), expected.end()));
    }
  }
}

TEST(CsvLoad, NonAsciiTextInEveryUnicodeForm) {
  std::wstring body = L"Stadt,Name\r\nZ\u00FCrich,\u6771\u4EAC\r\n";
  for (const char* encoding : {"utf8", "utf16le", "utf16be"}) {
    for (bool mark : {true, false}) {
      SCOPED_TRACE(std::string(encoding) + (mark ? " mark" : ""));
      Loaded l;
      // Requests the code page that matches the bytes, since without a mark nothing else tells the
      // loader how to read them. With the mark the request merely agrees with it.
      l.options.code_page = std::string(encoding) == "utf8" ? 65001 : std::string(encoding) == "utf16le" ? 1200 : 1201;
      load_bytes(encode(body, encoding, mark), l);
      ASSERT_EQ(l.rows.rows, 1);
      EXPECT_EQ(l.cell(0, 1), L"Z\u00FCrich");
      EXPECT_EQ(l.cell(0, 2), L"\u6771\u4EAC");
    }
  }
}

// Each field reaches its cell the same whichever way it goes: referred to
// where it lies in the file image the table's store adopts (8-bit cells
// from 8-bit text, UTF-16 cells from UTF-16 text), copied after cleaning,
// or converted into UTF-16 cells (into the part of the image already read
// or the store's blocks). The adopted image is held once, by the store.
TEST(CsvLoad, FieldsReferredCopiedOrConverted) {
  // The fields are chosen to need different handling: plain and simply quoted ones can be used
  // where they lie, doubled quotes must be collapsed, blanks around a field trimmed, and a quoted
  // line break kept. The "#c" line sits between two records to show which row it goes to.
  const std::wstring body =
      L"a,b,c\r\nplain,\"quoted\",\"with \"\"marks\"\"\"\r\n  trimmed  ,\"two\r\nlines\",x y\r\n#c\r\nlast,,\r\n";
  struct Case {
    const char* encoding;
    bool mark;
    int requested;
    bool adopted;
  };
  const Case cases[] = {
      {"ansi", false, 0, true},      {"utf16le", true, 0, true}, {"utf16be", false, 1201, true},
      {"utf8", true, 0, true},       {"utf8", false, 65001, true},  {"ansi", false, 1252, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.encoding) + " " + std::to_string(c.requested));
    std::string bytes = encode(body, c.encoding, c.mark);
    Loaded l;
    l.options.code_page = c.requested;
    // Turns comments on beforehand, so "#c" is not counted as a record and no message box can
    // appear.
    l.options.comments = 2;
    load_bytes(bytes, l);
    ASSERT_EQ(l.rows.rows, 3);
    const wchar_t* expected[3][3] = {
        {L"plain", L"quoted", L"with \"marks\""}, {L"trimmed", L"two\r\nlines", L"x y"}, {L"last", L"", L""}};
    for (int r = 0; r < 3; r++)
      for (int k = 0; k < 3; k++) EXPECT_EQ(l.cell(r, k + 1), expected[r][k]) << r << "," << k;
    // A comment line belongs to the record after it, here the third, and keeps its line break.
    EXPECT_EQ(wide_text(*l.table.row_string(2)), L"#c\r\n");
    // An emptied stream text means the bytes were handed over to the table's store, so the loader
    // no longer holds a copy of them.
    EXPECT_EQ(l.text.stream.text.length == 0, c.adopted);
    if (c.adopted) {
      EXPECT_GE(l.table.store().counters().text_blocks, static_cast<long long>(bytes.size()));
    }
    // Column 2 holds "quoted", "two\r\nlines" and an empty field. A field of several lines counts
    // by its longest line, so the second gives 5 rather than 10, and 6 wins.
    EXPECT_EQ(l.rows.longest[2], 6);
    EXPECT_TRUE(l.table.invariants_hold());
  }
}

// 8-bit text loaded into UTF-16 cells: thousands of fields of every kind
// (plain and quoted, ASCII and not, longer than the record before them,
// malformed UTF-8, empty) each hold the conversion of their bytes, whether
// written into the image already read or into the store's blocks; the
// widths count the text as it was held.
TEST(CsvLoad, ConvertedFieldsAsTheirBytesConvert) {
  // Much longer than the other fields, so the space its UTF-16 form needs changes sharply from one
  // record to the next.
  const std::string long_field(700, 'w');
  const std::vector<std::string> utf8_fields = {
      "plain", "\"quoted, with comma\"", "Z\xC3\xBCrich", "\xE6\x9D\xB1\xE4\xBA\xAC", "", long_field,
      "bad \xC3( bytes", "\"\xCE\xB1\"\"\xCE\xB2\"", "\xF0\x9F\x98\x80"};
  const std::vector<std::string> ansi_fields = {"plain", "\"quoted, with comma\"", "caf\xE9", "", long_field,
                                                "\x80uro"};
  struct Case {
    const char* what;
    bool mark;         // UTF-8 with its mark: the widths count UTF-16 units
    int code_page;
    const std::vector<std::string>* fields;
  };
  const Case cases[] = {{"utf8", false, 65001, &utf8_fields},
                        {"utf8 mark", true, 0, &utf8_fields},
                        {"1252", false, 1252, &ansi_fields}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string>& palette = *c.fields;
    const int records = 3000;
    std::string bytes = c.mark ? "\xEF\xBB\xBF" "a,b,c\r\n" : "a,b,c\r\n";
    std::vector<std::string> raw;  // the field bytes as the cells see them
    for (int r = 0; r < records; r++) {
      for (int k = 0; k < 3; k++) {
        // Mixes the palette so that neighbouring fields differ in kind, and r / 5 shifts the
        // pattern every five records. With the nine UTF-8 fields, record 0 takes entries 0, 3 and
        // 6: plain text, two three-byte characters and the malformed bytes.
        const std::string& f = palette[(r * 7 + k * 3 + r / 5) % palette.size()];
        bytes += f + (k < 2 ? "," : "\r\n");
        // The file gets the field with its quotes, while the expectation needs it without them.
        // They are removed here from the raw bytes, before conversion, so that raw holds three
        // entries per record in reading order.
        String unquoted;
        unquoted.assign(f.data(), static_cast<int>(f.size()));
        csv_unquote_field(unquoted, 0);
        raw.push_back(narrow_of(unquoted));
      }
    }
    Loaded l;
    l.options.code_page = c.code_page;
    load_bytes(bytes, l);
    ASSERT_EQ(l.rows.rows, records);
    // With the mark no code page is requested, but the bytes are UTF-8 all the same, so the
    // expected conversion uses 65001.
    int code_page = c.mark ? 65001 : c.code_page;
    std::vector<int> longest(4, 0);
    long long units = 0;
    for (int r = 0; r < records; r++) {
      for (int k = 0; k < 3; k++) {
        const std::string& f = raw[r * 3 + k];
        String expected;
        multibyte_to_wide(f.data(), static_cast<int>(f.size()), expected, code_page);
        ASSERT_EQ(l.cell(r, k + 1), wide_text(expected)) << r << "," << k;
        longest[k + 1] = std::max(longest[k + 1], c.mark ? expected.length_w() : static_cast<int>(f.size()));
        units += expected.length_w();
      }
    }
    for (int k = 1; k <= 3; k++) EXPECT_EQ(l.rows.longest[k], longest[k]) << k;
    TableStoreCounters counters = l.table.store().counters();
    // The store counts in bytes and a UTF-16 unit takes two, so the live text must be exactly the
    // converted fields, with nothing counted twice.
    EXPECT_EQ(counters.text_live, 2 * units);
    // The store holds the image, and the image read holds the texts in at
    // least half of its bytes: the blocks beside it need that much less.
    EXPECT_EQ(l.text.stream.text.length, 0);
    long long image = static_cast<long long>(bytes.size());
    // For an image of 1000 bytes and 800 units of text the limit is 1000 + 1600 - 500 = 2100
    // bytes, against 2600 if no text were written back into the image.
    EXPECT_LE(counters.text_blocks, image + 2 * units - image / 2);
    EXPECT_TRUE(l.table.invariants_hold());
  }
}

// The widths of UTF-8 fields held as UTF-16 count the longest line in
// units: of a field of several lines with characters of several bytes, the
// longest of its lines, not all its units.
TEST(CsvLoad, ConvertedFieldsOfSeveralLinesCountTheirLongestLine) {
  // In column 1 the first record has lines of 3 and 2 units, the longer taking 6 bytes, and the
  // second record has 2 of either. In column 2 two characters of three bytes make 2 units or 6
  // bytes, more than either line of the field below them.
  const std::string body =
      "a,b\r\n"
      "\"\xC3\xA4\xC3\xA4\xC3\xA4\r\nxy\",\"\xE6\x9D\xB1\xE6\x9D\xB1\"\r\n"
      "ab,\"q\r\n\xC3\xA4\"\r\n";
  for (bool mark : {true, false}) {
    SCOPED_TRACE(mark ? "with its mark" : "code page 65001");
    Loaded l;
    l.options.code_page = mark ? 0 : 65001;
    load_bytes(mark ? "\xEF\xBB\xBF" + body : body, l);
    ASSERT_EQ(l.rows.rows, 2);
    EXPECT_EQ(l.cell(0, 1), L"\x00E4\x00E4\x00E4\r\nxy");
    // With the mark the widths count units; read as 65001, bytes.
    EXPECT_EQ(l.rows.longest[1], mark ? 3 : 6);
    EXPECT_EQ(l.rows.longest[2], mark ? 2 : 6);
  }
}

TEST(CsvLoad, NewlineOfTheFirstRecordDecides) {
  // A separator of 0 leaves the loader to find it. Giving one sends quoted headers down another
  // way, where reading can stop between CR and LF, so the same bytes appear in both forms and must
  // agree.
  struct Case {
    const char* bytes;
    char separator;
    const char* newline;
  };
  const Case cases[] = {
      {"a,b\n1,2\r\n3,4\r\n", 0, "\n"},           // first line LF, later CR LF
      {"a,b", 0, "\r\n"},                          // one record, no break
      {"a,b\r\n", 0, "\r\n"},
      {"\"a\",\"b\"\r\n1,2\r\n", 0, "\r\n"},       // quoted header, detected
      {"\"a\",\"b\"\r\n1,2\r\n", ',', "\r\n"},     // the reader stops inside the pair
      {"\"a\";\"b\"\n\r1;2\n\r", ';', "\n\r"},
      {"a;b\r1;2\r", ';', "\r"},
      {"a,b\r\n\r\n1,2\r\n", 0, "\r\n"},           // a blank line after the pair
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    Loaded l;
    l.options.separator = c.separator;
    load_bytes(c.bytes, l);
    ASSERT_EQ(l.result, csv_header_ok);
    EXPECT_EQ(narrow_of(l.options.newline), c.newline);
  }
  // The same decision in UTF-16 units.
  Loaded l;
  l.options.separator = ',';
  load_bytes(encode(L"\"a\",\"b\"\r\n1,2\r\n", "utf16le", true), l);
  EXPECT_EQ(narrow_of(l.options.newline), "\r\n");
  EXPECT_EQ(l.rows.rows, 1);
}

TEST(CsvLoad, OddLengthUtf16IgnoresTheLoneLastByte) {
  for (const char* encoding : {"utf16le", "utf16be"}) {
    SCOPED_TRACE(encoding);
    Loaded l;
    // The mark and eight units make 18 bytes, and the added X is a 19th that cannot form a unit.
    // The last field must still be "2", with neither a damaged character nor another field after
    // it.
    load_bytes(encode(L"a,b\r\n1,2", encoding, true) + "X", l);
    ASSERT_EQ(l.rows.rows, 1);
    EXPECT_EQ(l.cell(0, 1), L"1");
    EXPECT_EQ(l.cell(0, 2), L"2");
  }
}

// ---- switches, comments and the header ----

TEST(CsvLoad, SwitchesAtOneTakeTheDefaults) {
  // The switches have three states: 0 is off, 2 is on and 1 means undecided, to be replaced by the
  // default. Comments are set to 2 against a default of false to show that a decided switch is
  // left alone.
  CSV_LoadDefaults d;
  d.no_column_names = true;
  d.backslash_escape = true;
  d.ignore_comments = false;
  d.trim_cells = false;
  CSV_FormatOptions o;
  o.comments = 2;
  csv_switches_resolve(o, d);
  EXPECT_EQ(o.no_names, 2);
  EXPECT_EQ(o.backslash, 2);
  EXPECT_EQ(o.comments, 2);
  EXPECT_EQ(o.trim, 0);
  // Trimming is passed on by its absence: trim at 0 sets CSV_NO_TRIM. Comments and no_names are
  // both 2 here and add no flag of their own.
  EXPECT_EQ(csv_reader_flags(o), static_cast<uint32_t>(CSV_BACKSLASH | CSV_NO_TRIM));
}

TEST(CsvLoad, CommentsQuestion) {
  // Starts with a comment line while the comments switch is still undecided, which is what makes
  // the loader ask.
  const std::string bytes = "#note\r\na,b\r\n1,2\r\n";
  {
    BoxHook hook(box_button_first);
    Loaded l;
    l.options.silent = true;  // asked also when silent
    load_bytes(bytes, l);
    ASSERT_EQ(boxes_seen.size(), 1u);
    EXPECT_EQ(wide_text(boxes_seen[0].caption), L"Ignore Comments?");
    EXPECT_EQ(wide_text(boxes_seen[0].text), comments_question_text);
    EXPECT_EQ(l.options.comments, 2);
    EXPECT_EQ(l.name(1), L"a");
    EXPECT_EQ(l.rows.rows, 1);
    // The skipped lines are kept with their line breaks rather than dropped.
    EXPECT_EQ(narrow_of(l.text.leading_comments), "#note\r\n");
  }
  {
    // The second button means the "#" line is data. It then becomes the header with a single name,
    // and "a,b" and "1,2" both turn into rows with one field too many.
    BoxHook hook(box_button_second);
    Loaded l;
    load_bytes(bytes, l);
    EXPECT_EQ(boxes_seen.size(), 1u);
    EXPECT_EQ(l.options.comments, 0);
    EXPECT_EQ(l.table.column_count(), 2);  // "#note" is the header
    EXPECT_EQ(l.name(1), L"#note");
    EXPECT_EQ(l.rows.rows, 2);
  }
  {
    BoxHook hook(box_button_first);
    Loaded l;
    l.options.comments = 2;  // already on: no question
    load_bytes(bytes, l);
    EXPECT_TRUE(boxes_seen.empty());
  }
}

TEST(CsvLoad, HeaderFailures) {
  struct Case {
    const char* bytes;
    CSV_HeaderResult result;
  };
  // Three kinds of failure: no bytes at all, only blank lines, and a header name containing a line
  // break. The break makes the header invalid whether it is LF or CR LF, and with either
  // separator.
  const Case cases[] = {
      {"", csv_header_empty_file},
      {"\r\n\r\n\n", csv_header_no_names},
      {"\"a\nb\",c\r\n1,2\r\n", csv_header_invalid},
      {"\"a\r\nb\";c\r\n", csv_header_invalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    Loaded l;
    load_bytes(c.bytes, l);
    EXPECT_EQ(l.result, c.result);
  }
}

TEST(CsvLoad, GeneratedColumnNames) {
  // The index counts from 0. Single letters cover 0 to 25 and the 26 x 26 pairs cover 26 to 701,
  // so 702 is the first with three letters. The numbered form is simply the index plus one.
  const std::pair<int, const char*> letters[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {27, "AB"}, {701, "ZZ"}, {702, "AAA"}};
  for (auto& p : letters) EXPECT_EQ(narrow_of(csv_automatic_column_name(p.first, 0)), p.second);
  EXPECT_EQ(narrow_of(csv_automatic_column_name(0, csv_unnamed_numbered)), "1");
  EXPECT_EQ(narrow_of(csv_automatic_column_name(702, csv_unnamed_numbered)), "703");

  for (int format : {0, csv_unnamed_numbered}) {
    for (int code_page : {0, 1200}) {
      SCOPED_TRACE(std::to_string(format) + " " + std::to_string(code_page));
      CSV_LoadDefaults d;
      d.unnamed_column_format = format;
      Loaded l;
      l.options.no_names = 2;
      l.options.code_page = code_page;
      l.options.comments = 2;
      std::wstring body = L"#kept\r\nx,y,z\r\n1,2,3\r\n";
      // Written without a mark, so for the UTF-16 round only the requested code page tells the
      // loader how to read the bytes.
      load_bytes(encode(body, code_page ? "utf16le" : "ansi", false), l, d);
      ASSERT_EQ(l.table.column_count(), 4);
      EXPECT_EQ(l.name(1), format ? L"1" : L"A");
      EXPECT_EQ(l.name(3), format ? L"3" : L"C");
      // With no_names at 2 the first record is data: "x,y,z" is row 0 and the names come from the
      // generator instead.
      ASSERT_EQ(l.rows.rows, 2);
      EXPECT_EQ(l.cell(0, 1), L"x");
      EXPECT_EQ(l.cell(1, 3), L"3");
      // The comments before the first record belong to its row.
      EXPECT_TRUE(l.text.leading_comments.is_empty());
      const String* kept = l.table.row_string(0);
      ASSERT_NE(kept, nullptr);
      EXPECT_EQ(wide_text(*kept), L"#kept\r\n");
    }
  }
}

// ---- rows, warnings and progress ----

TEST(CsvLoad, RowWarnings) {
  // Row numbers in the messages count from 1. A line break inside an extra field is shown as one
  // space, so "x\r\ny" reads "x y". Repeated names give one warning per name, in the order the
  // names first appear, even where the file has no rows.
  struct Case {
    const char* bytes;
    bool warn_too_few;
    std::vector<std::wstring> warnings;
  };
  const Case cases[] = {
      {"a,b,c\r\n1,2,3\r\nx,y,z,d,e\r\n1\r\n1,2\r\n", true,
       {L"Row 2 has 2 extra columns: d, e", L"Row 3 only contains 1 column.", L"Row 4 only contains 2 columns."}},
      {"a,b,c\r\n1\r\n", false, {}},
      {"a,b\r\n1,2,\"x\r\ny\"\r\n", true, {L"Row 1 has 1 extra column: x y"}},
      {"x,y,x,y,x\r\n", true, {L"3 columns have the same name: x", L"2 columns have the same name: y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    CSV_LoadDefaults d;
    d.warn_too_few = c.warn_too_few;
    Loaded l;
    load_bytes(c.bytes, l, d);
    EXPECT_EQ(l.warnings(), c.warnings);
  }
  // The extra fields are the warning's data and are not stored.
  Loaded l;
  load_bytes("a,b,c\r\n1,2,3\r\nx,y,z,d,e\r\n", l);
  ASSERT_EQ(l.rows.warnings.size(), 1u);
  // The stored row counts from 0, unlike the text: this is the record that its message calls row
  // 2.
  EXPECT_EQ(l.rows.warnings[0].row, 1);
  EXPECT_EQ(wide_text(l.rows.warnings[0].data), L"d, e");
  EXPECT_EQ(l.table.column_count(), 4);
  EXPECT_EQ(l.cell(1, 3), L"z");
}

TEST(CsvLoad, RowNumbersAreGroupedAndRowsFitTheFile) {
  std::string bytes = "a,b\r\n";
  // Index 1234 is the one short record, so its warning must name row 1235, a number long enough to
  // be grouped.
  for (int i = 0; i < 1500; i++) bytes += i == 1234 ? "x\r\n" : "1,2\r\n";
  bytes += "#tail\r\n";
  Loaded l;
  l.options.comments = 2;
  load_bytes(bytes, l);
  EXPECT_EQ(l.rows.rows, 1500);
  EXPECT_EQ(l.table.row_count(), 1500);
  ASSERT_EQ(l.rows.warnings.size(), 1u);
  // Built with the library's own grouping, so the test does not depend on which separator stands
  // between the thousands.
  String grouped = String::from_int64_grouped(1235);
  std::wstring expected = L"Row " + std::wstring(grouped.data, grouped.data + grouped.length) + L" only contains 1 column.";
  EXPECT_EQ(wide_text(l.rows.warnings[0].text), expected);
  // No record follows this comment line, so there is no row to attach it to and it is returned
  // separately.
  EXPECT_EQ(wide_text(l.rows.trailing_comments), L"#tail\r\n");
}

namespace {
// Shared between the tests and progress_answer. They outlive a single load, so each block sets the
// count and the abort point again before it starts.
int progress_calls = 0;
int progress_abort_at = -1;
std::vector<double> progress_fractions;
bool progress_answer(DialogProgress*, double fraction) {
  progress_fractions.push_back(fraction);
  // True asks the loader to abort. The count goes up before the comparison, so the first call is
  // number 1 and an abort point of -1 is not reached.
  return ++progress_calls == progress_abort_at;
}
}  // namespace

TEST(CsvLoad, ProgressEvery1024RowsAndAbort) {
  // The hook is global to the program, so the earlier function is saved here and put back at the
  // end for the tests that follow.
  auto before = dialog_hooks.progress_set;
  dialog_hooks.progress_set = progress_answer;
  // Serves only as a pointer that is not null, so that progress gets reported. It points at an int
  // and must not be used as a dialog; progress_answer ignores it.
  auto* fake = reinterpret_cast<DialogProgress*>(&progress_calls);
  std::string bytes = "a\r\n";
  for (int i = 0; i < 3000; i++) bytes += "1\r\n";
  {
    progress_calls = 0;
    progress_abort_at = -1;
    progress_fractions.clear();
    Loaded l;
    load_bytes(bytes, l, CSV_LoadDefaults(), fake);
    EXPECT_EQ(progress_calls, 3);  // rows 0, 1024 and 2048
    EXPECT_FALSE(l.rows.aborted);
    EXPECT_EQ(l.rows.rows, 3000);
    ASSERT_EQ(progress_fractions.size(), 3u);
    EXPECT_LT(progress_fractions[0], progress_fractions[1]);
  }
  {
    progress_calls = 0;
    // The second call comes at row index 1024. That row is still kept, so the load ends with rows
    // 0 to 1024, which is 1025 of them, and the table holds exactly as many.
    progress_abort_at = 2;
    Loaded l;
    load_bytes(bytes, l, CSV_LoadDefaults(), fake);
    EXPECT_TRUE(l.rows.aborted);
    EXPECT_EQ(l.rows.rows, 1025);
    EXPECT_EQ(l.table.row_count(), 1025);
  }
  dialog_hooks.progress_set = before;
}

// ---- the file ----

TEST(CsvLoadFile, OpenLockAndFailures) {
  ScratchFolder folder;
  std::wstring name = folder.file(L"a.csv");
  ASSERT_TRUE(ScratchFolder::write(name, "a,b\r\n1,2\r\n"));
  String path = path_from_wide(name.c_str());

  {  // without the lock: read and closed
    CSV_FileImage image;
    ASSERT_TRUE(csv_file_read(path, false, image));
    EXPECT_EQ(narrow_of(image.text), "a,b\r\n1,2\r\n");
    EXPECT_FALSE(image.file.is_open());
    EXPECT_FALSE(image.lock_failed);
  }
  {  // with it: kept open, nobody else may open it
    // The image owns the open file. It must be released when this block ends, as the next block
    // opens the same file and would otherwise fail.
    CSV_FileImage image;
    ASSERT_TRUE(csv_file_read(path, true, image));
    EXPECT_TRUE(image.file.is_open());
    // Offers to share both reading and writing, so a refusal can only come from the loader's own
    // handle.
    HANDLE other = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                               nullptr);
    EXPECT_EQ(other, INVALID_HANDLE_VALUE);
    if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
  }
  {  // held by another program that shares reads: read-only, lock failed
    // This handle permits other readers but no writers. An exclusive open is therefore refused
    // while a shared read still works, and the load succeeds with lock_failed set.
    HANDLE other = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    CSV_FileImage image;
    ASSERT_TRUE(csv_file_read(path, true, image));
    EXPECT_TRUE(image.lock_failed);
    EXPECT_EQ(narrow_of(image.text), "a,b\r\n1,2\r\n");
    image.file.close();
    CloseHandle(other);
  }
  {  // held without sharing: a failure with the file's reason
    // Sharing nothing makes Windows refuse any further open, so the read must fail both with and
    // without the lock, and leave no file open.
    HANDLE other = CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    for (bool lock : {false, true}) {
      CSV_FileImage image;
      EXPECT_FALSE(csv_file_read(path, lock, image));
      EXPECT_EQ(image.error, FILE_ERROR_LOCKED);
      EXPECT_FALSE(image.file.is_open());
    }
    CloseHandle(other);
  }
  {  // missing
    CSV_FileImage image;
    EXPECT_FALSE(csv_file_read(path_from_wide(folder.file(L"none.csv").c_str()), false, image));
    EXPECT_EQ(image.error, FILE_ERROR_NOT_FOUND);
    // The failure text is a fixed first line, a blank line and then the reason for the error code.
    EXPECT_EQ(wide_text(csv_load_failure_text_w(image.error)),
              std::wstring(L"Failed to load the CSV file.\r\n\r\n") + file_error_text_w(FILE_ERROR_NOT_FOUND));
  }
  {  // empty: read, no bytes
    // An empty file is no failure at this stage; it is the header stage that reports it, as
    // csv_header_empty_file.
    ASSERT_TRUE(ScratchFolder::write(folder.file(L"empty.csv"), ""));
    CSV_FileImage image;
    EXPECT_TRUE(csv_file_read(path_from_wide(folder.file(L"empty.csv").c_str()), false, image));
    EXPECT_EQ(image.text.length, 0);
  }
  {  // larger than a String holds (a sparse file): the out-of-memory failure
    std::wstring huge = folder.file(L"huge.csv");
    HANDLE h = CreateFileW(huge.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size;
    // 2,147,483,648 bytes, one more than the largest value of a 32-bit int, the type used for
    // String lengths.
    size.QuadPart = 0x80000000LL;
    // Moving the file pointer and then setting the end there extends the file without writing its
    // content. A volume that cannot hold that size refuses, and the check below is then skipped.
    bool extended = SetFilePointerEx(h, size, nullptr, FILE_BEGIN) && SetEndOfFile(h);
    CloseHandle(h);
    if (extended) {
      CSV_FileImage image;
      EXPECT_FALSE(csv_file_read(path_from_wide(huge.c_str()), false, image));
      EXPECT_EQ(image.error, csv_load_out_of_memory);
      EXPECT_EQ(image.text.length, 0);
    }
    DeleteFileW(huge.c_str());
  }
  std::wstring memory = wide_text(csv_load_failure_text_w(csv_load_out_of_memory));
  // Only the opening is compared exactly. For the rest it is enough that some reason follows, so
  // its wording may change.
  EXPECT_EQ(memory.rfind(L"Failed to load the CSV file.\r\n\r\n", 0), 0u);
  EXPECT_GT(memory.size(), wcslen(L"Failed to load the CSV file.\r\n\r\n"));
}

// ---- widths ----

TEST(CsvLoad, AutomaticWidths) {
  TableControl table;
  for (int c = 0; c < 4; c++) table.column_add("", 0, 1.0);
  for (int c = 0; c < 4; c++) table.column_width_set(c, 20);
  // One value per column, each for a different rule: 1 x 11.2 is below the minimum and gives 20, 5
  // gives 56, 200 is first cut to 80 and its 896 then to 500, and 0 stays at the minimum.
  std::vector<int> longest = {1, 5, 200, 0};
  csv_column_widths_auto(table, longest, 0, 500, 0);
  // min(longest, 80) x 10 x 1.12 within [20, 500], at least the header's.
  int expected[] = {20, 56, 500, 20};
  for (int c = 0; c < 4; c++) EXPECT_EQ(table.column_width(c), std::max(expected[c], table.column_best_width_get(c, 0)));
  // Spare room shared by min(longest, 40): 1, 5, 40, 0 of 46.
  std::vector<int> before;
  for (int c = 0; c < 4; c++) before.push_back(table.column_width(c));
  // The 460 extra pixels over 46 shares make 10 per share. The third column passes 500 this way,
  // so the maximum limits only the first step and not the sharing. A column with no text gets
  // nothing.
  csv_column_widths_auto(table, longest, 0, 500, table.grid_total_width() + 460);
  EXPECT_EQ(table.column_width(0), before[0] + 10);
  EXPECT_EQ(table.column_width(1), before[1] + 50);
  EXPECT_EQ(table.column_width(2), before[2] + 400);
  EXPECT_EQ(table.column_width(3), before[3]);
}

// ---- remembered properties ----

TEST(CsvFileProperties, TextInKeyOrder) {
  Loaded l;
  load_bytes("a,b,c\r\n1,2,3\r\n4,5,6\r\n", l);
  l.options.code_page = 0;
  l.options.delimit = true;
  l.options.trim = 0;
  l.table.sort_set(2, true, false);
  l.table.column_not_printed_set(3, true);
  // Neither CodePage nor FocusCell is expected from this call: the code page is 0 and no cell has
  // the focus. The second half sets both and expects the two keys just before Flags.
  String text = csv_file_properties_text(l.table, l.options, 0);
  NameValueList list;
  String copy = text;
  ASSERT_EQ(list.parse_text(copy), NAME_VALUE_OK);
  std::vector<std::string> keys;
  for (auto& e : list.table.entries()) keys.push_back(narrow_of(e.key));
  EXPECT_EQ(keys, (std::vector<std::string>{"Widths", "SortMethods", "SortColumn", "SortColumn2", "Align", "Flags",
                                            "ColumnFlags"}));
  int sort = 0;
  EXPECT_TRUE(list.get_int("SortColumn", &sort));
  EXPECT_EQ(sort, 2);
  uint32_t flags = 0;
  EXPECT_TRUE(list.get_uint32("Flags", &flags));
  EXPECT_EQ(flags, csv_property_delimit | csv_property_sort_ascending | csv_property_no_trim);
  // One number for each data column, leaving out the "#" column: the 2 marks the third as not
  // printed.
  EXPECT_EQ(narrow_of(*list.text_get("ColumnFlags")), "0,0,2");

  // With a code page and a focus cell inside the table.
  l.options.code_page = 1252;
  l.table.focus_row = 1;  // a table without a window takes no focus request
  l.table.focus_column = 2;
  String more = csv_file_properties_text(l.table, l.options, csv_edit_mode_multiline);
  NameValueList list2;
  ASSERT_EQ(list2.parse_text(more), NAME_VALUE_OK);
  keys.clear();
  for (auto& e : list2.table.entries()) keys.push_back(narrow_of(e.key));
  EXPECT_EQ(keys, (std::vector<std::string>{"Widths", "SortMethods", "SortColumn", "SortColumn2", "Align", "CodePage",
                                            "FocusCell", "Flags", "ColumnFlags"}));
  ASSERT_NE(list2.text_get("FocusCell"), nullptr);
  EXPECT_EQ(narrow_of(*list2.text_get("FocusCell")), "1,2");
}

TEST(CsvFileProperties, OptionsFromFlagsAndCodePage) {
  // given_trim and code_page_given are the state before the call, and the remaining fields are
  // what must come out of it. Only switches still at 1 are decided by the properties.
  struct Case {
    const char* text;
    int given_trim;
    bool code_page_given;
    int no_names, backslash, comments, trim, code_page;
  };
  // 56 is 8 + 16 + 32, which turns on column-less names, backslash and comments. 128 works the
  // other way round and turns trimming off, so Flags=56 gives trim 2. Text without Flags leaves
  // the switches undecided at 1.
  const Case cases[] = {
      {"Flags=56;CodePage=65001", 1, false, 2, 2, 2, 2, 65001},
      {"Flags=128", 1, false, 0, 0, 0, 0, 0},
      {"Flags=128;CodePage=1200", 2, true, 0, 0, 0, 2, 0},  // set switches and a given code page stay
      {"CodePage='x'", 1, false, 1, 1, 1, 1, 0},              // no number: ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    NameValueList list;
    String t(c.text);
    ASSERT_EQ(list.parse_text(t), NAME_VALUE_OK);
    CSV_FormatOptions o;
    o.trim = c.given_trim;
    o.code_page_given = c.code_page_given;
    csv_options_from_properties(list, o);
    EXPECT_EQ(o.no_names, c.no_names);
    EXPECT_EQ(o.backslash, c.backslash);
    EXPECT_EQ(o.comments, c.comments);
    EXPECT_EQ(o.trim, c.trim);
    EXPECT_EQ(o.code_page, c.code_page);
  }
}

TEST(CsvFileProperties, AppliedToATable) {
  Loaded l;
  load_bytes("a,b,c,d,e,f\r\n1,2,3,4,5,6\r\n7,8,9,10,11,12\r\n", l);
  NameValueList list;
  // The table has seven columns, "#" and six from the file, and Widths and Align give seven
  // numbers to match. ColumnFlags leaves out "#" and would need six. In Flags, 70 is 64 + 4 + 2.
  String t(
      "Widths='30,40,50,60,70,80,90';Align='0,1,2,0,0,0,0';SortColumn=3;SortColumn2=2;FocusCell='1,4';"
      "Flags=70;ColumnFlags='1,2,3,4,5'");
  ASSERT_EQ(list.parse_text(t), NAME_VALUE_OK);
  EXPECT_TRUE(csv_properties_have_widths(list, l.table));
  CSV_AppliedProperties applied;
  csv_properties_apply(list, l.table, l.options, applied);
  EXPECT_TRUE(l.options.delimit);  // bit 1
  // Widths start with the "#" column, so column 2 takes the third number.
  EXPECT_EQ(l.table.column_width(2), 50);
  EXPECT_EQ(l.table.sort_column, 3);
  EXPECT_TRUE(l.table.sort_ascending);
  EXPECT_EQ(l.table.sort2_column, 2);
  EXPECT_TRUE(l.table.sort2_ascending);
  EXPECT_TRUE(applied.focus_present);
  EXPECT_EQ(applied.focus_row, 1);
  EXPECT_EQ(applied.focus_column, 4);
  EXPECT_EQ(l.table.column_alignment(0), TABLE_ALIGN_RIGHT);
  EXPECT_EQ(l.table.column_alignment(2), TABLE_ALIGN_RIGHT);
  // Five numbers for six data columns: ignored.
  for (int c = 1; c < 7; c++) EXPECT_FALSE(l.table.is_column_not_exported(c)) << c;

  // Values outside the table are left out.
  Loaded m;
  load_bytes("a,b\r\n1,2\r\n", m);
  NameValueList bad;
  // The table has three columns and one row, so both sort columns and the focus row lie outside
  // it, and one width is far too large. Flags and the second column flag are no numbers.
  String b("Widths='30,99999999,50';SortColumn=9;SortColumn2=-4;FocusCell='7,1';Flags='x';ColumnFlags='4,x'");
  ASSERT_EQ(bad.parse_text(b), NAME_VALUE_OK);
  EXPECT_FALSE(csv_properties_have_widths(bad, m.table));
  int width_before = m.table.column_width(1);
  CSV_AppliedProperties none;
  // Applied even though the widths were found unusable, to show that the call itself leaves such
  // values out and does not rely on its caller to check first.
  csv_properties_apply(bad, m.table, m.options, none);
  EXPECT_EQ(m.table.column_width(1), width_before);
  EXPECT_EQ(m.table.sort_column, -1);
  EXPECT_EQ(m.table.sort2_column, -1);
  EXPECT_FALSE(none.focus_present);
  EXPECT_FALSE(none.flags_present);
  // One entry that is no number spoils the list, so the valid 4 before it has no effect on column
  // 1 either.
  EXPECT_FALSE(m.table.is_column_user_hidden(1));
}
