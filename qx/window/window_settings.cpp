// Settings access of the window system: installed accessors, the settings
// store, or the built-in defaults.
#include "qx/window/window_settings.h"

namespace {

// A null member means no accessor for that kind of read. Each getter tests only its own member, so
// a partly filled set lets the other reads go on to the store.
WindowSettingsAccess installed;

// One double serves whole numbers and fractions alike; window_setting_int cuts it to an int.
struct DefaultSetting {
  int index;
  double value;
};

// Defaults of the settings table for the entries the window system reads.
const DefaultSetting defaults[] = {
    {setting_caption_height, 50},           {setting_menubar_height, 50},
    {setting_show_size_buttons, 0},         {setting_border_thickness, 0.35},
    {setting_sizable_border_thickness, 0.25}, {setting_static_border_thickness, 0.25},
    {setting_black_window_edge, 1},         {setting_large_caption_icon, 0},
    {setting_ba_close, 1},                  {setting_ba_minimize, 20},
    {setting_ba_maximize, 18},              {setting_ba_unmaximize, 19},
    {setting_ba_enlarge, 21},               {setting_ba_shrink, 25},
    {setting_border_type_sizable, 5},       {setting_border_type_static, 0},
    {setting_antialias3, 255},              {setting_nc_appearance, 2},
    {setting_control_font_size, 10},        {setting_enhanced_borders, 1},
    {setting_gap_factor, 0.25},             {setting_caption_font_size, 0.5},
    {setting_caption_font_bold, 1},         {setting_menubar_font_size, 0.5},
    // The frame: CaptionJustify, CaptionButtonWidth, MenubarJustify,
    // CaptionButtonTrans.
    {51, 96}, {57, 0.25}, {87, 96}, {119, 1},
    {setting_select_on_paste, 0},           {setting_auto_indent, 1},
    {setting_tab_distance_fixed, 8},        {setting_tab_distance_variable, 1.0},
    {setting_caret_width, 0.115},           {setting_line_spacing, 1.1},
    // The combo box: SeparateFocus, CBIgnoreWheel, BA_Dropdown_D and
    // BA_Dropdown_S.
    {58, 0}, {59, 0}, {74, 25}, {75, 25},
    // The controls: BlackControlEdge (on) and ControlIconQuality (high;
    // every system this runs on is Windows 2000 or later).
    {29, 1}, {102, 2},
};

// The first matching row wins, so a second row for the same index would have no effect. An index
// without a row gives 0.
double default_value(int index) {
  for (const DefaultSetting& d : defaults)
    if (d.index == index) return d.value;
  return 0.0;
}

}  // namespace

// ---- the settings store ----

namespace {

// The answers of the settings store with an empty table.
bool absent(int) { return false; }
int zero_int(int) { return 0; }
double zero_double(int) { return 0.0; }
uint32_t no_flags(int) { return 0; }
void no_bool_set(int, bool) {}
String no_face() { return String(); }
int plain_style() { return 0; }
// The fixed-pitch font's style carries the fixed-pitch bit.
int fixed_pitch_style() { return 8; }
int default_charset() { return 0; }
void no_size_change(double) {}
void nothing() {}
bool no_skin(const char*) { return false; }
bool no_flag() { return false; }
double no_size() { return 0.0; }

// Filled by position, so the order must follow the members of WindowSettingsStore. Many neighbours
// share a type, and swapping two of those would still compile. The second absent answers reload,
// not present.
const WindowSettingsStore empty_store = {
    absent,     zero_int,    zero_double,       no_flags,          no_bool_set,    absent,
    no_face,    no_face,     no_face,           no_face,           plain_style,    fixed_pitch_style,
    plain_style, default_charset, no_size_change, no_size_change,  nothing,        no_skin,
    no_flag,    nothing,     no_face,           no_size,
};

// Starts as a full copy, so its entries can be called before any store is installed.
WindowSettingsStore store = empty_store;

// A given entry replaces the empty-table answer.
template <class F>
void take(F& entry, F given) {
  // Skipping null keeps the callable answer already there, which is what lets callers use entries
  // without a test.
  if (given) entry = given;
}

}  // namespace

// Copies the pointers one by one, so the caller's structure need not outlive the call. A new
// member of WindowSettingsStore needs both a row in empty_store and a line here, or the given
// function is ignored.
void window_settings_store_set(const WindowSettingsStore* given) {
  // Resetting first makes this a replacement, not a merge: entries of an earlier store do not
  // survive, and null leaves just the empty answers.
  store = empty_store;
  if (!given) return;
  take(store.present, given->present);
  take(store.int_get, given->int_get);
  take(store.double_get, given->double_get);
  take(store.flags_get, given->flags_get);
  take(store.bool_set, given->bool_set);
  take(store.reload, given->reload);
  take(store.control_font_face, given->control_font_face);
  take(store.caption_font_face, given->caption_font_face);
  take(store.menubar_font_face, given->menubar_font_face);
  take(store.fixed_font_face, given->fixed_font_face);
  take(store.control_font_style, given->control_font_style);
  take(store.fixed_font_style, given->fixed_font_style);
  take(store.menubar_font_style, given->menubar_font_style);
  take(store.control_font_charset, given->control_font_charset);
  take(store.control_font_size_set, given->control_font_size_set);
  take(store.control_font_size_add, given->control_font_size_add);
  take(store.apply_default_fonts, given->apply_default_fonts);
  take(store.switch_to_skin, given->switch_to_skin);
  take(store.developer_flag, given->developer_flag);
  take(store.save_all, given->save_all);
  take(store.menu_font_face, given->menu_font_face);
  take(store.menu_font_size, given->menu_font_size);
}

// Refers to the one live object, so a reference kept by a caller shows later installs too.
const WindowSettingsStore& window_settings_store() { return store; }

// The old set comes back by value; passing its address in again restores it.
WindowSettingsAccess window_settings_access_set(const WindowSettingsAccess* access) {
  WindowSettingsAccess old = installed;
  installed = access ? *access : WindowSettingsAccess{};
  return old;
}

namespace {
// Holds a single forced setting; -1 means none.
int override_index = -1;
int override_value = 0;
}  // namespace

// A second call replaces the first, so overrides do not nest. Pass index -1 to end one.
void window_setting_int_override(int index, int value) {
  override_index = index;
  override_value = value;
}

// Asks in a fixed order: the override, the installed accessor, the store if it holds the index,
// then the defaults. The test for a negative index keeps a request for -1 from matching the idle
// override.
int window_setting_int(int index) {
  if (index == override_index && index >= 0) return override_value;
  if (installed.int_get) return installed.int_get(index);
  if (store.present(index)) return store.int_get(index);
  // The cast drops the fraction: the caption height 50 stays 50, but the border thickness 0.35
  // reads as 0, so fractional settings need window_setting_double.
  return static_cast<int>(default_value(index));
}

// Goes through the int read, so it follows an override as well.
bool window_setting_bool(int index) { return window_setting_int(index) != 0; }

// Does not look at the override: a value forced for the int read leaves this one unchanged.
double window_setting_double(int index) {
  if (installed.double_get) return installed.double_get(index);
  if (store.present(index)) return store.double_get(index);
  return default_value(index);
}

// The defaults carry no flags, so the store is asked without a present test; with the empty store
// the answer is 0.
uint32_t window_setting_flags(int index) {
  if (installed.flags_get) return installed.flags_get(index);
  return store.flags_get(index);
}
