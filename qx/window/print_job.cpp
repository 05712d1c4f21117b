// Print requests, page geometry, the page-number band and the page loops.
#include "qx/window/print_job.h"

#include <climits>
#include <cmath>

#include "qx/core/numeric.h"
#include "qx/window/canvas.h"
#include "qx/window/color.h"
#include "qx/window/pen.h"
#include "qx/window/text_box.h"
#include "qx/window/text_box_paint.h"
#include "qx/window/window_settings.h"

namespace {

// Alignment of a band position: left, centre or right.
int32_t band_align(int32_t position) {
  // Left positions and print_position_none both fall to 0, which adds no alignment bits.
  switch (position) {
    case print_position_top_center:
    case print_position_bottom_center:
      return static_cast<int32_t>(text_center_horizontal);
    case print_position_top_right:
    case print_position_bottom_right:
      return static_cast<int32_t>(text_align_right);
    default:
      return 0;
  }
}

// The range tests rely on the position constants running 1 to 3 for the top and 4 to 6 for the
// bottom; print_position_none matches neither.
bool band_at_top(int32_t position) { return position >= print_position_top_left && position <= print_position_top_right; }
bool band_at_bottom(int32_t position) {
  return position >= print_position_bottom_left && position <= print_position_bottom_right;
}

void debug_frames_draw(Canvas& canvas, const PrinterCanvas& printer, const Rect& page) {
  Pen red;
  red.solid_create(Color(print_frame_printable_color), 1);
  canvas.rect_frame_pen(printer.bounds, red);
  Pen blue;
  blue.solid_create(Color(print_frame_page_color), 2);
  canvas.rect_frame_pen(page, blue);
}

void preview_page_clear(Canvas& preview, const PrinterCanvas& printer, const Rect& page, bool frames) {
  // Filled in printer pixels, so a PreviewMapping must be alive on the canvas. The -1 is there
  // because rectangles include their last pixel.
  preview.rect_fill(Rect(0, 0, printer.size.cx - 1, printer.size.cy - 1), 0xFFFFFF);
  if (frames) debug_frames_draw(preview, printer, page);
}

// The text object's state that printing changes.
struct TextState {
  Canvas* canvas;
  int32_t wrap_width;
  String face;
  double size;
  uint32_t style;
  double line_spacing;
  bool wrap;
  int32_t horizontal_scroll;

  explicit TextState(const TextBox& box)
      : canvas(box.canvas),
        wrap_width(box.wrap_width),
        face(box.font.face),
        size(box.font.size),
        style(box.font.style),
        line_spacing(box.line_spacing),
        wrap(box.wrap),
        horizontal_scroll(box.horizontal_scroll) {}

  // The font fields and wrap are written directly, so the layout is cleared last, once everything
  // it depends on is back.
  void restore(TextBox& box) const {
    box.canvas_set(canvas);
    box.wrap_width_set(wrap_width);
    box.font.face = face;
    box.font.size = size;
    box.font.style = style;
    box.line_spacing_set(line_spacing);
    box.wrap = wrap;
    box.horizontal_scroll = horizontal_scroll;
    box.layout_clear();
  }
};

void text_pages_draw(TextBox& box, PrintJob& job, Canvas& canvas, const Rect& page);

}  // namespace

// ---- the preview mapping ----

PreviewMapping::PreviewMapping(Canvas* preview, const PrinterCanvas& printer, double scale, const Point& origin,
                               Size& page_size)
    : canvas_(preview) {
  if (!canvas_) return;
  // Both pushes come before any change to the mapping; the destructor pops them in reverse order.
  canvas_->mapping_mode_push();
  canvas_->origin_push();
  canvas_->anisotropic_set();
  Size dpi = printer.dpi;
  // One inch of printer pixels maps to one inch times the scale: at 600 dpi and scale 0.1, 600
  // units become 60 pixels.
  canvas_->extents_set(dpi, Size(round_to_int(dpi.cx * scale), round_to_int(dpi.cy * scale)));
  canvas_->pixels_per_point_set(printer.pixels_per_point);
  canvas_->window_origin_set(Point(-origin.x, -origin.y));
  page_size = Size(round_to_int(printer.size.cx * scale), round_to_int(printer.size.cy * scale));
}

PreviewMapping::~PreviewMapping() {
  if (!canvas_) return;
  canvas_->origin_pop();
  canvas_->mapping_mode_pop();
}

PrintJob::PrintJob() {
  font_face = window_settings_store().control_font_face();
  // The time is read once, when the job is built; the page routines here do not refresh it.
  date_time.now_set();
}

Rect print_page_rect(const PrinterCanvas& printer, double left, double top, double right, double bottom) {
  const Rect& area = printer.bounds;
  Rect r;
  // Margins count from the paper's edge, and the printable area only limits them. At 600 dpi a
  // margin of 0.25 gives 150; if printing can start at 100, 150 stands, while a margin of 0.1
  // gives 60 and is raised to 100.
  r.left = std::max(area.left, round_to_int(printer.dpi.cx * left));
  r.top = std::max(area.top, round_to_int(printer.dpi.cy * top));
  r.right = std::min(area.right, printer.size.cx - round_to_int(printer.dpi.cx * right));
  r.bottom = std::min(area.bottom, printer.size.cy - round_to_int(printer.dpi.cy * bottom));
  return r;
}

Rect PrintJob::page_rect() const { return print_page_rect(printer, margin_left, margin_top, margin_right, margin_bottom); }

void PrintJob::number_band_prepare(Rect& page, const FontSpec& text_font, int dpi_y) {
  number_text.clear();
  // Only the first "?" is the number; later ones stay as text. "Page ? of 100%" becomes "Page %d
  // of 100%%", which number_draw formats with the current page.
  int mark = number_format.find_char('?');
  if (mark < 0) {
    number_position = print_position_none;
  } else {
    // Every "%" doubled, then the first "?" becomes the number.
    for (int i = 0; i < number_format.length; ++i) {
      char c = number_format.byte_at(i);
      if (i == mark)
        number_text.append("%d", 2);
      else if (c == '%')
        number_text.append("%%", 2);
      else
        number_text.append(&c, 1);
    }
  }
  String header;
  header_text_make(header);
  // An empty header must not reserve a band, so its position is dropped before the bands are
  // placed.
  if (header.is_empty()) header_position = print_position_none;
  number_font = text_font;
  // Points to pixels, rounded up so that the line is not cut: 10 points at 600 dpi give 83.3, so
  // 84.
  int band = ceil_to_int(text_font.size / 72.0 * dpi_y);
  bool top_taken = false, bottom_taken = false;
  Rect top_band(page.left, page.top, page.right, page.top + band - 1);
  Rect bottom_band(page.left, page.bottom - band + 1, page.right, page.bottom);
  // Number and header may share a band, told apart only by their alignment. The flags record a
  // side as taken once, however many lines use it.
  auto place = [&](int32_t position, Rect& rect, int32_t& align) {
    align = band_align(position);
    if (band_at_top(position)) {
      rect = top_band;
      top_taken = true;
    } else if (band_at_bottom(position)) {
      rect = bottom_band;
      bottom_taken = true;
    }
  };
  place(number_position, number_rect, number_align);
  place(header_position, header_rect, header_align);
  // The second band height is the gap between the band and the text: with a band of 84 the text
  // starts 168 lower.
  if (top_taken) page.top += 2 * band;
  if (bottom_taken) page.bottom -= 2 * band;
}

void PrintJob::number_draw(Canvas& canvas) {
  if (number_position == print_position_none) return;
  String text;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
  // number_text holds one "%d" and doubled "%" only (number_band_prepare).
  text.format_set(number_text.c_str(), current_page);
#pragma GCC diagnostic pop
  // Without the font the number is left out and nothing needs restoring.
  if (!canvas.font_select(number_font)) return;
  canvas.text_draw(number_rect, text.c_str(), static_cast<unsigned>(number_align) | text_no_clip);
  canvas.font_restore();
}

// ---- text pages ----

bool print_text_pages(TextBox& box, PrintJob& job) {
  const bool previewing = job.preview != nullptr;
  PrinterCanvas& printer = job.printer;
  if (!printer.hdc) {
    if (previewing) return false;
    if (!printer.printer_attach(job.owner, job.dialog_flags, nullptr, nullptr)) return false;
  }
  // The exits for failure all come before the text box is touched, so they leave it unchanged.
  if (!previewing && !printer.print_doc_start_w(job.document_name.c_str_w(), true)) return false;

  TextState kept(box);
  if (!job.font_face.is_empty()) box.font_face_set(job.font_face.c_str());
  if (job.font_size != 0) box.font_size_set(job.font_size);
  box.font_style_set(0);
  box.line_spacing_set(job.line_spacing);
  // Pages need lines broken at the page width, so wrapping is forced on, and the layout made
  // without it is dropped.
  if (!box.wrap) {
    box.wrap = true;
    box.layout_drop();
  }
  box.horizontal_scroll = 0;

  Rect page = job.page_rect();
  // Runs after the font changes, because the band height comes from the box's font, and before the
  // wrap width and page height are used, because it shrinks the page.
  job.number_band_prepare(page, box.font, printer.dpi.cy);
  // The text is measured on the printer even for a preview, so both break lines at the same
  // places.
  box.canvas_set(&printer);
  box.wrap_width_set(page.width());

  Canvas& canvas = previewing ? *job.preview : static_cast<Canvas&>(printer);
  {
    // The inner block ends the mapping before the text box is restored.
    PreviewMapping mapping(job.preview, printer, job.preview_scale, job.preview_origin, job.preview_page_size);
    if (previewing) preview_page_clear(*job.preview, printer, page, job.debug_frames);
    text_pages_draw(box, job, canvas, page);
  }
  // Reached also when the page loop stopped early, so the started document is still ended.
  if (!previewing) printer.print_doc_end(true);
  if (job.restore_text) kept.restore(box);
  return true;
}

namespace {

// Step through the pages: the lines of each page, its number and header.
void text_pages_draw(TextBox& box, PrintJob& job, Canvas& canvas, const Rect& page) {
  const bool previewing = job.preview != nullptr;
  PrinterCanvas& printer = job.printer;

  int lines = box.line_count();
  int line_height = std::max(1, box.line_height());
  // At least one line per page, even if a line is taller than the page; otherwise the loop would
  // not advance.
  int per_page = std::max(1, page.height() / line_height);
  // Counts the pages of the whole text, not just the requested range, rounding up: 100 lines at 40
  // per page make 3.
  job.page_count = lines <= 0 ? 0 : (lines + per_page - 1) / per_page;

  int line = 0;
  for (job.current_page = 1; job.current_page <= job.last_page && line < lines; ++job.current_page, line += per_page) {
    if (job.current_page < job.first_page) continue;
    // A preview has no page breaks: each page in the range is drawn on the same canvas, so showing
    // a single page needs first_page equal to last_page.
    if (previewing) {
      canvas.text_color_set(0);
      if (job.debug_frames) debug_frames_draw(canvas, printer, page);
    } else {
      // Leaves before origin_push, so the origin stack stays balanced.
      if (!printer.print_page_start(true, true)) break;
      printer.origin_push();
    }
    int last = std::min(line + per_page, lines) - 1;
    text_box_draw_text(canvas, box, page.left, page.top, line, last, INT_MIN, INT_MAX, 0, false);
    job.number_draw(canvas);
    job.header_draw(canvas);
    if (!previewing) {
      printer.origin_pop();
      if (!printer.print_page_end(true, true)) break;
    }
  }
}

}  // namespace

bool print_text(const String& text, PrintJob& job) {
  TextBox box;
  box.text_set(text);
  box.encoding = job.encoding;
  box.trim_right();
  box.escape = job.escape_character;
  // The layout is dropped after the encoding, trimming and escape are set, so that it is made anew
  // with them.
  box.layout_drop();
  // The box dies on return, so putting its state back would be wasted work.
  job.restore_text = false;
  return print_text_pages(box, job);
}

// ---- picture page ----

Rect print_picture_fit(const Rect& page, int width, int height) {
  int w = page.width();
  // Full page width is tried first, and the height decides only if that is too tall. A 400 by 300
  // picture on a 1000 by 500 page would be 750 high, so it becomes 666 by 500. The products are
  // 64-bit because pixel sizes multiplied can exceed 32 bits.
  int h = static_cast<int>(static_cast<int64_t>(w) * height / width);
  if (h > page.height()) {
    h = page.height();
    w = static_cast<int>(static_cast<int64_t>(h) * width / height);
  }
  int cx = page.left + page.width() / 2;
  int cy = page.top + page.height() / 2;
  int left = cx - w / 2;
  int top = cy - h / 2;
  return Rect(left, top, left + w - 1, top + h - 1);
}

bool print_picture_page(PicturePrintJob& job) {
  int width = job.picture.image.width();
  int height = job.picture.image.height();
  // Also keeps print_picture_fit from dividing by zero.
  if (width <= 0 || height <= 0) return false;
  const bool previewing = job.preview != nullptr;
  PrinterCanvas& printer = job.printer;
  if (!printer.hdc) {
    if (previewing) return false;
    if (!printer.printer_attach(job.owner, job.dialog_flags, nullptr, nullptr)) return false;
  }
  if (!previewing && !printer.print_doc_start(job.document_name.c_str(), true)) return false;
  Rect page = print_page_rect(printer, job.margin_left, job.margin_top, job.margin_right, job.margin_bottom);
  Rect fitted = print_picture_fit(page, width, height);
  if (previewing) {
    PreviewMapping mapping(job.preview, printer, job.preview_scale, job.preview_origin, job.preview_page_size);
    preview_page_clear(*job.preview, printer, page, job.debug_frames);
    job.preview->picture_draw(job.picture, fitted, 0, picture_mode_plain, 1.0);
    // The mapping is undone by its destructor on this return.
    return true;
  }
  bool ok = printer.print_page_start(true, true);
  if (ok) ok = printer.picture_draw(job.picture, fitted, 0, picture_mode_plain, 1.0);
  // The page and document ends run whatever happened before; a failure at any step only turns the
  // result false.
  if (!printer.print_page_end(true, false)) ok = false;
  if (!printer.print_doc_end(true)) ok = false;
  return ok;
}
