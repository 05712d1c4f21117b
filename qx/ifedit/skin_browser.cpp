// The skin browser and the first-run dialog (skin_browser.h).
#include "qx/ifedit/skin_browser.h"

#include <windows.h>

#include <algorithm>

#include "qx/controls/button.h"
#include "qx/controls/developer_hooks.h"
#include "qx/controls/form_window.h"
#include "qx/forms/qx_config.h"
#include "qx/forms/skins.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/system/file_ops.h"
#include "qx/system/ini_file.h"
#include "qx/system/message_pump.h"
#include "qx/system/path_parts.h"
#include "qx/window/help_launcher.h"
#include "qx/window/interface_commands.h"
#include "qx/window/skin_colors.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"

namespace {

// Lets the user try skins and fonts on the live interface and take the trial back. The constructor
// records the current skin, fonts and size before it builds the controls; while the dialog runs,
// the change hooks apply each choice at once, and run calls restore_open_state unless the dialog
// ended with OK. The loading flag keeps the hooks from acting while the controls are being filled.
// Two entry points share the class, one for the menu and one with a heading for the first run, and
// an install function connects both to the framework.
constexpr const char* browser_list_watermark = "Skins";
constexpr const char* browser_font_label = "Font:";
constexpr const char* browser_font_title = "Font Face";
constexpr const char* browser_font_text = "The name of the font used by the interface.";
constexpr const char* browser_enlarge_text = "Enlarge Interface (F11)";
constexpr const char* browser_enlarge_title = "Enlarge Interface";
constexpr const char* browser_enlarge_balloon =
    "Increases the size of the interface elements (zooms in).  The hotkey, F11, can be used at any time.";
constexpr const char* browser_shrink_text = "Shrink Interface (F12)";
constexpr const char* browser_shrink_title = "Shrink Interface";
constexpr const char* browser_shrink_balloon =
    "Decreases the size of the interface elements (zooms out).  The hotkey, F12, can be used at any time.";
constexpr double browser_spacer_height = 1.0;

// The user pointer must be the address of a vector of String, as the constructor passes it; each
// name found is added at its end.
void browser_name_collect(const String& name, void* user) {
  static_cast<std::vector<String>*>(user)->push_back(name);
}

// The current colours and skin settings as the text of a skin file.
String browser_skin_text() {
  // Builds the two sections, "[Colors]" and "[Quillox]", that restore_open_state can parse again.
  // Hidden elements, settings without the skin flag and settings without a key are left out.
  String text("[Colors]\r\n");
  for (int i = 0; i < skin_element_count; ++i) {
    const SkinColorElement* e = skin_element_info(i);
    if (e->flags & skin_element_hidden) continue;
    String surface;
    skin_element_surface(i)->to_text(surface);
    text.append(e->key_name);
    text.append("=");
    text.append(surface.c_str());
    text.append("\r\n");
  }
  text.append("[Quillox]\r\n");
  for (int i = 0; i < settings_count(); ++i) {
    const Quillox_Setting* s = setting_at(i);
    if (!(s->flags & SETTING_SKIN) || !s->key || !*s->key) continue;
    text.append(s->key);
    text.append("=");
    text.append(setting_stored_text(s).c_str());
    text.append("\r\n");
  }
  return text;
}

// A hidden or minimised window cannot serve as a visible owner, so the first-run dialog then runs
// without one.
bool browser_parent_usable(WindowBase* parent) {
  return parent && parent->hwnd && IsWindowVisible(parent->hwnd) && !IsIconic(parent->hwnd);
}

}  // namespace

SkinBrowser::SkinBrowser(const char* heading_text) {
  class_name.assign(skin_browser_class_name);
  size_chars_set(skin_browser_width_chars, skin_browser_height_chars);
  // The help topic, with F1.
  help_file_set(String(framework_help_file), String(skin_browser_help_topic));
  list_skin_files(browser_name_collect, &skin_names);

  // These values are what Cancel returns to, so they must be read before any control can change
  // the interface.
  open_size = control_font_size();
  open_control_face = control_font_face();
  open_caption_face = caption_font_face();
  open_menu_face = menu_font_face();
  open_menubar_face = menubar_font_face();
  open_skin_name = skin_name();
  open_skin_text = browser_skin_text();

  if (heading_text && *heading_text) heading = form.add_text_centre(form_new_row, heading_text);
  skin_list = form.add_list(form_new_row);
  skin_list->watermark.assign(browser_list_watermark);
  skin_list->list_flags |= list_alphabetized;
  skin_list->font_scale = skin_browser_list_scale;
  for (const String& name : skin_names) skin_list->entry_add(name, 0, String(), 0);
  // The list is searched for the skin's name without its extension; with no skin name or no match,
  // nothing is preselected.
  String current = path_name_without_extension(open_skin_name);
  int at = current.is_empty() ? -1 : skin_list->find_text(current);
  if (at >= 0) skin_list->current_entry_set(at, list_change_plain);

  form.add_text(form_new_row, browser_font_label);
  font_box = new ComboboxControl(ComboboxControl::ListOnly{});
  font_box->editable_set(false);
  font_box->max_length_set(skin_browser_face_limit);
  font_box->list.list_flags |= list_alphabetized;
  form.add(font_box, 0);
  font_box->add_fonts(0);
  font_box->balloon_help_set(browser_font_title, browser_font_text, nullptr, nullptr);
  // A face that the list does not hold, such as a font that is not installed, is still shown as
  // the box's text.
  if (!font_box->select_text(open_control_face.c_str())) font_box->fixed_text_set(open_control_face.c_str());

  form.add_spacer(browser_spacer_height);
  enlarge_button = form.add_button(form_new_row, browser_enlarge_text);
  // The button sends the framework's own command, so the resizing happens outside this class;
  // Cancel undoes it through open_size.
  enlarge_button->command_plain = skin_browser_command_enlarge;
  enlarge_button->balloon_help_set(browser_enlarge_title, browser_enlarge_balloon, nullptr, nullptr);
  shrink_button = form.add_button(0, browser_shrink_text);
  shrink_button->command_plain = skin_browser_command_shrink;
  shrink_button->balloon_help_set(browser_shrink_title, browser_shrink_balloon, nullptr, nullptr);
  form.add_spacer(browser_spacer_height);
  add_standard_buttons(form_buttons_default | dialog_buttons_ok_default);
  form.focus_control = skin_list;
}

SkinBrowser::~SkinBrowser() = default;

// The trial has already been applied when the dialog closes, so OK needs no further step and any
// other result needs the restore.
bool SkinBrowser::run(WindowBase* parent, const char* caption) {
  bool kept = run_modal(parent, caption) == dialog_result_ok;
  // Cancel, Escape and the close box take the choice back.
  if (!kept) restore_open_state();
  return kept;
}

void SkinBrowser::on_modal_start() {
  // The window is built and laid out: from now on the controls' events act.
  loading = false;
  pump_messages_no_input();
  if (skin_list) skin_list->focus_set(true);
  if (opened_script) opened_script(*this);
}

void SkinBrowser::skin_chosen() {
  if (!skin_list->has_current()) return;
  String name = skin_list->current_entry_text();
  // Choosing the skin already in force does nothing; without this test the same skin would be
  // loaded again.
  if (name.is_empty() || name.equals_nocase_str(path_name_without_extension(skin_name()))) return;
  // A skin that does not load leaves the one before in force.
  if (!switch_to_skin(name.c_str())) return;
  // The skin may carry fonts of its own: the face of the box stays.
  fonts_follow_box();
}

void SkinBrowser::fonts_follow_box() {
  // An empty box text leaves the fonts as they are.
  String face = font_box->text();
  if (!face.is_empty()) all_font_faces_set(face.c_str());
}

bool SkinBrowser::list_changed_hook(Control* control, int code) {
  // The base class handles the event first and its answer is returned unchanged; applying the skin
  // does not mark the event as taken.
  bool taken = Dialog::list_changed_hook(control, code);
  if (!loading && control == skin_list) skin_chosen();
  return taken;
}

void SkinBrowser::dropdown_changed_hook(Control* control, int code) {
  Dialog::dropdown_changed_hook(control, code);
  if (!loading && control == font_box) fonts_follow_box();
}

// Tries the skin by name first. If there was no name or it no longer loads, the text saved at
// opening is parsed and applied, and the old name is set separately because the text does not
// carry it.
void SkinBrowser::restore_open_state() {
  if (open_skin_name.is_empty() || !switch_to_skin(open_skin_name.c_str())) {
    INI_File ini;
    ini.parse(open_skin_text.c_str(), open_skin_text.length, 0);
    apply_settings_from_ini(ini, SKIN_PERSIST);
    skin_name_set(open_skin_name.c_str());
  }
  // Fonts and size come after the skin, because loading a skin may change them. The four faces are
  // set one by one, since they may have differed at opening, while the font box sets them all
  // alike.
  control_font_face_set(open_control_face.c_str());
  set_caption_font_face(open_caption_face.c_str());
  set_menu_font_face(open_menu_face.c_str());
  set_menubar_font_face(open_menubar_face.c_str());
  // A size of 60 at opening comes back as 50, and a size of 1 as 2.
  control_font_size_set(std::clamp(open_size, skin_browser_size_min, skin_browser_size_max));
}

// The browser is constructed first because its constructor lists the skins. True means that the
// dialog was shown, not that the user kept a choice.
bool show_skin_browser(WindowBase* parent) {
  SkinBrowser browser(nullptr);
  if (browser.skins().empty()) return false;
  browser.run(parent, skin_browser_caption);
  return true;
}

bool show_first_run_dialog(WindowBase* parent) {
  // The parent is dropped, not the dialog: the greeting still appears, without an owner.
  if (!browser_parent_usable(parent)) parent = nullptr;
  SkinBrowser browser(first_run_heading);
  if (browser.skins().empty()) return false;
  browser.run(parent, first_run_caption);
  return true;
}

bool first_run_greeting(WindowBase& parent) {
  if (!first_run_get()) return false;
  // Both files are tested before anything is shown, so the dialog does not offer choices that
  // could not be stored.
  if (!file_can_be_opened_for_writing(settings_ini_path()) || !file_can_be_opened_for_writing(globals_ini_path()))
    return false;
  pump_messages_no_input();
  return show_first_run_dialog(&parent);
}

void skin_browser_interface_run(WindowBase* parent) { show_skin_browser(parent); }

void first_run_dialog_developer_run(FormWindow* window) { show_first_run_dialog(window); }

void skin_browser_install() {
  // The call with null supplies the present entries; one is replaced and the whole set is put
  // back, so the other entries survive. The developer hooks below are handled in the same way.
  InterfaceCommandEntries entries = interface_command_entries_set(nullptr);
  entries.show_skin_browser = skin_browser_interface_run;
  interface_command_entries_set(&entries);
  DeveloperHooks hooks = developer_hooks();
  hooks.first_run_dialog = first_run_dialog_developer_run;
  developer_hooks_set(&hooks);
}
