// The field writer against a reference written the plain way (the quoting
// decided by a scan of the field, then the runs between quote marks,
// backslashes and line breaks copied): on fixed-seed random fields in every
// text format, with every flag and several separators and newlines, a field
// (csv_write_field) and a record (CSV_RecordBuilder) come out byte for byte
// as the reference writes them. And the csv-spectrum files, read and written
// again through the record builder, read back as the same records.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "qx/core/csv_record_builder.h"
#include "tests/core/csv_test_util.h"

// A namespace of its own: a unity group may put other CSV tests' helpers in
// the same translation unit.
namespace csv_field_writer_test {

// Must be declared before the include below, whose table is made of these entries.
struct SpectrumFile {
  const char* name;
  const unsigned char* data;
  int size;
};

#include "csv_spectrum_data.inc"

// ---- the reference writer ----

void put_unit(std::string& out, uint32_t u, int format) {
  // The bytes go out in file order: 0x4E2D becomes 2D 4E here and 4E 2D in the big-endian branch.
  // The 8-bit formats keep the low byte only, so a caller must pass no more than 0xFF.
  if (format == TEXT_UTF16LE) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  } else if (format == TEXT_UTF16BE) {
    out.push_back(static_cast<char>(u >> 8));
    out.push_back(static_cast<char>(u & 0xFF));
  } else {
    out.push_back(static_cast<char>(u));
  }
}

// Splits a field into the units the writer sees. Both UTF-16 formats are read low byte first,
// since fields in memory have that order even when the output is big-endian. The casts to uint8_t
// stop sign extension: a byte E9 must give 0xE9, not 0xFFFFFFE9.
std::vector<uint32_t> units_of(const String& field, int format) {
  std::vector<uint32_t> u;
  if (is_utf16_format(format)) {
    for (int i = 0; i + 1 < field.length; i += 2)
      u.push_back(static_cast<uint8_t>(field.data[i]) | (static_cast<uint8_t>(field.data[i + 1]) << 8));
  } else {
    for (int i = 0; i < field.length; i++) u.push_back(static_cast<uint8_t>(field.data[i]));
  }
  return u;
}

uint32_t separator_unit(char separator, int format) {
  return is_utf16_format(format) ? csv_widen_separator(separator) : static_cast<unsigned char>(separator);
}

// Decides on quotes by a scan of the whole field. The order of the first two checks matters:
// CSV_DELIMIT_ALL quotes an empty field too, and the empty check must come before p[0] and
// p.back() are read.
bool reference_needs_quotes(const std::vector<uint32_t>& p, uint32_t flags, uint32_t separator, bool eight_bit) {
  if (flags & CSV_DELIMIT_ALL) return true;
  if (p.empty()) return false;
  if (p[0] == ' ' || p[0] == '\'' || p[0] == '#' || p.back() == ' ') return true;
  for (uint32_t c : p) {
    // These characters call for quotes whatever the separator in use is.
    if (c == ',' || c == '"' || c == '\t' || c == '\r' || c == '\n' || c == ';' || c == '|') return true;
    // Separator 0 means none. Without the first test a zero unit in UTF-16 text would match it and
    // bring quotes.
    if (separator != 0 && c == separator) return true;
    // The reader splits 8-bit text at a zero byte outside quotes, so such a field must be quoted
    // to come back whole.
    if (eight_bit && c == 0) return true;
  }
  return false;
}

std::string reference_field(const String& field, int format, uint32_t flags, const String* newline,
                            uint32_t separator) {
  std::vector<uint32_t> p = units_of(field, format);
  std::string out;
  const bool quoted = reference_needs_quotes(p, flags, separator, !is_utf16_format(format));
  const bool bs = (flags & CSV_BACKSLASH) != 0;
  // Line breaks are replaced only when there is something to replace them with. A null or empty
  // newline leaves them as they are, just like CSV_KEEP_BREAKS.
  const bool breaks = newline && newline->length > 0 && !(flags & CSV_KEEP_BREAKS);
  if (quoted) put_unit(out, '"', format);
  for (size_t i = 0; i < p.size(); i++) {
    uint32_t c = p[i];
    if (c == '"' || (bs && c == '\\')) {
      put_unit(out, c, format);
      put_unit(out, c, format);
    } else if (breaks && (c == '\r' || c == '\n')) {
      // Appended as it stands, because newline_in has already put it in the byte order of the
      // output.
      out.append(newline->data, static_cast<size_t>(newline->length));
      // A CR LF or LF CR pair is one break, so its partner is skipped: "a\r\nb" gets one newline,
      // "a\n\nb" gets two.
      if (i + 1 < p.size() && p[i + 1] == (c == '\r' ? '\n' : '\r')) i++;
    } else {
      put_unit(out, c, format);
    }
  }
  if (quoted) put_unit(out, '"', format);
  return out;
}

// ---- the cases ----

class StringSink : public ByteSink {
 public:
  std::string bytes;
  bool write(const void* data, int n) override {
    bytes.append(static_cast<const char*>(data), static_cast<size_t>(n));
    return true;
  }
};

// Encodes for the output, so big-endian text is high byte first here, unlike the fields of
// random_field.
String newline_in(int format, const char* line) {
  std::string out;
  for (const char* c = line; *c; c++) put_unit(out, static_cast<unsigned char>(*c), format);
  return bytes_of(out);
}

// Draws 0 to 23 units, mostly characters the writer must treat specially. UTF-16 fields are built
// low byte first for both byte orders, as units_of expects. In the 8-bit formats 0x4E2D does not
// fit a byte and becomes 0xC3.
String random_field(std::mt19937& random, int format) {
  static const uint32_t alphabet[] = {'a', 'b', ' ', '\t', '"', ',', ';', '|', '\\', '\r', '\n', 0, '#', '\'',
                                      0xE9, 0x4E2D, ':', 0x3B};
  int length = static_cast<int>(random() % 24);
  std::string out;
  for (int i = 0; i < length; i++) {
    uint32_t u = alphabet[random() % (sizeof alphabet / sizeof alphabet[0])];
    if (!is_utf16_format(format) && u > 0xFF) u = 0xC3;
    put_unit(out, u, is_utf16_format(format) ? TEXT_UTF16LE : TEXT_ANSI);
  }
  return bytes_of(out);
}

TEST(CsvFieldWriter, WritesWhatTheReferenceWritesOnRandomFields) {
  // The fixed seed makes a failing round repeatable. One more draw anywhere in the loop changes
  // all the rounds after it.
  std::mt19937 random(1770);
  const uint32_t flag_sets[] = {0, CSV_DELIMIT_ALL, CSV_BACKSLASH, CSV_KEEP_BREAKS,
                                CSV_BACKSLASH | CSV_KEEP_BREAKS | CSV_DELIMIT_ALL};
  const char separators[] = {',', ';', ':', '\t', 0};
  const char* newlines[] = {"\r\n", "\n", "\n\r", ""};
  for (int round = 0; round < 4000; round++) {
    // The number serves directly as the format, which relies on the four formats being numbered 0
    // to 3.
    int format = static_cast<int>(random() % 4);
    uint32_t flags = flag_sets[random() % 5];
    char separator = separators[random() % 5];
    String newline = newline_in(format, newlines[random() % 4]);
    // The condition is the whole "or" expression: a newline with text is always passed, and an
    // empty one is passed as an empty string or as null, by a further draw.
    const String* line = newline.length > 0 || random() % 2 ? &newline : nullptr;
    std::vector<String> fields;
    int count = 1 + static_cast<int>(random() % 4);
    for (int k = 0; k < count; k++) fields.push_back(random_field(random, format));
    const uint32_t sep = separator_unit(separator, format);
    SCOPED_TRACE(testing::Message() << format_name(format) << " flags " << flags << " separator "
                                    << static_cast<int>(separator) << " round " << round);

    StringSink one;
    csv_write_field(one, fields[0], format, flags, line, separator);
    ASSERT_EQ(one.bytes, reference_field(fields[0], format, flags, line, sep));

    String record;
    // The single field above may be written with separator 0, but a record needs one, so a comma
    // takes its place here and in the expected text.
    CSV_RecordBuilder builder(record, format, flags, separator ? separator : ',', line);
    builder.begin();
    std::string expect;
    bool all_empty = true;
    for (int k = 0; k < count; k++) {
      builder.field(fields[k].data, fields[k].length);
      if (k > 0) put_unit(expect, separator ? sep : ',', format);
      if (fields[k].length > 0) all_empty = false;
      if (fields[k].length > 0)
        expect += reference_field(fields[k], format, flags, line, separator ? sep : ',');
      else if (flags & CSV_DELIMIT_ALL)
        expect += reference_field(fields[k], format, flags, line, separator ? sep : ',');
    }
    builder.end();
    // A single empty field would leave a blank line, which the reader skips. The record is
    // therefore written as two quote marks. Under CSV_DELIMIT_ALL they are already there, so
    // expect is not empty.
    if (count == 1 && all_empty && expect.empty()) {
      put_unit(expect, '"', format);
      put_unit(expect, '"', format);
    }
    if (line && line->length > 0) expect.append(line->data, static_cast<size_t>(line->length));
    ASSERT_EQ(std_of(record), expect);
  }
}

TEST(CsvFieldWriter, SpectrumFilesWrittenAgainReadBackAsTheSameRecords) {
  for (const SpectrumFile& file : kSpectrumFiles) {
    if (!std::strstr(file.name, ".csv")) continue;
    std::string bytes(reinterpret_cast<const char*>(file.data), static_cast<size_t>(file.size));
    for (int format : {TEXT_ANSI, TEXT_UTF8, TEXT_UTF16LE, TEXT_UTF16BE})
      for (uint32_t flags : {0u, static_cast<uint32_t>(CSV_BACKSLASH)}) {
        SCOPED_TRACE(testing::Message() << file.name << " " << format_name(format) << " flags " << flags);
        Records records = read_records(format, encode(format, bytes), flags, ",");
        String newline = newline_in(format, "\r\n");
        String written;
        // Saving keeps each field's own line breaks.
        CSV_RecordBuilder builder(written, format, flags | CSV_KEEP_BREAKS, ',', &newline);
        std::string all;
        for (const Row& row : records) {
          // Each record starts afresh in the same string, which is why its text is added to all
          // after every end().
          builder.begin();
          for (const std::string& f : row) {
            // The reader gives UTF-8 text as UTF-16; the writer takes it as
            // bytes again.
            String field = bytes_of(f);
            if (format == TEXT_UTF8) field.to_multibyte(CODEPAGE_UTF8, "?");
            builder.field(field.data, field.length);
          }
          builder.end();
          all += std_of(written);
        }
        // Read with the same flags as the first time: under CSV_BACKSLASH the writer has doubled
        // each backslash, and the reader halves them again.
        EXPECT_EQ(read_records(format, bytes_of(all), flags, ","), records);
      }
  }
}

}  // namespace csv_field_writer_test
