// Drawing commands: the shapes (in the flow or at absolute corners), pen,
// brush, keep marks and bitmaps. All of them draw nothing while output is
// off (hidden text or a false condition branch).
#include <climits>
#include <cmath>
#include <cstdint>

#include "qx/core/inflate.h"
#include "qx/help/nqf_bitmap_convert.h"
#include "qx/help/nqf_document.h"
#include "qx/help/nqf_run.h"
#include "qx/window/dib_image.h"
#include "qx/window/draw_list.h"
#include "qx/window/image_file.h"

namespace {

int32_t shape_int(const Var* v) { return v ? v->to_int() : 0; }

bool fits_int(double v) { return std::isfinite(v) && v >= INT_MIN && v <= INT_MAX; }

// Records a shape item of the code in the rectangle.
void shape_record(DrawList& list, int32_t code, const Rect& r) {
  switch (code) {
    case draw_line: list.line_add(r); break;
    case draw_frame: list.frame_add(r); break;
    case draw_box: list.box_add(r); break;
    case draw_circle: list.circle_add(r); break;
    case draw_disc: list.disc_add(r); break;
    default: break;
  }
}

// An item w x h at the current position in the flow: the pending text is
// laid out first, the line start handled, cx moves by w and the item counts
// as one character.
void flow_item_place(NQFDocument& doc, int32_t w, int32_t h, int32_t code, const String* dib) {
  doc.text_flush();
  doc.line_start_apply();
  const int32_t cx = shape_int(doc.state.cx), cy = shape_int(doc.state.cy);
  const Rect r(cx, cy, static_cast<int32_t>(int64_t(cx) + w - 1), static_cast<int32_t>(int64_t(cy) + h - 1));
  if (dib) {
    doc.rendition->picture_add(r, *dib);
  } else {
    shape_record(*doc.rendition, code, r);
  }
  if (doc.state.cx) doc.state.cx->int_set(static_cast<int32_t>(std::min<int64_t>(int64_t(cx) + w, INT_MAX)));
  doc.chars_count(1);
}

// In-flow form: width w (0 or below: a percentage of the text width) and
// height h.
void shape_in_flow(NQFDocument& doc, int32_t code, int64_t w, int64_t h) {
  if (h <= 0) return;
  if (w <= 0) {
    if (w < -100) return;
    const int64_t room = int64_t(doc.available_width) - shape_int(doc.state.ir) - shape_int(doc.state.il);
    w = w * room / -100;
    if (w <= 0) return;
  }
  if (w > INT_MAX || h > INT_MAX) return;
  flow_item_place(doc, static_cast<int32_t>(w), static_cast<int32_t>(h), code, nullptr);
}

bool drawing_ready(NQFDocument& doc) { return doc.rendition && !doc.output_off(); }

template <int32_t Code>
bool run_box_shape(NQFDocument& doc, NQFCommandCall& call) {
  if (!drawing_ready(doc)) return true;
  if (call.count() <= 2) {
    shape_in_flow(doc, Code, call.param_int(0), call.param_int(1));
  } else {
    shape_record(*doc.rendition, Code, call.param_rect());
  }
  return true;
}

template <int32_t Code>
bool run_round_shape(NQFDocument& doc, NQFCommandCall& call) {
  if (!drawing_ready(doc)) return true;
  if (call.count() < 2) {
    const int64_t d = int64_t(call.param_int(0)) * 2;
    shape_in_flow(doc, Code, d, d);
  } else {
    const int64_t x = call.param_int(0), y = call.param_int(1), r = call.param_int(2);
    if (!fits_int(double(x - r)) || !fits_int(double(x + r)) || !fits_int(double(y - r)) || !fits_int(double(y + r)))
      return true;
    shape_record(*doc.rendition, Code,
                 Rect(static_cast<int32_t>(x - r), static_cast<int32_t>(y - r), static_cast<int32_t>(x + r),
                      static_cast<int32_t>(y + r)));
  }
  return true;
}

bool run_pen(NQFDocument& doc, NQFCommandCall& call) {
  if (!drawing_ready(doc)) return true;
  doc.rendition->pen_add(call.param_int(2), static_cast<uint32_t>(call.param_color(1, 0)), call.param_int(0));
  return true;
}

bool run_brush(NQFDocument& doc, NQFCommandCall& call) {
  if (!drawing_ready(doc)) return true;
  if (call.count() == 0) {
    doc.rendition->brush_add(nqf_brush_solid, 0);
    return true;
  }
  const int32_t kind = call.param_int(0);
  if (kind == nqf_brush_pattern) {
    NQFParameter* p = call.param(1);
    String pattern = p ? p->value.to_string() : String();
    pattern.base64_decode();
    doc.rendition->brush_add(pattern);
  } else {
    doc.rendition->brush_add(kind, static_cast<uint32_t>(call.param_color(1, 0)));
  }
  return true;
}

bool run_keep(NQFDocument& doc, NQFCommandCall& call) {
  if (!drawing_ready(doc)) return true;
  doc.rendition->state_add(call.param_bool(0));
  return true;
}

// The image of a `bitmap` data text, or false when it gives none.
bool bitmap_decode(String data, int32_t encoding, DIB_Image& image) {
  switch (encoding) {
    case NQF_BITMAP_DIB: break;
    case NQF_BITMAP_BASE64:
      if (!data.base64_decode()) return false;
      break;
    case NQF_BITMAP_DEFLATED:
      if (!inflate_string(data, nullptr, NQF_IMAGE_INFLATE_LIMIT)) return false;
      break;
    case NQF_BITMAP_BASE64_DEFLATED:
      if (!data.base64_decode() || !inflate_string(data, nullptr, NQF_IMAGE_INFLATE_LIMIT)) return false;
      break;
    case NQF_BITMAP_IMAGE_BYTES:
      return data.length > 0 && load_image_from_string(data, image, 0, 0, 0) && image.info_refresh();
    default: return false;
  }
  return image.packed_take(data) && image.info_refresh();
}

// The drawn size from the asked one and the image's own: both negative
// scale the pixels, one negative keeps the proportions. False when nothing
// is to be drawn.
bool bitmap_size(double w, double h, double iw, double ih, int32_t& out_w, int32_t& out_h) {
  if (w < 0 && h < 0) {
    w = std::round(iw * nqf_bitmap_pixel_units);
    h = std::round(ih * nqf_bitmap_pixel_units);
  } else if (w < 0) {
    w = std::floor(h * iw / ih);
  } else if (h < 0) {
    h = std::floor(w * ih / iw);
  }
  if (w < 0 || h <= 0 || !fits_int(w) || !fits_int(h)) return false;
  out_w = static_cast<int32_t>(w);
  out_h = static_cast<int32_t>(h);
  return true;
}

bool run_bitmap(NQFDocument& doc, NQFCommandCall& call) {
  if (call.count() < 4) return false;
  if (!drawing_ready(doc)) return true;
  NQFParameter* data = call.param(3);
  DIB_Image image;
  if (!bitmap_decode(data->value.to_string(), call.param_int(2), image)) return true;
  if (image.info.width <= 0 || image.height() <= 0) return true;
  int32_t w = 0, h = 0;
  if (!bitmap_size(call.param_int(0), call.param_int(1), image.width(), image.height(), w, h)) return true;
  flow_item_place(doc, w, h, draw_picture, &image.packed);
  return true;
}

}  // namespace

void nqf_handlers_draw_install() {
  nqf_command_handler_set(nqf_cmd_block, run_box_shape<draw_box>);
  nqf_command_handler_set(nqf_cmd_rect, run_box_shape<draw_frame>);
  nqf_command_handler_set(nqf_cmd_line, run_box_shape<draw_line>);
  nqf_command_handler_set(nqf_cmd_ellipse, run_box_shape<draw_circle>);
  nqf_command_handler_set(nqf_cmd_oval, run_box_shape<draw_disc>);
  nqf_command_handler_set(nqf_cmd_circle, run_round_shape<draw_circle>);
  nqf_command_handler_set(nqf_cmd_disk, run_round_shape<draw_disc>);
  nqf_command_handler_set(nqf_cmd_pen, run_pen);
  nqf_command_handler_set(nqf_cmd_brush, run_brush);
  nqf_command_handler_set(nqf_cmd_keep, run_keep);
  nqf_command_handler_set(nqf_cmd_bitmap, run_bitmap);
}
