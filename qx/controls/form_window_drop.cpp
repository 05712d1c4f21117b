// FormWindow: dragged data over the window, drops routed to the controls
// under the point, and the start of a drag a control armed.
//
// Drop points arrive in screen coordinates. A drag over the window asks
// the controls under the point in list order whether they would take the
// data; a drop offers it to each of them with the window's before- and
// after-hooks around the control's own operation. A handled drop updates
// the controls' dependencies. A disabled window takes no drag.
#include <ole2.h>

#include "qx/controls/form_window.h"

namespace {

bool gone(const FormWindow* w, const Control* c) {
  return !WindowBase::is_alive(w) || !control_is_alive(c) || c->window != w;
}

// Puts the scaled point into the record while a drop is offered and the
// screen point back afterwards.
class RecordPoint {
 public:
  RecordPoint(DropRecord& record, const Point& scaled) : record_(record), x_(record.x), y_(record.y) {
    record.x = scaled.x;
    record.y = scaled.y;
  }
  ~RecordPoint() {
    record_.x = x_;
    record_.y = y_;
  }

 private:
  DropRecord& record_;
  int x_, y_;
};

}  // namespace

// ---- dragging over ----

bool FormWindow::drag_accept_at(DropRecord& record) {
  if (is_disabled()) return false;
  Point p(record.x, record.y);
  point_screen_to_logical_scaled(p);
  record.x = p.x;
  record.y = p.y;
  for (Control* c = controls_head; c;) {
    if (c->is_visible() && c->point_hit_forward(p.x, p.y)) {
      if (drag_accept_hook(c, record)) return true;
      if (gone(this, c)) return false;
      if (c->drag_accept(record.object)) return true;
      if (gone(this, c)) return false;
    }
    c = c->window_next;
  }
  if (record.effect) *record.effect = DROPEFFECT_NONE;
  return false;
}

bool FormWindow::drag_enter(DropRecord& record) { return drag_accept_at(record); }
bool FormWindow::drag_over(DropRecord& record) { return drag_accept_at(record); }

// ---- drops ----

namespace {

// The shared pattern of the four drops: for each visible control under the
// point, in list order, the window's before-hook, the control's operation
// and the window's after-hook; the first that takes the drop ends the walk,
// and a handled drop updates the dependencies.
template <typename Before, typename Take, typename After>
bool drop_route(FormWindow& w, DropRecord& record, Before before, Take take, After after) {
  Point logical(record.x, record.y);
  w.point_screen_to_logical(logical);
  Point scaled = logical;
  w.point_scale(scaled);
  bool handled = false;
  {
    RecordPoint during(record, scaled);
    for (Control* c = w.controls_head; c; c = c->window_next) {
      if (!c->is_visible()) continue;
      Point cp = logical;
      w.control_point(c, cp);
      if (!c->point_hit(cp.x, cp.y)) continue;
      if (before(c)) {
        handled = true;
        break;
      }
      if (gone(&w, c)) return false;
      bool taken = take(c);
      if (gone(&w, c)) return taken;
      if (after(c) || taken) {
        handled = true;
        break;
      }
      if (gone(&w, c)) return false;
    }
  }
  if (!handled || !WindowBase::is_alive(&w)) return handled;
  w.control_dependencies_update();
  return true;
}

}  // namespace

bool FormWindow::data_drop_at(DropRecord& record) {
  return drop_route(
      *this, record, [&](Control* c) { return data_drop_before(c, record); },
      [&](Control* c) { return c->data_drop(record); }, [&](Control* c) { return data_drop_after(c, record); });
}

bool FormWindow::folders_drop_at(DropRecord& record, Vector<String>& names) {
  return drop_route(
      *this, record, [&](Control* c) { return folders_drop_before(c, record, names); },
      [&](Control* c) { return c->folders_drop(record, names); },
      [&](Control* c) { return folders_drop_after(c, record, names); });
}

bool FormWindow::files_drop_at(DropRecord& record, Vector<String>& names_w) {
  return drop_route(
      *this, record, [&](Control* c) { return files_drop_before(c, record, names_w); },
      [&](Control* c) { return c->files_drop(record, names_w); },
      [&](Control* c) { return files_drop_after(c, record, names_w); });
}

bool FormWindow::text_drop_at(DropRecord& record, const String& text, const String& text_w) {
  return drop_route(
      *this, record, [&](Control* c) { return text_drop_before(c, record, text, text_w); },
      [&](Control* c) { return c->text_drop(record, text, text_w); },
      [&](Control* c) { return text_drop_after(c, record, text, text_w); });
}

bool FormWindow::drop_generic(DropRecord& record) { return data_drop_at(record); }
bool FormWindow::drop_files_w(DropRecord& record, Vector<String>& names_w) { return files_drop_at(record, names_w); }
bool FormWindow::drop_files(DropRecord& record, Vector<String>& names) { return folders_drop_at(record, names); }
bool FormWindow::drop_text(DropRecord& record, const String& text, const String& text_w) {
  return text_drop_at(record, text, text_w);
}

// ---- drag start ----

void FormWindow::drag_begin(const Point& press, int button, void* payload) { drag_start(press, button, payload); }

bool FormWindow::drag_start(const Point& press, int button, void* payload) {
  auto* control = static_cast<Control*>(payload);
  // The payload is asked of the registry before it is read.
  if (!control_is_alive(control) || control->window != this || !control->is_visible_enabled()) return false;
  return control->drag_over(press.x, press.y, button);
}
