// csv_split_record_spans cuts a record where csv_split_record does: a plain
// span is the field as it lies in the record, and cleaning any other span
// gives the field.
#include "tests/core/csv_test_util.h"

namespace {

TEST(CsvSpans, AgreeWithTheSplitter) {
  struct Case {
    const char* name;
    std::string record;
    uint32_t flags;
    const char* separators;
  } cases[] = {
      {"plain", S("a,bb,,c"), 0, ","},
      {"blanks trimmed", S("  a , b\t,c  "), 0, ","},
      {"blanks kept", S("  a , b "), CSV_NO_TRIM, ","},
      {"quoted", S("\"x,y\",\"say \"\"hi\"\"\", z, \"\" ,\"\"\"\",\"a\"b"), 0, ","},
      {"quoted without trimming", S(" \"x\" ,\"y\""), CSV_NO_TRIM, ","},
      {"lone quote mark", S("a,\""), 0, ","},
      {"blank before quote", S("a,  \"q\" ,b"), 0, ","},
      {"ends in separator", S("a,b,"), 0, ","},
      {"backslash", S("a\\,b,c\\\\d,e"), CSV_BACKSLASH, ","},
      {"backslash off", S("a\\b,c"), 0, ","},
      {"zero byte separates", S("a\0b,c"), 0, ","},
      {"zero inside quotes", S("\"a\0b\",c"), 0, ","},
      {"unbalanced quote", S("a,\"b,c"), 0, ","},
      {"blank separator", S("a b  c"), 0, " "},
      {"several separators", S("a;b|c"), 0, ";|"},
  };
  // One 8-bit and one UTF-16 format, because the span splitter counts in units while String counts
  // in bytes. The record's length is divided by unit on the way in, and each span's start and
  // length are multiplied by unit on the way out.
  for (int format : {TEXT_ANSI, TEXT_UTF16LE}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " " << format_name(format));
      String record = format == TEXT_ANSI ? bytes_of(c.record) : utf16_of(c.record);
      Deque<String> fields;
      csv_split_record(record, fields, c.separators, format, c.flags);
      const int unit = format == TEXT_ANSI ? 1 : 2;
      // Room for two spans is less than most cases need, so this call checks that the return value
      // is the full number of fields and not the number stored: "a,bb,,c" must give 4.
      CSV_FieldSpan spans[2];
      int n = csv_split_record_spans(record.data, record.length / unit, c.separators, format, c.flags, spans, 2);
      ASSERT_EQ(n, fields.count);
      // The spare element keeps the vector from being empty when n is 0; the call itself is told
      // of exactly n places.
      std::vector<CSV_FieldSpan> all(static_cast<size_t>(n) + 1);
      ASSERT_EQ(csv_split_record_spans(record.data, record.length / unit, c.separators, format, c.flags,
                                       all.data(), n),
                n);
      for (int k = 0; k < n; k++) {
        String cut;
        cut.assign(record.data + all[k].start * unit, all[k].length * unit);
        // A span that is not plain still holds its quote marks or escapes, so it is cleaned in
        // place by the function for its unit width, under the flags it was split with. A plain
        // span is compared untouched.
        if (!all[k].plain) {
          if (unit == 2)
            csv_unquote_field_w(cut, c.flags);
          else
            csv_unquote_field(cut, c.flags);
        }
        EXPECT_EQ(std_of(cut), std_of(*fields.at(k))) << "field " << k << (all[k].plain ? " plain" : "");
      }
    }
  }
}

TEST(CsvSpans, OnlyFieldsThatNeedCleaningAreNotPlain) {
  String record("a, \"b\" ,c\\d,\"e\"\"f\",\"\"");
  CSV_FieldSpan spans[5];
  ASSERT_EQ(csv_split_record_spans(record.data, record.length, ",", TEXT_ANSI, CSV_BACKSLASH, spans, 5), 5);
  EXPECT_TRUE(spans[0].plain);
  EXPECT_TRUE(spans[1].plain) << "enclosing quote marks only";
  // The letter a, the comma, the blank and the opening quote mark take units 0 to 3, so b lies at
  // 4.
  EXPECT_EQ(spans[1].start, 4);
  EXPECT_EQ(spans[1].length, 1);
  EXPECT_FALSE(spans[2].plain) << "a backslash";
  EXPECT_FALSE(spans[3].plain) << "a doubled quote mark";
  EXPECT_TRUE(spans[4].plain);
  EXPECT_EQ(spans[4].length, 0);
  // A null record of no length has no fields at all, unlike the quoted empty field above, which
  // counts as one.
  EXPECT_EQ(csv_split_record_spans(nullptr, 0, ",", TEXT_ANSI, 0, spans, 3), 0);
}

}  // namespace
