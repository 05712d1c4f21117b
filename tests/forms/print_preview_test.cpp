// The print preview driven by its commands from the start of its run: the
// toolbar's items, page and zoom limits (and when nothing is redrawn), the
// page box's text before and after the count is known, typed page and zoom
// texts, the black areas read back from the window's DC, the settings, the
// page-range dialog's checks, and a three-page text printed page by page
// on the fake printer.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "form_fixture.h"
#include "qx/forms/print_preview.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/system/ini_profile.h"
#include "qx/window/print_job.h"
#include "qx/window/text_box.h"
#include "tests/window/fake_printer.h"

namespace {

// The pointer may be null, which std::string must not be given, so an empty literal replaces it;
// such a text must then have length 0. Passing the length keeps embedded zero characters.
std::string preview_plain(const String& s) { return std::string(s.c_str() ? s.c_str() : "", s.length); }

std::function<void(PrintPreviewWindow&)> stub_script;
void stub_script_run(PrintPreviewWindow& w) {
  if (stub_script) stub_script(w);
}
// Runs nested inside stub_script: the page-range command issued there opens the dialog, whose
// start calls this one.
std::function<void(PrintPageRangeDialog&)> range_script;
void range_script_run(PrintPageRangeDialog& d) {
  if (range_script) range_script(d);
}

// A job of a known page count and size, drawn as a white page.
class StubPreview : public PrintPreviewWindow {
 public:
  // When false, page_render returns before it sets a size or a count, as if there were nothing to
  // draw.
  bool has_job = true;
  int count = 3;
  // The page at scale 1; page_render multiplies it by the current scale.
  Size size{400, 500};
  int renders = 0;
  bool released = false;
  std::vector<std::pair<int, int>> printed;
  // Records the asked range, both ends included, instead of printing, so tests can compare it.
  void print_pages(int first, int last) override { printed.emplace_back(first, last); }
  // Reports the scaled page size and the page count along with drawing, so the window learns the
  // count only once a page has been rendered. At scale 2.0 the 400 by 500 page becomes 800 by
  // 1000. The fill rectangle includes its right and bottom edges, hence the -1.
  bool page_render(Canvas& canvas, const Point& offset, Size& page_size, int& page_count_out) override {
    ++renders;
    if (!has_job) return false;
    page_size = Size(static_cast<int>(size.cx * scale), static_cast<int>(size.cy * scale));
    canvas.rect_fill(Rect(offset.x, offset.y, offset.x + page_size.cx - 1, offset.y + page_size.cy - 1), 0xFFFFFF);
    page_count_out = count;
    return true;
  }
  void job_release() override { released = true; }
};

// Reads what the window really shows. Black and white read the same in either byte order, so they
// compare directly with plain constants. A point outside the clipping region gives CLR_INVALID,
// which equals neither.
uint32_t pixel_at(WindowBase& w, int x, int y) {
  HDC dc = GetDC(w.hwnd);
  COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(w.hwnd, dc);
  return c;
}

// UpdateWindow paints before it returns, but only if something is invalid, so the whole client
// area is invalidated first. After this call the page count and the boxes' texts can be checked.
void repaint(WindowBase& w) {
  InvalidateRect(w.hwnd, nullptr, FALSE);
  UpdateWindow(w.hwnd);
}

// Installs both start scripts for every test and clears them again, so no lambda outlives the
// locals it captures.
class PrintPreviewTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    PrintPreviewWindow::start_script = stub_script_run;
    PrintPageRangeDialog::start_script = range_script_run;
    stub_script = nullptr;
    range_script = nullptr;
    // A null key deletes the whole section, so a zoom saved by an earlier test cannot change the
    // starting scale of this one.
    WritePrivateProfileStringA(preview_section, nullptr, nullptr, globals_ini_path().c_str());
  }
  void TearDown() override {
    PrintPreviewWindow::start_script = nullptr;
    PrintPageRangeDialog::start_script = nullptr;
    stub_script = nullptr;
    range_script = nullptr;
    FormTest::TearDown();
  }
  // Runs the stub with the checks, then ends it with Exit (unless the
  // checks ended it).
  static bool run(StubPreview& p, const std::function<void(StubPreview&)>& checks) {
    // The script ignores its argument and uses p, which is the same window with its stub type. The
    // handle is tested because a check may already have closed the window, as a print-all command
    // does; otherwise Exit is posted so that open can return.
    stub_script = [&](PrintPreviewWindow&) {
      checks(p);
      if (p.hwnd) p.command_post(preview_command_exit);
    };
    return p.open(nullptr);
  }
};

}  // namespace

// The second row turns both switches on and expects the shorter list, without the page items. That
// is why the next-page item is looked up under a condition while the zoom-in item must be there in
// both rows.
TEST_F(PrintPreviewTest, ToolbarItemsFollowTheSwitches) {
  struct Case {
    bool no_navigation, no_page_buttons;
    std::vector<int> commands;  // 0: a label or a box
  } cases[] = {
      {false, false, {11021, 11467, 11520, 11022, 0, 11368, 11179, 0, 11180, 11369, 0, 11014, 0, 11013}},
      {true, true, {11021, 11022, 0, 11014, 0, 11013}},
  };
  for (const Case& c : cases) {
    StubPreview p;
    p.no_navigation = c.no_navigation;
    p.no_page_buttons = c.no_page_buttons;
    run(p, [&](StubPreview& s) {
      std::vector<int> commands;
      for (int i = 0; ToolItem* item = s.toolbar.item_get(i); ++i) commands.push_back(item->command);
      EXPECT_EQ(commands, c.commands);
      if (ToolItem* next = s.toolbar.item_by_command(preview_command_next)) {
        EXPECT_EQ(next->repeat_interval, 180);
        EXPECT_EQ(preview_plain(next->description), "Go to the next page.");
      }
      EXPECT_EQ(s.toolbar.item_by_command(preview_command_zoom_in)->repeat_interval, 180);
      EXPECT_EQ(preview_plain(s.caption), "Print Preview");
      // Without navigation the page box is null, so code that uses it has to allow for that.
      EXPECT_EQ(s.page_box == nullptr, c.no_navigation);
    });
  }
}

TEST_F(PrintPreviewTest, PageAndZoomLimits) {
  StubPreview p;
  bool printed_all = run(p, [](StubPreview& s) {
    // Before the first paint the count is unknown: only the number shows.
    s.page_count = INT_MAX;
    s.page = 1;
    s.page_box->text_set("1");
    EXPECT_FALSE(s.page_step(-1));  // Previous on page 1 does nothing
    // This paint calls page_render, which reports 3 pages; the count replaces INT_MAX and the box
    // text grows from "1" to "1/3".
    repaint(s);
    EXPECT_EQ(s.page_count, 3);
    EXPECT_EQ(preview_plain(s.page_box->text()), "1/3");
    s.on_command(preview_command_next, 0);
    EXPECT_EQ(s.page, 2);
    EXPECT_EQ(preview_plain(s.page_box->text()), "2/3");
    s.on_command(preview_command_last, 0);
    EXPECT_EQ(s.page, 3);
    // Page 99 lies past the end. The check accepts a refusal, or a reported change that leaves the
    // page at 3.
    EXPECT_FALSE(s.page_set(99) && s.page != 3);
    s.on_command(preview_command_first, 0);
    EXPECT_EQ(s.page, 1);
    // Zoom: 9.95 + 0.1 stops at 10; once more changes and redraws nothing.
    s.scale = 9.95;
    EXPECT_TRUE(s.scale_step(0.1));
    EXPECT_DOUBLE_EQ(s.scale, 10.0);
    EXPECT_EQ(preview_plain(s.zoom_box->text()), "10");
    // Flushes the paint owed for the change to 10, so the count taken next is a steady starting
    // point.
    UpdateWindow(s.hwnd);
    const int paints = s.paint_count;
    EXPECT_FALSE(s.scale_step(0.1));
    // Paints only if the refused step invalidated something, so an unchanged count proves that it
    // did not.
    UpdateWindow(s.hwnd);
    EXPECT_EQ(s.paint_count, paints);
    // A value under the lower limit is raised to 0.1 and still counts as a change.
    EXPECT_TRUE(s.scale_set(0.01));
    EXPECT_DOUBLE_EQ(s.scale, 0.1);
    // Twelve steps of 0.1 from 0.1 give 1.3. The text is compared, not the scale, because repeated
    // additions of 0.1 need not land on exactly that double.
    for (int i = 0; i < 12; ++i) s.on_command(preview_command_zoom_in, 0);
    EXPECT_EQ(preview_plain(s.zoom_box->text()), "1.3");
    // Typed texts apply; what is no number changes nothing.
    s.zoom_box->text_set("2.5");
    // The hook is called by hand with the box that changed, and that box decides whether the text
    // is taken as a zoom or a page.
    s.change_hook(s.zoom_box, 0);
    EXPECT_DOUBLE_EQ(s.scale, 2.5);
    s.zoom_box->text_set("big");
    s.change_hook(s.zoom_box, 0);
    EXPECT_DOUBLE_EQ(s.scale, 2.5);
    s.page_box->text_set("3");
    // A bare "3" is accepted, although the box itself shows the page as "3/3".
    s.change_hook(s.page_box, 0);
    EXPECT_EQ(s.page, 3);
    s.page_box->text_set("two");
    s.change_hook(s.page_box, 0);
    EXPECT_EQ(s.page, 3);
    // Print Page prints the current page.
    s.on_command(preview_command_print_page, 0);
    EXPECT_EQ(s.printed, (std::vector<std::pair<int, int>>{{3, 3}}));
  });
  EXPECT_FALSE(printed_all);
  EXPECT_TRUE(p.released);
  // The zoom is kept.
  EXPECT_EQ(preview_plain(ini_read_string(preview_section, "Scale", "", globals_ini_path())), "2.5");
}

// INT_MAX marks an unknown count, which gives no real last page to go to. The command has to
// obtain the count of 4 first; otherwise page and text could not come out as 4 and "4/4".
TEST_F(PrintPreviewTest, LastPageWithAnUnknownCountSettlesTheCountFirst) {
  StubPreview p;
  p.count = 4;
  run(p, [](StubPreview& s) {
    s.page_count = INT_MAX;
    s.on_command(preview_command_last, 0);
    EXPECT_EQ(s.page, 4);
    EXPECT_EQ(preview_plain(s.page_box->text()), "4/4");
  });
}

// The true result sets print-all apart from Exit, which returns false; the job is released either
// way.
TEST_F(PrintPreviewTest, PrintAllEndsWithTrue) {
  StubPreview p;
  EXPECT_TRUE(run(p, [](StubPreview& s) { s.on_command(preview_command_print_all, 0); }));
  EXPECT_TRUE(p.released);
}

TEST_F(PrintPreviewTest, BlackAreasWithoutAJobAndInTheCorner) {
  for (bool has_job : {false, true}) {
    SCOPED_TRACE(has_job ? "job" : "no job");
    StubPreview p;
    p.has_job = has_job;
    run(p, [&](StubPreview& s) {
      // The fixed size leaves room beside the paper: at scale 1 the page is 400 wide, so the probe
      // 450 to the right of its left edge misses it but stays in the window.
      SetWindowPos(s.hwnd, nullptr, 0, 0, 600, 500, SWP_NOZORDER | SWP_NOACTIVATE);
      repaint(s);
      const Rect& page = s.page_rect;
      const Rect& corner = s.corner_rect;
      ASSERT_GT(page.width(), 50);
      EXPECT_EQ(pixel_at(s, corner.left + 1, corner.top + 1), 0u);
      // Inside the paper (white with a job) and beside it (the backdrop).
      const uint32_t inside = pixel_at(s, page.left + 10, page.top + 10);
      const uint32_t beside = pixel_at(s, page.left + 450, page.top + 10);
      EXPECT_EQ(inside, has_job ? 0xFFFFFFu : 0u);
      // With a job the backdrop beside the paper must not be black; without one the whole page
      // area is.
      EXPECT_EQ(beside == 0u, !has_job);
      if (has_job) {
        // The scroll bars' ranges follow the page size.
        EXPECT_EQ(s.horizontal_bar.maximum, 400);
        EXPECT_EQ(s.vertical_bar.maximum, 500);
        EXPECT_EQ(s.vertical_bar.line_step, 10);
        EXPECT_EQ(s.vertical_bar.page_step, 55);
      }
    });
  }
}

TEST_F(PrintPreviewTest, ThePageRangeDialogChecksItsNumbers) {
  FakePrinter fake;  // records the error boxes
  // Each refused row breaks one rule for a three-page job: 0 is below the first page, 4 is above
  // the count, and 3 to 2 has valid ends in the wrong order. The row 2 to 3 passes.
  struct Case {
    const char* first;
    const char* last;
    const wchar_t* error;
    bool printed;
  } cases[] = {
      {"0", "3", L"The beginning page number is illegal.", false},
      {"1", "4", L"The ending page number is illegal.", false},
      {"3", "2", L"The beginning page number cannot be greater than the ending page number.", false},
      {"2", "3", nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first + std::string("-") + c.last);
    fake.boxes.clear();
    StubPreview p;
    // The dialog starts with the full range, 1 to 3. OK is run directly, so its outcome shows at
    // once: a refusal leaves the handle set.
    range_script = [&](PrintPageRangeDialog& d) {
      EXPECT_EQ(preview_plain(d.first_box->text()), "1");
      EXPECT_EQ(preview_plain(d.last_box->text()), "3");
      d.first_box->text_set(c.first);
      d.last_box->text_set(c.last);
      d.on_command(command_button_ok, 0);
      // A refusal keeps it open: cancel it then.
      if (d.hwnd) d.on_command(command_button_cancel, 0);
    };
    run(p, [](StubPreview& s) { s.on_command(preview_command_page_range, 0); });
    if (c.error) {
      ASSERT_FALSE(fake.boxes.empty());
      EXPECT_EQ(fake.boxes.back().text, c.error);
    }
    EXPECT_EQ(p.printed.size(), c.printed ? 1u : 0u);
    if (c.printed) {
      EXPECT_EQ(p.printed[0], std::make_pair(2, 3));
    }
  }
}

// The large font spreads thirty lines over several pages. Moving to page 2 and printing it must
// give one document with a single page, which shows that only the current page is sent. The run
// still returns false, since it ends with Exit.
TEST_F(PrintPreviewTest, ATextOfThreePagesPrintsPageByPage) {
  FakePrinter fake;
  PrintJob job;
  ASSERT_TRUE(job.printer.printer_attach(nullptr, 0, nullptr, nullptr));
  job.font_size = 60;
  job.margin_top = job.margin_bottom = 4;
  TextBox layout;
  std::string text;
  for (int i = 1; i <= 30; ++i) text += "line" + std::to_string(i) + "\n";
  layout.text_set(String(text.c_str()));
  PrintPreviewText preview;
  stub_script = [&](PrintPreviewWindow& w) {
    // Lays out and paints the text, which settles the page count before it is checked.
    repaint(w);
    EXPECT_GE(w.page_count, 2);
    EXPECT_LT(w.page_count, INT_MAX);
    w.on_command(preview_command_next, 0);
    EXPECT_EQ(w.page, 2);
    w.on_command(preview_command_print_page, 0);
    // Printing from the preview must not leave the job pointing at the preview window.
    EXPECT_EQ(job.preview, nullptr);
    w.command_post(preview_command_exit);
  };
  EXPECT_FALSE(preview.run(nullptr, job, layout));
  std::string calls;
  for (const std::string& c : fake.calls) calls += c + ",";
  EXPECT_EQ(calls, "StartDocW:,StartPage,EndPage,EndDoc,");
  auto pages = fake.pages(job.printer);
  ASSERT_EQ(pages.size(), 1u);
  std::vector<std::wstring> texts = FakePrinter::texts(pages[0]);
  ASSERT_FALSE(texts.empty());
  EXPECT_NE(texts[0], L"line1");  // not the first page's first line
  // Nothing to print: false at once.
  TextBox empty;
  PrintPreviewText again;
  bool ran = false;
  // The flag would be set if the window started, so it proves that an empty text returns before
  // any window runs.
  stub_script = [&](PrintPreviewWindow&) { ran = true; };
  EXPECT_FALSE(again.run(nullptr, job, empty));
  EXPECT_FALSE(ran);
}

// Calls open directly, because the run helper would post Exit itself and hide the effect of the
// owner's closing.
TEST_F(PrintPreviewTest, TheOwnerClosingEndsTheRunAsExit) {
  FormWindow owner;
  open(owner);
  StubPreview p;
  // Posted, not sent, so the owner gets the close from the message loop once this script has
  // returned.
  stub_script = [&](PrintPreviewWindow&) { PostMessageW(owner.hwnd, WM_CLOSE, 0, 0); };
  EXPECT_FALSE(p.open(&owner));
  EXPECT_EQ(p.hwnd, nullptr);
  EXPECT_TRUE(p.released);
  EXPECT_TRUE(p.printed.empty());
}
