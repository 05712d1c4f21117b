// Copying a list of files into a folder the user chooses: the "Copy Files"
// dialog (destination, replacement mode, keep folder structure, editing
// the list), the copy itself under the global progress window, and the
// report of every file's outcome in a text window.
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/containers/deque.h"
#include "qx/core/string.h"
#include "qx/forms/dialog.h"

class CheckboxControl;
class ComboboxControl;
class FolderChooserControl;
class Picture;
class WindowBase;

// Replacement modes (the mode combo box's entry ids).
constexpr int copy_mode_never = 0;
constexpr int copy_mode_if_newer = 1;
constexpr int copy_mode_always = 2;

// The dialog's default size in character units.
constexpr double copy_files_width_chars = 85;
constexpr double copy_files_height_chars = 19;
// The file list editor's size in character units.
constexpr double copy_files_list_width_chars = 93.6;
constexpr double copy_files_list_height_chars = 27.9;
// The "Edit File List" button's flags.
constexpr uint32_t copy_files_edit_button_flags = 0x500080;
// Box styles: the problems box with files (Continue/Cancel) and without
// (OK only); the question before creating the destination.
constexpr uint32_t copy_files_problems_style = 0x1C80000;
constexpr uint32_t copy_files_problems_ok_style = 0x1C81010;
constexpr uint32_t copy_files_create_style = 0x2201010;

class CopyFilesDialog : public Dialog {
 public:
  CopyFilesDialog();
  // The form: heading, destination, mode, keep-structure (enabled only
  // when the files share a root), "Edit File List" and the buttons (Help
  // with a help file). A non-empty destination pre-fills the chooser.
  void build(bool structure_possible, const String& destination_w, const char* help_file, const char* help_topic);
  // Destination (trimmed, UTF-16), mode and keep-structure as chosen.
  String destination_w();
  int mode();
  bool keep_structure();

  bool settings_exchange(int direction, int flags) override;
  // Runs once before each modal loop (tests drive the dialog from here).
  void on_modal_start() override;
  void (*start_script)(CopyFilesDialog& dialog) = nullptr;

  // The settings file (empty: no settings), its section and the key of
  // the destination.
  String settings_path;
  String settings_section{"FileCopy"};
  String destination_key{"CopyFilesTo"};
  Control* heading = nullptr;
  FolderChooserControl* destination = nullptr;
  ComboboxControl* mode_box = nullptr;
  CheckboxControl* structure_box = nullptr;
  ButtonControl* edit_list_button = nullptr;
  // The button's place in the form: a run it ends answers this + 1.
  int edit_list_index = -1;
  // The caller's destination until the first settings load has passed.
  String prefill_w;
};

// One copy operation: the files in sorted order, where they go and how;
// counters and the report come out.
struct CopyFilesJob {
  Deque<String> files;  // UTF-16 paths, sorted
  String root_w;        // the files' common folder
  String destination_w;
  int mode = copy_mode_if_newer;
  bool keep_structure = false;
  int copied = 0;
  int errors = 0;
  bool aborted = false;
  String report_w;
  // Called before each file's progress step (tests abort from here).
  void (*file_starting)(CopyFilesJob& job, int index) = nullptr;
};

// Sorts paths ascending: ignoring case, then exactly.
void copy_files_sort(Deque<String>& files_w);
// Copies every file of the job under the global progress window and
// writes the report; failures are reported and the loop goes on, only an
// abort stops it.
void copy_files_perform(CopyFilesJob& job, WindowBase* parent, Picture* icon);

// The whole tool: the problems box, the dialog (run again after editing
// the list or a refused destination), the copy and the report. files are
// UTF-16 paths, sorted in place; the number copied, or -1 when nothing was
// done.
int copy_files_dialog(WindowBase* parent, Deque<String>& files, const String& problems, Picture* icon,
                      const String& destination, const char* help_file, const char* help_topic);
// The same with 8-bit texts (converted and converted back).
int copy_files_dialog_ansi(WindowBase* parent, Deque<String>& files, String& problems, Picture* icon,
                           const String& destination, const char* help_file, const char* help_topic);
// ChooserHooks::copy_files_run: the file list's "Copy files".
bool copy_files_hook_run(WindowBase* parent, const Deque<String>& files, bool wide, const String& problems,
                         Picture* picture);

// Test seams: run at the start of each run of the dialog and of the file
// list editor (null: nothing).
class ListChoiceDialog;
extern void (*copy_files_dialog_script)(CopyFilesDialog& dialog);
extern void (*copy_files_list_script)(ListChoiceDialog& dialog);
