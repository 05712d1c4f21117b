// Tree page printing on the test printer (300 dpi letter, printable area
// (50,50)-(2499,3249)) and into a preview canvas, with the font seam's
// text height of 16.
#include <string>
#include <vector>

#include "qx/controls/button.h"
#include "qx/window/buffer_canvas.h"
#include "qx/window/print_job.h"
#include "tests/window/fake_printer.h"
#include "tree_fixture.h"

namespace {

class TreePrintTest : public TreeTest {
 protected:
  // n main branches "m0".. in a shown tree.
  static std::vector<TreeControlBranch*> fill(TreeControl& t, int n) {
    std::vector<TreeControlBranch*> out;
    for (int i = 0; i < n; ++i) out.push_back(t.branch_add(("m" + std::to_string(i)).c_str(), nullptr, 0, nullptr));
    return out;
  }
  static void job_setup(PrintJob& job) {
    job.margin_left = 0.25;
    job.margin_top = 0.5;
    job.margin_right = 0.25;
    job.margin_bottom = 0.5;
    job.document_name.assign_w(L"tree");
    ASSERT_TRUE(job.printer.printer_attach(nullptr, printer_use_default, nullptr, nullptr));
  }
  // The branch names printed on a page.
  static std::vector<std::wstring> names(const std::vector<EmfRecord>& page) { return FakePrinter::texts(page); }
};

// A window that records the print font it is told of.
class PrintWindow : public FormWindow {
 public:
  int fonts_applied = 0;
  double size_seen = 0;
  void print_font_applied(Control* control) override {
    ++fonts_applied;
    size_seen = control->font.size;
  }
};

TEST_F(TreePrintTest, PageAreaAndOnePageForATreeThatFits) {
  FakePrinter fake;
  PrintWindow w;
  open(w);
  TreeControl t;
  host_tree(w, t, Rect(0, 0, 200, 200));
  fill(t, 3);
  PrintJob job;
  job_setup(job);
  job.last_page = 7;
  job.font_size = 12;
  EXPECT_EQ(job.page_rect(), Rect(75, 150, 2475, 3150));
  ASSERT_TRUE(t.print_pages(job));
  EXPECT_EQ(job.page_count, 1);
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"StartDocW:tree", "StartPage", "EndPage", "EndDoc"}));
  auto pages = fake.pages(job.printer);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(names(pages[0]), (std::vector<std::wstring>{L"m0", L"m1", L"m2"}));
  EXPECT_EQ(w.fonts_applied, 1);
  EXPECT_EQ(w.size_seen, 12);
  t.detach_window();
}

TEST_F(TreePrintTest, ManyBranchesMakePagesAndTheRangeIsKept) {
  FakePrinter fake;
  FormWindow w;
  open(w);
  TreeControl t;
  host_tree(w, t, Rect(0, 0, 200, 200));
  fill(t, 400);
  PrintJob job;
  job_setup(job);
  ASSERT_TRUE(t.print_pages(job));
  ASSERT_GT(job.page_count, 1);
  int pages_total = job.page_count;
  auto all = fake.pages(job.printer);
  ASSERT_EQ(static_cast<int>(all.size()), pages_total);
  // Every branch is printed once, in order, across the pages.
  std::vector<std::wstring> printed;
  for (auto& p : all)
    for (auto& n : names(p)) printed.push_back(n);
  ASSERT_EQ(printed.size(), 400u);
  EXPECT_EQ(printed.front(), L"m0");
  EXPECT_EQ(printed.back(), L"m399");

  // A first page past the end: the document starts and ends, nothing else.
  FakePrinter second;
  PrintJob late;
  job_setup(late);
  late.first_page = pages_total + 1;
  ASSERT_TRUE(t.print_pages(late));
  EXPECT_EQ(second.calls, (std::vector<std::string>{"StartDocW:tree", "EndDoc"}));
  EXPECT_EQ(late.page_count, pages_total);
  second.pages(late.printer);

  // Only the second page.
  FakePrinter third;
  PrintJob one;
  job_setup(one);
  one.first_page = one.last_page = 2;
  ASSERT_TRUE(t.print_pages(one));
  auto only = third.pages(one.printer);
  ASSERT_EQ(only.size(), 1u);
  EXPECT_EQ(names(only[0]).front(), names(all[1]).front());
  t.detach_window();
}

TEST_F(TreePrintTest, ABranchTallerThanThePagePrintsAloneClipped) {
  FakePrinter fake;
  FormWindow w;
  open(w);
  TreeControl t;
  host_tree(w, t, Rect(0, 0, 200, 200));
  TreeControlBranch* tall = fill(t, 3)[1];
  ASSERT_NE(tall, nullptr);
  tall->space_above = 400;  // far more than a page
  PrintJob job;
  job_setup(job);
  ASSERT_TRUE(t.print_pages(job));
  auto pages = fake.pages(job.printer);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(names(pages[0]), (std::vector<std::wstring>{L"m0"}));
  EXPECT_EQ(names(pages[2]), (std::vector<std::wstring>{L"m2"}));
  t.detach_window();
}

TEST_F(TreePrintTest, AFailedPageStartAbortsAndTheTreeIsRestored) {
  FakePrinter fake;
  fake.fail_start_page = 1;
  FormWindow w;
  open(w);
  TreeControl t;
  host_tree(w, t, Rect(0, 0, 200, 200));
  TreeControlBranch* m1 = fill(t, 3)[1];
  t.current = m1;
  int element_before = t.text_element;
  FontSpec font_before = t.font;
  PrintJob job;
  job_setup(job);
  job.font_size = 30;
  t.print_pages(job);
  EXPECT_EQ(fake.count("AbortDoc"), 1);
  EXPECT_EQ(fake.count("EndDoc"), 0);
  EXPECT_EQ(t.current, m1);
  EXPECT_EQ(t.text_element, element_before);
  EXPECT_TRUE(t.font == font_before);
  EXPECT_EQ(t.printing, 0);
  EXPECT_EQ(t.print_canvas, nullptr);
  ASSERT_TRUE(t.layout_branches());
  EXPECT_EQ(t.text_height, 16);
  fake.boxes.clear();
  t.detach_window();
}

TEST_F(TreePrintTest, PreviewDrawsThePagesAtItsZoomWithFrames) {
  FakePrinter fake;
  FormWindow w;
  open(w);
  TreeControl t;
  host_tree(w, t, Rect(0, 0, 200, 200));
  fill(t, 2);
  PrintJob job;
  job_setup(job);
  BitmapCanvas preview;
  ASSERT_NE(preview.dib_select(Size(300, 400), 24, nullptr), nullptr);
  preview.rect_fill(Rect(0, 0, 299, 399), 0x00FF00);
  job.preview = &preview;
  job.preview_scale = 0.1;
  job.debug_frames = true;
  ASSERT_TRUE(t.print_pages(job));
  EXPECT_TRUE(fake.calls.empty());
  EXPECT_EQ(job.page_count, 1);
  // The paper is white at a tenth of its size; the page rectangle is
  // framed red and the printable bounds blue.
  EXPECT_EQ(GetPixel(preview.hdc, 150, 300), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(preview.hdc, 280, 380), RGB(0, 255, 0));
  int red = 0, blue = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 300; ++x) {
      COLORREF c = GetPixel(preview.hdc, x, y);
      red += c == RGB(255, 0, 0);
      blue += c == RGB(0, 0, 255);
    }
  EXPECT_GT(red, 0);
  EXPECT_GT(blue, 0);
  // The branches were drawn there.
  EXPECT_EQ(t.printing, 0);
  fake.pages(job.printer);
  t.detach_window();
}

}  // namespace
