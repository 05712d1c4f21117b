// The form-class table: how the form builder makes controls whose classes
// live in modules that register them later (choosers, file list, colour
// chooser, image view, drawer bar, fancy text, font-face and code-page
// combo boxes, texture control, and the text, combo box and glyph combo box
// of the standard controls). A registering module fills its row with a maker
// and, optionally, a property applier for the form-description language;
// until then the row's stand-in is made, so forms still build and keep their
// indexes:
// - file and folder choosers: an edit box;
// - font-face combo: an editable combo box; code-page combo: a not editable
//   one filled with the code pages;
// - drawer bar: a group box that takes the drawer's folder operations
//   (folders ignored, their controls become its items);
// - text (while the text control is not in the control factories): a
//   read-only text box; combo box: a small stand-in with entries, storage
//   mode and editability; the rest (fancy text, image view, texture
//   control, glyph combo box): a plain control.
// The file list and the colour chooser have no stand-in: the forms layer's
// start registers them (form_list_color_classes.h); before that they are
// plain controls.
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/containers/deque.h"
#include "qx/containers/hashtable.h"
#include "qx/controls/control.h"
#include "qx/controls/group_box.h"
#include "qx/core/string.h"
#include "qx/stdcontrols/box_text_control.h"
#include "qx/stdcontrols/editbox.h"

enum FormClass : int {
  form_class_text = 0,
  form_class_fancy_text,
  form_class_combo,
  form_class_combo_list,      // drop-down list only
  form_class_history_combo,
  form_class_glyph_combo,
  form_class_font_combo,
  form_class_code_page_combo,
  form_class_edit_history,
  form_class_folder_chooser,
  form_class_file_chooser,
  form_class_file_list,
  form_class_color_chooser,
  form_class_image,
  form_class_drawer_bar,
  form_class_texture,
  form_class_count,
};

// The properties of one element of a form text: names to texts, 13 buckets.
using FormProperties = HashTable<String, String>;

// A maker answers a new control (failing to make one is fatal).
using FormClassMaker = Control* (*)();
// Applies the element's properties the class understands (after the builder
// made and added the control); never called for a stand-in.
using FormClassApplier = void (*)(Control* control, FormProperties& properties);

struct FormClassRow {
  FormClassMaker maker = nullptr;
  FormClassApplier applier = nullptr;
};

// Fills a row (a null maker brings the stand-in back, or the control
// factories' class for the text, combo box and glyph combo box rows; an
// applier may come alone for those); false outside the table.
bool form_class_register(int form_class, FormClassMaker maker, FormClassApplier applier);
bool form_class_registered(int form_class);
const FormClassRow* form_class_row(int form_class);
// A new control of the row's class, or its stand-in.
Control* form_class_make(int form_class);
// Calls the row's applier when a module made the control.
void form_class_apply(int form_class, Control* control, FormProperties& properties);
// True when the control is the stand-in of a row.
bool form_class_is_stand_in(const Control* control);
// Makes a text of the text row a heading: the text control's heading style
// (larger, centred, with the heading's space above and below); another
// control only gets the heading's scale and centring.
void form_heading_style_set(Control* text);

// ---- the drawer bar's folder operations (a registered bar fills them) ----
struct FormDrawerHooks {
  // Adds a folder; answers the folder count afterwards.
  int (*folder_add)(Control* bar, const char* name) = nullptr;
  bool (*folder_control_add)(Control* bar, int folder, Control* control, uint32_t flags) = nullptr;
};
extern FormDrawerHooks form_drawer_hooks;
int form_drawer_folder_add(Control* bar, const char* name);
bool form_drawer_folder_control_add(Control* bar, int folder, Control* control, uint32_t flags);

// ---- combo-box entries ----
// A comma-separated list: a doubled comma stands for one comma, white space
// around an entry is trimmed, empty entries are dropped.
void form_entries_split(const String& text, Deque<String>& out);
// "Shown{alias}[id]": the shown text, the alias and the id (0 without one).
void form_entry_parse(const String& entry, String& shown, String& alias, int& id);

// ---- stand-ins ----
// Storage modes of a combo box's value.
enum FormComboStorage : int32_t {
  form_storage_index = 0,
  form_storage_id = 1,
  form_storage_text = 2,
  form_storage_alias = 3,
};
constexpr uint32_t form_combo_option_1 = 0x1;

class FormTextStandIn : public BoxTextControl {
 public:
  FormTextStandIn();
};

class FormComboStandIn : public EditboxControl {
 public:
  FormComboStandIn();
  void value_get(Var& out) override;
  // The entries of a comma-separated list, replacing the old ones.
  void entries_set(const String& list);
  // The position of the entry shown as the box's text; -1 when none.
  int current_entry();
  void code_pages_add();

  Deque<String> entries;  // as given ("Left{l}[96]")
  int32_t storage = form_storage_text;
  bool editable = true;
  bool sorted = false;
  bool drop_list_only = false;
  uint32_t combo_options = 0;
};

class FormDrawerStandIn : public GroupboxControl {
 public:
  FormDrawerStandIn();
};
