// PrintPreviewWindow: the modal preview of a print job. A toolbar (print
// all, print page, print page range, exit, page navigation, zoom), the page
// area with two scroll bars, panning with the left button, the wheel, and the
// window-menu option "Outline printable area". Zoom, outline, toolbar and
// position are kept in the globals settings file under "PrintPreview".
//
// The subclasses bind it to a kind of job: a laid-out text (PrintJob and a
// TextBox), a control's pages (PrintJob and Control::print_pages) and one
// picture (PicturePrintJob). The page-range dialog "Print Page Range" is
// PrintPageRangeDialog.
//
// The page count is INT_MAX until the job reports it by rendering; the
// current page is then clamped into it. Main thread only.
#pragma once

#include <climits>
#include <cstdint>

#include "qx/composite/toolbar.h"
#include "qx/controls/form_window.h"
#include "qx/controls/scrollbar.h"
#include "qx/forms/dialog.h"
#include "qx/forms/preview_toolbar.h"

class PicturePrintJob;
class PrintJob;
class TextBox;

// Commands of the preview (the zoom commands, the shared glyphs and the
// auto-repeat period are in preview_toolbar.h).
constexpr int preview_command_print_all = 11021;
constexpr int preview_command_exit = 11022;
constexpr int preview_command_outline = 11016;
constexpr int preview_command_previous = 11179;
constexpr int preview_command_next = 11180;
constexpr int preview_command_first = 11368;
constexpr int preview_command_last = 11369;
constexpr int preview_command_print_page = 11467;
constexpr int preview_command_page_range = 11520;
// The first and last page glyphs and the boxes' widths.
constexpr int preview_glyph_first = 64;
constexpr int preview_glyph_last = 62;
constexpr int preview_page_box_chars = 15;
constexpr int preview_zoom_box_chars = 10;
// Zoom limits and step; the window's share of the screen and its style.
constexpr double preview_scale_min = 0.1;
constexpr double preview_scale_max = 10.0;
constexpr double preview_scale_step = 0.1;
constexpr double preview_screen_fraction = 0.85;
constexpr uint32_t preview_creation_style = 63;
constexpr const char* preview_caption = "Print Preview";
constexpr const char* preview_section = "PrintPreview";
// The scroll bars' steps: the page size over these.
constexpr int preview_line_divisor = 50;
constexpr int preview_page_divisor = 9;
// The end results of the window.
constexpr int preview_result_exit = 0;
constexpr int preview_result_print_all = 1;

class PrintPreviewWindow : public FormWindow {
 public:
  PrintPreviewWindow();
  ~PrintPreviewWindow() override;

  // Prints pages first...last of the job (nothing when first > last).
  virtual void print_pages(int first, int last) = 0;
  // Renders the current page on the canvas with the page's paper corner at
  // offset; page_size receives the reported size (0 x 0: none) and count
  // the job's page count. False without a job.
  virtual bool page_render(Canvas& canvas, const Point& offset, Size& page_size, int& count) = 0;
  // Clears the job's output canvas after the run.
  virtual void job_release() = 0;

  // Opens the window over the owner and runs it until it closes; true
  // only after Print All.
  bool open(WindowBase* owner_window);
  bool page_set(int n);
  bool page_step(int delta) { return page_set(page + delta); }
  bool scale_set(double x);
  bool scale_step(double delta) { return scale_set(scale + delta); }
  // The position, "Toolbar", "Scale" and "Outline" (store direction).
  void settings_exchange(SettingsStore& store);
  // The page-range dialog, then its pages; only with a known count >= 1.
  void page_range_run();
  // The page count settled by rendering the current page off screen.
  void page_count_settle();

  // ---- window operations ----
  void on_after_create() override;
  void on_resized(const Size& client) override;
  void paint_content(Canvas& canvas) override;
  bool on_command(int id, LPARAM source) override;
  bool on_mouse_button(int button, int kind, const Point& p, int flags) override;
  void on_mouse_move(const Point& p, int flags) override;
  int on_set_cursor(const Point& screen_point) override;
  bool on_mouse_wheel(const Point& screen_point, double steps, int flags) override;
  void window_menu_extend(Menu* menu) override;
  void closing_hook() override;
  void change_hook(Control* control, int code) override;
  void scrollbar_scrolled(bool horizontal, int amount) override;
  void control_scrolled(Control* control, int amount) override;

  // ---- fields ----
  int32_t page = 1;
  int32_t page_count = INT_MAX;
  double scale = 1.0;
  Rect page_rect{0, 0, -1, -1};
  Rect corner_rect{0, 0, -1, -1};
  Point drag_point{0, 0};
  bool dragging = false;
  bool no_navigation = false;
  bool no_page_buttons = false;
  bool outline = false;
  int32_t end_result = preview_result_exit;
  // Paints since the window opened (tests read it).
  int32_t paint_count = 0;
  ScrollbarControl vertical_bar;
  ScrollbarControl horizontal_bar;
  Toolbar toolbar;
  ComboboxControl* page_box = nullptr;  // owned by the toolbar
  ComboboxControl* zoom_box = nullptr;
  // Runs once the window is up, before its loop (tests drive it here).
  static inline void (*start_script)(PrintPreviewWindow& window) = nullptr;

 private:
  void toolbar_build();
  void picture_button_add(const char* picture, int command, const char* description, const char* caption_text);
  void page_box_update();
  void zoom_box_update();
  void redraw();
  void page_size_apply(const Size& size);
  void count_apply(int count);
  bool boxes_updating = false;
};

// A laid-out text (a copy of an edit box's layout) with its job.
class PrintPreviewText : public PrintPreviewWindow {
 public:
  // False at once when there is nothing to print.
  bool run(WindowBase* owner_window, PrintJob& job, TextBox& layout);
  void print_pages(int first, int last) override;
  bool page_render(Canvas& canvas, const Point& offset, Size& page_size, int& count) override;
  void job_release() override;
  PrintJob* job = nullptr;
  TextBox* target = nullptr;
};

// A control's pages (Control::print_pages).
class PrintPreviewControl : public PrintPreviewWindow {
 public:
  bool run(WindowBase* owner_window, PrintJob& job, Control& control);
  void print_pages(int first, int last) override;
  bool page_render(Canvas& canvas, const Point& offset, Size& page_size, int& count) override;
  void job_release() override;
  PrintJob* job = nullptr;
  Control* target = nullptr;
};

// One picture on one page.
class PrintPreviewPicture : public PrintPreviewWindow {
 public:
  bool run(WindowBase* owner_window, PicturePrintJob& job);
  void print_pages(int first, int last) override;
  bool page_render(Canvas& canvas, const Point& offset, Size& page_size, int& count) override;
  void job_release() override;
  PicturePrintJob* job = nullptr;
};

// "Print Page Range": the first and last page (1...count) for printing.
class PrintPageRangeDialog : public Dialog {
 public:
  explicit PrintPageRangeDialog(int count);
  // Checks the two numbers; a refusal keeps the dialog open.
  bool on_ok() override;
  void on_modal_start() override;
  static inline void (*start_script)(PrintPageRangeDialog& dialog) = nullptr;
  int32_t page_count;
  int32_t first = 1, last = 1;
  EditboxControl* first_box = nullptr;  // owned by the form
  EditboxControl* last_box = nullptr;
};
