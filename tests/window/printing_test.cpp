/*
 * Runs text and picture jobs against a FakePrinter, which logs the spooler calls, dialog requests
 * and message boxes and keeps the drawn pages as metafiles to be read back. A test sets up the
 * fake before the job or canvas that uses it, sets margins, range or a failure on them, prints,
 * and then compares the call order, the page texts or the box shown. Previews draw on a bitmap
 * canvas instead, where single pixels are checked and the call log must stay empty. Window
 * printing goes through a replaceable hook table, which the test has to put back.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "draw_test_support.h"
#include "fake_printer.h"
#include "qx/core/clock.h"
#include "qx/core/locale.h"
#include "qx/system/system_errors.h"
#include "qx/system/vendor_info.h"
#include "qx/window/print_job.h"
#include "qx/window/print_window.h"
#include "qx/window/printer_canvas.h"
#include "qx/window/text_box.h"
#include "window_fixture.h"

namespace {

// The last line ends in a line break too, so tests that expect n pages at one line per page also
// show that the final break adds no page.
std::string lines_text(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + "\r\n";
  return s;
}

bool print_lines(PrintJob& job, int n) { return print_text(String(lines_text(n).c_str()), job); }

std::wstring wide(const char* s) { return std::wstring(s, s + strlen(s)); }

bool contains(const std::vector<std::wstring>& texts, const std::wstring& t) {
  for (const std::wstring& x : texts)
    if (x == t) return true;
  return false;
}

}  // namespace

// ---- page geometry ----

TEST(Printing, PageRectangleFollowsMarginsAndThePrintableArea) {
  FakePrinter fake;
  PrintJob job;
  ASSERT_TRUE(job.printer.printer_attach(nullptr, 0, nullptr, nullptr));
  EXPECT_TRUE(job.printer.is_printer());
  EXPECT_EQ(job.printer.size.cx, 2550);
  EXPECT_EQ(job.printer.size.cy, 3300);
  EXPECT_EQ(job.printer.bounds.left, 50);
  EXPECT_EQ(job.printer.bounds.bottom, 3249);
  EXPECT_NEAR(job.printer.pixels_per_point, 300.0 / 72, 1e-6);
  // The window origin equals the corner of the printable area, so drawing coordinates count from
  // the edge of the paper: a point at (50, 50) lands on the first printable pixel.
  POINT origin{};
  GetWindowOrgEx(job.printer.hdc, &origin);
  EXPECT_EQ(origin.x, 50);
  EXPECT_EQ(origin.y, 50);

  // At 300 dpi the default margins come out as 75 pixels at the sides and 150 at top and bottom:
  // 2550 - 75 = 2475 and 3300 - 150 = 3150. Margins of 0.1 inch are 30 pixels, which is less than
  // the unprintable 50, so the second rectangle stops at the printable bounds.
  Rect r = job.page_rect();
  EXPECT_EQ(r.left, 75);
  EXPECT_EQ(r.top, 150);
  EXPECT_EQ(r.right, 2475);
  EXPECT_EQ(r.bottom, 3150);
  job.margin_left = job.margin_top = job.margin_right = job.margin_bottom = 0.1;
  r = job.page_rect();
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.top, 50);
  EXPECT_EQ(r.right, 2499);
  EXPECT_EQ(r.bottom, 3249);
}

TEST(Printing, PrinterDialogRequest) {
  FakePrinter fake;
  HDC dc = nullptr;
  ASSERT_TRUE(printer_choose(nullptr, nullptr, &dc, 0, nullptr, nullptr));
  ASSERT_NE(dc, nullptr);
  // The fake hands out a metafile DC, so it is ended with CloseEnhMetaFile and the metafile handle
  // that returns is deleted.
  DeleteEnhMetaFile(CloseEnhMetaFile(dc));
  ASSERT_EQ(fake.requests.size(), 1u);
  const PRINTDLGA& asked = fake.requests[0];
  EXPECT_EQ(asked.lStructSize, sizeof(PRINTDLGA));
#ifdef _WIN64
  EXPECT_EQ(asked.lStructSize, 120u);
#endif
  EXPECT_EQ(asked.hwndOwner, nullptr);
  // Without page variables the dialog's page fields are switched off by PD_NOPAGENUMS, and the DC
  // pointer is what brings in PD_RETURNDC. The next request passes a range and no DC, so neither
  // flag appears there.
  EXPECT_EQ(asked.Flags, static_cast<DWORD>(PD_HIDEPRINTTOFILE | PD_USEDEVMODECOPIESANDCOLLATE | PD_NOWARNING |
                                            PD_NOSELECTION | PD_NOPAGENUMS | PD_RETURNDC));

  int first = 2, last = 9;
  String mode;
  ASSERT_TRUE(printer_choose(&mode, nullptr, nullptr, printer_use_default | printer_landscape, &first, &last));
  EXPECT_EQ(fake.requests[1].Flags, static_cast<DWORD>(PD_RETURNDEFAULT | PD_USEDEVMODECOPIESANDCOLLATE));
  EXPECT_EQ(fake.requests[1].nMinPage, 2);
  EXPECT_EQ(fake.requests[1].nMaxPage, 9);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 9);
  ASSERT_EQ(mode.length, static_cast<int>(sizeof(DEVMODEA)));
  auto* dm = reinterpret_cast<const DEVMODEA*>(mode.data);
  EXPECT_EQ(dm->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_TRUE(dm->dmFields & DM_ORIENTATION);
  EXPECT_TRUE(fake.reset_orientations.empty());  // no DC was asked for

  ASSERT_TRUE(printer_choose(nullptr, nullptr, &dc, printer_landscape, nullptr, nullptr));
  DeleteEnhMetaFile(CloseEnhMetaFile(dc));
  // With a DC requested, the orientation also has to reach the DC itself, through one reset, and
  // not just the DEVMODE.
  ASSERT_EQ(fake.reset_orientations.size(), 1u);
  EXPECT_EQ(fake.reset_orientations[0], DMORIENT_LANDSCAPE);

  // The dialog starts with the whole range chosen; pages the user types in
  // come back, and a range of every page is clamped only inside the dialog.
  struct RangeCase {
    int first, last, picked_first, picked_last;
    WORD min, max;
    int want_first, want_last;
  };
  // The page fields of PRINTDLG are 16-bit, so INT_MIN and INT_MAX are shown as 1 and 0xFFFF. When
  // the user picks nothing, the caller's variables must keep INT_MIN and INT_MAX; writing back 1
  // and 65535 would turn an open range into a limited one.
  const RangeCase ranges[] = {
      {2, 9, 0, 0, 2, 9, 2, 9},
      {2, 9, 3, 5, 2, 9, 3, 5},
      {INT_MIN, INT_MAX, 0, 0, 1, 0xFFFF, INT_MIN, INT_MAX},
      {INT_MIN, INT_MAX, 4, 4, 1, 0xFFFF, 4, 4},
  };
  for (const RangeCase& c : ranges) {
    fake.picked_first = c.picked_first;
    fake.picked_last = c.picked_last;
    int from = c.first, to = c.last;
    ASSERT_TRUE(printer_choose(nullptr, nullptr, nullptr, 0, &from, &to));
    const PRINTDLGA& shown = fake.requests.back();
    EXPECT_EQ(shown.Flags & PD_NOPAGENUMS, 0u);
    EXPECT_EQ(shown.nMinPage, c.min);
    EXPECT_EQ(shown.nMaxPage, c.max);
    EXPECT_EQ(shown.nFromPage, c.min);
    EXPECT_EQ(shown.nToPage, c.max);
    EXPECT_EQ(from, c.want_first);
    EXPECT_EQ(to, c.want_last);
  }
  fake.picked_first = fake.picked_last = 0;

  // A DEVMODE shorter than 156 bytes is neither changed nor returned.
  fake.devmode_size = 100;
  String short_mode;
  ASSERT_TRUE(printer_choose(&short_mode, nullptr, nullptr, printer_landscape, nullptr, nullptr));
  EXPECT_TRUE(short_mode.is_empty());

  fake.cancel = true;
  dc = nullptr;
  EXPECT_FALSE(printer_choose(nullptr, nullptr, &dc, 0, nullptr, nullptr));
  EXPECT_EQ(dc, nullptr);
}

// ---- page-number and header bands ----

TEST(Printing, NumberAndHeaderBands) {
  FakePrinter fake;
  const Rect page(75, 150, 2475, 3150);
  struct Case {
    const char* format;
    int number_position;
    const wchar_t* header;
    int header_position;
    const char* number_text;  // null: no number
    Rect page_after;
    Rect number_rect;
    int number_align;
  };
  // A band takes 84 rows from the page, twice the 42 rows of its text rectangle: 150 + 84 = 234 at
  // the top, 3150 - 84 = 3066 at the bottom. A number and a header both at the top share one band,
  // so the fourth row loses 84 rows once, while the fifth loses them at both ends. An empty header
  // takes no band. Percent signs are doubled because the result is a printf format.
  const Case cases[] = {
      {"Page ?", 5, L"", 2, "Page %d", Rect(75, 150, 2475, 3066), Rect(75, 3109, 2475, 3150), 8},
      {"100% of ?", 1, L"", 0, "100%% of %d", Rect(75, 234, 2475, 3150), Rect(75, 150, 2475, 191), 0},
      {"Page", 3, L"", 0, nullptr, page, Rect(), 0},
      {"? of many", 3, L"{page}", 1, "%d of many", Rect(75, 234, 2475, 3150), Rect(75, 150, 2475, 191), 16},
      {"?", 6, L"head", 2, "%d", Rect(75, 234, 2475, 3066), Rect(75, 3109, 2475, 3150), 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    PrintJob job;
    job.number_format.assign(c.format);
    job.number_position = c.number_position;
    job.header_template.assign_w(c.header);
    job.header_position = c.header_position;
    Rect r = page;
    FontSpec font("Arial", 10.0);
    job.number_band_prepare(r, font, 300);
    EXPECT_EQ(r, c.page_after);
    EXPECT_EQ(job.number_font, font);
    // A format without a question mark has no place for the number, so numbering is switched off
    // by setting the position to 0, and the page keeps its full height.
    if (!c.number_text) {
      EXPECT_EQ(job.number_position, 0);
      continue;
    }
    EXPECT_STREQ(job.number_text.c_str(), c.number_text);
    EXPECT_EQ(job.number_rect, c.number_rect);
    EXPECT_EQ(job.number_align, c.number_align);
    if (c.header[0] == 0) {
      EXPECT_EQ(job.header_position, 0);
    }
  }
}

// ---- pages ----

TEST(Printing, JobAndPageCallsInOrderAndLinesPerPage) {
  FakePrinter fake;
  PrintJob job;
  job.document_name.assign_w(L"report.csv");
  ASSERT_TRUE(print_lines(job, 200));
  auto pages = fake.pages(job.printer);
  ASSERT_GE(pages.size(), 2u);
  EXPECT_EQ(job.page_count, static_cast<int>(pages.size()));

  // Pages must not nest or overlap: each StartPage is closed by its EndPage before the next one,
  // and the document calls enclose them all.
  std::vector<std::string> expected{"StartDocW:report.csv"};
  for (size_t i = 0; i < pages.size(); ++i) {
    expected.push_back("StartPage");
    expected.push_back("EndPage");
  }
  expected.push_back("EndDoc");
  EXPECT_EQ(fake.calls, expected);

  auto first = FakePrinter::texts(pages[0]);
  auto points = FakePrinter::text_points(pages[0]);
  ASSERT_GE(first.size(), 2u);
  // The line height is measured from the first two lines drawn, since it depends on the font the
  // system supplies.
  int line_height = points[1].y - points[0].y;
  ASSERT_GT(line_height, 0);
  const int per_page = 3001 / line_height;  // the page rectangle is 3001 pixels high
  EXPECT_EQ(static_cast<int>(first.size()), per_page);
  // Division rounded up, so a part-filled last page counts. With a line height of 41, for
  // instance, a page holds 3001 / 41 = 73 lines and 200 lines need (200 + 72) / 73 = 3 pages.
  EXPECT_EQ(job.page_count, (200 + per_page - 1) / per_page);
  EXPECT_EQ(first[0], L"line 1");
  EXPECT_EQ(points[0].x, 75);
  EXPECT_EQ(points[0].y, 150);
  auto second = FakePrinter::texts(pages[1]);
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(second[0], L"line " + std::to_wstring(per_page + 1));
  // The sum over the pages shows that no line is lost or printed twice at a page break.
  size_t total = 0;
  for (auto& p : pages) total += FakePrinter::texts(p).size();
  EXPECT_EQ(total, 200u);
}

// The margins leave rows 1500 to 1530, so each of the five lines gets a page of its own. No page
// number is both at least 3 and at most 2, so no page is started, yet the text is laid out to its
// end for the page count and the document is still opened and closed.
TEST(Printing, PageRangeThreeToTwoPrintsNothingButCountsPages) {
  FakePrinter fake;
  PrintJob job;
  job.first_page = 3;
  job.last_page = 2;
  job.margin_top = 5.0;
  job.margin_bottom = 5.9;  // a page rectangle lower than one line
  ASSERT_TRUE(print_lines(job, 5));
  EXPECT_EQ(job.page_count, 5);
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"StartDocW:", "EndDoc"}));
}

// The margins leave rows 1500 to 1650, 151 in all. An 84-row number band, as in
// NumberAndHeaderBands, leaves 67 rows, which is enough for one ten-point line but not two. Four
// lines then make four pages, and the two printed keep their numbers within the whole text, so the
// first sheet says "Page 2".
TEST(Printing, RangeSkipsEarlierPages) {
  FakePrinter fake;
  PrintJob job;
  job.first_page = 2;
  job.last_page = 3;
  job.number_format.assign("Page ?");
  job.number_position = 1;
  job.margin_top = 5.0;
  job.margin_bottom = 5.5;  // room for the bands and one line
  ASSERT_TRUE(print_lines(job, 4));
  auto pages = fake.pages(job.printer);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_TRUE(contains(FakePrinter::texts(pages[0]), L"Page 2"));
  EXPECT_TRUE(contains(FakePrinter::texts(pages[1]), L"Page 3"));
}

// A line that doesn't fit must still be placed, or the layout would never move on. The rectangle
// is 31 rows high, 1500 to 1530 inclusive, and a ten-point line needs more.
TEST(Printing, RectangleLowerThanOneLineTakesOneLinePerPage) {
  FakePrinter fake;
  PrintJob job;
  job.margin_top = 5.0;
  job.margin_bottom = 5.9;
  ASSERT_TRUE(job.printer.printer_attach(nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(job.page_rect().height(), 31);
  ASSERT_TRUE(print_lines(job, 3));
  auto pages = fake.pages(job.printer);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(job.page_count, 3);
  for (int i = 0; i < 3; ++i) {
    auto texts = FakePrinter::texts(pages[i]);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], L"line " + std::to_wstring(i + 1));
  }
}

// With one line per page, the blank lines after "b" would otherwise give pages of their own. The
// line holding just two spaces counts as blank as well.
TEST(Printing, TrailingBlankLinesPrintNoEmptyPage) {
  FakePrinter fake;
  PrintJob job;
  job.margin_top = 5.0;
  job.margin_bottom = 5.9;
  ASSERT_TRUE(print_text(String("a\r\nb\r\n\r\n  \r\n\r\n"), job));
  EXPECT_EQ(job.page_count, 2);
  EXPECT_EQ(fake.count("StartPage"), 2);
}

TEST(Printing, DefaultJobPrintsTenPointControlFaceWithoutNumberOrHeader) {
  FakePrinter fake;
  PrintJob job;
  EXPECT_EQ(job.first_page, INT_MIN);
  EXPECT_EQ(job.last_page, INT_MAX);
  EXPECT_EQ(job.font_size, 10.0);
  EXPECT_TRUE(job.restore_text);
  ASSERT_TRUE(print_text(String("only line"), job));
  auto pages = fake.pages(job.printer);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(FakePrinter::texts(pages[0]), (std::vector<std::wstring>{L"only line"}));
  auto fonts = FakePrinter::fonts(fake.all);
  ASSERT_FALSE(fonts.empty());
  std::wstring face = job.font_face.is_empty() ? L"Arial" : wide(job.font_face.c_str());
  EXPECT_EQ(std::wstring(fonts.back().lfFaceName), face);
  // 10 * 300 / 72 is 41.67, cut to 41.
  EXPECT_EQ(fonts.back().lfHeight, 41);  // 10 points at 300 dpi
  EXPECT_FALSE(job.restore_text);        // print_text clears it
}

TEST(Printing, WideTextWithEscapeCodes) {
  FakePrinter fake;
  PrintJob job;
  job.encoding = print_encoding_utf16;
  job.escape_character = '~';
  String text;
  // A hex escape in a literal runs on for as long as hex digits follow, so the letter after each
  // code matters: "r" ends the first one, while a letter from a to f would become part of the
  // character.
  text.assign_w(L"\x00C4rger ~Bbold~b \x20AC\r\n\r\n");
  ASSERT_TRUE(print_text(text, job));
  auto pages = fake.pages(job.printer);
  ASSERT_EQ(pages.size(), 1u);
  auto texts = FakePrinter::texts(pages[0]);
  // The change of style splits the line into several text records, so the pieces are joined before
  // comparing. The escape codes themselves must not show up in the result.
  std::wstring all;
  for (const std::wstring& t : texts) all += t;
  EXPECT_EQ(all, L"\x00C4rger bold \x20AC");
  // The bold run got a font of its own.
  int bold = 0;
  for (const LOGFONTW& lf : FakePrinter::fonts(fake.all)) bold += lf.lfWeight >= FW_BOLD;
  EXPECT_GE(bold, 1);
}

TEST(Printing, PageNumbersOnEachPage) {
  FakePrinter fake;
  // The second format shows that the doubled percent sign of the prepared text is printed as a
  // single one.
  const struct {
    const char* format;
    const wchar_t* third;
  } cases[] = {{"Page ?", L"Page 3"}, {"100% of ?", L"100% of 3"}};
  for (const auto& c : cases) {
    PrintJob job;
    job.margin_top = 5.0;
    job.margin_bottom = 5.5;  // room for the bands and one line
    job.number_format.assign(c.format);
    job.number_position = 5;
    ASSERT_TRUE(print_lines(job, 3));
    auto pages = fake.pages(job.printer);
    ASSERT_EQ(pages.size(), 3u);
    auto texts = FakePrinter::texts(pages[2]);
    EXPECT_TRUE(contains(texts, c.third)) << c.format;
    fake.calls.clear();
  }
}

// Printing borrows the caller's text box and points it at the printer with the job's layout, so
// with restore_text at its default of true the canvas, font, wrapping and scroll position must all
// come back. The values here are unusual ones, so that settings left over from the job would be
// noticed.
TEST(Printing, TextObjectIsRestoredAfterPrinting) {
  FakePrinter fake;
  DibCanvas dib(10, 10);
  TextBox box;
  box.canvas_set(&dib.canvas);
  box.text_set("some text");
  box.font_set(FontSpec("Courier New", 14.0, font_style_bold));
  box.wrap_width_set(333);
  box.wrap = false;
  box.horizontal_scroll = 7;
  PrintJob job;
  ASSERT_TRUE(print_text_pages(box, job));
  EXPECT_EQ(box.canvas, &dib.canvas);
  EXPECT_EQ(box.wrap_width, 333);
  EXPECT_STREQ(box.font.face.c_str(), "Courier New");
  EXPECT_EQ(box.font.size, 14.0);
  EXPECT_EQ(box.font.style, font_style_bold);
  EXPECT_FALSE(box.wrap);
  EXPECT_EQ(box.horizontal_scroll, 7);
}

// Cancelling isn't treated as an error: the call answers false, but no box appears and no document
// is started.
TEST(Printing, CancelledDialogPrintsNothing) {
  FakePrinter fake;
  fake.cancel = true;
  PrintJob job;
  EXPECT_FALSE(print_lines(job, 3));
  EXPECT_TRUE(fake.calls.empty());
  EXPECT_TRUE(fake.boxes.empty());
}

// ---- failures ----

class PrintingWindows : public WindowTest {};

// The second StartPage fails, so page one is complete and pages three and four are never tried.
// The job is aborted once, EndDoc still follows, and print_text returns true all the same: a
// caller can't learn of a page failure from its result.
TEST_F(PrintingWindows, FailingPageStartReportsAbortsAndStillEndsTheJob) {
  FakePrinter fake;
  WindowBase owner;
  ASSERT_TRUE(owner.create_with_style(0x3F));
  fake.fail_start_page = 2;
  PrintJob job;
  job.owner = &owner;
  job.margin_top = 5.0;
  job.margin_bottom = 5.9;
  job.document_name.assign_w(L"doc");
  ASSERT_TRUE(print_lines(job, 4));
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"StartDocW:doc", "StartPage", "EndPage", "StartPage", "AbortDoc",
                                                  "EndDoc"}));
  ASSERT_EQ(fake.boxes.size(), 1u);
  String expected;
  expected.assign_w(L"Error starting printer page.\r\n\r\n");
  expected.append(system_error_text_w(ERROR_NOT_ENOUGH_MEMORY));
  // Guards the test itself: for an error without system text no box is shown at all, and the check
  // on the box would mean nothing.
  EXPECT_FALSE(system_error_text_w(ERROR_NOT_ENOUGH_MEMORY).is_empty());
  EXPECT_EQ(fake.boxes[0].text, std::wstring(expected.c_str_w()));
  EXPECT_EQ(fake.boxes[0].caption, L"Printer Error");
  EXPECT_EQ(fake.boxes[0].style, 0x800000u);
  EXPECT_EQ(fake.boxes[0].owner, &owner);
  EXPECT_EQ(fake.boxes[0].kind, box_kind_ok);
  owner.close(0);
}

TEST_F(PrintingWindows, OwnerClosedShowsTheBoxWithoutOwner) {
  FakePrinter fake;
  auto* owner = new WindowBase;
  ASSERT_TRUE(owner->create_with_style(0x3F));
  PrinterCanvas printer;
  ASSERT_TRUE(printer.printer_attach(owner, 0, nullptr, nullptr));
  owner->close(0);
  // From here the printer holds a pointer to a deleted window. The error path has to find that out
  // without touching the object, then clear its owner and show the box without one.
  delete owner;
  fake.fail_end_page = 1;
  fake.fail_error = ERROR_OUTOFMEMORY;
  ASSERT_TRUE(printer.print_doc_start("job", true));
  ASSERT_TRUE(printer.print_page_start(true, true));
  EXPECT_FALSE(printer.print_page_end(true, true));
  ASSERT_EQ(fake.boxes.size(), 1u);
  EXPECT_EQ(fake.boxes[0].owner, nullptr);
  // rfind with position 0 can match at the start alone, so this tests the beginning of the text
  // and leaves the system's wording open.
  EXPECT_EQ(fake.boxes[0].text.rfind(L"Error ending printer page.\r\n\r\n", 0), 0u);
  EXPECT_EQ(printer.owner, nullptr);
  EXPECT_EQ(fake.count("AbortDoc"), 1);
}

TEST_F(PrintingWindows, OwnerWhoseWindowWasClosedButLivesOnShowsTheBoxWithoutOwner) {
  FakePrinter fake;
  WindowBase owner;
  ASSERT_TRUE(owner.create_with_style(0x3F));
  // Kept so that IsWindow can still be asked about the handle after the close.
  HWND closed = owner.hwnd;
  PrinterCanvas printer;
  ASSERT_TRUE(printer.printer_attach(&owner, 0, nullptr, nullptr));
  owner.close(0);
  // These two checks set up the case: the object is still alive but its window is gone. Testing
  // the object alone would pass a dead window to the box as its owner.
  ASSERT_TRUE(WindowBase::is_alive(&owner));
  ASSERT_FALSE(IsWindow(closed));
  fake.fail_end_page = 1;
  fake.fail_error = ERROR_OUTOFMEMORY;
  ASSERT_TRUE(printer.print_doc_start("job", true));
  ASSERT_TRUE(printer.print_page_start(true, true));
  EXPECT_FALSE(printer.print_page_end(true, true));
  ASSERT_EQ(fake.boxes.size(), 1u);
  EXPECT_EQ(fake.boxes[0].owner, nullptr);
  EXPECT_EQ(printer.owner, nullptr);
}

// The missing text suppresses just the box; the abort and the end of the document still happen as
// for other page failures.
TEST(Printing, FailureWithoutSystemTextShowsNoBox) {
  FakePrinter fake;
  fake.fail_start_page = 1;
  fake.fail_error = 0x2000ABCD;  // no system text for it
  ASSERT_TRUE(system_error_text_w(fake.fail_error).is_empty());
  PrintJob job;
  ASSERT_TRUE(print_lines(job, 2));
  EXPECT_TRUE(fake.boxes.empty());
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"StartDocW:", "StartPage", "AbortDoc", "EndDoc"}));
}

TEST(Printing, FailuresOfEachOperationShowTheirText) {
  const struct {
    int FakePrinter::*fail;
    const wchar_t* text;
  } cases[] = {
      {&FakePrinter::fail_start_doc, L"Error starting printer job.\r\n\r\n"},
      {&FakePrinter::fail_end_page, L"Error ending printer page.\r\n\r\n"},
      {&FakePrinter::fail_end_doc, L"Error ending printer job.\r\n\r\n"},
  };
  for (const auto& c : cases) {
    FakePrinter fake;
    // The member pointer picks which operation fails, and 1 makes its first call the failing one.
    fake.*c.fail = 1;
    PrintJob job;
    print_lines(job, 2);
    ASSERT_EQ(fake.boxes.size(), 1u) << std::string(c.text, c.text + wcslen(c.text));
    EXPECT_EQ(fake.boxes[0].text.rfind(c.text, 0), 0u);
    // EndDoc belongs to a started document, so it is absent when StartDoc failed. After a failed
    // page end it is still called, and in the last case it is itself the call that fails.
    EXPECT_EQ(fake.count("EndDoc"), c.fail == &FakePrinter::fail_start_doc ? 0 : 1);
  }
}

TEST(Printing, CanvasWithoutDcAnswersFalseAndShowsNothing) {
  FakePrinter fake;
  PrinterCanvas printer;
  // Leaves an error behind that does have a system text. If a canvas without a DC went on to
  // report the last error, a box would appear here.
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_FALSE(printer.print_doc_start_w(L"x", true));
  EXPECT_FALSE(printer.print_doc_start("x", true));
  EXPECT_FALSE(printer.print_page_start(true, true));
  EXPECT_FALSE(printer.print_page_end(true, true));
  EXPECT_FALSE(printer.print_doc_end(true));
  EXPECT_FALSE(printer.print_abort());
  EXPECT_TRUE(fake.calls.empty());
  EXPECT_TRUE(fake.boxes.empty());
}

// ---- preview ----

TEST(Printing, PreviewDrawsTheSamePageOnACanvas) {
  FakePrinter fake;
  PrintJob job;
  ASSERT_TRUE(job.printer.printer_attach(nullptr, 0, nullptr, nullptr));
  // Slightly larger than the 2550 by 3300 paper, so that with the origin at (5, 7) some background
  // stays visible around it.
  DibCanvas dib(2560, 3310, 0x00ABCDEF);
  job.preview = &dib.canvas;
  job.debug_frames = true;
  job.preview_origin = Point(5, 7);
  ASSERT_TRUE(print_text(String("WWWWWWWWWW WWWWWWWWWW"), job));
  EXPECT_TRUE(fake.calls.empty());  // a preview starts no job
  EXPECT_EQ(job.preview_page_size, Size(2550, 3300));
  EXPECT_EQ(dib.pixel(2, 2), 0xABCDEFu);         // outside the paper
  EXPECT_EQ(dib.pixel(5 + 20, 7 + 20), 0xFFFFFFu);  // the paper is white
  // The printable area framed in red, one pixel wide.
  EXPECT_EQ(dib.pixel(5 + 50, 7 + 1000), 0x0000FFu);
  EXPECT_EQ(dib.pixel(5 + 51, 7 + 1000), 0xFFFFFFu);
  EXPECT_EQ(dib.pixel(5 + 2499, 7 + 1000), 0x0000FFu);
  // The page rectangle framed in blue, two pixels wide.
  int blue = 0;
  // A two-pixel line around x = 75 may fall on either side of it, so the blue pixels are counted
  // over five columns and no exact position is required.
  for (int x = 73; x <= 77; ++x) blue += dib.pixel(5 + x, 7 + 1000) == 0xFF0000u;
  EXPECT_EQ(blue, 2);
  // Black text inside the page rectangle's first line.
  int black = 0;
  for (int y = 150; y < 190; ++y)
    for (int x = 75; x < 600; ++x) black += dib.pixel(5 + x, 7 + y) == 0;
  EXPECT_GT(black, 0);
  // The mapping and origin are given back.
  EXPECT_FALSE(dib.canvas.scaling_active);
  POINT origin{};
  GetWindowOrgEx(dib.dc, &origin);
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(origin.y, 0);
}

// A preview needs the printer's page size but doesn't ask for a printer: without one attached it
// fails before any dialog request and leaves the canvas as it was.
TEST(Printing, PreviewWithoutPrinterDrawsNothing) {
  FakePrinter fake;
  PrintJob job;
  DibCanvas dib(20, 20, 0x00ABCDEF);
  job.preview = &dib.canvas;
  EXPECT_FALSE(print_text(String("x"), job));
  EXPECT_EQ(dib.pixel(10, 10), 0xABCDEFu);
  EXPECT_TRUE(fake.requests.empty());
}

// ---- pictures and window printing ----

namespace {

// Flags of 99 stand for a capture that fails. Otherwise the picture is 40 by 20, twice as wide as
// high, so that on an upright page the width limits its size.
bool capture_wide_picture(WindowBase*, Picture& picture, int flags) {
  if (flags == 99) return false;
  DIB_Image image;
  if (!image.create(40, 20, 24)) return false;
  picture.image_set(image);
  return true;
}

struct DialogCall {
  int calls = 0;
  std::string title, name;
  int kind = 0;
};
// The dialog hook is a plain function without a context argument, so it finds its record here. The
// pointer must be set before the hook can run, and the record must outlive it.
DialogCall* dialog_call = nullptr;

bool dialog_records(WindowBase*, PicturePrintJob& job, const char* title, int kind, const char* name) {
  ++dialog_call->calls;
  dialog_call->title = title;
  dialog_call->kind = kind;
  dialog_call->name = name;
  return print_picture_page(job);
}

// The destination rectangles of the bitmap records of a page.
std::vector<RECT> bitmap_destinations(const std::vector<EmfRecord>& page) {
  std::vector<RECT> out;
  for (const EmfRecord& r : page) {
    // The parameters start after the record's type and size: four values of bounds, then the
    // destination x and y at 4 and 5, with its width and height at 16 and 17. Position plus size
    // gives edges that lie one past the last pixel.
    if (r.type == EMR_STRETCHDIBITS)
      out.push_back(RECT{static_cast<LONG>(r.params[4]), static_cast<LONG>(r.params[5]),
                         static_cast<LONG>(r.params[4] + r.params[16]), static_cast<LONG>(r.params[5] + r.params[17])});
  }
  return out;
}

}  // namespace

TEST(Printing, PictureIsFittedAndCentred) {
  const Rect page(75, 150, 2475, 3150);  // 2401 x 3001
  // The width limits the first picture: 2401 * 20 / 40 = 1200 rows, with 1801 spare, half of which
  // is 900, so the top is 150 + 900 = 1050. The height limits the second: 3001 * 10 / 30 = 1000
  // columns, with 1401 spare, so the left edge is 75 + 700 = 775.
  EXPECT_EQ(print_picture_fit(page, 40, 20), Rect(75, 1050, 2475, 2249));
  EXPECT_EQ(print_picture_fit(page, 10, 30), Rect(775, 150, 1774, 3150));
}

TEST(Printing, PicturePageWithoutPictureDoesNothing) {
  FakePrinter fake;
  PicturePrintJob job;
  EXPECT_FALSE(print_picture_page(job));
  EXPECT_TRUE(fake.requests.empty());
}

TEST_F(PrintingWindows, PrintWindowPrintsTheCapturedPictureOnOnePage) {
  FakePrinter fake;
  WindowBase window;
  ASSERT_TRUE(window.create_with_style(0x3F));
  PrintWindowHooks hooks;
  hooks.capture = capture_wide_picture;
  // The previous hooks are kept and put back at the end, since the table is shared by the whole
  // process and later tests would otherwise run this capture.
  PrintWindowHooks before = print_window_hooks_set(&hooks);
  EXPECT_TRUE(window.print_window(print_kind_print, "shot", 0));
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"StartDocW:shot", "StartPage", "EndPage", "EndDoc"}));
  ASSERT_EQ(fake.requests.size(), 1u);
  EXPECT_EQ(fake.requests[0].hwndOwner, window.hwnd);

  // Through the dialog, with the product's name when none is given.
  DialogCall seen;
  dialog_call = &seen;
  hooks.picture_print_dialog = dialog_records;
  print_window_hooks_set(&hooks);
  fake.calls.clear();
  EXPECT_TRUE(window.print_window(print_kind_preview, nullptr, 0));
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.title, "Print Window");
  EXPECT_EQ(seen.kind, print_kind_preview);
  EXPECT_EQ(seen.name, vendor_product_name_text());

  // A failed capture shows nothing.
  EXPECT_FALSE(window.print_window(print_kind_print, "x", 99));
  EXPECT_EQ(seen.calls, 1);
  // The hooks go back first; clearing the pointer before that would leave a dialog hook in place
  // that writes through null.
  print_window_hooks_set(&before);
  dialog_call = nullptr;
  window.close(0);
}

TEST(Printing, PicturePageDrawsTheFittedPicture) {
  FakePrinter fake;
  PicturePrintJob job;
  ASSERT_TRUE(capture_wide_picture(nullptr, job.picture, 0));
  job.document_name.assign("picture");
  ASSERT_TRUE(print_picture_page(job));
  auto pages = fake.pages(job.printer);
  ASSERT_EQ(pages.size(), 1u);
  auto rects = bitmap_destinations(pages[0]);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].left, 75);
  EXPECT_EQ(rects[0].top, 1050);
  // The same fit as 75 to 2475 and 1050 to 2249 inclusive, seen as position plus size: 75 + 2401 =
  // 2476 and 1050 + 1200 = 2250.
  EXPECT_EQ(rects[0].right, 2476);  // exclusive
  EXPECT_EQ(rects[0].bottom, 2250);
}

TEST(Printing, PicturePreviewDrawsThePageAtTheScale) {
  FakePrinter fake;
  PicturePrintJob job;
  ASSERT_TRUE(capture_wide_picture(nullptr, job.picture, 0));  // black pixels
  DibCanvas dib(300, 360, 0x00ABCDEF);
  job.preview = &dib.canvas;
  EXPECT_FALSE(print_picture_page(job));  // no printer yet: nothing drawn
  EXPECT_EQ(dib.pixel(150, 150), 0xABCDEFu);
  ASSERT_TRUE(job.printer.printer_attach(nullptr, 0, nullptr, nullptr));
  // At a scale of 0.1 the 2550 by 3300 paper becomes 255 by 330. Pixel (120, 160) then stands for
  // (1200, 1600) on the page, inside the picture, and (120, 50) for (1200, 500), above it.
  job.preview_scale = 0.1;
  ASSERT_TRUE(print_picture_page(job));
  EXPECT_EQ(job.preview_page_size, Size(255, 330));
  EXPECT_EQ(dib.pixel(120, 160), 0u);           // the picture, fitted into (75,1050)-(2475,2249)
  EXPECT_EQ(dib.pixel(120, 50), 0xFFFFFFu);     // the white paper
  EXPECT_EQ(dib.pixel(280, 340), 0xABCDEFu);    // beside the paper
  EXPECT_TRUE(fake.calls.empty());
}
