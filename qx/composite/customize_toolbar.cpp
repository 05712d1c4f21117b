// The Customize Toolbar dialog: set-up, the modal run, the restore on
// Cancel and the window's commands and settings (customize_toolbar.h). The
// rows and the live apply are in customize_toolbar_apply.cpp.
#include "qx/composite/customize_toolbar.h"

#include "qx/controls/window_command_common.h"
#include "qx/system/ini_settings_store.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/stock_pictures.h"

namespace {

// Runs one modal editing session on a borrowed toolbar. run() calls setup(), which copies the
// toolbar's state into the saved fields and fills the controls, then shows the window and enters
// the message loop. Meanwhile the controls' notifications call apply(), so the toolbar is already
// changed before OK is pressed. The buttons only set result and close the window; after the loop
// run() reads result and either applies once more or calls restore(). The flag built holds back
// apply(), arrange() and the saving of settings until setup() has finished with the controls.
CustomizeToolbarStarted started_hook = nullptr;

constexpr const char* reset_balloon = "Reset the toolbar configuration to the default.";
constexpr int size_box_default = 4;
constexpr int rows_box_default = 1;

struct ColumnBalloon {
  int column;
  const char* title;
  const char* text;
};
// Each entry names its column, so its place in this array does not matter.
constexpr ColumnBalloon column_balloons[] = {
    {customize_column_command, "Command",
     "The feature/tool that the toolbar icon will activate.  This can also be static text."},
    {customize_column_visible, "Visible", "If checked, the icon is visible"},
    {customize_column_group_end, "Last in Group", "If checked, there is a gap following the icon."},
    {customize_column_description, "Description", "An overview of what this tool does."},
};

}  // namespace

// There is one hook for all dialogs; a caller can put the returned one back when it is done.
CustomizeToolbarStarted customize_toolbar_started_set(CustomizeToolbarStarted hook) {
  CustomizeToolbarStarted before = started_hook;
  started_hook = hook;
  return before;
}

CustomizeToolbarDialog::CustomizeToolbarDialog() {
  caption_set("Customize Toolbar");
  icon_set(stock_picture_named("Tools"));
  screen_fraction_set(customize_toolbar_screen_fraction);
  creation_style = customize_toolbar_style;
  result = customize_result_none;
}

// The member controls are destroyed right after this body, so the window is closed and the
// controls are detached while they still exist.
CustomizeToolbarDialog::~CustomizeToolbarDialog() {
  if (hwnd) close_now(close_no_ask);
  controls_detach();
}

// Tests the window pointer copied in setup() and does not read through toolbar, which may dangle
// once its window has gone.
bool CustomizeToolbarDialog::toolbar_alive() const {
  return toolbar && toolbar_window && WindowBase::is_alive(toolbar_window);
}

// ---- set-up ----

void CustomizeToolbarDialog::table_setup() {
  table.row_selection_mode_set();
  table.font_scale = customize_toolbar_text_scale;
  // The order of these four calls gives the columns their indexes, which must match
  // CustomizeToolbarColumn: "Visible" is added second and is column 1.
  table.column_add("Command", COLUMN_READ_ONLY, 4.0);
  table.column_add_checkbox("Visible", 0, 1.0);
  table.column_add_checkbox("Last in Group", 0, 1.0);
  table.column_add("Description", COLUMN_READ_ONLY, 6.0);
  for (const ColumnBalloon& b : column_balloons) table.column_balloon_help_set(b.column, b.title, b.text);
  // The button sends customize_command_reset, which on_command() turns into reset().
  table.feature_button_add("Reset", customize_command_reset, reset_balloon, nullptr, 0,
                           stock_picture_named("Load Default"), nullptr);
  table.menu_feature_button_add();
}

// A change notification raised while the boxes are filled does nothing, because apply() returns as
// long as built is false.
void CustomizeToolbarDialog::boxes_setup() {
  if (appearance_offered()) {
    appearance_label.text_set("Appearance: ");
    appearance_box.editable_set(false);
    appearance_box.list_mode_set(combo_mode_number);
    appearance_box.entry_add("Icons Only", toolbar_icons_only);
    appearance_box.entry_add("Icons & Label", toolbar_icons_and_label);
    // Selects by the value given to entry_add, not by list position, so the entries must be there
    // first.
    appearance_box.select_by_id(toolbar->appearance);
    saved_appearance = toolbar->appearance;
  }
  size_label.text_set("Size: ");
  size_box.editable_set(false);
  size_box.list_mode_set(combo_mode_number);
  size_box.default_value = Var(size_box_default);
  // A missing size entry is skipped. The others carry their own index as id, so the selection
  // still matches size_index when the list has gaps.
  for (int i = 0; i < toolbar_size_count; ++i)
    if (const ToolbarSizeEntry* e = toolbar_size_entry(i)) size_box.entry_add(e->name, e->index);
  size_box.select_by_id(toolbar->size_index);
  if (rows_offered()) {
    rows_label.text_set("Rows: ");
    // An integer field 1 ... max_rows with its step buttons.
    rows_box.incdec_set(1, toolbar->max_rows);
    rows_box.default_value = Var(rows_box_default);
    rows_box.text_set(String::from_format("%d", toolbar->rows).c_str());
  }
}

void CustomizeToolbarDialog::setup(WindowBase* owner_window, ToolbarCore* toolbar_core) {
  // Step 1: the toolbar, the owner and the window.
  toolbar = toolbar_core;
  toolbar_window = toolbar_core->window;
  // The owner is the outermost window above owner_window, or owner_window itself when there is
  // none above it; with a null owner_window no owner is set.
  WindowBase* top = owner_window ? owner_window->owner_outermost() : nullptr;
  if (!top) top = owner_window;
  if (top) owner_set(top);
  result = customize_result_none;
  create_with_style(customize_toolbar_style);
  // Nothing on the toolbar has changed yet, so run() can return false without a restore.
  if (!hwnd) return;
  // The order as it was: filling the rows may make an empty order the
  // natural one, and Cancel brings back the empty one.
  saved_order.clear();
  for (int32_t index : toolbar->order) *saved_order.add_new() = index;
  // Steps 2 and 3: the table and its rows.
  table_setup();
  table.window_set(this);
  rows_fill();
  // Steps 4 to 6: the boxes.
  boxes_setup();
  if (appearance_offered()) {
    appearance_label.window_set(this);
    appearance_box.window_set(this);
  }
  size_label.window_set(this);
  size_box.window_set(this);
  if (rows_offered()) {
    rows_label.window_set(this);
    rows_box.window_set(this);
  }
  // Step 7: OK and Cancel; the state kept for Cancel.
  divider.window_set(this);
  ok_button.ok_setup();
  ok_button.default_set(true);
  cancel_button.cancel_setup();
  for (ButtonControl* b : {&ok_button, &cancel_button}) {
    b->font_scale = customize_toolbar_text_scale;
    b->window_set(this);
  }
  // Flags are kept by item index, not by table row, so moved rows do not disturb restore().
  saved_flags.clear();
  for (int i = 0; i < toolbar->items.count; ++i) *saved_flags.add_new() = toolbar->item_flags_get(i);
  saved_size = toolbar->size_index;
  saved_rows = toolbar->rows;
  // Step 8: settings, arrangement, focus.
  settings_exchange(1, 0);
  // From here on arrange() does its work and changes in the controls reach the toolbar; the call
  // below would return 0 without this.
  built = true;
  arrange();
  initial_focus_control = &table;
  focus_to(&table, false);
}

// Returns true only when OK ended the dialog and the toolbar outlived it. A null toolbar, a dead
// toolbar window or a failed window creation gives false before anything is shown.
bool CustomizeToolbarDialog::run(WindowBase* owner_window, ToolbarCore* toolbar_core) {
  if (!toolbar_core || !toolbar_core->window || !WindowBase::is_alive(toolbar_core->window)) return false;
  setup(owner_window, toolbar_core);
  if (!hwnd) return false;
  show(true);
  activate();
  focus_to(&table, false);
  if (started_hook) started_hook(*this);
  // The hook may already have closed the dialog, for example by sending it the OK command, so the
  // loop starts only while the window exists.
  if (is_alive(this) && hwnd && !loop_should_stop()) message_loop();
  // The owner (and the toolbar with it) may have closed meanwhile.
  if (!toolbar_alive()) return false;
  toolbar->redraw_request();
  // A close that came through neither button leaves customize_result_none and takes the restore
  // path, just as Cancel does.
  if (result == customize_result_ok) {
    apply(nullptr);
    return true;
  }
  restore();
  return false;
}

// Must run only after toolbar_alive() has been checked, as it writes through toolbar at once.
void CustomizeToolbarDialog::restore() {
  toolbar->order.clear();
  for (int32_t index : saved_order) *toolbar->order.add_new() = index;
  // Bounded by both counts, so a toolbar whose number of items changed meanwhile is not indexed
  // past its end.
  for (int i = 0; i < saved_flags.count && i < toolbar->items.count; ++i) toolbar->item_flags_set(i, *saved_flags.at(i));
  if (appearance_offered()) toolbar->appearance = saved_appearance;
  toolbar->size_set(saved_size, false);
  toolbar->rows = saved_rows;
  // The order and rows were written straight into the fields, so the layout is marked stale by
  // hand before it is redone.
  toolbar->layout_dirty = true;
  toolbar->layout_items();
  toolbar->size_changed();
}

// ---- window operations ----

bool CustomizeToolbarDialog::settings_exchange(int direction, int flags) {
  INI_SettingsStore store;
  // Direction 0 writes and any other value reads; the same calls below serve both ways.
  store.writing = direction == 0;
  if (!store.enter(customize_toolbar_section)) return false;
  options_exchange(store);
  exchange_position(store, "WindowPosition");
  // go_up() is paired with a successful enter() only; an extra one would leave the dialog's own
  // section too early.
  if (store.enter("Table")) {
    table.state_save(store);
    store.go_up();
  }
  store.go_up();
  return true;
}

// The order of the list is the order on screen: a control with arrange_new_row begins a row, and
// one without it, such as size_box, stays beside its label. Boxes that are not offered were never
// given a window, so they are left out here too.
int CustomizeToolbarDialog::arrange() {
  if (!hwnd || !built) return 0;
  ArrangeList list;
  list.add(&table, arrange_new_row | arrange_fills_height);
  if (appearance_offered()) {
    list.add(&appearance_label, arrange_new_row | arrange_fixed | arrange_centre_vertical);
    list.add(&appearance_box, 0);
  }
  list.add(&size_label, arrange_new_row | arrange_fixed | arrange_centre_vertical);
  list.add(&size_box, 0);
  if (rows_offered()) {
    list.add(&rows_label, arrange_new_row | arrange_fixed | arrange_centre_vertical);
    list.add(&rows_box, 0);
  }
  list.add(&divider, arrange_new_row);
  list.add(&ok_button, arrange_button_row | arrange_new_row | arrange_fixed);
  list.add(&cancel_button, arrange_fixed);
  int height = controls_arrange_list(0, list);
  // The first arrangement gives the table's columns their widths.
  if (!columns_sized) {
    columns_sized = true;
    table.metrics_update(0);
    table.column_widths_update(0);
  }
  return height;
}

bool CustomizeToolbarDialog::on_command(int id, LPARAM source) {
  switch (id) {
    case customize_command_reset:
      reset();
      return true;
    case command_button_ok:
      // Set before closing, because run() looks at result as soon as the loop ends.
      result = customize_result_ok;
      close(close_no_ask);
      return true;
    case command_button_cancel:
      result = customize_result_cancel;
      close(close_no_ask);
      return true;
    default:
      return window_command_common(this, id);
  }
}

bool CustomizeToolbarDialog::on_key(int key, int flags) {
  // Escape with a modifier goes to the base class; plain Escape shares the Cancel button's path,
  // so result is set the same way.
  if (key != key_escape || (flags & input_modifier_mask)) return FormWindow::on_key(key, flags);
  return on_command(command_button_cancel, 0);
}

void CustomizeToolbarDialog::closing_hook() {
  // Settings are written after Cancel as well, since they hold the window's and table's state
  // rather than the toolbar's. A dialog that was never built has nothing worth storing.
  if (built) settings_exchange(0, 0);
}

// ---- the toolbar's seam ----

bool customize_toolbar_dialog_run(Toolbar& toolbar, WindowBase* top) {
  // The dialog lives on the stack for just this call, which blocks until the modal run is over.
  CustomizeToolbarDialog dialog;
  return dialog.run(top, &toolbar);
}
