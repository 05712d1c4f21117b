// DynamicInterface: a form under construction. It creates controls, keeps
// them in order of addition (the form owns them), routes each into the
// container open at that moment (a check box the following controls depend
// on, a drawer bar's folder, a group box, or a container that takes controls
// by index) or else into the row layout with its layout flag word, tracks
// the control that gets the focus when the form opens, reads values back,
// and compiles form-description text (form_compiler.cpp).
//
// Classes of the composite layer that may not be there yet come through the
// form-class table (form_classes.h); until one is registered its adder makes
// a stand-in, so forms still build and keep their indexes.
//
// Invariant: every control in `controls` is owned by the form and is destroyed
// by clear (or the destructor); `row_layout` and the container stack hold only
// controls of `controls`.
// Main thread only.
#pragma once

#include <climits>
#include <cstdint>

#include "qx/containers/deque.h"
#include "qx/containers/throng.h"
#include "qx/controls/arrange_rows.h"
#include "qx/core/string.h"

class ButtonControl;
class CheckboxControl;
class Control;
class EditboxControl;
class FormWindow;
class GroupboxControl;
class ListboxControl;
class Picture;
class RadioControl;
class ScrollbarControl;
class StringStream;
class TableControl;
class DividerControl;

// ---- layout flag word bits the builder and the compiler set ----
enum FormLayoutFlag : uint32_t {
  form_outside_rows = 0x8000,        // recorded, not in the row layout, not announced
  form_group_shift = 16,             // width group n (1-7) << 16
  form_group_mask = 0x70000,
  form_no_spare_width = 0x100000,
  form_new_row = 0x400000,
  form_natural_width = 0x1000000,
  form_group_option = 0x4000000,     // add_group: keep the group box's own option flag
  form_indent = 0x8000000,
  form_button_row = 0x80000000,
  form_centred_button = 0x1100080,   // natural width, no share, centred
};

// ---- container kinds of the stack ----
enum FormContainerKind : int32_t {
  form_container_checkbox = 2,
  form_container_drawer_bar = 10,
  form_container_group = 17,
  form_container_indexed = 28,
};

// ---- add_standard_buttons flags ----
enum FormStandardButtons : uint32_t {
  form_buttons_default = 0x1,
  form_buttons_spacer = 0x4,
  form_buttons_no_cancel = 0x8,
  form_buttons_help = 0x10,
  form_buttons_begin = 0x20,
  form_buttons_no_divider = 0x40,
  form_buttons_in_group = 0x80,
};

// The dependency kind of the controls of a check box's block: enabled while
// their owner is enabled and checked.
constexpr int32_t form_depends_on_owner = 33;
// The group box's option bit that add_group clears without form_group_option.
constexpr uint32_t form_groupbox_option_bit = 0x40;
// Font scale of buttons in large-button mode.
constexpr double form_large_button_scale = 1.175;
// The standard buttons' commands.
constexpr int form_command_ok = 11021;
constexpr int form_command_cancel = 11022;
// The check list's check-all and uncheck-all commands.
constexpr int form_command_check_all = 11360;
constexpr int form_command_uncheck_all = 11157;

// A container that takes controls by index (stack kind 28).
class FormIndexedContainer {
 public:
  virtual ~FormIndexedContainer() = default;
  virtual bool control_add_at(int index, Control* control, uint32_t flags) = 0;
};

struct FormControlEntry {
  Control* control;
  uint32_t flags;
};

struct FormContainerEntry {
  int32_t kind;
  Control* container;
  int32_t index;
  FormIndexedContainer* indexed;  // kind 28 only
};

class DynamicInterface {
 public:
  DynamicInterface();
  DynamicInterface(const DynamicInterface&) = delete;
  DynamicInterface& operator=(const DynamicInterface&) = delete;
  virtual ~DynamicInterface();

  // ---- the two virtual operations ----
  // The first added control of that name; null for a null or empty name.
  virtual Control* find_control(const char* name);
  // Called for every control put into the row layout.
  virtual void control_added(Control* control, uint32_t flags) {}

  // ---- adding ----
  // Records the control and routes it (see the file comment); the answer of
  // the container, or false for a control kept out of the rows.
  bool add(Control* control, uint32_t flags);

  Control* add_text(uint32_t flags, const char* text);
  Control* add_text_centre(uint32_t flags, const char* text);
  Control* add_text_right(uint32_t flags, const char* text);
  Control* add_heading(const char* text);
  Control* add_fancy_text(uint32_t flags, const char* text);
  ButtonControl* add_button(uint32_t flags, const char* text);
  ButtonControl* add_button_picture(uint32_t flags, const char* text, Picture* picture);
  ButtonControl* add_ok_button(uint32_t flags);
  ButtonControl* add_ok_button_cmd(uint32_t flags);
  ButtonControl* add_cancel_button(uint32_t flags);
  ButtonControl* add_cancel_button_cmd(uint32_t flags);
  ButtonControl* add_exit_button(uint32_t flags);
  ButtonControl* add_help_button(uint32_t flags, const char* topic);
  ButtonControl* add_glyph_button(uint32_t flags, const char* text, Picture* picture);
  CheckboxControl* add_checkbox(uint32_t flags, const char* text);
  RadioControl* add_radio(uint32_t flags, const char* text);
  RadioControl* add_radio_w(uint32_t flags, const wchar_t* text);
  EditboxControl* add_edit(uint32_t flags);
  Control* add_edit_history(uint32_t flags);
  Control* add_edit_dir(uint32_t flags);
  Control* add_file_chooser(uint32_t flags);
  Control* add_file_list(uint32_t flags);
  Control* add_combo(uint32_t flags);
  Control* add_combo_box(uint32_t flags);
  Control* add_combo_box_w(uint32_t flags);
  Control* add_history_combo(uint32_t flags);
  Control* add_font_combo(uint32_t flags);
  Control* add_code_page_combo(uint32_t flags);
  Control* add_glyph_combo(uint32_t flags);
  ListboxControl* add_list(uint32_t flags);
  ListboxControl* add_checklist(uint32_t flags);
  ScrollbarControl* add_scroll(uint32_t flags);
  Control* add_color(uint32_t flags);
  Control* add_image(uint32_t flags);
  TableControl* add_table(uint32_t flags);
  DividerControl* add_divider(uint32_t flags);
  DividerControl* add_divider_large_buttons(uint32_t flags);
  Control* add_spacer(double height_units);
  Control* add_plain(uint32_t flags);
  Control* add_texture(uint32_t flags);
  // A drawer bar, pushed as container kind 10 (folder 0).
  Control* add_bar(uint32_t flags);
  // A group box (the given one, or a new one), pushed as kind 17.
  GroupboxControl* add_group(uint32_t flags, const char* caption, GroupboxControl* existing, int value);
  // The standard button row; answers the OK button.
  ButtonControl* add_standard_buttons(uint32_t flags);

  // ---- containers ----
  // A folder of the drawer bar on top of the stack, made current; nothing
  // unless the top entry is a drawer bar.
  void add_bar_folder(const char* text);
  // Pops the top entry only when it is a drawer bar.
  void end_bar();
  // Pushes the last added control when it is a check box; else null.
  CheckboxControl* push_checkbox_dependency();
  // Pushes a container that takes controls by index.
  void push_indexed(Control* container, FormIndexedContainer* indexed, int index);
  void pop_container();
  int container_depth() const { return stack.count; }
  const FormContainerEntry* container_top() const;

  // ---- queries ----
  Control* control_at(int i);
  uint32_t flags_at(int i);
  Control* last_control();
  int count() const { return controls.count; }
  int index_of(const Control* control);
  // The control's value as an int; INT_MIN when there is no such control.
  int control_int_value(int i);
  // The 0-based position of the checked radio of the group; -1 for none.
  int radio_selection(int group);
  void select_radio(int n, int group);
  void value_text_set(int i, const char* text);
  void value_text_set(int i, const String& text);
  void collect_values();
  // Attaches every control to the window (nothing for null).
  void attach_to(FormWindow* window);
  // Destroys every control and empties every list.
  void clear();

  // ---- the form-description language ----
  bool compile_form(StringStream& text, int* error_offset, String* error_text);
  // As the text's own error: offset, message, and the text with the marker.
  void report_form_error(StringStream& text, const char* message, int* error_offset, String* error_text);
  // Line (1-based) and column (1-based) of the last compile error; 0 when the
  // last compile succeeded.
  int error_line = 0;
  int error_column = 0;

  // ---- fields ----
  Control* focus_control = nullptr;
  Throng<FormContainerEntry> stack;
  Throng<FormControlEntry> controls;
  ArrangeList row_layout;
  Deque<String> values;
  bool large_buttons = false;

 private:
  template <class T>
  T* made(T* control, uint32_t flags);
  ButtonControl* button_made(ButtonControl* button, uint32_t flags, const char* text);
  bool route_to_container(Control* control, uint32_t flags);
};

// The text's position as a 1-based line and column; CR LF, CR or LF end a
// line. A position past the end counts as the end.
void form_text_line_column(const String& text, int offset, int& line, int& column);
