/*
 * Checks how a print job's header template turns into text and where that text lands on the
 * printed pages. The expansion tests set fields on a PrintJob, run a template through
 * header_text_make and compare the wide result. Their fixture pins the clock first, because a
 * PrintJob takes its moment when it is constructed. The drawing tests leave the clock alone, send
 * text through print_text to a fake printer and read back what each page holds.
 */
#include <gtest/gtest.h>

#include <string>

#include "fake_printer.h"
#include "qx/core/clock.h"
#include "qx/core/locale.h"
#include "qx/window/print_job.h"

namespace {

// Hour 14 with a one-digit minute and second exercises 12-hour conversion and zero padding
// together: 14:05:09 must come out as 2:05:09 p.m.
void fixed_local(SYSTEMTIME* out) {
  *out = SYSTEMTIME{};
  out->wYear = 2026;
  out->wMonth = 3;
  out->wDay = 7;
  out->wHour = 14;
  out->wMinute = 5;
  out->wSecond = 9;
}

void fixed_utc(SYSTEMTIME* out) { fixed_local(out); }

class ClockPinned : public ::testing::Test {
 protected:
  void SetUp() override { clock_set(fixed_local, fixed_utc); }
  // Nulls take the place of the fixed functions, so the pinned moment does not carry over into
  // later tests.
  void TearDown() override { clock_set(nullptr, nullptr); }
};

// Overwrites the job's template and leaves it set, so one job can serve a whole table of cases.
std::wstring expand(PrintJob& job, const wchar_t* tmpl) {
  job.header_template.assign_w(tmpl);
  String out;
  job.header_text_make(out);
  return std::wstring(out.c_str_w());
}

std::wstring formatted(const DateTime& when, const String& pattern) {
  return std::wstring(when.format_w(pattern.c_str()).c_str_w());
}

}  // namespace

TEST_F(ClockPinned, HeaderFieldsAreReplaced) {
  PrintJob job;
  job.current_page = 12;
  job.file_name.assign_w(L"sales.csv");
  job.file_path.assign_w(L"C:\\data\\sales.csv");
  // Unknown and unclosed fields pass through unchanged. In {{page}} only the inner field matches,
  // so the outer braces survive around 12.
  const struct {
    const wchar_t* tmpl;
    const wchar_t* expected;
  } cases[] = {
      {L"{page}", L"12"},
      {L"Plain header", L"Plain header"},
      {L"{other} and {page", L"{other} and {page"},
      {L"{page}/{page}", L"12/12"},
      {L"{filename} - {filepath}", L"sales.csv - C:\\data\\sales.csv"},
      {L"{{page}}", L"{12}"},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(expand(job, c.tmpl), c.expected);
}

TEST_F(ClockPinned, InsertedValuesAreNotScannedAgain) {
  PrintJob job;
  job.current_page = 12;
  job.file_name.assign_w(L"{page}.csv");
  job.file_path.assign_w(L"{filename}");
  EXPECT_EQ(expand(job, L"{filename} at {filepath}, page {page}"), L"{page}.csv at {filename}, page 12");
}

TEST_F(ClockPinned, DateAndTimeFieldsUseTheJobsMomentInTheUsersFormats) {
  PrintJob job;  // takes the moment from the pinned clock
  EXPECT_EQ(job.date_time.date.year, 2026);
  String date = locale_date_pattern();
  String time = locale_time_pattern();
  std::wstring d = formatted(job.date_time, date);
  std::wstring t = formatted(job.date_time, time);
  // The expected strings come from the same locale patterns the header should use; the literals at
  // the end keep both sides from being wrong in the same way.
  EXPECT_EQ(expand(job, L"{date}"), d);
  EXPECT_EQ(expand(job, L"{time}"), t);
  EXPECT_EQ(expand(job, L"{datetime}"), d + L" " + t);
  // The user's formats under the pinned locale (the test runner's C.UTF-8).
  EXPECT_EQ(d, L"3/7/2026");
  EXPECT_EQ(t, L"2:05:09 p.m.");
}

TEST(PageHeader, HeaderLineIsDrawnOnEveryPageWithItsNumber) {
  FakePrinter fake;
  PrintJob job;
  // These margins leave room for one body line per page, so the two lines of text make two pages.
  job.margin_top = 5.0;
  job.margin_bottom = 5.5;
  job.header_template.assign_w(L"{filename} page {page}");
  job.file_name.assign_w(L"t.csv");
  job.header_position = 2;
  ASSERT_TRUE(print_text(String("a\r\nb"), job));
  auto pages = fake.pages(job.printer);
  ASSERT_EQ(pages.size(), 2u);
  auto second = FakePrinter::texts(pages[1]);
  EXPECT_EQ(second, (std::vector<std::wstring>{L"b", L"t.csv page 2"}));
}

TEST(PageHeader, EmptyExpansionDropsTheHeaderLine) {
  FakePrinter fake;
  PrintJob job;
  job.header_template.assign_w(L"{filename}");  // no file name
  job.header_position = 1;
  ASSERT_TRUE(print_text(String("a"), job));
  // Printing writes back to the job: an empty expansion resets the header position to 0.
  EXPECT_EQ(job.header_position, 0);
  auto pages = fake.pages(job.printer);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(FakePrinter::texts(pages[0]), (std::vector<std::wstring>{L"a"}));
}
