// The interface editor's two live preview windows: real framework windows
// full of sample controls, drawn exactly as every window is, so that each
// setting or skin-element change shows at once. A click on any part of them
// selects, in the editor's element list, the skin element that paints that
// part (the editor's element_select, element_select_pair and
// element_select_cycle; the editor's half-second guard keeps the press,
// release and click of one click from selecting three times).
//
// PreviewWindow swallows mouse moves and right clicks, shows one fixed
// cursor, never closes, moves, minimises or maximises itself (its frame
// buttons map to elements; its system commands, Alt+F4 and the caption drag
// do nothing) and sends every left-button notification about one of its
// controls to element_for_click, whose true consumes the click.
//
// Element keys are resolved to indexes once (preview_element); a key that
// names no element gives -1, which the editor refuses.
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/composite/bar_drawer.h"
#include "qx/composite/drawer.h"
#include "qx/composite/meter_control.h"
#include "qx/composite/path_bar.h"
#include "qx/composite/toolbar.h"
#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/divider.h"
#include "qx/controls/group_box.h"
#include "qx/controls/plain_control.h"
#include "qx/controls/radio.h"
#include "qx/controls/scrollbar.h"
#include "qx/ifedit/windowed_control.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/text_control.h"
#include "qx/stdcontrols/tree_control.h"
#include "qx/window/menu.h"

class InterfaceEditor;

// ---- the skin elements the previews select, by key ----
enum PreviewElement : int {
  pe_window_background,
  pe_window_text,
  pe_border_active,
  pe_border_inactive,
  pe_caption_background_active,
  pe_caption_text_active,
  pe_caption_background_inactive,
  pe_caption_text_inactive,
  pe_exit_background,
  pe_exit_foreground,
  pe_caption_button_background,
  pe_caption_button_text,
  pe_menu_bar_background,
  pe_menu_bar_text,
  pe_button_background,
  pe_button_text,
  pe_balloon_background,
  pe_balloon_text,
  pe_balloon_hotkey,
  pe_control_box,
  pe_toolbar_background,
  pe_toolbar_text,
  pe_focus_background,
  pe_focus_text,
  pe_editbox_background,
  pe_editbox_text,
  pe_scrollbar_interior,
  pe_scroll_arrow,
  pe_scroll_button,
  pe_highlight_background,
  pe_highlight_text,
  pe_highlight2_background,
  pe_highlight2_text,
  pe_meter_background,
  pe_meter_foreground,
  pe_radio_background,
  pe_radio_text,
  pe_checkbox_background,
  pe_checkbox_text,
  pe_drawer_bar_background,
  pe_drawer_bar_text,
  pe_drawer_background,
  pe_drawer_text,
  pe_tree_caption_background,
  pe_tree_caption_text,
  pe_tree_furler,
  pe_tree_background,
  pe_tree_text,
  pe_listbox_caption_background,
  pe_listbox_caption_text,
  pe_listbox_background,
  pe_listbox_text,
  pe_editbox_caption_background,
  pe_editbox_caption_text,
  pe_table_divider_focus,
  pe_table_divider,
  pe_table_background,
  pe_table_text,
  pe_disabled_background,
  pe_disabled_text,
  pe_breadcrumb_background,
  pe_breadcrumb_text,
  pe_window_text_highlight,
  pe_divider,
  pe_count,
};

// The element key of each PreviewElement, in enum order.
extern const char* const preview_element_keys[pe_count];
// The element index of the key (resolved once); -1 when no element has it.
int preview_element(PreviewElement which);

// ---- names and numbers ----
constexpr const char* preview_class_active = "Quillox Interface Preview Window 1";
constexpr const char* preview_class_inactive = "Quillox Interface Preview Window 2";
constexpr const char* preview_caption_active = "Active Window, Sizable";
constexpr const char* preview_caption_inactive = "Inactive Window, Unsizable";
constexpr const char* preview_hint_text = "Click anywhere to select the corresponding skin element.";
// Creation styles: child, caption, system menu, sizable frame / border.
constexpr uint32_t preview_style_active = creation_child | creation_caption | creation_sysmenu | creation_sizable;
constexpr uint32_t preview_style_inactive = creation_child | creation_caption | creation_sysmenu | creation_border;
static_assert(preview_style_active == 275 && preview_style_inactive == 8451, "preview creation styles");
// The window state both previews set: no maximise of their own. (The
// window base's close-disabled bits would take the close button away,
// which a preview shows; the preview refuses its closes itself.)
constexpr uint64_t preview_state_flags = state_no_maximize | state_no_maximize_800 | state_no_maximize_1000;
// The menu command of the sample menu (does nothing) and the toolbar
// rebuild command of the second preview.
constexpr int preview_command_none = 11000;
constexpr int preview_command_toolbar_rebuild = 1936;
// Separate focus elements (the setting that switches the focus combobox).
constexpr int preview_separate_focus_setting = 58;
// The table sample's focus cell (row and column, 0-based) and the columns
// whose right header border is the focus column's.
constexpr int preview_table_focus_row = 2;
constexpr int preview_table_focus_column = 2;

// ---- sample controls with a look of their own ----

// The combobox drawn as if it had the focus, with the editor's choice of
// elements and brightness (InterfaceEditor::preview_focus_elements_update).
class PreviewFocusCombobox : public ComboboxControl {
 public:
  bool focus_colors_use() override { return true; }
  double focus_brightness_get() override { return brightness; }
  double brightness = 1.0;
};

// The drawers count a point as theirs when one of their subcontrols claims
// it or their own area holds it, and drop their hover when the mouse goes.
class PreviewBarDrawer : public BarDrawerControl {
 public:
  bool point_hit(int x, int y) override;
  void mouse_leave() override;
};

class PreviewTabbedDrawer : public DrawerControl {
 public:
  bool point_hit(int x, int y) override;
  void mouse_leave() override;
};

// The balloon-help sample: title, text and hotkey on the balloon's
// elements. It takes no clicks itself: the window maps its rectangle.
class PreviewBalloonSample : public PlainControl {
 public:
  PreviewBalloonSample();
  int height_preferred_get(int available_width) override;
  int width_preferred_get() override;
  void draw(Canvas& canvas) override;
  String title = String("Title");
  String text = String("This is balloon help.");
  String hotkey = String("Hotkey");
};

// ---- the preview base ----
class PreviewWindow : public WindowedControl {
 public:
  PreviewWindow();
  ~PreviewWindow() override;

  // True when the click on the sample control was consumed (the control
  // then does not react); false lets the control handle it.
  virtual bool element_for_click(Control* control, const Point& p) = 0;
  // A left click on the window itself, not on a control (client point).
  virtual void client_click(const Point& p) = 0;
  // The caption pair and border element of the window's state.
  virtual int border_element() = 0;
  virtual bool caption_pair() = 0;
  // Creates the sample controls (once, when the window is first made).
  virtual void build() = 0;
  // The window was made again after a close (the controls are kept).
  virtual void window_remade() {}
  // Maps a non-client left press with the frame hit code; true when the
  // framework's usual handling follows.
  bool frame_click(int hit, bool on_border);

  // The editor's selection (false without an editor or when refused).
  bool select(PreviewElement e);
  bool pair(PreviewElement a, PreviewElement b);
  bool cycle(PreviewElement a, PreviewElement b, PreviewElement c);
  // A group box's frame (its rectangle less the upper half of the title
  // line, through which the frame runs).
  static bool group_frame_contains(GroupboxControl& box, const Point& p);
  // The point lies on a subcontrol of the container (which then takes the
  // click itself).
  static bool on_subcontrol(Control& container, const Point& p);

  // ---- WindowedControl and window operations ----
  void window_class_ensure() override;
  void on_after_create() override;
  int on_set_cursor(const Point& screen_point) override;
  bool on_mouse_move_hook(const Point& p, int flags) override { return true; }
  void on_mouse_move(const Point& p, int flags) override {}
  bool on_mouse_button(int button, int kind, const Point& p, int flags) override;
  bool on_left_down(const Point& p, int flags) override;
  void on_resized(const Size& client) override;
  bool on_right_down(const Point& p, int flags) override { return true; }
  bool on_right_up(const Point& p, int flags) override { return true; }
  bool on_right_click(const Point& p, int flags) override { return true; }
  bool on_right_double_click(const Point& p, int flags) override { return true; }
  bool on_nc_left_down(const Point& window_point) override;
  bool on_nc_left_up(const Point& window_point) override;
  bool on_nc_left_double(const Point& screen_point) override { return true; }
  bool on_nc_right_down(const Point& window_point) override { return true; }
  bool on_nc_right_up(const Point& window_point) override { return true; }
  bool maximize_button_shown() override { return true; }
  bool minimize_button_shown() override { return true; }
  bool on_command(int id, LPARAM source) override;
  bool left_down_hook(Control* control, int x, int y, int flags) override;
  bool left_up_hook(Control* control, int x, int y, int flags) override;
  bool left_click_hook(Control* control, int x, int y, int flags) override;
  bool left_double_hook(Control* control, int x, int y, int flags) override;

  InterfaceEditor* editor = nullptr;
  bool built = false;
  HCURSOR fixed_cursor = nullptr;
  // Clicks on sample controls offered to element_for_click (tests).
  int sample_clicks = 0;
};

// ---- the first preview: active, sizable, menu bar and six folders ----
class ActivePreviewWindow : public PreviewWindow {
 public:
  ActivePreviewWindow();
  ~ActivePreviewWindow() override;

  bool element_for_click(Control* control, const Point& p) override;
  void client_click(const Point& p) override;
  int border_element() override { return preview_element(pe_border_active); }
  bool caption_pair() override { return pair(pe_caption_background_active, pe_caption_text_active); }
  void build() override;
  int arrange() override;
  bool enlarge_allowed() override { return true; }
  bool shrink_allowed() override { return true; }
  // Drawn with the active frame whichever window is active.
  bool window_active() const override { return hwnd != nullptr; }
  // The focus combobox's elements and brightness.
  void focus_elements_set(bool separate, double brightness);

  // Folder steps of build (preview_active_build.cpp).
  void menu_build();
  void folder1_build();
  void folder2_build();
  void folder3_build();
  void folder4_build();
  void folder5_build();
  void folder6_build();
  bool table_click(const Point& p);
  bool tree_click(const Point& p);

  Deque<Menu> menus;
  PreviewBarDrawer drawer;
  PreviewFocusCombobox focus_combo;
  ComboboxControl static_combo;
  TextControl highlight_simple;
  TextControl highlight_complex;
  ScrollbarControl scrollbar;
  TextControl hint;
  CheckboxControl checked_box;
  CheckboxControl unchecked_box;
  ListboxControl listbox;
  RadioControl checked_radio;
  RadioControl unchecked_radio;
  TreeControl tree;
  TableControl table;
  TextControl meter_label;
  MeterControl meter;
  GroupboxControl group;
  TextControl drawer_text;
  CheckboxControl disabled_checkbox;
  RadioControl disabled_radio;
  ButtonControl disabled_button;
  EditboxControl disabled_editbox;
  PreviewTabbedDrawer tabbed;
  TextControl tabbed_text;
  PathBarControl breadcrumb;
  EditboxControl editbox;
};

// ---- the second preview: inactive, fixed frame, toolbar and group ----
class InactivePreviewWindow;

// The toolbar maps its clicks to the toolbar elements instead of running
// its buttons.
class PreviewToolbar : public Toolbar {
 public:
  bool on_mouse_button(int button, int kind, const Point& p, int flags) override;
  InactivePreviewWindow* preview = nullptr;
};

class InactivePreviewWindow : public PreviewWindow {
 public:
  InactivePreviewWindow();
  ~InactivePreviewWindow() override;

  bool element_for_click(Control* control, const Point& p) override;
  void client_click(const Point& p) override;
  int border_element() override { return preview_element(pe_border_inactive); }
  bool caption_pair() override { return pair(pe_caption_background_inactive, pe_caption_text_inactive); }
  void build() override;
  int arrange() override;
  void on_resized(const Size& client) override;
  bool on_command(int id, LPARAM source) override;
  void window_remade() override;

  // Posts the rebuild command unless one is pending; a forced request
  // rebuilds the items, else they are only laid out when there are some.
  void toolbar_rebuild_request(bool force);
  void toolbar_rebuild();
  void toolbar_items_add();
  // The toolbar's window in the preview's client pixels (empty without).
  Rect toolbar_rect() const;

  PreviewToolbar toolbar;
  bool rebuild_pending = false;
  bool rebuild_forced = false;
  // Item rebuilds carried out (tests count them).
  int toolbar_rebuilds = 0;
  TextControl window_text;
  TextControl window_text_highlight;
  GroupboxControl group;
  EditboxControl fixed_editbox;
  CheckboxControl checkbox;
  CheckboxControl disabled_checkbox;
  ButtonControl disabled_button;
  RadioControl radio;
  RadioControl disabled_radio;
  EditboxControl disabled_editbox;
  DividerControl divider;
  ButtonControl regular_button;
  ButtonControl default_button;
  PreviewBalloonSample balloon;
};
