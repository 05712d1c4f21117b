// The public csv-spectrum cases (tests/core/data/csv-spectrum), read in
// each of the four text formats: every CSV file gives the header and rows
// that its JSON file lists.
//
// None of the suite's cases meets a rule of this reader that other readers
// lack (trimming of blanks outside quotes, a doubled quote mark collapsed
// outside quotes); those rules are covered by the reading table of
// csv_reader_test.cpp ("blanks around unquoted fields", "doubled quotes
// collapse outside quotes").
#include <cstring>
#include <string>
#include <utility>

#include "tests/core/csv_test_util.h"

namespace {

struct SpectrumFile {
  const char* name;
  const unsigned char* data;
  int size;
};

#include "csv_spectrum_data.inc"

std::string file_text(const char* name) {
  for (const SpectrumFile& f : kSpectrumFiles)
    if (std::strcmp(f.name, name) == 0)
      return std::string(reinterpret_cast<const char*>(f.data), static_cast<size_t>(f.size));
  ADD_FAILURE() << "missing fixture " << name;
  return std::string();
}

// The JSON of the suite: an array of objects whose values are strings.
class Json {
 public:
  explicit Json(const std::string& text) : s(text) {}

  // Each object as its (key, value) pairs in order; false on a syntax error.
  bool objects(std::vector<std::vector<std::pair<std::string, std::string>>>& out) {
    skip();
    if (!eat('[')) return false;
    skip();
    if (eat(']')) return true;
    for (;;) {
      skip();
      if (!eat('{')) return false;
      std::vector<std::pair<std::string, std::string>> object;
      for (;;) {
        skip();
        std::string key, value;
        if (!string(key)) return false;
        skip();
        if (!eat(':')) return false;
        skip();
        if (!string(value)) return false;
        object.emplace_back(key, value);
        skip();
        if (eat('}')) break;
        if (!eat(',')) return false;
      }
      out.push_back(object);
      skip();
      if (eat(']')) return true;
      if (!eat(',')) return false;
    }
  }

 private:
  const std::string& s;
  size_t i = 0;

  void skip() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\r' || s[i] == '\t')) i++;
  }
  bool eat(char c) {
    if (i < s.size() && s[i] == c) {
      i++;
      return true;
    }
    return false;
  }
  bool string(std::string& out) {
    if (!eat('"')) return false;
    while (i < s.size() && s[i] != '"') {
      char c = s[i++];
      if (c != '\\') {
        out += c;
        continue;
      }
      if (i >= s.size()) return false;
      char e = s[i++];
      switch (e) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned v = std::stoul(s.substr(i, 4), nullptr, 16);
          i += 4;
          if (v < 0x80) {
            out += static_cast<char>(v);
          } else if (v < 0x800) {
            out += static_cast<char>(0xC0 | (v >> 6));
            out += static_cast<char>(0x80 | (v & 0x3F));
          } else {
            out += static_cast<char>(0xE0 | (v >> 12));
            out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (v & 0x3F));
          }
          break;
        }
        default: out += e;
      }
    }
    return eat('"');
  }
};

const char* const kCases[] = {
    "comma_in_quotes", "empty",   "empty_crlf",  "escaped_quotes", "json",  "newlines",
    "newlines_crlf",   "quotes_and_newlines",    "simple",         "simple_crlf", "utf8",
};

}  // namespace

TEST(CsvSpectrum, FixturesArePresent) { EXPECT_EQ(sizeof(kSpectrumFiles) / sizeof(kSpectrumFiles[0]), 22u); }

TEST_P(CsvFormats, SpectrumCasesReadAsTheirJsonSays) {
  for (const char* name : kCases) {
    SCOPED_TRACE(name);
    std::string csv = file_text((std::string(name) + ".csv").c_str());
    std::string json = file_text((std::string(name) + ".json").c_str());
    std::vector<std::vector<std::pair<std::string, std::string>>> objects;
    ASSERT_TRUE(Json(json).objects(objects));
    ASSERT_FALSE(objects.empty());

    Records want;
    Row header;
    for (const auto& kv : objects[0]) header.push_back(kv.first);
    want.push_back(header);
    for (const auto& object : objects) {
      Row row;
      for (const auto& kv : object) row.push_back(kv.second);
      want.push_back(row);
    }

    // The header through separator detection, as a file is opened; the rows
    // with the detected separator.
    StringStream s;
    s.text = encode(format(), csv);
    Deque<String> fields;
    char separator = 0;
    ASSERT_TRUE(csv_read_fields_detect(s, fields, format(), 0, &separator, nullptr));
    EXPECT_EQ(separator, ',');
    Records got;
    got.push_back(row_of(fields));
    char set[2] = {separator, 0};
    while (csv_read_fields(s, fields, format(), 0, set, nullptr)) got.push_back(row_of(fields));
    EXPECT_EQ(got, in_memory(format(), want));
  }
}
