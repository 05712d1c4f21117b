// Reading records and fields, for each of the four text formats.
#include <optional>

#include "tests/core/csv_test_util.h"

INSTANTIATE_TEST_SUITE_P(AllFormats, CsvFormats,
                         ::testing::Values(TEXT_ANSI, TEXT_UTF8, TEXT_UTF16LE, TEXT_UTF16BE),
                         [](const ::testing::TestParamInfo<int>& info) {
                           // GoogleTest builds the test names from this, so format_name must give
                           // distinct names of letters, digits and underscores.
                           return std::string(format_name(info.param));
                         });

namespace {

// One input with the records it must give. Both are written as UTF-8 bytes and converted for the
// format under test, the input by encode and the expected fields by in_memory.
struct ReadCase {
  const char* name;
  std::string input;
  uint32_t flags;
  const char* separators;
  Records expected;
  // When 8-bit and UTF-16 text read differently (zero bytes): the UTF-16
  // result.
  std::optional<Records> expected_utf16 = std::nullopt;
};

// The table serves three tests: each format against the expected records, big-endian against
// little-endian, and a plain stream against memory. A new case is thus run in all of them. To
// trace one: with a blank as separator, the text blank, a, two blanks, quoted "b c", blank splits
// into five fields, where the first, third and last are empty because nothing stands before,
// between or after the blanks.
const ReadCase kReadCases[] = {
    {"five line endings", S("a,b\r\nc,d\ne,f\rg,h\n\ri,j"), 0, ",",
     {{"a", "b"}, {"c", "d"}, {"e", "f"}, {"g", "h"}, {"i", "j"}}},
    {"blank lines give no record", S("\r\n\n\ra,b\n\n\r\n\rc,d\r\n\r\n\n"), 0, ",",
     {{"a", "b"}, {"c", "d"}}},
    {"quoted CR LF stays in its field", S("\"x\r\ny\",z\r\nq,r"), 0, ",",
     {{"x\r\ny", "z"}, {"q", "r"}}},
    {"quoted field ended by the input", S("a,\"b\""), 0, ",", {{"a", "b"}}},
    {"doubled quotes", S("\"say \"\"hi\"\"\"\r\n"), 0, ",", {{"say \"hi\""}}},
    {"blanks around a quoted field, trimmed", S("  \"a b\"  ,x"), 0, ",", {{"a b", "x"}}},
    {"blanks around a quoted field, not trimmed", S("  \"a b\"  ,x"), CSV_NO_TRIM, ",",
     {{"  \"a b\"  ", "x"}}},
    {"blanks around unquoted fields", S(" a , b\t,\tc "), 0, ",", {{"a", "b", "c"}}},
    {"blanks kept without trimming", S(" a , b"), CSV_NO_TRIM, ",", {{" a ", " b"}}},
    {"backslash escapes a separator", S("a\\,b,c"), CSV_BACKSLASH, ",", {{"a,b", "c"}}},
    {"backslash n and r", S("x\\ny,x\\ry"), CSV_BACKSLASH, ",", {{"x\ny", "x\ry"}}},
    {"doubled backslash", S("c:\\\\dir"), CSV_BACKSLASH, ",", {{"c:\\dir"}}},
    {"backslash escapes a line break", S("a\\\nb,c\nd"), CSV_BACKSLASH, ",",
     {{"a\nb", "c"}, {"d"}}},
    {"backslash is plain without the flag", S("c:\\\\dir,x\\"), 0, ",",
     {{"c:\\\\dir", "x\\"}}},
    {"trailing separator gives an empty field", S("a,b,"), 0, ",", {{"a", "b", ""}}},
    {"two separators only", S(",\n"), 0, ",", {{"", ""}}},
    {"a record of blanks is one empty field", S("   \nx"), 0, ",", {{""}, {"x"}}},
    {"two quote marks are one empty field", S("\"\"\r\nx"), 0, ",", {{""}, {"x"}}},
    {"a single quote mark field", S("\"\"\"\""), 0, ",", {{"\""}}},
    {"doubled quotes collapse outside quotes", S("a\"\"b,c"), 0, ",", {{"a\"b", "c"}}},
    {"text after a closing quote", S("\"a\"b,c"), 0, ",", {{"\"a\"b", "c"}}},
    {"unbalanced quote takes the rest", S("a,\"b\nc,d\n"), 0, ",", {{"a", "\"b\nc,d"}}},
    {"semicolon separator", S("a;b,c;\"d;e\""), 0, ";", {{"a", "b,c", "d;e"}}},
    {"separator set", S("a;b|c"), 0, ";|", {{"a", "b", "c"}}},
    {"blank separator keeps empty fields", S(" a  \"b c\" "), 0, " ", {{"", "a", "", "b c", ""}}},
    {"null separators split at commas", S("\"a\nb\",c;d"), 0, nullptr, {{"a\nb", "c;d"}}},
    {"non-ASCII text", S("\xC3\xA9t\xC3\xA9,\xE6\x97\xA5\xE6\x9C\xAC"), 0, ",",
     {{"\xC3\xA9t\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC"}}},
    // The reader and the splitter agree (each of these used to cut a field
    // differently from the record).
    {"blank before a quote without trimming", S(" \"a,b\",c\n \"x\ny\",z"), CSV_NO_TRIM, ",",
     {{" \"a,b\"", "c"}, {" \"x\ny\"", "z"}}},
    {"backslash inside quotes", S("\"a\\\"\nb\",c\nd"), CSV_BACKSLASH, ",",
     {{"a\"\nb", "c"}, {"d"}}},
    {"escaped backslash ends a record", S("x,c:\\\\\ny"), CSV_BACKSLASH, ",",
     {{"x", "c:\\"}, {"y"}}},
    {"backslash at a field start", S("\\\\,a\nb"), CSV_BACKSLASH, ",", {{"\\", "a"}, {"b"}}},
    {"escaped backslash alone ends a record", S("a,\\\\\nb"), CSV_BACKSLASH, ",",
     {{"a", "\\"}, {"b"}}},
    {"escaped backslash after a quote ends a record", S("\"a\"\\\\\nb,c"), CSV_BACKSLASH, ",",
     {{"\"a\"\\"}, {"b", "c"}}},
    {"backslash after a closing quote", S("\"a\"\\\\,b\nc"), CSV_BACKSLASH, ",",
     {{"\"a\"\\", "b"}, {"c"}}},
    // Zero bytes: separators outside quotes in 8-bit text, characters in
    // UTF-16 text.
    {"zero byte inside a field", S("a\0b,c\nd"), 0, ",", {{"a", "b", "c"}, {"d"}},
     Records{{S("a\0b"), "c"}, {"d"}}},
    {"zero byte where a field begins", S("a,\0b\nc"), 0, ",", {{"a", ""}, {"b"}, {"c"}},
     Records{{"a", S("\0b")}, {"c"}}},
    {"zero byte after a closing quote", S("\"a\"\0b"), 0, ",", {{"a", "b"}},
     Records{{S("\"a\"\0b")}}},
    {"zero byte inside quotes", S("\"a\0b\",c"), 0, ",", {{S("a\0b"), "c"}}},
};

}  // namespace

TEST_P(CsvFormats, ReadsTheCases) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.name);
    // Only the cases with zero bytes carry a UTF-16 result of their own; the others expect the
    // same in all formats.
    const Records& want =
        is_utf16_format(format()) && c.expected_utf16 ? *c.expected_utf16 : c.expected;
    EXPECT_EQ(read_records(format(), encode(format(), c.input), c.flags, c.separators),
              in_memory(format(), want));
  }
}

TEST_P(CsvFormats, BigEndianReadsLikeLittleEndian) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.name);
    String le = encode(TEXT_UTF16LE, c.input);
    String be = encode(TEXT_UTF16BE, c.input);
    // Both byte orders leave the fields in memory alike, so the two results are compared without
    // conversion.
    EXPECT_EQ(read_records(TEXT_UTF16LE, le, c.flags, c.separators),
              read_records(TEXT_UTF16BE, be, c.flags, c.separators));
  }
}

// Checks the raw text of one record, which keeps its quote marks and quoted line breaks but not
// its line ending, and where the stream stands afterwards. When the record ends in a quoted field,
// only the CR of a CR LF is consumed: LF and z remain, which makes 2. The next read takes that LF
// for a blank line, which gives no record.
TEST_P(CsvFormats, RecordTextAndStreamPosition) {
  struct Case {
    std::string input;
    std::string record;  // raw text of the first record
    int rest;            // units left after it
  } cases[] = {
      {S("a,\"b\r\nc\"\r\nz"), S("a,\"b\r\nc\""), 2},  // the partner after a quote stays
      {S("a,b\r\nz"), S("a,b"), 1},
      {S("a,b\n\rz"), S("a,b"), 1},
      {S("a,b\rz"), S("a,b"), 1},
      {S("a,b,"), S("a,b,"), 0},
  };
  // The rest is counted in units and the cursor in bytes, so two units left are four bytes in
  // UTF-16.
  int unit = is_utf16_format(format()) ? 2 : 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    StringStream s;
    s.text = encode(format(), c.input);
    String record;
    ASSERT_TRUE(csv_read_record(s, record, format(), 0, ",", nullptr));
    // The record is in memory order, so big-endian input is compared with the same text as
    // little-endian.
    String want = is_utf16_format(format()) ? utf16_of(c.record) : bytes_of(c.record);
    EXPECT_EQ(std_of(record), std_of(want));
    EXPECT_EQ(s.text.length - s.cursor, c.rest * unit);
  }
}

TEST_P(CsvFormats, EndOfInput) {
  for (const char* text : {"", "\r\n", "\n\n\r", "#c\n"}) {
    SCOPED_TRACE(text);
    StringStream s;
    s.text = encode(format(), text);
    // Starts with text, so that the length of 0 below shows that a failed read empties the record.
    String record("x");
    EXPECT_FALSE(csv_read_record(s, record, format(), CSV_COMMENTS, ",", nullptr));
    EXPECT_EQ(record.length, 0);
  }
}

TEST_P(CsvFormats, KeepFieldsAppends) {
  StringStream s;
  s.text = encode(format(), "a,b\nc\n");
  Deque<String> fields;
  ASSERT_TRUE(csv_read_fields(s, fields, format(), 0, ",", nullptr));
  // CSV_KEEP_FIELDS adds c behind a and b instead of replacing them. The failing read after it
  // lacks the flag and leaves the list empty.
  ASSERT_TRUE(csv_read_fields(s, fields, format(), CSV_KEEP_FIELDS, ",", nullptr));
  EXPECT_EQ(row_of(fields), (Row{in_memory(format(), "a"), in_memory(format(), "b"),
                                  in_memory(format(), "c")}));
  EXPECT_FALSE(csv_read_fields(s, fields, format(), 0, ",", nullptr));
  EXPECT_EQ(fields.count, 0);
}

TEST_P(CsvFormats, CommentLines) {
  struct Case {
    const char* name;
    std::string input;
    uint32_t flags;
    Records records;
    // Comments are collected raw, with # and their own line breaks. A last one without a break,
    // such as #end, stays without.
    std::string comments;  // as collected before and after the records
  } cases[] = {
      {"before the header", S("#note\r\na,b\r\n"), CSV_COMMENTS, {{"a", "b"}}, S("#note\r\n")},
      {"blank in front is data", S(" #note\r\na,b\r\n"), CSV_COMMENTS, {{"#note"}, {"a", "b"}},
       ""},
      {"off: a record", S("#note\r\na,b\r\n"), 0, {{"#note"}, {"a", "b"}}, ""},
      {"several, and after the last record", S("#one\n#two\r\nx\n#end"), CSV_COMMENTS,
       {{"x"}}, S("#one\n#two\r\n#end")},
      {"non-ASCII comment", S("#\xC3\xA9\n\"#x\"\n"), CSV_COMMENTS, {{"#x"}}, S("#\xC3\xA9\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    String comments;
    // Reading goes on until no record is left, which is what picks up a comment after the last
    // one.
    EXPECT_EQ(read_records(format(), encode(format(), c.input), c.flags, ",", &comments),
              in_memory(format(), c.records));
    EXPECT_EQ(std_of(comments), in_memory(format(), c.comments));
  }
}

TEST_P(CsvFormats, CommentAfterTextWithoutLineBreak) {
  // The collected text must already have the encoding the reader appends in: bytes for ANSI,
  // UTF-16 for the other three formats, UTF-8 among them.
  String comments = format() == TEXT_ANSI ? bytes_of("#pre") : utf16_of("#pre");
  StringStream s;
  s.text = encode(format(), "#one\nx");
  Deque<String> fields;
  ASSERT_TRUE(csv_read_fields(s, fields, format(), CSV_COMMENTS, ",", &comments));
  // "#pre" has no line break, so CR LF is put in before the next comment. "#one" keeps its own LF.
  EXPECT_EQ(std_of(comments), in_memory(format(), "#pre\r\n#one\n"));
}

// Finds the separator from the first record and splits the record with it. A comma inside quotes
// does not count, so the first case gives a semicolon, and text without a separator gives a comma.
// A line break inside quotes does not end the record being examined.
TEST_P(CsvFormats, DetectsTheSeparator) {
  struct Case {
    std::string input;
    char separator;
    Row fields;
  } cases[] = {
      {S("\"x,y\";z;w"), ';', {"x,y", "z", "w"}},
      {S("a|b,c|d"), '|', {"a", "b,c", "d"}},
      {S("a,b;c"), ',', {"a", "b;c"}},
      {S("abc"), ',', {"abc"}},
      {S("a\tb\tc,d"), '\t', {"a", "b", "c,d"}},
      {S("\"a\nb\";c\nz"), ';', {"a\nb", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    StringStream s;
    s.text = encode(format(), c.input);
    Deque<String> fields;
    char separator = 0;
    EXPECT_TRUE(csv_read_fields_detect(s, fields, format(), CSV_NO_TRIM, &separator, nullptr));
    EXPECT_EQ(separator, c.separator);
    // The row is wrapped in a Records and taken out again to have its fields converted for the
    // format.
    EXPECT_EQ(row_of(fields), in_memory(format(), Records{c.fields})[0]);
  }
}

// A record whose fields are all empty tells nothing about the separator. The blanks in the last
// text are trimmed away because the flags are 0, which leaves three empty fields.
TEST_P(CsvFormats, DetectFailsOnEmptyFields) {
  for (const char* text : {"", "\"\"\n", " , ,\n"}) {
    SCOPED_TRACE(text);
    StringStream s;
    s.text = encode(format(), text);
    Deque<String> fields;
    char separator = 0;
    EXPECT_FALSE(csv_read_fields_detect(s, fields, format(), 0, &separator, nullptr));
  }
}

// Cleans a single field, with the same cases for bytes and for UTF-16. With CSV_BACKSLASH only n
// and r turn into line breaks; before another character the backslash just goes, so backslash t
// gives t. A lone backslash at the end is dropped. An escaped quote mark does not pair with the
// one after it, so both stay.
TEST(CsvUnquote, CleansOneField) {
  struct Case {
    std::string in;
    uint32_t flags;
    std::string out;
  } cases[] = {
      {" \t\"a\"\r\n", 0, "a"},           {" \"a\" ", CSV_NO_TRIM, " \"a\" "},
      {"\"", 0, ""},                      {"\"\"", 0, ""},
      {"a\"\"b", 0, "a\"b"},              {"\"a\"\"\"", 0, "a\""},
      {"a\\nb\\rc\\td", CSV_BACKSLASH, "a\nb\rctd"},
      {"a\\\\b\\", CSV_BACKSLASH, "a\\b"}, {"a\\\"\"", CSV_BACKSLASH, "a\"\""},
      {"a\\nb", 0, "a\\nb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    String f = bytes_of(c.in);
    EXPECT_TRUE(csv_unquote_field(f, c.flags));
    EXPECT_EQ(std_of(f), c.out);
    String w = utf16_of(c.in);
    EXPECT_TRUE(csv_unquote_field_w(w, c.flags));
    EXPECT_EQ(std_of(w), std_of(utf16_of(c.out)));
  }
}

// A complete byte order mark sets the format and is consumed. Two of the three UTF-8 bytes are no
// mark: the text counts as ANSI and the cursor is back at 0, so those bytes are read as data.
TEST(CsvTextFormat, FromByteOrderMark) {
  struct Case {
    std::string bytes;
    int format;
    int cursor;
  } cases[] = {
      {S("\xFF\xFE" "a"), TEXT_UTF16LE, 2}, {S("\xFE\xFF" "a"), TEXT_UTF16BE, 2},
      {S("\xEF\xBB\xBF" "a"), TEXT_UTF8, 3}, {S("\xEF\xBB" "a"), TEXT_ANSI, 0},
      {S("a,b"), TEXT_ANSI, 0},             {S(""), TEXT_ANSI, 0},
  };
  for (const Case& c : cases) {
    StringStream s;
    s.text = bytes_of(c.bytes);
    EXPECT_EQ(stream_text_format(s), c.format);
    EXPECT_EQ(s.cursor, c.cursor);
  }
  EXPECT_TRUE(is_utf16_format(TEXT_UTF16LE));
  EXPECT_TRUE(is_utf16_format(TEXT_UTF16BE));
  EXPECT_FALSE(is_utf16_format(TEXT_UTF8));
  EXPECT_FALSE(is_utf16_format(TEXT_ANSI));
}

// A stream that is not a StringStream takes the unit-by-unit path.
namespace {
class PlainStream : public ByteStream {
 public:
  String text;
  int pos = 0;
  // A read past the end still fills the whole buffer: with 3 bytes left and n = 4 it gives the
  // three bytes and a zero, moves to the end and returns false.
  bool read_exact(void* dst, int n) override {
    char* d = static_cast<char*>(dst);
    for (int i = 0; i < n; i++) d[i] = pos + i < text.length ? text.data[pos + i] : 0;
    if (pos + n > text.length) {
      pos = text.length;
      return false;
    }
    pos += n;
    return true;
  }
  int read_some(void* dst, int n) override { return read_some_bytewise(dst, n); }
  // A move out of range is refused as a whole and leaves the position unchanged.
  bool move(int delta) override {
    if (pos + delta < 0 || pos + delta > text.length) return false;
    pos += delta;
    return true;
  }
  int tell() override { return pos; }
  // The comma expression sets pos only after both range checks pass and yields true even for
  // position 0.
  bool seek(int p) override { return p >= 0 && p <= text.length && (pos = p, true); }
  bool seek_from_end(int n) override { return seek(text.length - n); }
  bool more() override { return pos < text.length; }
};
}  // namespace

TEST_P(CsvFormats, AnyStreamReadsLikeMemory) {
  for (uint32_t flags : {0u, static_cast<uint32_t>(CSV_COMMENTS | CSV_BACKSLASH)}) {
    for (const ReadCase& c : kReadCases) {
      SCOPED_TRACE(c.name);
      // The added lines are comments under the second set of flags and ordinary records under the
      // first, so both ways of treating them are compared.
      std::string input = "#c\r\n" + c.input + "\n#d";
      PlainStream plain;
      plain.text = encode(format(), input);
      Records got;
      String comments_plain, comments_memory;
      Deque<String> fields;
      while (csv_read_fields(plain, fields, format(), c.flags | flags, c.separators,
                             &comments_plain))
        got.push_back(row_of(fields));
      // The measure here is the in-memory reader, not the expected column, which does not allow
      // for the added lines and flags.
      EXPECT_EQ(got, read_records(format(), encode(format(), input), c.flags | flags,
                                  c.separators, &comments_memory));
      EXPECT_EQ(std_of(comments_plain), std_of(comments_memory));
    }
  }
}

// The text is a, é, a Japanese character and CR LF. Code page 1252 has no such character, so ANSI
// writes a question mark for it, while its unit 0x65E5 goes out as E5 65 or 65 E5 in UTF-16. No
// byte order mark is written, and line breaks pass unchanged.
TEST(CsvTextFormat, WritesEncodedText) {
  String text = utf16_of("a\xC3\xA9\xE6\x97\xA5\r\n");
  struct Case {
    int format;
    std::string bytes;
  } cases[] = {
      {TEXT_ANSI, "a\xE9?\r\n"},
      {TEXT_UTF8, "a\xC3\xA9\xE6\x97\xA5\r\n"},
      {TEXT_UTF16LE, S("a\0\xE9\0\xE5\x65\r\0\n\0")},
      {TEXT_UTF16BE, S("\0a\0\xE9\x65\xE5\0\r\0\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    StringStream sink;
    EXPECT_TRUE(write_text_encoded(sink, text, c.format, 1252));
    EXPECT_EQ(std_of(sink.text), c.bytes);
    StringStream empty;
    // Empty text is a success that writes nothing.
    EXPECT_TRUE(write_text_encoded(empty, String(), c.format, 1252));
    EXPECT_EQ(empty.text.length, 0);
  }
  StringStream sink;
  // Numbers on either side of the valid formats are refused.
  EXPECT_FALSE(write_text_encoded(sink, text, 4, 0));
  EXPECT_FALSE(write_text_encoded(sink, text, -1, 0));
}
