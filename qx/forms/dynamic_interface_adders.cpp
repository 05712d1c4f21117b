// DynamicInterface: the adding operations, one control each, and the
// standard button row (dynamic_interface.h).
#include <new>

#include "qx/composite/spacer_control.h"
#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/divider.h"
#include "qx/controls/group_box.h"
#include "qx/controls/plain_control.h"
#include "qx/controls/radio.h"
#include "qx/controls/scrollbar.h"
#include "qx/forms/dynamic_interface.h"
#include "qx/forms/form_classes.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/window/stock_pictures.h"

namespace {

// Scroll bars of forms: this many interface units thick.
constexpr double form_scroll_thickness = 1.136;
// The spacer of the standard button row.
constexpr double form_buttons_spacer_height = 0.7;

// The balloon title of a button: its text without its first backtick.
String balloon_title_of(const char* text) {
  // Only the first backtick is dropped. For "Sa`ve" it is found at i = 2, so the parts are
  // substr(0, 2) = "Sa" and substr(3, 2) = "ve", giving "Save". In "A``B" the second one stays,
  // giving "A`B". A null text gives an empty title.
  String title(text ? text : "");
  for (int i = 0; i < title.length; ++i) {
    if (title.data[i] == '`') {
      String out = title.substr(0, i);
      out += title.substr(i + 1, title.length - i - 1);
      return out;
    }
  }
  return title;
}

Control* text_made(Control* c, const char* text, int justification) {
  c->text_set(text ? text : "");
  c->justification = justification;
  // The stand-in and the standard text control lay their text out alike.
  if (auto* t = static_cast<EditboxControl*>(c->as_editbox())) t->layout.justification_set(justification);
  return c;
}

}  // namespace

template <class T>
T* DynamicInterface::made(T* control, uint32_t flags) {
  // The answer of add is dropped on purpose of the signature: the control is recorded in the form
  // whatever the routing says, so the pointer returned stays valid until clear. T keeps the
  // concrete type, which spares callers a cast.
  add(control, flags);
  return control;
}

// ---- texts ----

Control* DynamicInterface::add_text(uint32_t flags, const char* text) {
  return made(text_made(form_class_make(form_class_text), text, justification_left), flags);
}

Control* DynamicInterface::add_text_centre(uint32_t flags, const char* text) {
  return made(text_made(form_class_make(form_class_text), text, justification_centre), flags);
}

Control* DynamicInterface::add_text_right(uint32_t flags, const char* text) {
  return made(text_made(form_class_make(form_class_text), text, justification_right), flags);
}

Control* DynamicInterface::add_heading(const char* text) {
  Control* c = text_made(form_class_make(form_class_text), text, justification_centre);
  // The style is applied before the control is added, so a control_added override sees the
  // finished heading. A heading takes no flags from the caller and starts a new row.
  form_heading_style_set(c);
  return made(c, form_new_row);
}

Control* DynamicInterface::add_fancy_text(uint32_t flags, const char* text) {
  Control* c = form_class_make(form_class_fancy_text);
  c->text_set(text ? text : "");
  return made(c, flags);
}

// ---- buttons ----

ButtonControl* DynamicInterface::button_made(ButtonControl* button, uint32_t flags, const char* text) {
  // A null text leaves the button's present caption alone, and the balloon title is then derived
  // from that caption. An empty text is different: it clears the caption and the title. The
  // caption, scale and title are all in place before the add, so control_added sees them.
  if (text) button->text_set(text);
  if (large_buttons) button->font_scale = form_large_button_scale;
  button->balloon_title = balloon_title_of(text ? text : button->caption.c_str());
  return made(button, flags);
}

ButtonControl* DynamicInterface::add_button(uint32_t flags, const char* text) {
  return button_made(new ButtonControl(), flags, text ? text : "");
}

ButtonControl* DynamicInterface::add_button_picture(uint32_t flags, const char* text, Picture* picture) {
  ButtonControl* b = new ButtonControl();
  // The picture is assigned as borrowed, so the button does not take ownership and the caller has
  // to keep the picture alive while the button uses it.
  b->picture.assign_borrowed(picture);
  return button_made(b, flags, text ? text : "");
}

ButtonControl* DynamicInterface::add_ok_button(uint32_t flags) {
  // The stock pictures have none for OK: its button shows the OK glyph,
  // as the message boxes' OK buttons do.
  ButtonControl* b = new ButtonControl();
  b->glyph_set(button_glyph_ok);
  return button_made(b, flags, "OK");
}

ButtonControl* DynamicInterface::add_ok_button_cmd(uint32_t flags) {
  ButtonControl* b = add_ok_button(flags);
  // The command is set after the add, so a control_added override sees the button before this
  // assignment.
  b->command_plain = form_command_ok;
  return b;
}

ButtonControl* DynamicInterface::add_cancel_button(uint32_t flags) {
  ButtonControl* b = new ButtonControl();
  b->picture.assign_borrowed(stock_picture_named("Cancel"));
  return button_made(b, flags, "Cancel");
}

ButtonControl* DynamicInterface::add_cancel_button_cmd(uint32_t flags) {
  ButtonControl* b = add_cancel_button(flags);
  b->command_plain = form_command_cancel;
  return b;
}

ButtonControl* DynamicInterface::add_exit_button(uint32_t flags) {
  ButtonControl* b = new ButtonControl();
  b->picture.assign_borrowed(stock_picture_named("Exit"));
  return button_made(b, flags, "Exit");
}

ButtonControl* DynamicInterface::add_help_button(uint32_t flags, const char* topic) {
  ButtonControl* b = new ButtonControl();
  b->picture.assign_borrowed(stock_picture_named("Help"));
  b->button_state |= button_help;
  // A null topic is stored as an empty string; add_standard_buttons relies on this when it adds
  // its Help button without a topic.
  b->help_topic = String(topic ? topic : "");
  return button_made(b, flags, "Help");
}

ButtonControl* DynamicInterface::add_glyph_button(uint32_t flags, const char* text, Picture* picture) {
  ButtonControl* b = new ButtonControl();
  b->glyph_style_set();
  b->picture.assign_borrowed(picture);
  return button_made(b, flags, text ? text : "");
}

// ---- check boxes and radios ----

CheckboxControl* DynamicInterface::add_checkbox(uint32_t flags, const char* text) {
  CheckboxControl* c = new CheckboxControl();
  c->text_set(text ? text : "");
  return made(c, flags);
}

RadioControl* DynamicInterface::add_radio(uint32_t flags, const char* text) {
  RadioControl* r = new RadioControl();
  r->text_set(text ? text : "");
  return made(r, flags);
}

RadioControl* DynamicInterface::add_radio_w(uint32_t flags, const wchar_t* text) {
  RadioControl* r = new RadioControl();
  r->text_set_w(text ? text : L"");
  return made(r, flags);
}

// ---- edit boxes and combo boxes ----

EditboxControl* DynamicInterface::add_edit(uint32_t flags) { return made(new EditboxControl(), flags); }
Control* DynamicInterface::add_edit_history(uint32_t flags) {
  return made(form_class_make(form_class_edit_history), flags);
}
Control* DynamicInterface::add_edit_dir(uint32_t flags) {
  return made(form_class_make(form_class_folder_chooser), flags);
}
Control* DynamicInterface::add_file_chooser(uint32_t flags) {
  return made(form_class_make(form_class_file_chooser), flags);
}
Control* DynamicInterface::add_file_list(uint32_t flags) { return made(form_class_make(form_class_file_list), flags); }

Control* DynamicInterface::add_combo(uint32_t flags) {
  Control* c = form_class_make(form_class_combo);
  if (FormComboStandIn* s = dynamic_cast<FormComboStandIn*>(c)) s->combo_options |= form_combo_option_1;
  else if (EditboxControl* e = dynamic_cast<EditboxControl*>(c)) e->options |= editbox_select_on_activate;
  return made(c, flags);
}

Control* DynamicInterface::add_combo_box(uint32_t flags) {
  return made(form_class_make(form_class_combo_list), flags);
}

Control* DynamicInterface::add_combo_box_w(uint32_t flags) {
  Control* c = form_class_make(form_class_combo_list);
  // Unicode is switched on through the edit part, before the add. A class that offers no edit part
  // is added just as add_combo_box would add it.
  if (EditboxControl* e = static_cast<EditboxControl*>(c->as_editbox())) e->unicode_enable(1);
  return made(c, flags);
}

Control* DynamicInterface::add_history_combo(uint32_t flags) {
  return made(form_class_make(form_class_history_combo), flags);
}
Control* DynamicInterface::add_font_combo(uint32_t flags) { return made(form_class_make(form_class_font_combo), flags); }
Control* DynamicInterface::add_code_page_combo(uint32_t flags) {
  return made(form_class_make(form_class_code_page_combo), flags);
}
Control* DynamicInterface::add_glyph_combo(uint32_t flags) {
  return made(form_class_make(form_class_glyph_combo), flags);
}

// ---- lists, scroll bars, tables and the rest ----

ListboxControl* DynamicInterface::add_list(uint32_t flags) {
  ListboxControl* l = new ListboxControl();
  l->value_kind = list_value_text;
  return made(l, flags);
}

ListboxControl* DynamicInterface::add_checklist(uint32_t flags) {
  return made(new ListboxControl(ListboxControl::CheckList{}), flags);
}

ScrollbarControl* DynamicInterface::add_scroll(uint32_t flags) {
  ScrollbarControl* s = new ScrollbarControl();
  s->vertical_set(false);  // also stops it filling its row's height
  s->thickness = static_cast<float>(form_scroll_thickness);
  // This clears a bit in the scroll bar's own flag word, so that it can take the focus; the
  // `flags` parameter is the layout word and goes to the add untouched.
  s->flags &= ~control_unfocusable;
  return made(s, flags);
}

Control* DynamicInterface::add_color(uint32_t flags) { return made(form_class_make(form_class_color_chooser), flags); }
Control* DynamicInterface::add_image(uint32_t flags) { return made(form_class_make(form_class_image), flags); }
TableControl* DynamicInterface::add_table(uint32_t flags) { return made(new TableControl(), flags); }
DividerControl* DynamicInterface::add_divider(uint32_t flags) { return made(new DividerControl(), flags); }

DividerControl* DynamicInterface::add_divider_large_buttons(uint32_t flags) {
  // The switch affects buttons made after this call, which button_made scales by 1.175; buttons
  // added earlier keep their size. It stays on for later buttons too, not just for the next row.
  large_buttons = true;
  return add_divider(flags);
}

Control* DynamicInterface::add_spacer(double height_units) { return made(new SpacerControl(height_units), form_new_row); }
Control* DynamicInterface::add_plain(uint32_t flags) { return made(new PlainControl(), flags); }
Control* DynamicInterface::add_texture(uint32_t flags) { return made(form_class_make(form_class_texture), flags); }

// ---- containers ----

Control* DynamicInterface::add_bar(uint32_t flags) {
  // The bar is added before it is pushed. It thus lands in the container that was open until now,
  // or in the rows, and not in itself; controls added afterwards go to its folder.
  Control* bar = made(form_class_make(form_class_drawer_bar), flags);
  stack.add(FormContainerEntry{form_container_drawer_bar, bar, 0, nullptr});
  return bar;
}

GroupboxControl* DynamicInterface::add_group(uint32_t flags, const char* caption, GroupboxControl* existing,
                                             int value) {
  // A box passed in becomes the form's property through the add below, just like a new one, so it
  // must be allocated with new and must not be deleted by the caller.
  GroupboxControl* box = existing ? existing : new GroupboxControl();
  box->text_set(caption ? caption : "");
  box->default_value.int_set(value);
  // With flags of form_new_row alone (0x400000) the option bit 0x40 is cleared. With
  // form_group_option as well (0x4400000) the box keeps whatever it had.
  if (!(flags & form_group_option)) box->flags &= ~form_groupbox_option_bit;
  add(box, flags);
  // The push follows the add for the same reason as in add_bar, and it leaves the group open: the
  // caller has to end it with pop_container.
  stack.add(FormContainerEntry{form_container_group, box, 0, nullptr});
  return box;
}

// The order of the calls is the order of the controls. Flags 0x11 (default and help) give a
// divider, a default OK button, Cancel and Help. Flags 0x48 (no cancel, no divider) give a lone OK
// button. If a container is open at the call, the whole row goes into it.
ButtonControl* DynamicInterface::add_standard_buttons(uint32_t flags) {
  if (flags & form_buttons_spacer) add_spacer(form_buttons_spacer_height);
  // Leaving out the divider also leaves out the switch to large buttons, so the row then keeps
  // whatever mode the form was already in.
  if (!(flags & form_buttons_no_divider)) add_divider_large_buttons(form_new_row);
  if (flags & form_buttons_in_group) add_group(form_new_row, nullptr, nullptr, 0)->padding_off_set(true);
  // OK alone carries the button-row and new-row bits; Cancel and Help are added with flags 0,
  // without asking for a new row.
  ButtonControl* ok = add_ok_button_cmd(form_button_row | form_new_row);
  if (flags & form_buttons_default) ok->default_set(true);
  if (flags & form_buttons_begin) ok->text_set("Begin");
  if (!(flags & form_buttons_no_cancel)) add_cancel_button_cmd(0);
  if (flags & form_buttons_help) add_help_button(0, nullptr);
  // This matches the push made by add_group above under the same flag. Without it, controls added
  // after the buttons would end up inside the group.
  if (flags & form_buttons_in_group) pop_container();
  return ok;
}
