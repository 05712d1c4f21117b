// The skin browser: a small dialog in which the user tries the skins of the
// shared folder and the interface font live, enlarges or shrinks the
// interface, and keeps the choice (OK) or takes it back (Cancel, Escape or
// the close box: the skin, the four proportional font faces and the control
// font size return to their values at open). Opened from the Interface
// menu ("Skin browser", command 11390) and, as the "First-Run" dialog, once
// when the framework runs for the first time. Neither is shown when the
// shared folder holds no skin file.
//
// skin_browser_install fills the Interface menu's entry and the debug
// window's first-run hook. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "qx/core/string.h"
#include "qx/forms/dialog.h"

class ComboboxControl;
class FormWindow;
class ListboxControl;
class WindowBase;

constexpr const char* skin_browser_caption = "Skin Browser";
constexpr const char* first_run_caption = "First-Run";
constexpr const char* first_run_heading =
    "Please take a moment to choose a skin and font.\r\nThese can be changed later on the \"Interface\" menu.";
constexpr const char* skin_browser_class_name = "Quillox Window/W";
constexpr const char* skin_browser_help_topic = "introduction";
constexpr double skin_browser_width_chars = 85;
constexpr double skin_browser_height_chars = 34.1;
constexpr double skin_browser_list_scale = 1.175;
constexpr int skin_browser_face_limit = 256;
// The control font size Cancel puts back is held within these points.
constexpr double skin_browser_size_min = 2;
constexpr double skin_browser_size_max = 50;
// The framework's enlarge and shrink commands (F11, F12).
constexpr int skin_browser_command_enlarge = 11121;
constexpr int skin_browser_command_shrink = 11122;

class SkinBrowser : public Dialog {
 public:
  // The heading (null or empty: none).
  SkinBrowser(const char* heading_text);
  ~SkinBrowser() override;

  // The skin names of the shared folder, listed at construction.
  const std::vector<String>& skins() const { return skin_names; }
  // Runs the dialog over the parent (its owner) until it closes; true after
  // OK.
  bool run(WindowBase* parent, const char* caption);
  // Puts back the skin, the font faces and the size of the open.
  void restore_open_state();

  void on_modal_start() override;
  bool list_changed_hook(Control* control, int code) override;
  void dropdown_changed_hook(Control* control, int code) override;

  // A script run once the dialog is open (tests drive it through it).
  static inline void (*opened_script)(SkinBrowser& browser) = nullptr;

  ListboxControl* skin_list = nullptr;
  ComboboxControl* font_box = nullptr;
  ButtonControl* enlarge_button = nullptr;
  ButtonControl* shrink_button = nullptr;
  Control* heading = nullptr;
  // Set from construction until the window is built and laid out (the
  // start of its loop): no events act.
  bool loading = true;

 private:
  void skin_chosen();
  void fonts_follow_box();

  std::vector<String> skin_names;
  // The values at open.
  double open_size = 0;
  String open_control_face;
  String open_caption_face;
  String open_menu_face;
  String open_menubar_face;
  String open_skin_name;
  // The colours and skin settings at open, as a skin file's text: Cancel
  // loads them when the open skin cannot be loaded by name.
  String open_skin_text;
};

// "Skin Browser" over the parent; false (nothing shown) without skins.
bool show_skin_browser(WindowBase* parent);
// "First-Run" with its heading; no parent when the parent is hidden or
// minimised; false (nothing shown) without skins.
bool show_first_run_dialog(WindowBase* parent);
// The program's start: the first-run dialog on a first run when
// settings.ini and globals.ini can be written; true when it was shown.
bool first_run_greeting(WindowBase& parent);

// The fillers of the Interface menu's entry and the debug window's hook.
void skin_browser_interface_run(WindowBase* parent);
void first_run_dialog_developer_run(FormWindow* window);
void skin_browser_install();
