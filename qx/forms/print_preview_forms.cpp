// The three forms of the print preview (a laid-out text, a control's pages,
// one picture) and the "Print Page Range" dialog (print_preview.h).
#include <cstdlib>

#include "qx/controls/control.h"
#include "qx/forms/print_preview.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/window/error_box.h"
#include "qx/window/print_job.h"
#include "qx/window/stock_pictures.h"
#include "qx/window/text_box.h"

namespace {

// The job's preview fields for one page on the canvas.
template <class Job>
void preview_prepare(Job& job, Canvas& canvas, double scale, bool outline, const Point& offset) {
  // The job keeps a bare pointer to the caller's canvas, so each page_render sets it back to null
  // as soon as the run returns.
  job.preview = &canvas;
  job.preview_scale = scale;
  job.debug_frames = outline;
  job.preview_origin = offset;
  // Zeroed before each run, so a run that reports no size yields 0 x 0 and not the size of the
  // page drawn before.
  job.preview_page_size = Size(0, 0);
}

}  // namespace

// ---- a laid-out text ----

bool PrintPreviewText::run(WindowBase* owner_window, PrintJob& print_job, TextBox& layout) {
  // An empty text is refused before any member is set or a window is opened, so false here looks
  // to the caller just like a preview that was closed without Print All.
  if (layout.text_length() <= 0) return false;
  job = &print_job;
  target = &layout;
  return open(owner_window);
}

// The same job serves preview and printer. A null preview canvas is what sets this run apart from
// page_render, so it must be cleared before the pages are started.
void PrintPreviewText::print_pages(int first, int last) {
  if (!job || !target || first > last) return;
  job->preview = nullptr;
  job->first_page = first;
  job->last_page = last;
  job->restore_text = true;
  print_text_pages(*target, *job);
}

// Runs the print code for a range of one page, with the canvas as its output. An early false
// leaves page_size and count untouched; after a run both are filled in, even if drawing failed.
bool PrintPreviewText::page_render(Canvas& canvas, const Point& offset, Size& page_size, int& count) {
  if (!job || !target) return false;
  preview_prepare(*job, canvas, scale, outline, offset);
  // The range is narrowed to the current page: with page 4 the job gets 4...4. print_pages sets
  // its own range again, so this one does not leak into a real print.
  job->first_page = job->last_page = page;
  job->restore_text = true;
  const bool drawn = print_text_pages(*target, *job);
  job->preview = nullptr;
  page_size = job->preview_page_size;
  count = job->page_count;
  return drawn;
}

void PrintPreviewText::job_release() {
  if (job) job->preview = nullptr;
}

// ---- a control's pages ----

bool PrintPreviewControl::run(WindowBase* owner_window, PrintJob& print_job, Control& control) {
  // A control that is not in a window is refused, and the preview is never opened.
  if (!control.window) return false;
  job = &print_job;
  target = &control;
  return open(owner_window);
}

void PrintPreviewControl::print_pages(int first, int last) {
  // The target is a bare pointer to a control owned elsewhere, which may be destroyed while the
  // preview is open. It is therefore checked again before each use, here and in page_render.
  if (!job || !target || first > last || !control_is_alive(target)) return;
  job->preview = nullptr;
  job->first_page = first;
  job->last_page = last;
  target->print_pages(*job);
}

bool PrintPreviewControl::page_render(Canvas& canvas, const Point& offset, Size& page_size, int& count) {
  if (!job || !target || !control_is_alive(target)) return false;
  preview_prepare(*job, canvas, scale, outline, offset);
  job->first_page = job->last_page = page;
  const bool drawn = target->print_pages(*job);
  job->preview = nullptr;
  page_size = job->preview_page_size;
  count = job->page_count;
  return drawn;
}

void PrintPreviewControl::job_release() {
  if (job) job->preview = nullptr;
}

// ---- one picture ----

bool PrintPreviewPicture::run(WindowBase* owner_window, PicturePrintJob& print_job) {
  if (print_job.picture.is_empty()) return false;
  job = &print_job;
  return open(owner_window);
}

void PrintPreviewPicture::print_pages(int first, int last) {
  // The picture is page 1 and the only page, so a range prints it once if it contains 1: 1...1 and
  // 0...3 do, 2...5 and an inverted range do not.
  if (!job || first > last || first > 1 || last < 1) return;
  job->preview = nullptr;
  print_picture_page(*job);
}

bool PrintPreviewPicture::page_render(Canvas& canvas, const Point& offset, Size& page_size, int& count) {
  if (!job) return false;
  preview_prepare(*job, canvas, scale, outline, offset);
  const bool drawn = print_picture_page(*job);
  job->preview = nullptr;
  page_size = job->preview_page_size;
  // The count is fixed and not read from the job, as a picture fills exactly one page.
  count = 1;
  return drawn;
}

void PrintPreviewPicture::job_release() {
  if (job) job->preview = nullptr;
}

// ---- the page-range dialog ----

namespace {

constexpr int page_range_max_chars = 5;

// Puts a label and its box on one row: the label starts the row, the box follows with no new-row
// flag. The step range 1...count does not replace the check in on_ok, which tests the typed number
// again.
EditboxControl* page_field_add(DynamicInterface& form, const char* label, int value, int count) {
  form.add_text(form_new_row, label);
  EditboxControl* box = form.add_edit(0);
  box->input_type_set(editbox_input_digits);
  box->max_length_set(page_range_max_chars);
  box->number_step = 1;
  box->incdec_set(1, count);
  box->text_set(String::from_int(value).c_str());
  return box;
}

// The box's whole number; false for anything else.
bool page_number(EditboxControl* box, int& value) {
  String text = box->text();
  const char* s = text.c_str();
  // An empty box must be caught here, because strtol would turn it into 0 with the end pointer on
  // the terminator, which passes the test below.
  if (!s || !*s) return false;
  char* end = nullptr;
  long v = std::strtol(s, &end, 10);
  // The number must reach the end of the text: "12" gives 12, while "12a" stops at the "a" and is
  // refused.
  if (!end || *end) return false;
  value = static_cast<int>(v);
  return true;
}

}  // namespace

PrintPageRangeDialog::PrintPageRangeDialog(int count) : page_count(count) {
  size_chars_set(85, 19);
  icon_set(stock_picture_named("Print"));
  caption_set("Print Page Range");
  add_message_text("Enter the beginning and ending page numbers that you want to print.");
  first_box = page_field_add(form, "First page:", 1, count);
  // The boxes start as 1 and count, so pressing OK at once selects the whole job.
  last_box = page_field_add(form, "Last page:", count, count);
  add_standard_buttons(form_buttons_default | dialog_buttons_ok_default);
  form.focus_control = first_box;
}

// True keeps the dialog open, false lets it close. With 12 pages, 3 and 12 are accepted; 0 or 13
// in either box is refused, and so is 5 to 3.
bool PrintPageRangeDialog::on_ok() {
  int a = 0, b = 0;
  if (!page_number(first_box, a) || a < 1 || a > page_count) {
    control_error_show_for(first_box, "The beginning page number is illegal.", nullptr, nullptr);
    return true;
  }
  if (!page_number(last_box, b) || b < 1 || b > page_count) {
    control_error_show_for(last_box, "The ending page number is illegal.", nullptr, nullptr);
    return true;
  }
  if (a > b) {
    WindowBase::error_show(this, "The beginning page number cannot be greater than the ending page number.", "Error");
    return true;
  }
  // The results are stored only after all three checks, so a refused entry leaves the earlier
  // range in place.
  first = a;
  last = b;
  return false;
}

void PrintPageRangeDialog::on_modal_start() {
  if (start_script) start_script(*this);
}
