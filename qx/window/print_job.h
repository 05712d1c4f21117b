// Print requests and page printing: a text laid out on pages with margins,
// a page number and a header or footer line (PrintJob), and one picture
// fitted to one page (PicturePrintJob). The same routines draw into a
// preview canvas instead of the printer, so that preview and print match.
//
// Page geometry: the page rectangle is the printer's printable area cut by
// the margins (inches at the printer's resolution); the page-number and
// header bands take a band of the number font's height at the top or the
// bottom of it, and the rectangle loses twice that height at that side,
// once per side.
//
// Invariants: the page routines leave the text object as they found it when
// restore_text is set; every started job is ended, also after a failed page
// start or end. Main thread only.
#pragma once

#include <climits>
#include <cstdint>

#include "qx/core/date.h"
#include "qx/core/geometry.h"
#include "qx/core/string.h"
#include "qx/window/font_spec.h"
#include "qx/window/picture.h"
#include "qx/window/printer_canvas.h"

class Canvas;
class TextBox;
class WindowBase;

// Positions of the page number and of the header line.
constexpr int32_t print_position_none = 0;
constexpr int32_t print_position_top_left = 1;
constexpr int32_t print_position_top_center = 2;
constexpr int32_t print_position_top_right = 3;
constexpr int32_t print_position_bottom_left = 4;
constexpr int32_t print_position_bottom_center = 5;
constexpr int32_t print_position_bottom_right = 6;
// Encodings that print_text gives its text.
constexpr int32_t print_encoding_8bit = 1;
constexpr int32_t print_encoding_utf16 = 2;
// Bits of the jobs' flags (beside dialog_flags, which are the printer
// dialog's): no options window, only the printer is chosen; and the bit that
// print_image_job clears together with it before a run.
constexpr uint32_t print_job_flag_first = 0x1;
constexpr uint32_t print_job_no_options = 0x2;
// Colours of the debug frames.
constexpr uint32_t print_frame_printable_color = 0x0000FF;
constexpr uint32_t print_frame_page_color = 0xFF0000;

class PrintJob {
 public:
  PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  double margin_left = 0.25, margin_top = 0.5, margin_right = 0.25, margin_bottom = 0.5;
  uint32_t dialog_flags = 0;
  uint32_t flags = 0;  // print_job_... bits
  double font_size = 10.0;  // 0: keep the text's size
  int32_t first_page = INT_MIN;
  int32_t last_page = INT_MAX;
  int32_t page_count = INT_MAX;
  int32_t number_position = print_position_none;
  int32_t header_position = print_position_none;
  String number_format;  // "?" stands for the number
  String font_face;      // empty: keep the text's face
  String document_name;  // UTF-16
  String header_template;  // UTF-16
  WindowBase* owner = nullptr;
  PrinterCanvas printer;
  bool debug_frames = false;
  int32_t encoding = print_encoding_8bit;
  DateTime date_time;
  double line_spacing = 1.0;
  bool restore_text = true;
  Size preview_page_size = Size(0, 0);
  char escape_character = 0;
  Canvas* preview = nullptr;
  double preview_scale = 1.0;
  Point preview_origin = Point(0, 0);
  String file_name, file_path;  // UTF-16
  int32_t current_page = 0;
  String number_text;
  FontSpec number_font;
  Rect number_rect;
  int32_t number_align = 0;
  Rect header_rect;
  int32_t header_align = 0;

  // The page rectangle on the attached printer (paper coordinates).
  Rect page_rect() const;
  // Prepares the number and header bands, copies the font into number_font
  // and shrinks the page rectangle.
  void number_band_prepare(Rect& page, const FontSpec& text_font, int dpi_y);
  // The page number of the current page (nothing at position 0).
  void number_draw(Canvas& canvas);
  // The header template with its fields replaced, in one left-to-right pass
  // (an inserted value is never scanned again).
  void header_text_make(String& out) const;
  // The expanded header line (nothing without one).
  void header_draw(Canvas& canvas);
};

class PicturePrintJob {
 public:
  PicturePrintJob() = default;
  PicturePrintJob(const PicturePrintJob&) = delete;
  PicturePrintJob& operator=(const PicturePrintJob&) = delete;

  double margin_left = 0.25, margin_top = 0.5, margin_right = 0.25, margin_bottom = 0.5;
  uint32_t dialog_flags = 0;
  uint32_t flags = 0;  // print_job_... bits
  String document_name;  // 8-bit, ANSI code page
  WindowBase* owner = nullptr;
  Picture picture;
  PrinterCanvas printer;
  bool debug_frames = false;
  Size preview_page_size = Size(0, 0);
  Canvas* preview = nullptr;
  double preview_scale = 1.0;
  Point preview_origin = Point(0, 0);
};

// The preview canvas maps printer pixels (paper coordinates) onto its own
// pixels at the preview scale, the paper's corner at the preview origin,
// while the object lives; nothing for a null canvas (printing). page_size
// receives the paper's size on the preview.
class PreviewMapping {
 public:
  PreviewMapping(Canvas* preview, const PrinterCanvas& printer, double scale, const Point& origin, Size& page_size);
  ~PreviewMapping();
  PreviewMapping(const PreviewMapping&) = delete;
  PreviewMapping& operator=(const PreviewMapping&) = delete;

 private:
  Canvas* canvas_;
};

// The printable area of the printer cut by the margins.
Rect print_page_rect(const PrinterCanvas& printer, double left, double top, double right, double bottom);
// The rectangle of a picture of the size fitted into the page keeping its
// aspect ratio, centred on the page's centre.
Rect print_picture_fit(const Rect& page, int width, int height);

// Pages of a laid-out text; false when nothing could be printed (cancelled
// dialog, failed job start, no printer for a preview).
bool print_text_pages(TextBox& text, PrintJob& job);
// A temporary text box for the text (the job's encoding and escape, trailing
// white space removed); restore_text is cleared.
bool print_text(const String& text, PrintJob& job);
// One page with the job's picture.
bool print_picture_page(PicturePrintJob& job);
