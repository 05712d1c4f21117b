// InactivePreviewWindow: the second preview's toolbar, group of boxes,
// buttons and balloon sample, its click mapping and the coalesced toolbar
// rebuild (preview_windows.h).
#include <initializer_list>

#include "qx/ifedit/interface_editor.h"
#include "qx/ifedit/preview_windows.h"
#include "qx/window/stock_pictures.h"

namespace {

// Seven command pictures in two groups: three, a separator, four; the
// third is shown pressed.
constexpr int32_t preview_toolbar_pictures[] = {2000, 2001, 2002, 2012, 2013, 2004, 2006};
// Zero-based index of the button that opens the second group, so the group ends just before it is
// added.
constexpr int preview_toolbar_first_group = 3;
constexpr int preview_toolbar_pressed = 2;
// The spin buttons' number mode of the fixed-pitch box.
constexpr int preview_spin_mode = 0;

constexpr uint32_t preview_row = arrange_new_row;

}  // namespace

// Selects on the press and ignores the release, so one click does not switch the pair twice. True
// is returned for every mouse event, which keeps the toolbar's own button handling from running.
// preview is set by the InactivePreviewWindow constructor and tested here for null.
bool PreviewToolbar::on_mouse_button(int button, int kind, const Point& p, int flags) {
  // A press selects the toolbar's elements; no button of the sample runs.
  if (button == 0 && !(flags & input_release) && preview)
    preview->pair(pe_toolbar_background, pe_toolbar_text);
  return true;
}

InactivePreviewWindow::InactivePreviewWindow() {
  class_name.assign(preview_class_inactive);
  caption_set(preview_caption_inactive);
  window_style_flags = preview_style_inactive;
  // The back pointer through which the toolbar's mouse handler reaches pair(); it stays valid
  // because the toolbar is a member of this window.
  toolbar.preview = this;
}

// The toolbar has a window of its own and is closed separately, after the children and before the
// members are destroyed.
InactivePreviewWindow::~InactivePreviewWindow() {
  child_close();
  toolbar.close();
}

// Creates the toolbar's window and fills it, and is also the first step of build(). If the
// creation fails the toolbar is left without buttons, and the later code copes by testing
// toolbar.hwnd.
void InactivePreviewWindow::window_remade() {
  if (!toolbar.create(this, 0)) return;
  toolbar_items_add();
  toolbar.activate();
}

// Creates the toolbar, gives the samples their texts and states, and ties the outer controls to
// the window last. The order of the controls on screen is decided in arrange(), not here.
void InactivePreviewWindow::build() {
  window_remade();
  window_text.text_set("Window Text");
  window_text.justification = justification_centre;
  window_text_highlight.text_set("Window Text/Highlight");
  window_text_highlight.text_element = preview_element(pe_window_text_highlight);
  group.text_set("Groupbox");
  fixed_editbox.text_set("Fixed-Pitch Editbox");
  fixed_editbox.fixed_pitch_set(true);
  // Added with |= so that the option bits already set, such as any from the fixed-pitch call
  // above, are kept.
  fixed_editbox.options |= editbox_read_only;
  fixed_editbox.spin_buttons_add(preview_spin_mode);
  checkbox.text_set("Checkbox");
  checkbox.check_set(true, check_set_silent);
  disabled_checkbox.text_set("Disabled checkbox");
  disabled_button.setup("Disabled button", nullptr, preview_command_none, nullptr);
  radio.text_set("Radio");
  radio.check_set(true, check_set_silent);
  disabled_radio.text_set("Disabled radio");
  disabled_editbox.text_set("Disabled editbox");
  disabled_checkbox.enable(false);
  disabled_button.enable(false);
  disabled_radio.enable(false);
  disabled_editbox.enable(false);
  // New-row flags make three rows: the edit box; the checkbox with the disabled checkbox and
  // disabled button; the radio with the disabled radio and disabled edit box.
  group.items_add_va(&fixed_editbox, preview_row, &checkbox, preview_row, &disabled_checkbox, 0u, &disabled_button,
                     0u, &radio, preview_row, &disabled_radio, 0u, &disabled_editbox, 0u, nullptr);
  regular_button.setup("Regular Button", nullptr, preview_command_none, nullptr);
  default_button.setup("Default Button", nullptr, preview_command_none, nullptr);
  default_button.default_set(true);
  // Lists the controls that sit directly on the window. Those inside the group box were handed
  // over by items_add_va and are left out. A control added to arrange() belongs in this list too.
  for (Control* c : std::initializer_list<Control*>{&window_text, &window_text_highlight, &group, &divider,
                                                    &regular_button, &default_button, &balloon})
    c->window_set(this);
}

// Appends the seven sample buttons without clearing first, so toolbar_rebuild deletes the old
// items before calling it. When a picture button cannot be added, a glyph button numbered from 1
// to 7 takes its place, so the count and the grouping stay the same.
void InactivePreviewWindow::toolbar_items_add() {
  int i = 0;
  for (int32_t picture : preview_toolbar_pictures) {
    if (i == preview_toolbar_first_group) toolbar.end_group();
    uint32_t flags = i == preview_toolbar_pressed ? static_cast<uint32_t>(tool_down) : 0u;
    // A program without its command pictures shows glyphs instead.
    if (!toolbar.button_add(stock_picture(picture), preview_command_none, tool_group_push, nullptr, nullptr, flags))
      toolbar.button_add_glyph(i + 1, preview_command_none, tool_group_push, nullptr, nullptr, flags);
    ++i;
  }
}

// Lays out the controls from top to bottom, with the group box taking the spare height and the two
// buttons sharing a row. The toolbar is not in the list; it is refreshed through the posted
// request, and without force its buttons are kept.
int InactivePreviewWindow::arrange() {
  if (!hwnd) return 0;
  int r = controls_arrange_va(0, &window_text, preview_row, &window_text_highlight, preview_row, &group,
                              static_cast<uint32_t>(preview_row | arrange_fills_height), &divider, preview_row,
                              &regular_button, preview_row, &default_button, 0u, &balloon, preview_row, nullptr);
  toolbar_rebuild_request(false);
  return r;
}

// The toolbar is fitted to the new width before the base class handles the new size.
void InactivePreviewWindow::on_resized(const Size& client) {
  if (toolbar.hwnd) toolbar.arrange(client.cx);
  PreviewWindow::on_resized(client);
}

// ---- the toolbar rebuild ----

void InactivePreviewWindow::toolbar_rebuild_request(bool force) {
  // Force is remembered even when a rebuild is already pending. A plain request followed by a
  // forced one gives a single rebuild, and that one is forced.
  if (force) rebuild_forced = true;
  if (rebuild_pending || !hwnd) return;
  // Holds the result of the post, so a failed post leaves the flag false and the next request
  // tries again. Without a window the request is not posted, but a force is kept for later.
  rebuild_pending = command_post(preview_command_toolbar_rebuild);
}

void InactivePreviewWindow::toolbar_rebuild() {
  // Both flags are taken and cleared before any work and before the early return. A request made
  // during the rebuild therefore posts a new command, and a missing toolbar cannot leave the
  // pending flag stuck.
  bool forced = rebuild_forced;
  rebuild_pending = false;
  rebuild_forced = false;
  ++toolbar_rebuilds;
  if (!hwnd || !toolbar.hwnd) return;
  toolbar.activate();
  toolbar.arrange(client_width());
  // An empty toolbar is refilled even without force; otherwise the existing buttons stay and are
  // just laid out again.
  if (forced || toolbar.items.count == 0) {
    toolbar.items_delete();
    toolbar_items_add();
  }
  toolbar.layout_dirty = true;
  toolbar.layout_items();
  // A null rectangle marks the whole toolbar for repainting, and FALSE leaves the background
  // unerased.
  InvalidateRect(toolbar.hwnd, nullptr, FALSE);
}

// Receives the command posted by toolbar_rebuild_request; other commands go to the base class.
bool InactivePreviewWindow::on_command(int id, LPARAM source) {
  if (id == preview_command_toolbar_rebuild) {
    toolbar_rebuild();
    return true;
  }
  return PreviewWindow::on_command(id, source);
}

// Gives the toolbar's place in this window's client coordinates. Windows reports right and bottom
// as exclusive while Rect includes them, hence the subtraction: corners (0, 0) and (200, 30)
// become Rect(0, 0, 199, 29). A missing or hidden toolbar gives a rectangle that ends before it
// starts, so it holds no point.
Rect InactivePreviewWindow::toolbar_rect() const {
  if (!hwnd || !toolbar.hwnd || !IsWindowVisible(toolbar.hwnd)) return Rect(0, 0, -1, -1);
  RECT r{};
  GetWindowRect(toolbar.hwnd, &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  MapWindowPoints(nullptr, hwnd, corners, 2);
  return Rect(corners[0].x, corners[0].y, corners[1].x - 1, corners[1].y - 1);
}

// ---- clicks ----

void InactivePreviewWindow::client_click(const Point& p) {
  // Tested in order, and the first match wins; the window background is what remains when the
  // balloon, the group frame and the toolbar do not hold the point.
  if (balloon.rect.contains(p))
    cycle(pe_balloon_background, pe_balloon_text, pe_balloon_hotkey);
  else if (group_frame_contains(group, p))
    select(pe_control_box);
  else if (toolbar_rect().contains(p))
    pair(pe_toolbar_background, pe_toolbar_text);
  else
    select(pe_window_background);
}

bool InactivePreviewWindow::element_for_click(Control* c, const Point& p) {
  if (!c) return false;
  if (c == &window_text) return pair(pe_window_text, pe_window_background), true;
  if (c == &window_text_highlight) return pair(pe_window_text_highlight, pe_window_background), true;
  // The owner test brings in controls that belong to the edit box, so a click on one of its parts
  // selects the edit box pair as well.
  if (c == &fixed_editbox || c->owner() == &fixed_editbox) return pair(pe_editbox_background, pe_editbox_text), true;
  if (c == &checkbox) return pair(pe_checkbox_background, pe_checkbox_text), true;
  if (c == &radio) return pair(pe_radio_background, pe_radio_text), true;
  if (c == &disabled_checkbox || c == &disabled_radio || c == &disabled_button || c == &disabled_editbox)
    return pair(pe_disabled_background, pe_disabled_text), true;
  if (c == &group) {
    // A point inside the group box but off its frame is not consumed, and neither is one on a
    // child control, which has its own entry in this function.
    if (on_subcontrol(group, p) || !group_frame_contains(group, p)) return false;
    select(pe_control_box);
    return true;
  }
  if (c == &divider) return select(pe_divider), true;
  if (c == &regular_button || c == &default_button) return pair(pe_button_background, pe_button_text), true;
  return false;
}
