// Replaying a DrawList on a canvas: state commands update pending values,
// which are applied just before the first drawing command that needs them;
// drawing commands outside the clip box's vertical extent are skipped.
#include <cstring>
#include <memory>
#include <vector>

#include "qx/window/brush.h"
#include "qx/window/canvas.h"
#include "qx/window/color.h"
#include "qx/window/draw_list.h"
#include "qx/window/pen.h"

namespace {

// Turns the recorded list into canvas calls in one pass. replay loads the list's defaults into a
// ReplayState and calls start to select them. State commands then change only its public fields,
// and the drawing commands that depend on them call text_state_apply or shape_state_apply, which
// bring the canvas up to date. ReplayState owns the current Pen and Brush and keeps one of each
// pushed, so every push must stay paired with a pop.
struct PenState {
  int32_t style = 0, colour = 0, width = 0;
  bool operator!=(const PenState& o) const { return style != o.style || colour != o.colour || width != o.width; }
};

struct BrushState {
  int32_t kind = 1;
  uint32_t colour = 0;
  String pattern;
  bool operator!=(const BrushState& o) const {
    return kind != o.kind || colour != o.colour || !(pattern == o.pattern);
  }
};

// Holds wanted values in the public fields and the values last given to the canvas in the applied
// copies. start must run before the object is destroyed, because the destructor pops a brush and a
// pen unconditionally.
class ReplayState {
 public:
  explicit ReplayState(Canvas& canvas) : canvas_(canvas) {}
  ~ReplayState() {
    if (font_selected_) canvas_.font_restore();
    canvas_.brush_pop();
    canvas_.pen_pop();
  }
  ReplayState(const ReplayState&) = delete;
  ReplayState& operator=(const ReplayState&) = delete;

  FontSpec font;
  uint32_t text_colour = 0, back_colour = 0;
  PenState pen;
  BrushState brush;

  // Sets everything without comparing, since the applied copies say nothing about the canvas until
  // this has run.
  void start() {
    canvas_.text_color_set(text_colour);
    canvas_.bk_set(back_colour);
    applied_text_ = text_colour;
    applied_back_ = back_colour;
    pen_select();
    brush_select();
    font_select();
  }

  void text_state_apply() {
    // Several font commands in a row cost one selection, that of the last font.
    if (font_pending_) font_select();
    if (text_colour != applied_text_) canvas_.text_color_set(applied_text_ = text_colour);
    if (back_colour != applied_back_) canvas_.bk_set(applied_back_ = back_colour);
  }

  void shape_state_apply(bool with_brush) {
    if (pen != applied_pen_) {
      // The pop must come first: pen_select replaces pen_holder_, which destroys the old Pen, and
      // that must not still be selected. The brush below follows the same order.
      canvas_.pen_pop();
      pen_select();
    }
    // Without with_brush a changed brush stays pending until a box or disc needs it.
    if (with_brush && brush != applied_brush_) {
      canvas_.brush_pop();
      brush_select();
    }
  }

  void font_set(const FontSpec& spec) {
    font = spec;
    font_pending_ = true;
  }

 private:
  void pen_select() {
    pen_holder_ = std::make_unique<Pen>();
    pen_holder_->create(pen.style, Color(static_cast<uint32_t>(pen.colour)), pen.width);
    canvas_.pen_push(pen_holder_->handle);
    applied_pen_ = pen;
  }
  void brush_select() {
    BrushSpec spec;
    spec.kind = brush.kind;
    spec.color = Color(brush.colour);
    spec.dib = brush.pattern;
    brush_holder_ = std::make_unique<Brush>();
    brush_holder_->create(spec);
    canvas_.brush_push(brush_holder_->handle);
    applied_brush_ = brush;
  }
  void font_select() {
    // Undoing the previous selection first keeps at most one font selection outstanding for the
    // destructor to restore.
    if (font_selected_) canvas_.font_restore();
    // A null result means there is nothing to restore later. The pending flag is cleared either
    // way, so the selection is not tried again before the next font command.
    font_selected_ = canvas_.font_select(font) != nullptr;
    font_pending_ = false;
  }

  Canvas& canvas_;
  uint32_t applied_text_ = 0, applied_back_ = 0;
  PenState applied_pen_;
  BrushState applied_brush_;
  // Popped before these holders go (the destructor's pops run first).
  std::unique_ptr<Pen> pen_holder_;
  std::unique_ptr<Brush> brush_holder_;
  bool font_selected_ = false;
  bool font_pending_ = false;
};

// Widths spread so that they add up to the rectangle's width exactly.
std::vector<int> widths_justified(const DrawCommand& item) {
  std::vector<int> out;
  const int n = item.widths.count;
  if (n <= 0) return out;
  int sum = item.widths_sum(n);
  // Negative when the widths add up to more than the rectangle, in which case the shares narrow
  // the characters.
  int extra = item.rect.width() - sum;
  for (int i = 0; i < n; ++i) {
    int w = *const_cast<Throng<int32_t>&>(item.widths).at(i);
    // Each share is the difference of two running quotients, so rounding never accumulates and the
    // shares add up to extra. With extra 10 and n 3 the quotients are 3, 6 and 10, giving shares
    // 3, 3 and 4. The 64-bit product avoids overflow.
    int share = static_cast<int>(static_cast<int64_t>(extra) * (i + 1) / n - static_cast<int64_t>(extra) * i / n);
    out.push_back(w + share);
  }
  return out;
}

std::vector<int> widths_plain(const DrawCommand& item) {
  std::vector<int> out;
  for (int i = 0; i < item.widths.count; ++i) out.push_back(*const_cast<Throng<int32_t>&>(item.widths).at(i));
  return out;
}

}  // namespace

void DrawList::replay(Canvas* canvas) {
  if (!canvas || items.count == 0) return;
  canvas->stretch_mode_set(false);
  ReplayState state(*canvas);
  state.font = default_font;
  state.text_colour = default_text_colour;
  state.back_colour = default_back_colour;
  state.pen = PenState{default_pen_style, default_pen_colour, default_pen_width};
  state.brush.kind = default_brush_kind;
  state.brush.colour = default_brush_colour;
  state.brush.pattern = default_brush_pattern;
  state.start();

  Rect clip = canvas->clip_box_get();
  // An inverted clip box turns culling off, so everything is drawn.
  const bool culling = clip.right >= clip.left && clip.bottom >= clip.top;

  for (DrawCommand& item : items) {
    // State commands are handled before the culling test, so those recorded among skipped items
    // still affect what is drawn later.
    switch (item.code) {
      case draw_font: state.font_set(item.font_spec()); continue;
      case draw_back_color: state.back_colour = static_cast<uint32_t>(item.value2); continue;
      case draw_text_color: state.text_colour = static_cast<uint32_t>(item.value2); continue;
      case draw_pen: state.pen = PenState{item.value1, item.value2, item.value3}; continue;
      case draw_brush:
        state.brush.kind = item.brush_kind;
        state.brush.colour = item.brush_colour;
        state.brush.pattern = item.data;
        continue;
      default:
        // Markers and the state on and off commands end here, as they draw nothing.
        if (item.code < draw_text) continue;
    }
    // A moved copy; the recorded rectangle stays as it is, so the list can be replayed with
    // another origin.
    Rect r(item.rect.left + origin.x, item.rect.top + origin.y, item.rect.right + origin.x,
           item.rect.bottom + origin.y);
    if (culling) {
      // Touching counts as visible: with a clip bottom of 100, an item whose top is 100 is drawn
      // and one at 101 is skipped. Strict culling also drops items that are only partly inside,
      // such as one from 90 to 110.
      if (r.top > clip.bottom || r.bottom < clip.top) continue;
      if (strict_culling && (r.top < clip.top || r.bottom > clip.bottom)) continue;
    }
    switch (item.code) {
      case draw_text:
      case draw_text_justified: {
        state.text_state_apply();
        std::vector<int> widths;
        if (item.flags & draw_has_widths)
          widths = item.code == draw_text_justified ? widths_justified(item) : widths_plain(item);
        canvas->text_draw(r, item.text.c_str(), static_cast<unsigned>(item.text_flags), item.text.length,
                          widths.empty() ? nullptr : widths.data());
        break;
      }
      case draw_picture: canvas->dib_bytes_draw(item.data.data, item.data.length, r); break;
      case draw_line:
        state.shape_state_apply(false);
        canvas->line_draw(r);
        break;
      case draw_frame:
      case draw_circle: {
        state.shape_state_apply(false);
        // An empty brush on top of the current one keeps the interior unfilled. Popping it
        // afterwards brings back the brush that applied_brush_ describes.
        canvas->brush_push(static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
        if (item.code == draw_frame)
          canvas->rect_outline(r);
        else
          canvas->ellipse(r);
        canvas->brush_pop();
        break;
      }
      case draw_box:
        state.shape_state_apply(true);
        canvas->rect_outline(r);
        break;
      case draw_disc:
        state.shape_state_apply(true);
        canvas->ellipse(r);
        break;
      case draw_fill: {
        // Limits a large fill to the visible part: a fill from 0 to 1000 under a clip from 200 to
        // 500 is painted from 200 to 500. The colour comes from the item, so no pending state is
        // applied.
        Rect cut = r;
        if (culling) {
          cut.left = std::max(cut.left, clip.left);
          cut.top = std::max(cut.top, clip.top);
          cut.right = std::min(cut.right, clip.right);
          cut.bottom = std::min(cut.bottom, clip.bottom);
        }
        canvas->rect_fill(cut, static_cast<uint32_t>(item.value2));
        break;
      }
      case draw_bullet: canvas->ellipse_fill(r, static_cast<uint32_t>(item.value2)); break;
      default: break;
    }
  }
}
