// The elements of the form-description language: building one element's
// controls from its type and properties, the layout flag word from the
// common layout properties, and the properties every control takes.
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/forms/form_classes.h"

class DynamicInterface;

// Builds the element; false when the type is no element type.
bool form_element_build(DynamicInterface& form, const String& type, FormProperties& properties);

// The layout flag word of an element: new row, indent and width group.
uint32_t form_layout_flags(FormProperties& properties);

// Property values: present or not, the text, a number (0 when it does not
// read as an int; the default when absent), a truth value.
bool form_property_has(FormProperties& properties, const char* name);
String form_property_text(FormProperties& properties, const char* name);
int form_property_int(FormProperties& properties, const char* name, int absent);

// Limits of counts that drive loops or sizes.
constexpr int form_count_limit = 1000;
constexpr int form_scroll_limit = 1000000000;

// Stepping modes of an edit box's increment and decrement buttons.
enum FormStepMode : int {
  form_step_none = 0,
  form_step_number = 1,
  form_step_number_at_end = 2,
  form_step_date = 3,
};

// The edit box's spin buttons and compact style. A plug point the program
// fills: forms_hooks_install puts form_editbox_spin_buttons and
// form_editbox_compact_style in. Empty, the form only sets what the edit
// box itself keeps (tests replace the entries with recorders).
struct FormEditboxHooks {
  void (*spin_buttons_set)(EditboxControl* box, int step_mode) = nullptr;
  void (*compact_style_set)(EditboxControl* box) = nullptr;
};
extern FormEditboxHooks form_editbox_hooks;

// The list's double-click-acts bit.
constexpr uint32_t form_list_double_click_acts = 0x40000;

// The font filter of a font-face combo box's `fontspec` words (found as
// substrings): truetype 1, raster 2, device 4, fixed 8, variable 16; 0 (all
// fonts) for an empty value.
uint32_t form_font_filter(const String& words);
// The browse filter of a file chooser's `filespec` number, with the default
// extension; both empty for a number without one.
void form_file_filter(int n, String& filter, String& extension);
