// InterfaceEditor's "Defaults" menu: all defaults, the familiar skin, the
// system colours, the quality presets, the font faces, the caption and
// scrollbar button schemes and "Set All Fonts" (skin_element_page.h). The
// presets act through the bound controls, so each change is stored as the
// user's own edit would be; a target without a control of the expected
// kind is skipped.
#include <vector>

#include "qx/controls/checkbox.h"
#include "qx/forms/font_picker.h"
#include "qx/forms/qx_config.h"
#include "qx/forms/skins.h"
#include "qx/ifedit/interface_editor.h"
#include "qx/ifedit/skin_element_page.h"
#include "qx/system/busy_state.h"
#include "qx/system/message_pump.h"
#include "qx/system/os_version.h"
#include "qx/window/error_box.h"
#include "qx/window/font_faces.h"
#include "qx/window/font_spec.h"
#include "qx/window/window_globals.h"

namespace {

// Null means that set_all_fonts runs the built-in FontPicker.
AllFontsChooser fonts_chooser = nullptr;

// Widens byte by byte, so each byte becomes the character of the same number.
String defaults_wide(const char* text) {
  String out;
  out.assign_w(L"");
  for (const char* p = text; *p; ++p) {
    // The unsigned step matters where char is signed: the byte 0xE9 must become 0x00E9, not
    // 0xFFE9.
    wchar_t c = static_cast<unsigned char>(*p);
    out.append_w(&c, 1);
  }
  return out;
}

// True only for the first button of the OK/Cancel box; any other way of ending it counts as a
// refusal.
bool defaults_confirmed(WindowBase* owner, const char* title, const char* text) {
  MessageBoxRequest r;
  r.kind = box_kind_ok_cancel;
  r.owner = owner;
  r.caption = defaults_wide(title);
  r.text = defaults_wide(text);
  r.style = defaults_confirm_style;
  return message_box_request_run(r) == box_button_first;
}

}  // namespace

void interface_defaults_announce() {
  // A copy: a window may close or open while it is told.
  std::vector<WindowBase*> windows;
  for (WindowBase* w : top_level_windows()) windows.push_back(w);
  for (WindowBase* w : windows) {
    // An earlier form's handler may have deleted this window, so the pointer is tested before
    // dynamic_cast reads the object.
    if (!WindowBase::is_alive(w)) continue;
    if (auto* form = dynamic_cast<FormWindow*>(w)) form->interface_defaults_restored();
  }
}

// Answers the chooser that was in place, so a caller can put it back later.
AllFontsChooser all_fonts_chooser_set(AllFontsChooser chooser) {
  AllFontsChooser before = fonts_chooser;
  fonts_chooser = chooser;
  return before;
}

// ---- through the bound controls ----

bool InterfaceEditor::checkbox_set(int index, bool on) {
  Control* c = setting_control(index);
  // The kind is tested before the static_cast, which checks nothing itself.
  if (!c || c->kind != control_kind_checkbox) return false;
  auto* box = static_cast<CheckboxControl*>(c);
  Var value;
  value.bool_set(on);
  box->value_set(value);
  // Called explicitly, as this is the step that stores the control's new value as the setting.
  control_changed(box);
  return true;
}

bool InterfaceEditor::combobox_select(int index, int32_t id) {
  Control* c = setting_control(index);
  if (!c || c->kind != control_kind_combobox) return false;
  auto* box = static_cast<ComboboxControl*>(c);
  // An id that the box does not hold ends here, before anything is stored.
  if (!box->select_by_id(id)) return false;
  control_changed(box);
  return true;
}

bool InterfaceEditor::glyph_set(int index, int32_t glyph) {
  Control* c = setting_control(index);
  if (!c || c->kind != control_kind_glyph_combobox) return false;
  auto* box = static_cast<GlyphComboboxControl*>(c);
  if (!box->select_glyph(glyph)) return false;
  box->invalidate();
  control_changed(box);
  return true;
}

// Gives one face to every proportional-font setting that has a control and passes over the unbound
// ones.
void InterfaceEditor::font_faces_set(const char* face) {
  for (int index : proportional_face_settings)
    if (setting_control(index)) setting_control_text_set(index, face);
}

// ---- the commands ----

bool InterfaceEditor::defaults_command(int id) {
  for (const QualityPreset& p : quality_presets)
    if (p.command == id) {
      load_quality_defaults(id);
      return true;
    }
  for (const CaptionScheme& s : caption_schemes)
    if (s.command == id) {
      load_caption_button_scheme(id);
      return true;
    }
  for (const ScrollbarScheme& s : scrollbar_schemes)
    if (s.command == id) {
      load_scrollbar_button_scheme(id);
      return true;
    }
  switch (id) {
    case ifedit_command_all_defaults: load_all_defaults(); return true;
    case ifedit_command_familiar_skin: load_familiar_skin(); return true;
    case ifedit_command_os_colors: load_os_colors(); return true;
    case ifedit_command_font_defaults: load_font_face_defaults(); return true;
    case ifedit_command_set_all_fonts: set_all_fonts(); return true;
    default: return false;
  }
}

void InterfaceEditor::load_all_defaults() {
  if (!defaults_confirmed(this, all_defaults_title, all_defaults_text)) return;
  BusyState busy;
  busy.begin();
  pump_messages_no_input();
  // Every keyed setting without SETTING_KEEP_ON_RESET, the default skin,
  // the colours stored and broadcast.
  reset_settings_to_defaults(false);
  // The reset is broadcast and messages may have been handled, so the editor can be gone; no
  // member may be touched before this test.
  if (!is_alive(this)) return;
  // The faces follow the reset, which would otherwise overwrite them. settings_reload then brings
  // the controls in line with what is stored.
  load_font_face_defaults();
  settings_reload();
  refresh_after_skin_change();
  busy.end();
  // Comes last, so that the forms are told once the new settings are complete.
  interface_defaults_announce();
}

void InterfaceEditor::load_familiar_skin() {
  if (!defaults_confirmed(this, familiar_skin_title, familiar_skin_text)) return;
  // The default skin stands in when the familiar one cannot be switched to.
  if (!switch_to_skin(familiar_skin_name())) apply_default_skin();
  // The newest system is tested first, because Vista also satisfies the "Windows 2000 or later"
  // test and would get the XP list.
  const char* faces = os_is_vista_or_later()    ? familiar_faces_vista
                      : os_is_win2000_or_later() ? familiar_faces_xp
                                                 : familiar_faces_older;
  String face = font_face_choose(faces);
  // An empty choice leaves the present faces as they are.
  if (!face.is_empty()) font_faces_set(face.c_str());
  save_skin_colors(true, false);
  broadcast_skin_change();
  pump_messages_no_input();
  // Pumping messages can close the editor, hence the second look before its members are used.
  if (is_alive(this)) refresh_after_skin_change();
}

void InterfaceEditor::load_os_colors() {
  if (!defaults_confirmed(this, os_colors_title, os_colors_text)) return;
  reset_system_colors();
  refresh_after_skin_change();
}

// Applies the one preset whose command matches. The setters' results are ignored on purpose of the
// skipping rule: a setting without a fitting control does not stop the rest.
void InterfaceEditor::load_quality_defaults(int command) {
  for (const QualityPreset& p : quality_presets) {
    if (p.command != command) continue;
    checkbox_set(30, p.enhanced_borders);
    checkbox_set(83, p.no_menu_icons);
    checkbox_set(86, p.no_button_icons);
    checkbox_set(111, p.menu_slide);
    combobox_select(102, p.icon_quality);
    combobox_select(antialias_setting, p.antialias);
  }
}

// Proportional and fixed faces are chosen separately from their own lists, so one can be set while
// the other finds nothing and stays.
void InterfaceEditor::load_font_face_defaults() {
  String proportional = font_face_choose(default_proportional_fonts().c_str());
  if (!proportional.is_empty()) font_faces_set(proportional.c_str());
  String fixed = font_face_choose(default_fixed_fonts().c_str());
  if (!fixed.is_empty() && setting_control(fixed_face_setting)) setting_control_text_set(fixed_face_setting, fixed.c_str());
  combobox_select(antialias_setting, antialias_auto);
}

void InterfaceEditor::load_caption_button_scheme(int command) {
  for (const CaptionScheme& s : caption_schemes) {
    if (s.command != command) continue;
    checkbox_set(show_size_buttons_setting, s.size_buttons);
    // The six glyph settings must have consecutive indices in the order of the scheme's array:
    // glyphs[2] goes to caption_glyph_first_setting + 2.
    for (int i = 0; i < 6; ++i) glyph_set(caption_glyph_first_setting + i, s.glyphs[i]);
    // The frame is redrawn only when a window exists.
    if (hwnd) frame_invalidate();
  }
}

void InterfaceEditor::load_scrollbar_button_scheme(int command) {
  for (const ScrollbarScheme& s : scrollbar_schemes) {
    if (s.command != command) continue;
    // Same pairing as for the caption buttons, here with four consecutive settings.
    for (int i = 0; i < 4; ++i) glyph_set(scrollbar_glyph_first_setting + i, s.glyphs[i]);
    if (hwnd) frame_invalidate();
  }
}

// Starts from the current control font's face and takes only the face from the answer; any other
// change made to spec is dropped.
void InterfaceEditor::set_all_fonts() {
  FontSpec spec;
  spec.face = control_font_face();
  bool accepted = false;
  if (fonts_chooser) {
    accepted = fonts_chooser(this, spec, set_all_fonts_options);
  } else {
    FontPicker picker;
    picker.caption_set(set_all_fonts_title);
    picker.description_set(set_all_fonts_text);
    accepted = picker.run(this, spec, set_all_fonts_options);
  }
  if (accepted && !spec.face.is_empty()) font_faces_set(spec.face.c_str());
}
