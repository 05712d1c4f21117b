// CSV_RecordScanner against the two-stage reader (csv_read_record, then
// csv_split_record_spans over the record's copy): over the csv-spectrum
// files, a table of texts at the edges of the rules and fixed-seed random
// texts, in every text format, with and without trimming, backslash escapes
// and comment lines and with several separator sets, both give the same
// records: the same fields (their units and plain state, a plain field's
// longest line), the same comment lines and the same cursor after each.
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "qx/core/csv_scan.h"
#include "tests/core/csv_test_util.h"

// A namespace of its own: the spectrum files' table and these helpers
// share a unity group's translation unit with other CSV tests.
namespace csv_scan_test {

struct SpectrumFile {
  const char* name;
  const unsigned char* data;
  int size;
};

#include "csv_spectrum_data.inc"

// What a reader gives for one record.
struct ReadRecord {
  bool got = false;
  int cursor = 0;
  std::string comments;
  std::vector<std::string> units;  // each field's units as they lie
  std::vector<bool> plain;
  std::vector<int> longest;  // plain fields only

  bool operator==(const ReadRecord& o) const {
    return got == o.got && cursor == o.cursor && comments == o.comments && units == o.units && plain == o.plain &&
           longest == o.longest;
  }
};

int longest_line(const char* p, int units, int unit) {
  int best = 0;
  int run = 0;
  for (int i = 0; i < units; i++) {
    uint16_t u = unit == 2 ? static_cast<uint16_t>(static_cast<uint8_t>(p[2 * i]) | (static_cast<uint8_t>(p[2 * i + 1]) << 8))
                           : static_cast<uint8_t>(p[i]);
    if (u == '\r' || u == '\n') {
      best = std::max(best, run);
      run = 0;
    } else {
      run++;
    }
  }
  return std::max(best, run);
}

std::vector<ReadRecord> read_two_stage(const String& text, int format, uint32_t flags, const char* seps) {
  std::vector<ReadRecord> out;
  StringStream s;
  s.text = text;
  const int unit = is_utf16_format(format) ? 2 : 1;
  String record;
  for (;;) {
    ReadRecord r;
    String comments;
    r.got = csv_read_record(s, record, format, flags, seps, &comments);
    r.cursor = s.cursor;
    r.comments = std_of(comments);
    if (r.got) {
      std::vector<CSV_FieldSpan> spans(4);
      int n = csv_split_record_spans(record.data, record.length / unit, seps, format, flags, spans.data(), 4);
      if (n > 4) {
        spans.resize(static_cast<size_t>(n));
        csv_split_record_spans(record.data, record.length / unit, seps, format, flags, spans.data(), n);
      }
      for (int k = 0; k < n; k++) {
        const CSV_FieldSpan& f = spans[static_cast<size_t>(k)];
        const char* at = record.data + f.start * unit;
        r.units.push_back(std::string(at, static_cast<size_t>(f.length * unit)));
        r.plain.push_back(f.plain);
        if (f.plain) r.longest.push_back(longest_line(at, f.length, unit));
      }
    }
    out.push_back(r);
    if (!r.got) break;
  }
  return out;
}

std::vector<ReadRecord> read_scanned(const String& text, int format, uint32_t flags, const char* seps,
                                     bool* direct) {
  std::vector<ReadRecord> out;
  StringStream s;
  s.text = text;
  const int unit = is_utf16_format(format) ? 2 : 1;
  CSV_RecordScanner scanner(format, flags, seps);
  *direct = scanner.units_in_text();
  for (;;) {
    ReadRecord r;
    String comments;
    r.got = scanner.next(s, &comments);
    r.cursor = s.cursor;
    r.comments = std_of(comments);
    if (r.got) {
      if (scanner.units_in_text() && scanner.units() != s.text.data) ADD_FAILURE() << "fields not in the text";
      for (int k = 0; k < scanner.count(); k++) {
        const CSV_ScannedField& f = scanner.field(k);
        const char* at = scanner.units() + f.start * unit;
        r.units.push_back(std::string(at, static_cast<size_t>(f.length * unit)));
        r.plain.push_back(f.plain);
        if (f.plain) r.longest.push_back(f.longest);
      }
    }
    out.push_back(r);
    if (!r.got) break;
  }
  return out;
}

// The readers agree on the text; false (with the first difference reported)
// when they do not.
bool readers_agree(const String& text, int format, uint32_t flags, const char* seps, bool* direct) {
  std::vector<ReadRecord> a = read_two_stage(text, format, flags, seps);
  std::vector<ReadRecord> b = read_scanned(text, format, flags, seps, direct);
  for (size_t i = 0; i < std::max(a.size(), b.size()); i++) {
    if (i < a.size() && i < b.size() && a[i] == b[i]) continue;
    ADD_FAILURE() << "record " << i << " differs (" << a.size() << " against " << b.size() << " records)"
                  << (i < a.size() && i < b.size() ? " cursor " + std::to_string(a[i].cursor) + " against " +
                                                         std::to_string(b[i].cursor) + ", fields " +
                                                         std::to_string(a[i].units.size()) + " against " +
                                                         std::to_string(b[i].units.size())
                                                   : std::string());
    return false;
  }
  return true;
}

// Text bytes in a format: 8-bit as they are; UTF-16 each byte widened to a
// unit (so that zero units, high units and an odd trailing byte occur too).
String text_in(int format, const std::string& bytes, bool odd_tail) {
  if (!is_utf16_format(format)) return bytes_of(bytes);
  std::string w;
  for (char c : bytes) {
    unsigned char b = static_cast<unsigned char>(c);
    // Some high bytes become units past 255.
    uint16_t u = b >= 0xF0 ? static_cast<uint16_t>(0x4E00 + b) : b;
    if (format == TEXT_UTF16LE) {
      w.push_back(static_cast<char>(u & 0xFF));
      w.push_back(static_cast<char>(u >> 8));
    } else {
      w.push_back(static_cast<char>(u >> 8));
      w.push_back(static_cast<char>(u & 0xFF));
    }
  }
  if (odd_tail) w.push_back('x');
  return bytes_of(w);
}

const uint32_t kFlagSets[] = {0,
                              CSV_NO_TRIM,
                              CSV_BACKSLASH,
                              CSV_COMMENTS,
                              CSV_BACKSLASH | CSV_NO_TRIM,
                              CSV_COMMENTS | CSV_BACKSLASH | CSV_NO_TRIM};
const char* const kSeparatorSets[] = {",", ";", "\t", " ", ",;", "|", "\"", "\\", nullptr};
const int kFormats[] = {TEXT_ANSI, TEXT_UTF8, TEXT_UTF16LE, TEXT_UTF16BE};

TEST(CsvScan, AgreesWithTheTwoStageReaderOnTheSpectrumFiles) {
  for (const SpectrumFile& file : kSpectrumFiles) {
    if (!std::strstr(file.name, ".csv")) continue;
    std::string bytes(reinterpret_cast<const char*>(file.data), static_cast<size_t>(file.size));
    for (int format : kFormats)
      for (uint32_t flags : kFlagSets)
        for (const char* seps : {",", ";"}) {
          SCOPED_TRACE(testing::Message() << file.name << " " << format_name(format) << " flags " << flags);
          bool direct = false;
          readers_agree(encode(format, bytes), format, flags, seps, &direct);
        }
  }
}

TEST(CsvScan, AgreesWithTheTwoStageReaderAtTheEdgesOfTheRules) {
  const std::string texts[] = {
      S("a,bb,,c\r\nd,e\n"),
      S("  a , b\t,c  \n\n\r\n x \r"),
      S("\"x,y\",\"say \"\"hi\"\"\", z, \"\" ,\"\"\"\",\"a\"b\n"),
      S("\"multi\nline\r\nfield\",b\n\"\"\"\"\n"),
      S("\"closed\"\r\nnext\n"),
      S("\"closed\"\n\rnext"),
      S("a,\"\n"),
      S("a,  \"q\" ,b\n"),
      S("a,b,\n,\n,"),
      S("a\\,b,c\\\\d,e\\\n,f\n\"q\\\"\",\"\\\\\"\n"),
      S("a\\"),
      S("\"a\\"),
      S("a\0b,c\n\0\nd, \0e\n\"a\0b\",c"),
      S("a,\"b,c\nd,e\n"),
      S("# comment\na,b\n#\n# more\r\nc\n#tail"),
      S("\t\"a\"\t,\t\"b\nc\"\n"),
      S("\"ab\"cd,\"ab\" cd ,x\n"),
      S("a b  c\n \"q r\" s\n"),
      S("\n\n\r\r\n"),
      S(""),
      S("x"),
      S("\"unclosed\nrest,of\nfile"),
  };
  for (const std::string& t : texts)
    for (int format : kFormats)
      for (uint32_t flags : kFlagSets)
        for (const char* seps : kSeparatorSets)
          for (bool odd : {false, true}) {
            SCOPED_TRACE(testing::Message() << format_name(format) << " flags " << flags << " separators "
                                            << (seps ? seps : "(none)") << " text " << testing::PrintToString(t));
            bool direct = false;
            readers_agree(text_in(format, t, odd && is_utf16_format(format)), format, flags, seps, &direct);
          }
}

// Random texts over the units the rules turn on; the usual separators are
// scanned in place, so the one-pass path is what is compared there.
TEST(CsvScan, AgreesWithTheTwoStageReaderOnRandomTexts) {
  const char alphabet[] = {'a', 'b', ' ', ' ', '\t', '"', '"', ',', ';', '\\', '\r', '\n', '\0', '#',
                           '\xC3', '\xA9', '\xF5', '|'};
  std::mt19937 random(177);
  int direct_runs = 0;
  for (int round = 0; round < 20000; round++) {
    int length = static_cast<int>(random() % 48);
    std::string t;
    for (int i = 0; i < length; i++) t.push_back(alphabet[random() % sizeof alphabet]);
    int format = kFormats[random() % 4];
    uint32_t flags = kFlagSets[random() % 6];
    const char* seps = kSeparatorSets[random() % 6];
    bool odd = is_utf16_format(format) && random() % 4 == 0;
    SCOPED_TRACE(testing::Message() << format_name(format) << " flags " << flags << " separators " << seps
                                    << " text " << testing::PrintToString(t));
    bool direct = false;
    if (!readers_agree(text_in(format, t, odd), format, flags, seps, &direct)) break;
    if (direct) direct_runs++;
  }
  EXPECT_GT(direct_runs, 13000);
}

}  // namespace csv_scan_test
