// FontPicker and FontFaceCombo: choosing a font.
//
// FontPicker is a modal tool window that edits a FontSpec: face, character
// set, point size, bold, underline and italics, with a live preview of the
// characters 32 to 255. Openers hide the rows they do not need by flags;
// a hidden row leaves its part of the font as the flag says; an opener may
// put its own caption and a sentence of description over the rows. Its size is
// kept in globals.ini, section "FontPicker" ("ClientX", "ClientY").
//
// FontFaceCombo is the combo box of font faces the forms use (the form
// element "fontspec") and the print options: an editable combo box whose
// feature button, context-menu entry and Ctrl+B open the picker for the
// face only. Its list is filled once, when first needed, with the screen's
// font families that pass its filter.
//
// The "View character map" button opens the 8-bit character map over the
// picker on the current face; the face (and character set) chosen there
// come back.
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/composite/code_page_combo.h"
#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/group_box.h"
#include "qx/forms/form_classes.h"
#include "qx/forms/tool_window.h"
#include "qx/stdcontrols/box_text_control.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/text_control.h"
#include "qx/window/font_spec.h"

// ---- the opener's flags ----
constexpr int font_picker_preview_active = 0x2;  // set by the picker once filled
constexpr int font_picker_no_charset = 0x4;      // the framework's default character set
constexpr int font_picker_no_size = 0x8;         // control font size x 1.25
constexpr int font_picker_no_bold = 0x10;        // the font's bold bit kept
constexpr int font_picker_no_underline = 0x20;
constexpr int font_picker_no_italics = 0x40;
// Only the face (what the font-face combo box asks for).
constexpr int font_picker_face_only = 124;

// ---- commands ----
constexpr int font_picker_command_character_map = 11161;
constexpr int font_face_command_browse = 11350;

// ---- names ----
constexpr const char* font_picker_caption = "Font Picker";
constexpr const char* font_picker_help_topic = "font picker";
constexpr const char* font_picker_section = "FontPicker";
constexpr const char* font_picker_key_client_x = "ClientX";
constexpr const char* font_picker_key_client_y = "ClientY";

// ---- sizes ----
// The hidden size row's size: the control font size times this.
constexpr double font_picker_size_factor = 1.25;
// A stored client size grows to at least this.
constexpr int font_picker_min_client_x = 200;
constexpr int font_picker_min_client_y = 100;
// Without a stored size: character units.
constexpr double font_picker_width_units = 104;
constexpr double font_picker_height_units = 24;
// The preview: characters 32..255, lines of 32.
constexpr int font_picker_preview_first = 32;
constexpr int font_picker_preview_line = 32;

// The preview's text: bytes 32..255, a line feed after every 32.
String font_picker_preview_text();
// The size of a hidden size row: the control font size x 1.25 in 2..200.
double font_picker_default_size();
// A point-size text as a size in 2..200; false when it is no number.
bool font_picker_size_parse(const String& text, double& size);
// True when the comma-separated list names the face (case-insensitive,
// blanks and quotes around a name ignored).
bool font_face_list_names(const String& list, const String& face);
// The caption of a feature button without the word "Browse" (and the blank
// after it), so that only its picture shows.
String font_face_caption_strip(const char* caption);

// The preview text: a quarter of the screen high.
class FontPreviewText : public TextControl {
 public:
  bool height_query(int width, int& height) override;
};

class FontPicker : public ToolWindow {
 public:
  FontPicker();
  ~FontPicker() override;

  // Creates the window over the parent, fills the controls from the font,
  // runs it; true (and the font written back by the flags) only after
  // Accept.
  bool run(WindowBase* parent, FontSpec& spec, int flags);

  // The font the controls describe now (hidden rows as the flags say),
  // starting from the one given to run.
  FontSpec spec_from_controls();
  // Rebuilds the font and applies it to the preview.
  void preview_refresh();
  // "View character map".
  void character_map_view();
  bool row_shown(int flag) const { return !(flags & flag); }
  // A sentence over the rows saying what the chosen face is for (an
  // opener's own; empty: no such row). Set before run.
  void description_set(const char* text);

  // ---- the window ----
  void on_after_create() override;
  int arrange() override;
  void position_restore() override;
  bool on_command(int id, LPARAM source) override;
  void closing_hook() override;
  void check_changed_hook(Control* control, bool checked) override;
  void dropdown_changed_hook(Control* control, int code) override;
  void selection_changed_hook(Control* control, int code) override;
  void edit_changed_hook(Control* control, int code) override;
  bool maximize_button_shown() override { return false; }

  // ---- fields ----
  int32_t flags = 0;
  bool accepted = false;
  FontSpec start;
  TextControl description;
  BoxTextControl face_label;
  class FontFaceCombo* face_box = nullptr;
  BoxTextControl charset_label;
  CommonCodePageComboboxControl charset_box;
  BoxTextControl size_label;
  EditboxControl size_box;
  CheckboxControl bold_box;
  CheckboxControl underline_box;
  CheckboxControl italics_box;
  ButtonControl map_button;
  GroupboxControl preview_group;
  FontPreviewText preview;
  ButtonControl accept_button;
  ButtonControl cancel_button;
  ButtonControl help_button;

  // Tests drive the picker through it: called once the window is open,
  // before its loop (null: none).
  static inline void (*opened_script)(FontPicker& picker) = nullptr;

 private:
  void controls_fill(const FontSpec& spec);
  void client_size_restore();
};

class FontFaceCombo : public ComboboxControl {
 public:
  FontFaceCombo();

  // Fills an empty list with the screen's font families passing every set
  // filter bit, sorted; a list with entries stays as it is.
  void faces_fill();
  // The picker for the face over the box's window; on Accept the face goes
  // into the box (appended to a comma-separated list unless named there,
  // else selected or set as the text); focus back to the box.
  void browse();
  // Puts a chosen face into the box as browse does.
  void face_take(const String& face);

  bool key_down(int key, int modifiers) override;
  bool mouse_left_down(int x, int y, int keys) override;
  void subcontrol_event(ControlArg source) override;
  void activate() override;
  bool context_menu_entries_add(Control* requester, int x, int y) override;
  bool menu_command(int command) override;

  // Bits of font_families_enumerate (1 TrueType, 2 raster, 4 device,
  // 8 fixed pitch, 16 variable pitch); 0 every family.
  uint32_t font_filter = 0;
  // Tests answer the picker themselves: true and face set for Accept
  // (null: the real picker).
  static inline bool (*picker_seam)(FontFaceCombo& box, String& face) = nullptr;
};

// The form-class row of the font-face combo box: its maker and the
// "fontspec" applier (the filter, then the combo box's own properties).
Control* font_face_combo_make();
void font_face_combo_properties_apply(Control* control, FormProperties& properties);
void font_picker_install();
