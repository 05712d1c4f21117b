// The control's own unclipped window: a small topmost window of the class
// "Quillox Unclipped Control", owned by the control's window and laid over
// the control, in which the control paints when it must reach beyond its
// window's clipping (open drop-downs, for example).
#include "qx/controls/form_window.h"
#include "qx/window/window_class.h"

namespace {

constexpr const char* unclipped_class = "Quillox Unclipped Control";
constexpr int unclipped_class_style = 0x20023;

// The window object that shows one control: its exclusive control, which
// alone takes the window's buttons and is painted alone.
class UnclippedWindow : public FormWindow {
 public:
  explicit UnclippedWindow(Control* shown) : control(shown) {
    class_name.assign(unclipped_class);
    exclusive_control = shown;
  }
  ~UnclippedWindow() override {
    // A handle the caller gave stays the caller's.
    if (adopted) hwnd = nullptr;
  }
  Control* control;
  bool adopted = false;
};

void unclipped_class_register() {
  static bool registered = false;
  if (registered) return;
  window_class_register(unclipped_class, nullptr, unclipped_class_style);
  registered = true;
}

}  // namespace

void Control::unclipped_set(bool on, HWND handle) {
  if (!window) return;
  if (!on) {
    if (!unclipped_window) return;
    if (window->unclipped_control == this) window->unclipped_control = nullptr;
    auto* own = static_cast<UnclippedWindow*>(unclipped_window);
    own->control = nullptr;
    own->exclusive_control = nullptr;
    unclipped_window = nullptr;
    delete own;
    return;
  }
  if (unclipped_window) return;
  unclipped_class_register();
  window->unclipped_control = this;
  auto* own = new UnclippedWindow(this);
  own->no_clip_set(true);
  own->owner_set(window);
  unclipped_window = own;
  if (handle) {
    own->hwnd = handle;
    own->adopted = true;
  } else {
    own->topmost = 1;
    own->parent_hwnd = window->hwnd;
    own->create_with_style(creation_popup);
  }
  unclipped_position();
}

bool Control::unclipped_in_chain() const {
  for (const Control* c = this; c; c = c->owner())
    if (c->unclipped_window) return true;
  return false;
}

void Control::unclipped_position() {
  if (!unclipped_window || !is_visible()) return;
  Rect screen;
  window_rect(screen);
  unclipped_window->window_rect_set(screen, true);
  unclipped_window->window_origin_set(Point(rect.left, rect.top));
}
