// ListboxControl: construction and teardown, the Control operations of
// showing, metrics, focus and window links, repainting helpers, the shared
// search text and the factory's maker (listbox.h).
#include "qx/stdcontrols/listbox.h"

#include "qx/controls/form_window.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/system/os_version.h"

namespace {

constexpr double checklist_padding = 0.1;

}  // namespace

String& listbox_search_text() {
  // Built on the first call; the returned reference lets a caller change the text in place.
  static String text;
  return text;
}

ListboxControl::ListboxControl() { construct(); }

ListboxControl::ListboxControl(CheckList) {
  // Must come before checklist_set(), which clears the double-click flag that construct() sets;
  // the other way round the flag would be back on.
  construct();
  checklist_set();
  value_kind = list_value_selection;
  // The two buttons show their stock pictures without captions.
  for (ListboxFeatureButton* b : {feature_button_check_all_add(), feature_button_uncheck_all_add()})
    if (b->button->picture.get()) b->button->text_set("");
}

void ListboxControl::construct() {
  kind = control_kind_listbox;
  background_element = element_listbox_background;
  text_element = element_listbox_text;
  highlight_background_element = element_highlight2_background;
  highlight_text_element = element_highlight2_text;
  flags |= control_wants_double_clicks | control_fills_row_height;
  // A named list saves its lines: escaped, so that line breaks survive an
  // INI store.
  flags2 |= control2_value_escaped;
  hover_tracking = os_is_win2000_or_later() ? 1 : 0;
  subcontrol_add(&vbar);
  vbar.vertical_set(true);
  vbar.line_step = 1;
}

ListboxControl::~ListboxControl() {
  // Reset here because a member would otherwise be destroyed only after this body, when the
  // buttons are already gone.
  rename_box.reset();
  for (ListboxFeatureButton& b : feature_buttons) {
    if (!b.button) continue;
    b.button->detach_window();
    // The records hold plain pointers, so clearing the deque alone would leak the buttons.
    delete b.button;
    b.button = nullptr;
  }
  feature_buttons.clear();
  // The bar is a member and outlives this body, so its links to the list and the window are cut
  // first.
  vbar.owner_detach();
  vbar.detach_window();
}

Control* listbox_control_make() { return new ListboxControl(); }

// Sets look and click behaviour only; the value kind and the two check buttons come from the
// CheckList constructor.
void ListboxControl::checklist_set() {
  list_flags |= list_toggle_clicks | list_check_list | list_clear_selection_offered | list_multiple;
  outer_padding = Margins{checklist_padding, checklist_padding, checklist_padding, checklist_padding};
  flags &= ~control_wants_double_clicks;
}

// ---- Control operations ----

void ListboxControl::show_before(bool showing) {
  Control::show_before(showing);
  if (showing) {
    // Sorting comes before the first entry is selected: with "b", "a" added in that order, index 0
    // is then "a".
    if ((list_flags & list_alphabetized) && !(list_flags & list_sorted_now)) sort();
    if ((list_flags & list_select_first_on_show) && entries.count > 0) current_entry_set(0, list_change_plain);
    return;
  }
  // Hiding ends what the mouse or keyboard had under way: a bar press, a rename (cancelled) and
  // the hot row.
  if (vbar.press_state) vbar.press_end();
  if (is_renaming()) rename_end(true);
  hot_entry = -1;
}

void ListboxControl::metrics_update(int update_options) {
  Control::metrics_update(update_options);
  for (ListboxFeatureButton& b : feature_buttons) {
    if (!b.button) continue;
    b.button->font_spec_apply(font);
    b.button->color_elements_copy(this);
  }
  // Runs last, so that the layout is made with the buttons' new font.
  layout_update();
}

void ListboxControl::focus_changed(bool gained) {
  // During a rename, focus gained by the list is passed on to the edit box; focus lost takes the
  // normal path below.
  if (gained && rename_box.get() && window) {
    window->focus_to(rename_box.get(), true);
    return;
  }
  // Buttons flagged list_button_when_focused depend on the focus.
  feature_buttons_update();
  repaint();
}

void ListboxControl::window_set_after() {
  vbar.window_set(window);
  for (ListboxFeatureButton& b : feature_buttons)
    if (b.button) b.button->window_set(window);
}

void ListboxControl::subcontrols_register() {
  vbar.subcontrols_register_all();
  if (rename_box.get()) rename_box->subcontrols_register_all();
  for (ListboxFeatureButton& b : feature_buttons)
    if (b.button) b.button->subcontrols_register_all();
}

void ListboxControl::debug_info_append(String& out) {
  out.append_format("List selection index: %d\r\n", current);
  out.append_format("List selection ID: %d\r\n", selected_value());
  out.append_format("List selection alias: %s\r\n", current_entry_data().c_str());
}

// ---- repainting ----

void ListboxControl::repaint() {
  if (window && is_visible()) invalidate();
}

void ListboxControl::entry_repaint(int index) {
  // A row out of view costs nothing: with top 10 and 5 rows shown, entries 10 to 14 pass and 15
  // does not. A visible one repaints the whole list.
  if (index < 0 || !window || !is_visible() || !is_entry_visible(index)) return;
  repaint();
}
