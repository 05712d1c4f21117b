// DirectoryPicker: the "Choose Directory" window: the opener's prompt, a
// tree of the drives and folders (FolderTree), "Add Network Resources" and
// OK / Cancel. OK is offered only while a folder is selected; run answers
// whether the user ended with OK, path gives the folder. The network
// button goes for good once the network has been searched. The window
// keeps its position, options and control states in the settings section
// "DirectoryPicker".
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/controls/button.h"
#include "qx/controls/divider.h"
#include "qx/controls/form_window.h"
#include "qx/core/string.h"
#include "qx/forms/folder_tree.h"
#include "qx/stdcontrols/text_control.h"

class SettingsStore;

constexpr const char* directory_picker_caption = "Choose Directory";
constexpr const char* directory_picker_default_prompt = "Please select a folder.";
constexpr const char* directory_picker_settings_section = "DirectoryPicker";
// Framework creation style: caption, system menu, boxes, sizable, owned,
// shown and activated.
constexpr uint32_t directory_picker_style = 0x803F;
constexpr int directory_picker_command_network = 11235;
// Arrangement flags of the rows and of the OK / Cancel row.
constexpr uint32_t directory_picker_row = 0x400000;
constexpr uint32_t directory_picker_ok_entry = 0x80400000;
constexpr uint32_t directory_picker_cancel_entry = 0;
// The select flag of the initial path (each step announced).
constexpr uint32_t directory_picker_select_flags = 512;

class DirectoryPicker : public FormWindow {
 public:
  DirectoryPicker();
  ~DirectoryPicker() override;

  // The prompt (8-bit; empty: the default one).
  void prompt_set(const String& prompt);
  // Owner, window, the initial folder (UTF-16) selected, the modal loop;
  // true only after OK.
  bool run(WindowBase* parent, const String& initial_w);
  using WindowBase::run;
  // The selected folder as path text ("X:\" for a drive); path_w in
  // UTF-16.
  String path() const;
  String path_w() const { return tree.branch_path_w(); }

  // OK enabled only while a branch is selected.
  void states_update();
  // "Add Network Resources": the search, then the button goes.
  void network_search();

  // ---- window operations ----
  int arrange() override;
  bool on_command(int id, LPARAM source) override;
  bool command_hook(Control* control, int command) override;
  bool maximize_button_shown() override { return false; }
  bool branch_change_notify_hook(Control* tree_control, int code, ControlArg branch, uint32_t select_flags) override;
  void closing_hook() override;

  // Runs once the window is up, before the modal loop (tests drive the
  // window through it); null: nothing.
  static inline void (*run_start)(DirectoryPicker& picker) = nullptr;

  // ---- fields (the controls go before the members are destroyed) ----
  int32_t result = 0;
  bool network_searched = false;
  TextControl prompt;
  FolderTree tree;
  ButtonControl network_button;
  DividerControl divider;
  ButtonControl ok_button;
  ButtonControl cancel_button;

 private:
  void build();
  void settings_exchange_now(bool load);
};

// The ChooserHooks entry: the picker over the parent with the prompt,
// starting at folder_w; true and folder_w the chosen folder after OK.
bool directory_picker_hook(WindowBase* parent, const String& prompt, String& folder_w);
