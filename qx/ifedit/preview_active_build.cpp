// ActivePreviewWindow: the first preview's window, menu bar and the sample
// controls of its six folders (preview_windows.h).
#include <cstdio>

#include "qx/ifedit/preview_windows.h"
#include "qx/window/menu.h"

namespace {

// Counts Menu1 too, which is added outside the loop, so menu_build's loop adds the remaining
// eight.
constexpr int preview_menu_count = 9;
constexpr int preview_combo_entries = 7;
constexpr int preview_list_entries = 3;
// Zero-based position, while the numbers handed to entry_add start at 1: position 2 is the entry
// added with 3.
constexpr int preview_list_selected = 2;  // "Entry 3"
constexpr int preview_scroll_minimum = 0;
constexpr int preview_scroll_maximum = 20;
constexpr int preview_scroll_page = 4;
constexpr int preview_scroll_value = 7;
constexpr int preview_table_rows = 4;
constexpr int preview_table_check_column = 2;
// Zero-based rows; in the one-based cell texts these are the rows labelled 1 and 3.
constexpr int preview_table_checked_rows[] = {0, 2};
constexpr double preview_meter_value = 0.25;
constexpr const char* preview_breadcrumb_layers[] = {"This", "Is", "A", "Breadcrumb", "Sample"};

constexpr uint32_t preview_new_row = arrange_new_row;

}  // namespace

// Sets the class, caption and style alone. The menus and sample controls stay empty until build()
// runs.
ActivePreviewWindow::ActivePreviewWindow() {
  class_name.assign(preview_class_active);
  caption_set(preview_caption_active);
  window_style_flags = preview_style_active;
}

// Members are destroyed after this body, so the children are closed and the menu bar is detached
// while the controls and the menus member still exist.
ActivePreviewWindow::~ActivePreviewWindow() {
  child_close();
  menu_bar_set(nullptr);
}

// Each folder builder appends one folder to the drawer, so the call order is the order of the
// folders on screen. The drawer is tied to the window and its first folder opened once all six are
// filled. Call this once per object: menu_build clears its list first, but the folder builders
// simply add, and a second call would add their folders again.
void ActivePreviewWindow::build() {
  menu_build();
  folder1_build();
  folder2_build();
  folder3_build();
  folder4_build();
  folder5_build();
  folder6_build();
  drawer.window_set(this);
  drawer.first_folder_open();
}

// Fills the menus member and hands it to the window. The entries of the first menu carry
// preview_command_none, so they are there to be looked at. The text after the tab is the hotkey
// column.
void ActivePreviewWindow::menu_build() {
  menus.clear();
  Menu* first = menu_bar_menu_add(menus, "&Menu1", nullptr);
  first->item_add("Option 1\tHotkey 1", preview_command_none);
  first->item_add("Option 2\tHotkey 2", preview_command_none);
  // Starts at 2 because Menu1 is already in place; the titles run from "Menu2" to "Menu9" and fit
  // the 16-byte buffer with room to spare.
  for (int i = 2; i <= preview_menu_count; ++i) {
    char title[16];
    std::snprintf(title, sizeof title, "Menu%d", i);
    menu_bar_menu_add(menus, title, nullptr);
  }
  // The window gets the address of the member, not a list of its own, which is why the destructor
  // sets the bar back to nullptr.
  menu_bar_set(&menus);
}

// Holds the combobox that stands for a focused control. It does not depend on real keyboard focus
// for its colours: focus_elements_set gives it the elements to draw with.
void ActivePreviewWindow::folder1_build() {
  int f = drawer.folder_add("Folder 1", "", nullptr);
  focus_combo.text_set("Dynamic combobox with focus");
  for (int i = 1; i <= preview_combo_entries; ++i) {
    char entry[16];
    std::snprintf(entry, sizeof entry, "Entry %d", i);
    focus_combo.entry_add(entry, i);
  }
  static_combo.editable_set(false);
  static_combo.text_set("Static combobox");
  highlight_simple.text_set("Highlight/simple");
  highlight_simple.highlight_set(true, 0);
  highlight_complex.text_set("Highlight/complex");
  // The second highlight pair replaces whatever elements the control starts with; highlight_simple
  // keeps its own. element_for_click has to name the same pairs for these two controls.
  highlight_complex.highlight_background_element = preview_element(pe_highlight2_background);
  highlight_complex.highlight_text_element = preview_element(pe_highlight2_text);
  highlight_complex.highlight_set(true, 0);
  scrollbar.vertical_set(false);
  // Range 0 to 20 with a page of 4 and the value at 7, so the thumb sits away from both ends and
  // the interior shows on either side of it.
  scrollbar.configure(preview_scroll_minimum, preview_scroll_maximum, preview_scroll_page, preview_scroll_value);
  hint.text_set(preview_hint_text);
  // The list is variadic: a control, then its flags, closed by nullptr. The compiler cannot check
  // the types, so flags are passed as uint32_t, hence 0u and the casts elsewhere.
  // highlight_complex carries 0u instead of the new-row flag.
  drawer.folder_controls_add(f, &focus_combo, preview_new_row, &static_combo, preview_new_row, &highlight_simple,
                             preview_new_row, &highlight_complex, 0u, &scrollbar, preview_new_row, &hint,
                             preview_new_row, nullptr);
}

void ActivePreviewWindow::folder2_build() {
  int f = drawer.folder_add("Folder 2", "", nullptr);
  checked_box.text_set("Checkbox (checked)");
  checked_box.check_set(true, check_set_silent);
  unchecked_box.text_set("Checkbox (unchecked)");
  listbox.watermark.assign("Listbox");
  for (int i = 1; i <= preview_list_entries; ++i) {
    char entry[16];
    std::snprintf(entry, sizeof entry, "Entry %d", i);
    listbox.entry_add(entry, i);
  }
  // The current entry and the selection are two separate states, so both are set to the same
  // position.
  listbox.current_entry_set(preview_list_selected, 0);
  listbox.select(preview_list_selected);
  // Of the three controls the listbox alone has the fill-height flag, so it takes the space the
  // checkboxes leave.
  drawer.folder_controls_add(f, &checked_box, preview_new_row, &unchecked_box, preview_new_row, &listbox,
                             static_cast<uint32_t>(preview_new_row | arrange_fills_height), nullptr);
}

// Builds the radio buttons and a tree three levels deep. branch_add returns the new branch, which
// is then passed as the parent of the next level; a nullptr parent makes a main branch.
void ActivePreviewWindow::folder3_build() {
  int f = drawer.folder_add("Folder 3", "", nullptr);
  checked_radio.text_set("Radio button (checked)");
  checked_radio.check_set(true, check_set_silent);
  unchecked_radio.text_set("Radio button (unchecked)");
  tree.watermark.assign("Tree");
  tree.branch_add("Main branch 1", nullptr, 0, nullptr);
  TreeControlBranch* second = tree.branch_add("Main branch 2", nullptr, 0, nullptr);
  tree.branch_add("Sub branch 2-1", second, 0, nullptr);
  tree.branch_add("Sub branch 2-2", second, 0, nullptr);
  TreeControlBranch* deep = tree.branch_add("Sub branch 2-3", second, 0, nullptr);
  tree.branch_add("Sub branch 2-3-1", deep, 0, nullptr);
  tree.branch_add("Sub branch 2-3-2", deep, 0, nullptr);
  TreeControlBranch* third = tree.branch_add("Main branch 3", nullptr, 0, nullptr);
  tree.branch_add("Sub branch 3-1", third, 0, nullptr);
  tree.branch_add("Sub branch 3-2", third, 0, nullptr);
  tree.collapsable = 1;
  // Comes after the last branch_add, so the call covers the whole sample tree.
  tree.branches_all_set(true);
  tree.select_branch(second, tree_select_silent, 0);
  drawer.folder_controls_add(f, &checked_radio, preview_new_row, &unchecked_radio, preview_new_row, &tree,
                             static_cast<uint32_t>(preview_new_row | arrange_fills_height), nullptr);
}

// Fills a table of four rows by four columns. The third column holds checkboxes, so the text loop
// leaves it out and its ticks are set afterwards.
void ActivePreviewWindow::folder4_build() {
  int f = drawer.folder_add("Folder 4", "", nullptr);
  table.column_add("Column 1", 0, 1.0);
  table.column_add("Column 2", 0, 1.0);
  table.column_add_checkbox("Column 3", 0, 1.0);
  table.column_add("Column 4", 0, 1.0);
  table.add_rows(preview_table_rows, 0);
  for (int r = 0; r < preview_table_rows; ++r)
    for (int c = 0; c < 4; ++c) {
      if (c == preview_table_check_column) continue;
      char text[32];
      // Indexes are zero-based but the text counts from 1: r = 0 and c = 3 gives "column 4 row 1".
      std::snprintf(text, sizeof text, "column %d row %d", c + 1, r + 1);
      table.cell_text_set(r, c, text);
    }
  for (int r : preview_table_checked_rows) table.cell_checked_set(r, preview_table_check_column, true);
  table.sort_set(0, true, true);
  // table_click compares against these same two constants to recognise the focus cell and its
  // dividers, so the cell must be moved through the constants and not here alone.
  table.focus_cell_set(preview_table_focus_row, preview_table_focus_column, 0);
  meter_label.text_set("Meter:");
  meter.value_set(preview_meter_value);
  drawer.folder_controls_add(f, &table, static_cast<uint32_t>(preview_new_row | arrange_fills_height), &meter_label,
                             preview_new_row, &meter, 0u, nullptr);
}

// Two levels of nesting: the samples go into the group box, and the folder receives just the group
// box.
void ActivePreviewWindow::folder5_build() {
  int f = drawer.folder_add("Folder 5", "", nullptr);
  group.text_set("Groupbox");
  drawer_text.text_set("Drawer Text");
  drawer_text.text_element = preview_element(pe_drawer_text);
  disabled_checkbox.text_set("Disabled checkbox");
  disabled_radio.text_set("Disabled radio");
  disabled_button.setup("Disabled button", nullptr, preview_command_none, nullptr);
  disabled_editbox.text_set("Disabled editbox");
  // element_for_click maps these four controls to the disabled elements whatever their kind, so a
  // control added here needs an entry there too.
  disabled_checkbox.enable(false);
  disabled_radio.enable(false);
  disabled_button.enable(false);
  disabled_editbox.enable(false);
  group.items_add_va(&drawer_text, preview_new_row, &disabled_checkbox, preview_new_row, &disabled_radio,
                     preview_new_row, &disabled_button, preview_new_row, &disabled_editbox, preview_new_row, nullptr);
  drawer.folder_controls_add(f, &group, static_cast<uint32_t>(preview_new_row | arrange_fills_height), nullptr);
}

// Puts a second drawer with tabs inside the folder. Tab 2 and Tab 3 get no controls; the samples
// are all on the first tab.
void ActivePreviewWindow::folder6_build() {
  int f = drawer.folder_add("Folder 6", "", nullptr);
  int first = tabbed.folder_add("Tab 1", "", nullptr);
  tabbed.folder_add("Tab 2", "", nullptr);
  tabbed.folder_add("Tab 3", "", nullptr);
  tabbed_text.text_set("Drawer Text");
  tabbed_text.text_element = preview_element(pe_drawer_text);
  for (const char* layer : preview_breadcrumb_layers) breadcrumb.segment_add(layer);
  editbox.header.text_set("Editbox");
  editbox.placeholder.assign("This is an empty-text watermark.");
  tabbed.folder_controls_add(first, &tabbed_text, preview_new_row, &breadcrumb, preview_new_row, &editbox,
                             preview_new_row, nullptr);
  drawer.folder_controls_add(f, &tabbed, static_cast<uint32_t>(preview_new_row | arrange_fills_height), nullptr);
  // The inner drawer needs its own call, because build() makes this call on the outer drawer.
  tabbed.first_folder_open();
}

// Places just the drawer, over the full height; the samples belong to its folders. Without a
// window there is nothing to lay out and the result is 0.
int ActivePreviewWindow::arrange() {
  if (!hwnd) return 0;
  return controls_arrange_va(0, &drawer, static_cast<uint32_t>(arrange_fills_height), nullptr);
}

// Chooses how the focus combobox is drawn. With separate set it uses the focus elements at full
// brightness and ignores the brightness argument. Otherwise it borrows the edit box elements and
// applies the argument: false with 0.9 gives the edit box pair at 0.9. InterfaceEditor calls this
// when it builds the previews and again when the setting changes, hence the repaint at the end.
void ActivePreviewWindow::focus_elements_set(bool separate, double brightness) {
  focus_combo.focus_background_element = preview_element(separate ? pe_focus_background : pe_editbox_background);
  focus_combo.focus_text_element = preview_element(separate ? pe_focus_text : pe_editbox_text);
  focus_combo.brightness = separate ? 1.0 : brightness;
  focus_combo.invalidate();
}
