// The form-class table and its stand-ins (form_classes.h).
#include "qx/forms/form_classes.h"

#include <windows.h>

#include <new>

#include "qx/controls/control_factory.h"
#include "qx/controls/plain_control.h"
#include "qx/stdcontrols/text_control.h"
#include "qx/system/fatal.h"

FormDrawerHooks form_drawer_hooks;

namespace {

// A heading's text scale where the text is not a text control.
constexpr double form_heading_font_scale = 1.12;

// Indexed by FormClass. Rows start with null maker and applier, and each access is preceded by a
// range check.
FormClassRow class_rows[form_class_count];

// Kinds the control factories may make once their modules are installed.
int factory_kind_of(int form_class) {
  // form_class_apply uses the same mapping as form_class_make, so a row added here changes both.
  // -1 means that no factory serves the row.
  switch (form_class) {
    case form_class_text: return control_kind_text;
    case form_class_combo: return control_kind_combobox;
    case form_class_glyph_combo: return control_kind_glyph_combobox;
    default: return -1;
  }
}

// The stand-in of a row whose class is not registered.
Control* stand_in_make(int form_class) {
  switch (form_class) {
    case form_class_text: return new FormTextStandIn();
    case form_class_combo:
    case form_class_history_combo:
    case form_class_font_combo: return new FormComboStandIn();
    case form_class_combo_list: {
      FormComboStandIn* c = new FormComboStandIn();
      c->drop_list_only = true;
      c->editable = false;
      c->options |= editbox_read_only;
      return c;
    }
    case form_class_code_page_combo: {
      FormComboStandIn* c = new FormComboStandIn();
      c->editable = false;
      c->options |= editbox_read_only;
      // The entries made by code_pages_add carry the page number as their id, so the box's value
      // is that number: choosing the UTF-8 entry gives 65001.
      c->storage = form_storage_id;
      c->code_pages_add();
      return c;
    }
    case form_class_edit_history:
    case form_class_folder_chooser:
    case form_class_file_chooser: return new EditboxControl();
    case form_class_drawer_bar: return new FormDrawerStandIn();
    default: return new PlainControl();
  }
}

bool form_comma_at(const String& text, int i) { return i < text.length && text.data[i] == ','; }

}  // namespace

bool form_class_register(int form_class, FormClassMaker maker, FormClassApplier applier) {
  if (form_class < 0 || form_class >= form_class_count) return false;
  // Both fields are overwritten, so registering again with a null applier also removes the earlier
  // one.
  class_rows[form_class].maker = maker;
  class_rows[form_class].applier = applier;
  return true;
}

bool form_class_registered(int form_class) {
  // Only the maker counts: a row holding just an applier answers false here, though
  // form_class_apply can still use it.
  return form_class >= 0 && form_class < form_class_count && class_rows[form_class].maker != nullptr;
}

const FormClassRow* form_class_row(int form_class) {
  return form_class >= 0 && form_class < form_class_count ? &class_rows[form_class] : nullptr;
}

Control* form_class_make(int form_class) {
  // A number outside the table still gives a control, so the caller has something to place in the
  // form.
  if (form_class < 0 || form_class >= form_class_count) return new PlainControl();
  if (FormClassMaker maker = class_rows[form_class].maker) {
    Control* c = maker();
    if (!c) fatal_error("form: a registered class made no control");
    return c;
  }
  int kind = factory_kind_of(form_class);
  if (kind >= 0) {
    if (Control* c = control_create(kind)) return c;
  }
  return stand_in_make(form_class);
}

bool form_class_is_stand_in(const Control* control) {
  return dynamic_cast<const FormTextStandIn*>(control) || dynamic_cast<const FormComboStandIn*>(control) ||
         dynamic_cast<const FormDrawerStandIn*>(control);
}

void form_heading_style_set(Control* text) {
  if (!text) return;
  if (auto* t = dynamic_cast<TextControl*>(text)) {
    t->heading_style_set();
    return;
  }
  // The scale is assigned, not multiplied, so a second call changes nothing.
  text->font_scale = form_heading_font_scale;
  text->justification = justification_centre;
}

void form_class_apply(int form_class, Control* control, FormProperties& properties) {
  const FormClassRow* row = form_class_row(form_class);
  if (!row || !row->applier || !control) return;
  // A stand-in takes no class properties: the control was made by the row's
  // maker (which made it just now), or by the control factories for the
  // rows they serve.
  bool module_made = row->maker ? true : factory_kind_of(form_class) >= 0 && !form_class_is_stand_in(control);
  if (module_made) row->applier(control, properties);
}

// ---- drawer bar ----

int form_drawer_folder_add(Control* bar, const char* name) {
  if (!bar) return 0;
  if (form_drawer_hooks.folder_add && !dynamic_cast<FormDrawerStandIn*>(bar))
    return form_drawer_hooks.folder_add(bar, name);
  return 1;  // the stand-in keeps one folder: its own items
}

bool form_drawer_folder_control_add(Control* bar, int folder, Control* control, uint32_t flags) {
  if (!bar || !control) return false;
  if (form_drawer_hooks.folder_control_add && !dynamic_cast<FormDrawerStandIn*>(bar))
    return form_drawer_hooks.folder_control_add(bar, folder, control, flags);
  // FormDrawerStandIn is a group box and is served here, with the folder number ignored. Any other
  // bar without a hook gives false and the control is not added.
  if (GroupboxControl* box = dynamic_cast<GroupboxControl*>(bar)) {
    box->item_add(control, flags);
    return true;
  }
  return false;
}

// ---- entries ----

void form_entries_split(const String& text, Deque<String>& out) {
  String entry;
  auto flush = [&] {
    entry.trim_left_whitespace();
    entry.trim_right_whitespace();
    if (!entry.is_empty()) out.add(entry);
    // Cleared even when the entry was empty and dropped, so no white space runs into the next one.
    entry = String();
  };
  for (int i = 0; i < text.length; ++i) {
    if (form_comma_at(text, i)) {
      if (form_comma_at(text, i + 1)) {
        entry += ',';
        // Skips the second comma of the pair: "a,,b, c" gives the two entries "a,b" and "c".
        ++i;
        continue;
      }
      flush();
      continue;
    }
    entry += text.data[i];
  }
  // The last entry has no comma after it and would be lost without this call.
  flush();
}

void form_entry_parse(const String& entry, String& shown, String& alias, int& id) {
  shown = entry;
  // Alias and id are reset first, so a caller's earlier values do not survive an entry without
  // them.
  alias = String();
  id = 0;
  // The id must stand last and is cut off before the alias is looked for. "Left{l}[96]" gives id
  // 96 and leaves "Left{l}", which then gives alias "l" and shown text "Left".
  if (shown.length >= 2 && shown.data[shown.length - 1] == ']') {
    // Searching from the right takes only the last bracket pair: "A[1][2]" gives id 2 and keeps
    // "A[1]". Without an opening bracket the text stays whole.
    int open = shown.length - 2;
    while (open >= 0 && shown.data[open] != '[') --open;
    if (open >= 0) {
      id = shown.substr(open + 1, shown.length - open - 2).to_int();
      shown = shown.substr(0, open);
    }
  }
  if (shown.length >= 2 && shown.data[shown.length - 1] == '}') {
    int open = shown.length - 2;
    while (open >= 0 && shown.data[open] != '{') --open;
    if (open >= 0) {
      alias = shown.substr(open + 1, shown.length - open - 2);
      shown = shown.substr(0, open);
    }
  }
  // Removes blanks left before a cut part, as in "Left {l}".
  shown.trim_right_whitespace();
}

// ---- stand-ins ----

FormTextStandIn::FormTextStandIn() { kind = control_kind_text; }

FormComboStandIn::FormComboStandIn() { kind = control_kind_combobox; }

void FormComboStandIn::entries_set(const String& list) {
  entries.clear();
  form_entries_split(list, entries);
}

int FormComboStandIn::current_entry() {
  String current = text();
  for (int i = 0; i < entries.count; ++i) {
    String shown, alias;
    int id = 0;
    form_entry_parse(*entries.at(i), shown, alias, id);
    // Compares with the parsed shown text, not the raw entry. Of entries showing the same text the
    // first wins.
    if (shown.equals(current)) return i;
  }
  return -1;
}

void FormComboStandIn::value_get(Var& out) {
  int i = current_entry();
  // Typed text that is no entry is returned as it is, except in index mode, which gives -1. For
  // the single entry "Left{l}[96]" shown as "Left", the modes give index 0, id 96, text "Left" or
  // alias "l".
  if (storage == form_storage_text || (i < 0 && storage != form_storage_index)) {
    out.string_set(text());
    return;
  }
  if (storage == form_storage_index) {
    out.int_set(i);
    return;
  }
  String shown, alias;
  int id = 0;
  // i is at least 0 here, since both branches above return for a missing entry.
  form_entry_parse(*entries.at(i), shown, alias, id);
  if (storage == form_storage_id) out.int_set(id);
  else out.string_set(alias);
}

void FormComboStandIn::code_pages_add() {
  const UINT pages[] = {GetACP(), GetOEMCP(), CP_UTF8};
  for (UINT page : pages) {
    CPINFOEXA info{};
    String entry;
    if (GetCPInfoExA(page, 0, &info)) entry = String(info.CodePageName);
    else entry = String::from_int(static_cast<int>(page));
    entry.trim_right_whitespace();
    // Builds the bracketed id that form_entry_parse reads back. Entries are appended to those
    // already there.
    entry += "[";
    entry += String::from_int(static_cast<int>(page));
    entry += "]";
    entries.add(entry);
  }
}

FormDrawerStandIn::FormDrawerStandIn() {}
