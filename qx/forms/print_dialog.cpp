// PrintDialogWindow (print_dialog.h): the controls, the rows built for the
// switches, the enabled states, the effective positions and Print.
#include "qx/forms/print_dialog.h"

#include <cstdlib>

#include "qx/forms/form_classes.h"
#include "qx/forms/qx_config.h"
#include "qx/system/ini_settings_store.h"
#include "qx/system/message_pump.h"
#include "qx/window/keyboard_input.h"
#include "qx/system/settings_store.h"
#include "qx/window/print_job.h"
#include "qx/window/stock_pictures.h"
#include "qx/window/window_settings.h"

namespace {

// Builds a print options window from switches, turns its boxes into checked values and keeps them
// in a settings section. Creating the window lays out the rows that are switched on and fills in
// their defaults; a settings exchange can then replace them. Changes in the controls lead to one
// update of what is enabled. Print may ask for a printer and sets the result before the window
// closes, and the caller gets that result when the message loop ends. The switches must be set
// before creation, because the rows, the settings keys and the effective positions all depend on
// them.
struct PositionName {
  const char* text;
  int position;
};
constexpr PositionName position_names[] = {
    {"Nowhere", print_position_none},
    {"Top Left", print_position_top_left},
    {"Top Center", print_position_top_center},
    {"Top Right", print_position_top_right},
    {"Bottom Left", print_position_bottom_left},
    {"Bottom Center", print_position_bottom_center},
    {"Bottom Right", print_position_bottom_right},
};

const char* const number_formats[] = {"?", "-?-", "- ? -", "Page ?"};

// Returns the held control as an edit box, putting a plain one in its place when the holder is
// empty or holds another type. The reference points into the holder, so the holder must be
// initialised first and must not be reset while the reference is in use.
EditboxControl& face_box_of(std::unique_ptr<Control>& holder) {
  if (!dynamic_cast<EditboxControl*>(holder.get())) holder.reset(new EditboxControl());
  return *static_cast<EditboxControl*>(holder.get());
}

void label_set(BoxTextControl& label, const char* text) {
  String s(text);
  label.text_put(s, false);
}

// The range given here is for stepping the value. Typed text is checked separately, by
// number_in_range, when it is read.
void number_box_set(EditboxControl& box, double minimum, double maximum, double step, const char* title,
                    const char* balloon) {
  box.input_type_set(editbox_input_decimal);
  box.number_step = step;
  box.incdec_set(minimum, maximum);
  box.balloon_help_set(title, balloon, nullptr, nullptr);
}

void check_box_set(CheckboxControl& box, const char* caption, const char* title, const char* balloon) {
  box.text_set(caption);  // the caption's label follows it
  box.balloon_help_set(title, balloon, nullptr, nullptr);
}

}  // namespace

// ---- positions ----

PositionCombo::PositionCombo() {
  combo_flags |= combo_static | combo_list_only;
  list_mode = combo_mode_number;
  // Each entry carries its position constant, so position and position_set work with that number
  // and not with the row in the list.
  for (const PositionName& p : position_names) entry_add(p.text, p.position);
}

// A list without a current entry counts as Nowhere.
int PositionCombo::position() { return list.has_current() ? selected_value() : print_position_none; }

bool PositionCombo::position_set(int position) {
  // Relies on the position constants running without a gap from none to bottom right. A number
  // outside them is refused and leaves the selection alone.
  if (position < print_position_none || position > print_position_bottom_right) return false;
  return select_by_id(position);
}

// Keeps the title away from the page number: corners change sides on the same edge, and bottom
// centre goes to top centre. All other values, top centre and Nowhere among them, give bottom
// centre.
int print_title_position_opposite(int number_position) {
  switch (number_position) {
    case print_position_top_left: return print_position_top_right;
    case print_position_top_right: return print_position_top_left;
    case print_position_bottom_left: return print_position_bottom_right;
    case print_position_bottom_center: return print_position_top_center;
    case print_position_bottom_right: return print_position_bottom_left;
    default: return print_position_bottom_center;
  }
}

// The user's choice counts only if its row exists. Without it, a format row implies that numbers
// are wanted and puts them top right; with neither row, none are printed.
int print_number_position_effective(bool position_row, int position, bool format_row) {
  if (position_row) return position;
  return format_row ? print_position_top_right : print_position_none;
}

// Follows the same rule, but the implied place depends on the number's. With only the format and
// title text rows on, the number is top right and so the title is top left.
int print_title_position_effective(bool position_row, int position, bool text_row, int number_position) {
  if (position_row) return position;
  return text_row ? print_title_position_opposite(number_position) : print_position_none;
}

// ---- the window ----

PrintDialogWindow::PrintDialogWindow()
    : face_holder(form_class_make(form_class_font_combo)), face_box(face_box_of(face_holder)) {
  size_chars_set(print_dialog_width_chars, print_dialog_height_chars);
  icon_set(stock_picture_named("Print"));
  check_box_set(preview_box, "Print Preview", "Preview",
                "If checked, a preview of the printed document will first be displayed in a window.");
  label_set(top_label, "Top margin:");
  label_set(bottom_label, "Bottom margin:");
  label_set(left_label, "Left margin:");
  label_set(right_label, "Right margin:");
  struct Margin {
    EditboxControl& box;
    const char* title;
    const char* edge;
  } margins[] = {{top_box, "Top Margin", "top"},
                 {bottom_box, "Bottom Margin", "bottom"},
                 {left_box, "Left Margin", "left"},
                 {right_box, "Right Margin", "right"}};
  // The four margins share one range, step and wording; only the edge named in the balloon
  // differs.
  for (Margin& m : margins) {
    String balloon = String::from_format("The distance, in inches, from the %s paper edge to the printed text.", m.edge);
    number_box_set(m.box, print_margin_min, print_margin_max, print_margin_step, m.title, balloon.c_str());
  }
  check_box_set(contents_box, "Print Table of Contents", "Print Table of Contents",
                "If checked, the Table of Contents will be printed.");
  check_box_set(index_box, "Print Index", "Print Index", "If checked, the Index will be printed.");
  check_box_set(reverse_box, "Reverse order", "Reverse Order", "If checked, the pages will be printed in reverse order.");
  label_set(face_label, "Font face:");
  face_box.balloon_help_set("Font Face", "Choose the face for the default font.", nullptr, nullptr);
  label_set(size_label, "Font size:");
  number_box_set(size_box, print_font_size_min, print_font_size_max, 1.0, "Font Size",
                 "The base font size for the document, in points.  The default is 10.");
  label_set(spacing_label, "Line spacing:");
  number_box_set(spacing_box, print_spacing_min, print_spacing_max, print_spacing_step, "Line Spacing",
                 "The distance between lines, expressed as a factor of the line height.  The default is 1.0");
  label_set(number_label, "Page number position:");
  number_box.balloon_help_set("Page Number Position", "This determines where the page number is printed on each page.",
                              nullptr, nullptr);
  label_set(format_label, "Page number format:");
  // The entries all carry 0 because the format is read back as text, not by number.
  for (const char* f : number_formats) format_box.entry_add(f, 0);
  format_box.balloon_help_set("Page Number Format",
                              "Enter the format for the page number as it is printed on each page.  The '?' character "
                              "will be replaced with the actual page number.",
                              nullptr, nullptr);
  label_set(title_position_label, "Title position:");
  title_position_box.balloon_help_set("Title Position", "This determines where the title is printed on each page.",
                                      nullptr, nullptr);
  label_set(title_text_label, "Title text:");
  title_text_box.unicode_enable(1);
  title_text_box.balloon_help_set("Title Text", "The document title that is printed on each page.", nullptr, nullptr);
  print_button.setup("Print", stock_picture_named("Print"), command_button_ok, "Choose a printer and begin printing.");
  print_button.font_scale = print_dialog_button_scale;
  print_button.default_set(true);
  cancel_button.setup("Cancel", stock_picture_named("Cancel"), command_button_cancel, "Cancel the printing operation.");
  cancel_button.font_scale = print_dialog_button_scale;
}

PrintDialogWindow::~PrintDialogWindow() {
  // The native window goes first, then the controls leave it; the member
  // controls are destroyed after this body, FormWindow last.
  if (hwnd) close(close_no_ask);
  controls_detach();
}

void PrintDialogWindow::arrange_add(Control* control, uint32_t flags) {
  // The list is made on first use, so a control can be added before rows_build has run; rows_build
  // itself starts a new list.
  if (!arrangement) arrangement.reset(new ArrangeList());
  arrangement->add(control, flags);
}

bool PrintDialogWindow::create(WindowBase* parent) {
  if (parent && is_alive(parent)) owner_set(parent);
  // The default caption is used only if neither the narrow nor the wide one was set.
  if (caption.is_empty() && caption_w.is_empty()) caption_set(print_dialog_caption);
  return create_with_style(print_dialog_creation_style);
}

void PrintDialogWindow::on_after_create() {
  FormWindow::on_after_create();
  // The order matters: controls_attach walks the list that rows_build makes, and the enabled
  // states depend on the default positions set there.
  rows_build();
  controls_attach();
  control_dependencies_update();
}

// The rows of the switches that are on, in order, with their defaults.
void PrintDialogWindow::rows_build() {
  // Controls from an earlier build are detached before their list is replaced, so building again
  // starts afresh with the defaults.
  controls_detach();
  arrangement.reset(new ArrangeList());
  if (preview_row) {
    preview_box.check_set(true, check_set_silent);
    arrange_add(&preview_box, arrange_new_row);
  }
  const uint32_t label = arrange_centre_vertical;
  // The margins have no switch; their two rows are part of every variant.
  top_box.text_set(print_margin_top_default);
  bottom_box.text_set(print_margin_bottom_default);
  left_box.text_set(print_margin_left_default);
  right_box.text_set(print_margin_right_default);
  arrange_add(&top_label, arrange_new_row | label);
  arrange_add(&top_box, 0);
  arrange_add(&bottom_label, label);
  arrange_add(&bottom_box, 0);
  arrange_add(&left_label, arrange_new_row | label);
  arrange_add(&left_box, 0);
  arrange_add(&right_label, label);
  arrange_add(&right_box, 0);
  // Only the first box that is switched on starts a row; clearing the flag puts the others beside
  // it. With contents off, index opens the row and reverse follows it.
  uint32_t row = arrange_new_row;
  for (auto [box, on] : {std::pair<CheckboxControl*, uint8_t>{&contents_box, contents_row},
                         {&index_box, index_row},
                         {&reverse_box, reverse_row}}) {
    if (!on) continue;
    box->check_set(false, check_set_silent);
    arrange_add(box, row);
    row = 0;
  }
  if (face_row) {
    const WindowSettingsStore& fonts = window_settings_store();
    // The default face comes from the window settings: the fixed-pitch one for fixed_pitch,
    // otherwise the control font.
    face_box.text_set((fixed_pitch ? fonts.fixed_font_face() : fonts.control_font_face()).c_str());
    arrange_add(&face_label, arrange_new_row | label);
    arrange_add(&face_box, 0);
  }
  if (size_row) {
    // Without a face row the size stands alone, so its label says "Base".
    label_set(size_label, face_row ? "Font size:" : "Base font size:");
    size_box.text_set(print_font_size_default);
    arrange_add(&size_label, arrange_new_row | label);
    arrange_add(&size_box, 0);
  }
  if (spacing_row) {
    spacing_box.text_set(print_spacing_default);
    arrange_add(&spacing_label, arrange_new_row | label);
    arrange_add(&spacing_box, 0);
  }
  if (number_row) {
    number_box.position_set(print_number_position_default);
    arrange_add(&number_label, arrange_new_row | label);
    arrange_add(&number_box, 0);
  }
  if (format_row) {
    format_box.text_set(print_number_format_default);
    arrange_add(&format_label, arrange_new_row | label);
    arrange_add(&format_box, 0);
  }
  if (title_position_row) {
    title_position_box.position_set(print_title_position_default);
    arrange_add(&title_position_label, arrange_new_row | label);
    arrange_add(&title_position_box, 0);
  }
  if (title_text_row) {
    title_text_box.text_set_w(print_title_text_default);
    arrange_add(&title_text_label, arrange_new_row | label);
    arrange_add(&title_text_box, 0);
  }
  // Rows added here land below the standard ones and above the divider and buttons.
  rows_extend();
  arrange_add(&divider, arrange_new_row);
  arrange_add(&print_button, arrange_button_row | arrange_new_row | arrange_fixed);
  arrange_add(&cancel_button, arrange_fixed);
}

void PrintDialogWindow::controls_attach() {
  // The list ends with an entry whose control is null. It must exist by now, as there is no check
  // for a missing one.
  const ArrangeEntry* e = arrangement->entries();
  for (; e->control; ++e) e->control->window_set(this);
}

int PrintDialogWindow::arrange() {
  if (!hwnd || !arrangement) return 0;
  return controls_arrange_list(0, *arrangement);
}

void PrintDialogWindow::control_dependencies_update() {
  // A format is of use only if a number is printed. Without a position row the box stays enabled,
  // because the format row alone then implies top right. The title text follows the same rule with
  // its own position.
  format_box.enable(!number_row || number_box.position() != print_position_none);
  title_text_box.enable(!title_position_row || title_position_box.position() != print_position_none);
}

// All three hooks ignore which control changed: the update works out both states anew, so it can
// run after any change.
void PrintDialogWindow::check_changed_hook(Control*, bool) { control_dependencies_update(); }
void PrintDialogWindow::dropdown_changed_hook(Control*, int) { control_dependencies_update(); }
void PrintDialogWindow::selection_changed_hook(Control*, int) { control_dependencies_update(); }

// ---- values ----

namespace {

// The text as a number within the range; false for anything else.
bool number_in_range(const String& text, double minimum, double maximum, double& value) {
  const char* s = text.c_str();
  // An empty text is refused here, since strtod would read it as 0, which might lie within the
  // range.
  if (!s || !*s) return false;
  char* end = nullptr;
  double v = std::strtod(s, &end);
  while (end && (*end == ' ' || *end == '\t')) ++end;
  // Blanks after the number are allowed, other characters are not: "0.75 " passes, "0.75in" does
  // not. The v != v test catches NaN, which would pass both range comparisons. value is written
  // only on success.
  if (!end || *end || v != v || v < minimum || v > maximum) return false;
  value = v;
  return true;
}

// A bad or out-of-range text gives the fallback, not the nearest limit. The fallback itself is not
// checked against the range.
double box_number(EditboxControl& box, double minimum, double maximum, const char* fallback) {
  double v = 0;
  if (number_in_range(box.text(), minimum, maximum, v)) return v;
  return std::strtod(fallback, nullptr);
}

}  // namespace

// The caller passes the fallback because each margin has its own default.
double PrintDialogWindow::margin_value(EditboxControl& box, const char* fallback) {
  return box_number(box, print_margin_min, print_margin_max, fallback);
}

double PrintDialogWindow::font_size_value() {
  return box_number(size_box, print_font_size_min, print_font_size_max, print_font_size_default);
}

double PrintDialogWindow::line_spacing_value() {
  return box_number(spacing_box, print_spacing_min, print_spacing_max, print_spacing_default);
}

int PrintDialogWindow::number_position() {
  return print_number_position_effective(number_row, number_box.position(), format_row);
}

int PrintDialogWindow::title_position() {
  // Passes the effective number position, not the box's, so a title without its own row also
  // avoids a number whose place is only implied.
  return print_title_position_effective(title_position_row, title_position_box.position(), title_text_row,
                                        number_position());
}

// ---- settings ----

namespace {

// A number box's text under the key; a read text that is no number in the
// range leaves the box as it is.
void number_exchange(SettingsStore& store, const char* key, EditboxControl& box, double minimum, double maximum) {
  // When writing, the box's text is stored as typed, even if it is no number; the check is made on
  // reading.
  String text = store.writing ? box.text() : String();
  if (!store.exchange_string(key, text) || store.writing) return;
  double v = 0;
  if (number_in_range(text, minimum, maximum, v)) box.text_set(text.c_str());
}

// The present state goes in as the starting value, and the box is changed only after a successful
// read.
void check_exchange(SettingsStore& store, const char* key, CheckboxControl& box) {
  bool checked = box.is_checked();
  if (store.exchange_bool(key, &checked) && !store.writing) box.check_set(checked, check_set_silent);
}

void position_exchange(SettingsStore& store, const char* key, PositionCombo& box) {
  int position = box.position();
  // A stored number outside the known positions is refused by position_set, so the box keeps its
  // selection.
  if (store.exchange_int(key, &position) && !store.writing) box.position_set(position);
}

void empty_default(EditboxControl& box, const char* text) {
  if (box.text().is_empty()) box.text_set(text);
}

}  // namespace

// One routine serves both directions, with store.writing choosing between them. The margins are
// exchanged every time; the other values only if their row is on, so a variant leaves alone the
// keys of rows it lacks.
void PrintDialogWindow::states_exchange(SettingsStore& store) {
  if (preview_row) check_exchange(store, "Preview", preview_box);
  number_exchange(store, "MarginY1", top_box, print_margin_min, print_margin_max);
  number_exchange(store, "MarginY2", bottom_box, print_margin_min, print_margin_max);
  number_exchange(store, "MarginX1", left_box, print_margin_min, print_margin_max);
  number_exchange(store, "MarginX2", right_box, print_margin_min, print_margin_max);
  if (contents_row) check_exchange(store, "PrintTOC", contents_box);
  if (index_row) check_exchange(store, "PrintIndex", index_box);
  if (reverse_row) check_exchange(store, "Reverse", reverse_box);
  if (face_row) {
    String face = store.writing ? face_box.text() : String();
    // The two kinds of face have separate keys, so choosing a fixed-pitch face does not replace
    // the proportional one. An empty stored face is ignored and the default stays.
    if (store.exchange_string(fixed_pitch ? "FontFaceFixed" : "FontFace", face) && !store.writing &&
        !face.is_empty())
      face_box.text_set(face.c_str());
  }
  if (size_row) number_exchange(store, "FontSize", size_box, print_font_size_min, print_font_size_max);
  if (spacing_row) number_exchange(store, "LineSpacing", spacing_box, print_spacing_min, print_spacing_max);
  if (number_row) position_exchange(store, "NumberPos", number_box);
  if (format_row) {
    String format = store.writing ? format_box.text() : String();
    // Unlike the face, an empty stored format is accepted and clears the box; the title text below
    // works the same way.
    if (store.exchange_string("NumberFormat", format) && !store.writing) format_box.text_set(format.c_str());
  }
  if (title_position_row) position_exchange(store, "TitlePos", title_position_box);
  if (title_text_row) {
    String title = store.writing ? title_text_box.text_w() : String();
    if (store.exchange_string_w("TitleText", title) && !store.writing) title_text_box.text_set_w(title.c_str_w());
  }
  exchange_position(store, "WindowPosition");
  // What follows repairs the boxes after reading: number boxes still empty get their defaults, and
  // the enabled states are worked out again because the positions may have changed.
  if (store.writing) return;
  empty_default(top_box, print_margin_top_default);
  empty_default(bottom_box, print_margin_bottom_default);
  empty_default(left_box, print_margin_left_default);
  empty_default(right_box, print_margin_right_default);
  if (size_row) empty_default(size_box, print_font_size_default);
  if (spacing_row) empty_default(spacing_box, print_spacing_default);
  control_dependencies_update();
}

// ---- running ----

bool PrintDialogWindow::run_options() {
  // Cleared first, so any way out other than Print returns false. The window must already have
  // been created.
  result = false;
  if (!hwnd) return false;
  show(true);
  bring_to_front();
  if (is_minimized()) activate_or_restore();
  // Handling waiting work or running the script may close the window, so each later step checks
  // hwnd again.
  idle();
  if (hwnd && size_row) focus_control_set(&size_box, false);
  if (hwnd && start_script) start_script(*this);
  if (hwnd) message_loop();
  return result;
}

bool PrintDialogWindow::on_command(int id, LPARAM source) {
  if (id == command_button_ok) {
    // The window closes only if printing is allowed and print_command succeeds. Otherwise it stays
    // open with its values, and the command still counts as handled.
    if (print_allowed() && print_command()) close(close_no_ask);
    return true;
  }
  if (id == command_button_cancel) {
    close(close_no_ask);
    return true;
  }
  return FormWindow::on_command(id, source);
}

// Escape ends the window before the focused box sees it (an open list
// holds the capture and closes itself first).
bool PrintDialogWindow::key_first(int key, int flags) {
  // With a modifier held, or while a control has the capture, the key goes on to the base class.
  if (key == key_escape && !captured_control && !(flags & input_modifier_mask)) {
    close(close_no_ask);
    return true;
  }
  return FormWindow::key_first(key, flags);
}

void PrintDialogWindow::closing_hook() {
  FormWindow::closing_hook();
  // Depends on the section name and not on the result, so a cancelled window stores its values
  // too. settings_saved prevents a second write.
  if (!settings_section.is_empty() && !settings_saved) section_exchange(true);
}

void PrintDialogWindow::section_exchange(bool writing) {
  INI_SettingsStore store(globals_ini_path());
  store.enter(settings_section.c_str());
  store.writing = writing;
  states_exchange(store);
  // Only writing sets the mark; reading the section at the start must not stop the later save.
  if (writing) settings_saved = true;
}

// Print: the printer is chosen (unless this window chooses none); true
// when the window is to close with the result set.
bool PrintDialogWindow::print_command() {
  // Waiting messages are handled before the printer is asked for. They may close the window, hence
  // the check that follows.
  pump_messages_no_input();
  if (!hwnd) return false;
  // Without a printer object, or with the chooser turned off, nothing is asked and the result is
  // simply set.
  if (!no_printer_dialog && printer) {
    if (page_count_hook) {
      const int count = page_count_hook(*this);
      // A negative count from the hook cancels the printing and leaves the window open.
      if (count < 0) return false;
      if (!hwnd) return false;
    }
    // Worked out after the hook, so page numbers it sets are taken into account. Pages 1 to 12
    // make a range; 0 and 0 do not, and the chooser then gets null pointers.
    const bool range = 1 <= first_page && first_page <= last_page;
    // The chooser works on copies, so first_page and last_page stay as they were if it is
    // cancelled.
    int first = first_page, last = last_page;
    // The chooser belongs to the owner while that is alive, otherwise to this window.
    WindowBase* asking = owner && is_alive(owner) ? owner : this;
    if (!printer->printer_attach(asking, printer_dialog_flags, range ? &first : nullptr, range ? &last : nullptr))
      return false;
    if (range) {
      first_page = first;
      last_page = last;
    }
  }
  // The window may have closed while the chooser was open; the result then stays false.
  if (!hwnd) return false;
  result = true;
  return true;
}

// ---- the variants ----

PrintImageDialogWindow::PrintImageDialogWindow() { preview_row = 1; }

// The switches are set in the constructor, well before on_after_create builds the rows from them.
// Rows not named here keep the base class's setting.
PrintTextDialogWindow::PrintTextDialogWindow() {
  face_row = 1;
  size_row = 1;
  spacing_row = 1;
  preview_row = 1;
}
