// InterfaceEditor: the framework's window for every interface setting and
// the skin's colour elements ("Quillox Configuration").
//
// It is opened over a window by run_interface_editor (the Interface menu's
// entry, filled by interface_editor_install) and runs modally until it
// closes; one editor exists at a time in the whole system, and a second
// request brings the open one to the front (also from another process, by
// its title).
//
// The pages are not designed by hand: every framework setting carries a
// fragment of the form language, and the editor compiles the fragments of
// one category path into one page (a DynamicInterface), in a fixed display
// order, and puts each page on the branch of that path in the category
// tree. The first focusable control a setting's fragment adds is bound to
// it: it carries the identifier setting index + interface_editor_id_base,
// and every change of it is stored as the setting at once (setting_set,
// which persists and broadcasts it).
//
// Change tracking: the window keeps the settings, the skin elements (as
// text), the skin name and version as they were when it was built;
// has_changes compares with them, and the close question saves, restores
// them or stays. The window's own state lives in "ConfigEditor" of
// globals.ini.
//
// Invariants: setting_controls has interface_editor_settings entries, each
// null or a control owned by one of `pages`; the loading flag is set only
// inside setting_load. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "qx/composite/surface_control.h"
#include "qx/composite/tree_panel.h"
#include "qx/containers/deque.h"
#include "qx/controls/form_window.h"
#include "qx/controls/group_box.h"
#include "qx/controls/slider.h"
#include "qx/core/string.h"
#include "qx/core/var.h"
#include "qx/forms/dynamic_interface.h"
#include "qx/forms/qx_config.h"
#include "qx/ifedit/preview_windows.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/stdcontrols/text_control.h"
#include "qx/window/menu.h"
#include "qx/window/surface.h"

class SettingsStore;

// ---- names and numbers of the window ----
constexpr const char* interface_editor_caption = "Quillox Configuration";
constexpr const char* interface_editor_class = "Quillox Window/W";
constexpr const char* interface_editor_class_fallback = "Quillox Window";
constexpr const char* interface_editor_help_topic = "interface editor";
constexpr const char* interface_editor_section = "ConfigEditor";
constexpr const char* interface_editor_position_key = "QXConfigEditorPosition";
constexpr const char* interface_editor_export_key = "ExportFilepath";
constexpr const char* interface_editor_export_skin_key = "ExportSkinFilepath";
constexpr double interface_editor_scale = 0.85;
// Creation: caption, system menu, boxes, sizable, an owned popup.
constexpr uint32_t interface_editor_style = 63;
// A bound control's identifier is the setting index plus this.
constexpr int32_t interface_editor_id_base = 0x2E6F7489;
constexpr int interface_editor_settings = 125;
constexpr int interface_editor_elements = 88;
// The setting flags of a setting whose change reaches the toolbars: the
// second preview then rebuilds its toolbar.
constexpr uint32_t interface_editor_toolbar_setting_flags =
    SETTING_BALLOON_GROUP | SETTING_CONTROL_FONT | SETTING_RELAYOUT;
// Selection flags of the tree when a page path was asked for.
constexpr uint32_t interface_editor_page_select_flags = 0x300000;
constexpr const char* interface_editor_user_folder_missing =
    "Can't run the Interface Editor when the Quillox user directory does not exist.\r\n\r\nThis directory is: ";

// The category tree and the two splitters.
constexpr const char* interface_editor_tree_name = "Tree";
constexpr const char* interface_editor_tree_watermark = "Settings";
constexpr const char* interface_editor_tree_splitter = "TreeDrawerSplitter";
constexpr double interface_editor_tree_split = 0.25;
constexpr const char* interface_editor_horz_splitter = "HorzSplitter";
constexpr double interface_editor_horz_split = 0.6;
constexpr double interface_editor_horz_split_min = 0.25;
constexpr double interface_editor_horz_split_max = 0.8;
constexpr const char* interface_editor_preview_text = "Preview";
constexpr double interface_editor_preview_scale = 1.4;

// ---- the window's commands ----
enum InterfaceEditorCommand : int {
  ifedit_command_export_skin = 1001,
  ifedit_command_caption_windows = 1002,
  ifedit_command_caption_classic = 1003,
  ifedit_command_caption_windows31 = 1004,
  ifedit_command_caption_x = 1005,
  ifedit_command_scroll_arrows = 1006,
  ifedit_command_scroll_barbs = 1007,
  ifedit_command_scroll_triangles = 1008,
  ifedit_command_scroll_carets = 1009,
  ifedit_command_os_colors = 1603,
  ifedit_command_familiar_skin = 1803,
  ifedit_command_all_defaults = 1905,
  ifedit_command_font_larger = 1914,
  ifedit_command_font_smaller = 1915,
  ifedit_command_scroll_vees = 1919,
  ifedit_command_save_skin = 1920,
  ifedit_command_import_skin = 1921,
  ifedit_command_save_skin_as = 1922,
  ifedit_command_explore_user = 1923,
  ifedit_command_quality_high = 1924,
  ifedit_command_quality_medium = 1925,
  ifedit_command_quality_low = 1926,
  ifedit_command_font_defaults = 1927,
  ifedit_command_explore_shared = 1930,
  ifedit_command_help_topics_check = 1937,
  ifedit_command_builtin_skin = 1938,
  ifedit_command_reset_colors = 1939,
  ifedit_command_exit = 11140,
  ifedit_command_load_skin = 11220,
  ifedit_command_undo_element = 11222,
  ifedit_command_history = 11276,
  ifedit_command_contact = 11348,
  ifedit_command_website = 11349,
  ifedit_command_help = 11377,
  ifedit_command_about = 11378,
  ifedit_command_export_settings = 11381,
  ifedit_command_import_settings = 11382,
  ifedit_command_set_all_fonts = 11451,
  ifedit_command_undo_all = 11454,
};

// The setting stepped by F11 and F12, and its own arrows' step.
constexpr int ifedit_font_size_setting = 1;
constexpr double ifedit_font_size_arrow_step = 0.5;

// One settings page: the form of one category path.
struct InterfaceEditorPage {
  String path;
  DynamicInterface form;
};

// The spell-checker window-position box's entries ("speller.ini", "Window",
// "AutoPos"); any other stored value reads as the first.
constexpr int ifedit_speller_remember = 0;
constexpr int ifedit_speller_adjacent = 1;

class InterfaceEditor : public FormWindow {
 public:
  InterfaceEditor();
  ~InterfaceEditor() override;

  // ---- the one editor ----
  static InterfaceEditor* held();
  // Deletes the held editor and empties the holder.
  static void holder_reset();

  // Shows the window modally over the parent and returns when it closes
  // (page path: null or a category path; setting: -1 for none). 0 when an
  // editor window already existed and was brought to the front.
  int run(WindowBase* parent, const char* page, int setting);

  // ---- building (interface_editor_build.cpp) ----
  void on_after_create() override;
  void layout_build();
  void snapshots_take();
  void tree_build();
  void skin_page_build();
  void pages_build();
  // Binds one setting: compiles its fragment into its page and binds the
  // first focusable control it added.
  void setting_bind(int index);
  InterfaceEditorPage* page_of(const char* path, bool make);
  void branch_topics_set();
  void control_defaults_set();
  void spell_checker_extras();
  void preview_build();
  void menus_build();
  int arrange() override;

  // ---- values (interface_editor_values.cpp) ----
  // The bound control, null when out of range or unbound.
  Control* setting_control(int index) const;
  String setting_control_text(int index) const;
  // Sets the control's text and stores it as a user edit would.
  void setting_control_text_set(int index, const char* text);
  void settings_reload();
  void setting_load(int index);
  // A bound control changed: stores its value as the setting.
  // A setting control's value changed. While a number is being typed
  // (typing true) a value below the box's range is an entry not yet
  // complete and stores nothing; it is stored, held to the range, when the
  // entry completes (Enter, or the focus leaving the box).
  void control_changed(Control* control, bool typing = false);
  // The value the control's value stands for, clamped to the control's and
  // the setting's range; false (nothing to store) for an empty or
  // non-numeric text of a numeric setting.
  bool stored_value_of(int index, Control* control, Var& out, bool typing = false) const;
  // The spell-checker window-position box against "speller.ini" (its two
  // entries' ids: ifedit_speller_remember, ifedit_speller_adjacent).
  int speller_position_stored() const;
  int speller_position_shown() const;
  // Writes the box's value to "speller.ini".
  void speller_position_save();

  // ---- change tracking (interface_editor_changes.cpp) ----
  bool has_changes() const;
  bool skin_changed() const;
  bool close_query(int flags) override;
  void save_changes();
  void undo_all_restore();
  void undo_all();

  // ---- notifications and commands (interface_editor_commands.cpp) ----
  bool on_command(int id, LPARAM source) override;
  void on_settings_notify(WPARAM code, LPARAM argument) override;
  void refresh_all() override;
  void on_interface_reload();
  void refresh_after_skin_change();
  void caption_update();
  // F11/F12: the font-size box stepped by a whole point.
  void font_size_step(double points);
  bool builtin_skin_load();
  bool colors_reset();
  // 1937: the bound controls' help topics and the viewer's check mode.
  bool help_topics_check();
  void about_show();
  // The window's own state in "ConfigEditor" (reading or writing).
  void state_exchange(bool writing);
  using FormWindow::state_exchange;
  void closing_hook() override;

  // ---- skin and settings files (skin_files.cpp, settings_files.cpp) ----
  void skin_save();
  void skin_save_as(bool save_as);
  void skin_import();
  void settings_export();
  void settings_import();

  // ---- control events that reach control_changed ----
  bool button_pressed_hook(Control* button) override;
  void check_changed_hook(Control* control, bool checked) override;
  void editbox_changed(Control* editbox) override;
  void control_focus_changed(Control* control, bool gaining) override;
  bool key_first(int key, int flags) override;
  void table_changed_hook(Control* table, ControlArg argument) override;
  void change_hook(Control* control, int code) override;
  // A combobox entry chosen from its list (a list-only box changes no text).
  void edit_changed_hook(Control* control, int code) override;

  // ---- skin element page and Defaults menu (skin_element_page*.cpp,
  // interface_defaults.cpp) ----
  void element_page_build();
  // The element page's and the Defaults menu's commands; false for others.
  bool element_command(int id);
  bool defaults_command(int id);
  void element_list_fill();
  void element_sample_update();
  // The element of the current entry: -1 when none (or not a valid index).
  int current_element_index();
  Surface* current_element();
  void element_edit();
  void element_copy();
  void element_paste();
  void element_reload();
  void element_match_color(int command);
  void element_copy_from(int source);
  bool element_set_from_text(const char* text);
  // Element e takes the surface (a text element only its colour 1, plain).
  void element_set_surface(int e, const Surface& surface);
  void undo_last_element_change();
  bool element_select(int e);
  bool element_select_pair(int a, int b);
  bool element_select_cycle(int a, int b, int c);
  void element_color_menu_add(Menu& menu);
  void element_list_menu_add(Menu& menu);
  void element_refresh(bool broadcast);
  void element_color_set(uint32_t colour);
  void texture_usage_show(int32_t texture);
  void load_all_defaults();
  void load_familiar_skin();
  void load_os_colors();
  void load_quality_defaults(int command);
  void load_font_face_defaults();
  void load_caption_button_scheme(int command);
  void load_scrollbar_button_scheme(int command);
  void set_all_fonts();
  bool checkbox_set(int index, bool on);
  bool combobox_select(int index, int32_t id);
  bool glyph_set(int index, int32_t glyph);
  void font_faces_set(const char* face);
  // The page's window hooks (skin_element_hooks.cpp).
  bool list_changed_hook(Control* list, int code) override;
  bool control_key_hook(Control* control, int key, int modifiers) override;
  bool left_double_hook(Control* control, int x, int y, int flags) override;
  void context_menu_end_hook(Control* control, Menu& menu) override;
  // ---- end of the skin element page and Defaults menu ----

  // ---- fields ----
  bool loading = false;
  String export_settings_path;       // UTF-16
  String export_skin_path;           // UTF-16
  Control* setting_controls[interface_editor_settings] = {};
  std::vector<std::unique_ptr<InterfaceEditorPage>> pages;  // insertion order
  std::vector<Var> settings_snapshot;                       // table order
  std::vector<String> element_snapshot;                     // Surface::to_text
  String skin_name_at_open;
  int32_t skin_version_at_open = 0;
  int32_t last_element_change = -1;
  Surface last_element_surface;
  uint32_t last_element_click_time = 0;
  TreePanelControl tree_panel;
  ListboxControl element_list;
  TextControl element_sample_label;
  SurfaceControl element_sample;
  GroupboxControl preview_group;
  // The two preview windows (not owned here; null until they exist).
  WindowBase* previews[2] = {nullptr, nullptr};
  SliderControl horz_splitter;
  TextControl speller_position_label;
  ComboboxControl speller_position_box;
  bool speller_position_added = false;
  Deque<Menu> menus;
  bool built = false;

  // Previews.
  // The two live sample windows in the "Preview" group box (declared last:
  // they close their windows before the rest of the editor goes).
  ActivePreviewWindow preview_active;
  InactivePreviewWindow preview_inactive;
  void previews_build();
  // Setting 58 ("SeparateFocus") on: the first preview's focus combobox
  // uses the focus elements at brightness 1; off: the edit-box elements at
  // focus_brightness(). Answers the setting.
  bool preview_focus_elements_update();
  void preview_toolbar_rebuild_request(bool force);
  // A changed setting that reaches the toolbars rebuilds the second
  // preview's toolbar.
  void preview_settings_notify(WPARAM code, LPARAM argument);
  // A click on the "Preview" group box selects the group-box element.
  bool left_down_hook(Control* control, int x, int y, int flags) override;
};

// The entry: 0 when an editor is held or no parent is given; otherwise the
// editor is made, run and deleted.
int run_interface_editor(WindowBase* parent, const char* page, int setting);
// The Interface menu's entry (no page, no setting).
void run_interface_editor_entry(WindowBase* parent);
// Fills the framework's entry that opens the editor.
void interface_editor_install();
