// Writing fields and records, and reading back what was written, for each
// of the four text formats.
#include <optional>

#include "qx/core/csv_record_builder.h"
#include "tests/core/csv_test_util.h"

namespace {

// A null newline gives an empty String here, but the tests then pass a null pointer to the writer,
// so that empty value never stands for a line ending.
String newline_of(int format, const char* newline) {
  if (!newline) return String();
  return encode(format, newline);
}

// Fills the caller's deque and returns its address, so a test can build the fields inside the call
// that writes them and still use the deque afterwards.
Deque<String>* fields_of(int format, const Row& row, Deque<String>& out) {
  out.clear();
  for (const std::string& f : row) out.add(for_writer(format, f));
  return &out;
}

// Texts are in UTF-8 and are converted for the format under test. A null newline means the record
// is written without a line ending. expected_utf16 is set only where the UTF-16 formats give a
// different text, as for the zero byte, which is quoted in the 8-bit formats and left bare in
// UTF-16.
struct WriteCase {
  const char* name;
  Row fields;
  uint32_t flags;
  char separator;
  const char* newline;
  std::string expected;
  std::optional<std::string> expected_utf16 = std::nullopt;
};

// A lone empty field is written as two quote marks, since otherwise the record would be just an
// empty line; with two empty fields the separator is enough. A comma, semicolon, tab or bar causes
// quoting whichever separator is in use, but a colon is listed only as the file's own separator.
// In the line break case "\r\n" and "\n\r" each count as one break, so the four breaks become four
// newlines.
const WriteCase kWriteCases[] = {
    {"plain", {"a", "b"}, 0, ',', "\r\n", "a,b\r\n"},
    {"doubled quotes", {"say \"hi\""}, 0, ',', "\r\n", "\"say \"\"hi\"\"\"\r\n"},
    {"an empty field alone", {""}, 0, ',', "\r\n", "\"\"\r\n"},
    {"an empty field alone, no newline", {""}, 0, ',', nullptr, "\"\""},
    {"empty fields", {"", ""}, 0, ',', "\r\n", ",\r\n"},
    {"last field empty", {"a", "b", ""}, 0, ',', "\n", "a,b,\n"},
    {"apostrophe first", {"'x", "a'"}, 0, ',', "\r\n", "\"'x\",a'\r\n"},
    {"hash first", {"#x", "a#"}, 0, ',', "\r\n", "\"#x\",a#\r\n"},
    {"space first or last", {" x", "x ", "a b"}, 0, ',', "\r\n", "\" x\",\"x \",a b\r\n"},
    {"all four separators quote", {"a;b", "c|d", "e\tf", "g,h"}, 0, ',', "\r\n",
     "\"a;b\",\"c|d\",\"e\tf\",\"g,h\"\r\n"},
    {"semicolon file", {"a,b", "c"}, 0, ';', "\r\n", "\"a,b\";c\r\n"},
    {"own separator quotes", {"a:b", "c"}, 0, ':', "\r\n", "\"a:b\":c\r\n"},
    {"backslashes doubled", {"c:\\dir"}, CSV_BACKSLASH, ',', "\r\n", "c:\\\\dir\r\n"},
    {"backslash plain without the flag", {"c:\\dir"}, 0, ',', "\r\n", "c:\\dir\r\n"},
    {"line breaks become the newline", {"a\rb\nc\r\nd\n\re"}, 0, ',', "\n",
     "\"a\nb\nc\nd\ne\"\n"},
    {"line breaks kept with CSV_KEEP_BREAKS", {"a\rb\nc\r\nd\n\re", "f"}, CSV_KEEP_BREAKS, ',',
     "\r\n", "\"a\rb\nc\r\nd\n\re\",f\r\n"},
    {"line breaks kept without a newline", {"a\rb\r\nc", "d"}, 0, ',', nullptr,
     "\"a\rb\r\nc\",d"},
    {"delimit all", {"a", ""}, CSV_DELIMIT_ALL, ',', "\r\n", "\"a\",\"\"\r\n"},
    {"non-ASCII", {"\xC3\xA9", "\xE6\x97\xA5"}, 0, ',', "\r\n", "\xC3\xA9,\xE6\x97\xA5\r\n"},
    {"zero byte", {S("a\0b")}, 0, ',', "\r\n", S("\"a\0b\"\r\n"), S("a\0b\r\n")},
};

}  // namespace

TEST_P(CsvFormats, WritesTheCases) {
  for (const WriteCase& c : kWriteCases) {
    SCOPED_TRACE(c.name);
    const std::string& want =
        is_utf16_format(format()) && c.expected_utf16 ? *c.expected_utf16 : c.expected;
    StringStream sink;
    Deque<String> fields;
    String newline = newline_of(format(), c.newline);
    EXPECT_TRUE(csv_write_record(sink, format(), c.flags, *fields_of(format(), c.fields, fields),
                                 c.separator, c.newline ? &newline : nullptr));
    EXPECT_EQ(std_of(sink.text), std_of(encode(format(), want)));
  }
}

// A record put together field by field from texts where they lie is the
// record csv_write_record writes.
TEST_P(CsvFormats, BuilderWritesWhatTheRecordWriterWrites) {
  // One buffer serves all the cases and is not cleared between them. The whole buffer is compared
  // each time, so begin() has to drop the previous record.
  String buffer;
  for (const WriteCase& c : kWriteCases) {
    SCOPED_TRACE(c.name);
    StringStream sink;
    Deque<String> fields;
    String newline = newline_of(format(), c.newline);
    csv_write_record(sink, format(), c.flags, *fields_of(format(), c.fields, fields), c.separator,
                     c.newline ? &newline : nullptr);
    CSV_RecordBuilder builder(buffer, format(), c.flags, c.separator, c.newline ? &newline : nullptr);
    builder.begin();
    // The deque still holds the fields made for the record writer above, so both writers get the
    // same bytes; the length passed is in bytes in the UTF-16 formats too.
    for (const String& f : fields) builder.field(f.data, f.length);
    builder.end();
    EXPECT_EQ(std_of(buffer), std_of(sink.text));
  }
  // The buffer still holds the last case's record here, so the zero length shows that begin() and
  // end() without a field leave nothing behind.
  CSV_RecordBuilder none(buffer, format(), 0, ',', nullptr);
  none.begin();
  none.end();
  EXPECT_EQ(buffer.length, 0);
}

// csv_write_field adds neither a separator nor a line ending, so the two fields run together in
// the sink. The newline argument only replaces breaks inside a field: the lone "\n" after x comes
// out as "\r\n".
TEST_P(CsvFormats, WritesOneField) {
  StringStream sink;
  String newline = newline_of(format(), "\r\n");
  EXPECT_TRUE(csv_write_field(sink, for_writer(format(), "x\ny\"z"), format(), 0, &newline));
  EXPECT_TRUE(csv_write_field(sink, for_writer(format(), "plain"), format(), 0, &newline));
  EXPECT_EQ(std_of(sink.text), std_of(encode(format(), "\"x\r\ny\"\"z\"plain")));
}

// A record of no fields writes not even its line ending, while a record of one empty field writes
// two quote marks and the line ending.
TEST_P(CsvFormats, NoFieldsWriteNothing) {
  StringStream sink;
  Deque<String> fields;
  String newline = newline_of(format(), "\r\n");
  EXPECT_TRUE(csv_write_record(sink, format(), 0, fields, ',', &newline));
  EXPECT_EQ(sink.text.length, 0);
}

namespace {

// Refuses every write, so the very first one fails and the writer's result has to show it.
class FailingSink : public ByteSink {
 public:
  bool write(const void*, int) override { return false; }
};

// Records that stress every quoting and escaping rule.
const Records kTrickyRecords = {
    {"a", "b", "c"},
    {""},
    {"", ""},
    {" "},
    {"", "x", ""},
    {" a", "a ", " a b ", "\t", "\tx", "x\t"},
    {"\"", "\"\"", "a\"b", "\"a\"", "\"a,b\"", " \"a\" "},
    {"a,b", "a;b", "a|b", "a\tb", "a:b", "a b"},
    {"a\r\nb", "\r\n", "x\r\n", "\r\nx", "\"\r\n\""},
    {"'x", "#x", "x#", "'"},
    {"#first", "second"},
    {"\\", "c:\\", "\\\\", "a\\,b", "\\n", "x\\\"y", "\\\r\n"},
    {"x", "\\"},
    {"c:\\"},
    {"\"q\"\\"},
    {"\xC3\xA9t\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC", "\xF0\x9F\x98\x80"},
    {S("a\0b"), S("\0"), S("\0x")},
    {"last", ""},
};

// Gives the records as they should read back after being written with this newline. Without
// CSV_KEEP_BREAKS the writer turns a field's breaks into the newline, so each "\r\n" is replaced
// beforehand: with "\n", "a\r\nb" becomes "a\nb". The work is done on a copy.
Records with_line_breaks(const Records& records, const char* newline) {
  Records out = records;
  for (Row& row : out)
    for (std::string& f : row) {
      std::string r;
      for (size_t i = 0; i < f.size(); i++) {
        // Only a full pair is replaced, and the extra step of i passes over its "\n"; any other
        // byte is copied as it is.
        if (f[i] == '\r' && i + 1 < f.size() && f[i + 1] == '\n') {
          r += newline;
          i++;
        } else {
          r += f[i];
        }
      }
      f = r;
    }
  return out;
}

}  // namespace

TEST_P(CsvFormats, WriteFailureIsReported) {
  FailingSink sink;
  Deque<String> fields;
  String newline = newline_of(format(), "\r\n");
  EXPECT_FALSE(csv_write_record(sink, format(), 0, *fields_of(format(), {"a"}, fields), ',',
                                &newline));
  EXPECT_FALSE(csv_write_field(sink, for_writer(format(), "a"), format(), 0, &newline));
}

// A cell's own line breaks, whatever their kind, survive a save and a
// reload when the writer keeps them.
TEST_P(CsvFormats, KeptLineBreaksReadBackUnchanged) {
  // Lone, paired and reversed breaks are mixed so that at least some differ from either newline
  // used below; a writer that converted them would fail the comparison.
  const Records records = {{"lf\nonly", "cr\ronly"}, {"crlf\r\nand lf\n", "lfcr\n\rx"}, {"plain", "z"}};
  for (const char* newline_text : {"\r\n", "\n"}) {
    SCOPED_TRACE(int(newline_text[0]));
    String newline = newline_of(format(), newline_text);
    StringStream sink;
    Deque<String> fields;
    for (const Row& row : records)
      ASSERT_TRUE(csv_write_record(sink, format(), CSV_KEEP_BREAKS,
                                   *fields_of(format(), row, fields), ',', &newline));
    // Read with no flags: CSV_KEEP_BREAKS matters to the writer alone, and the breaks lie inside
    // quote marks, where the reader must leave them as they are.
    EXPECT_EQ(read_records(format(), sink.text, 0, ","), in_memory(format(), records));
  }
}

// Whatever the writer writes reads back as the same records under the same
// format, flags and separator.
TEST_P(CsvFormats, WrittenRecordsReadBack) {
  // Each set is used for writing and for reading. With CSV_COMMENTS, for example, the record that
  // starts with "#first" comes back only because the writer quotes a leading hash; with
  // CSV_BACKSLASH the writer's doubled backslashes must be undone.
  const uint32_t flag_sets[] = {0,
                                CSV_NO_TRIM,
                                CSV_BACKSLASH,
                                CSV_BACKSLASH | CSV_NO_TRIM,
                                CSV_DELIMIT_ALL,
                                CSV_DELIMIT_ALL | CSV_BACKSLASH | CSV_NO_TRIM,
                                CSV_COMMENTS,
                                CSV_COMMENTS | CSV_BACKSLASH};
  const char separators[] = {',', ';', '\t', '|', ' ', ':'};
  for (const char* newline_text : {"\r\n", "\n", "\r", "\n\r"}) {
    Records records = with_line_breaks(kTrickyRecords, newline_text);
    String newline = newline_of(format(), newline_text);
    for (uint32_t flags : flag_sets) {
      for (char separator : separators) {
        SCOPED_TRACE(testing::Message() << "flags " << flags << " separator " << int(separator)
                                        << " newline " << int(newline_text[0]));
        StringStream sink;
        Deque<String> fields;
        for (const Row& row : records)
          ASSERT_TRUE(csv_write_record(sink, format(), flags, *fields_of(format(), row, fields),
                                       separator, &newline));
        char set[2] = {separator, 0};
        // The expected fields are in the reader's form, which is UTF-16 for TEXT_UTF8 although the
        // writer took 8-bit fields for that format.
        EXPECT_EQ(read_records(format(), sink.text, flags, set), in_memory(format(), records));

        // The first record reads the same when its separator is detected.
        if (separator == ' ' || separator == ':') continue;
        // Detection gets a stream of its own that starts at the first record, a, b and c. With a
        // semicolon as separator the text begins "a;b;c", or the same with each field quoted under
        // CSV_DELIMIT_ALL, and both the separator and the three fields must be found.
        StringStream again;
        again.text = sink.text;
        char detected = 0;
        ASSERT_TRUE(csv_read_fields_detect(again, fields, format(), flags, &detected, nullptr));
        EXPECT_EQ(detected, separator);
        EXPECT_EQ(row_of(fields), in_memory(format(), records)[0]);
      }
    }
  }
}
