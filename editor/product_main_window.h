// ProductMainWindow: the product's main window, the CSV editor's window with
// the product's icon, help file, Help menu, settings folder and file names,
// its few commands (the first-run association offer, Disassociate All, the
// update check, About, the association dialog) and the settings
// synchronisation between running instances.
//
// One exists per process, made by holder_create and destroyed by
// holder_reset (or at the end of the process).
// Main thread only.
#pragma once

#include "editor/csv_main_window.h"

// The product's commands.
constexpr int command_first_run_offer = 101;
constexpr int command_disassociate_all = 102;
constexpr int command_update_check = 11123;
constexpr int command_about = 11378;
constexpr int command_associate_dialog = 11398;

constexpr const char* product_help_file = "help31597.nqfc";
constexpr const char* product_help_topic = "introduction";
constexpr const char* product_sync_message = "Orvantis.nqsync.31597";
constexpr const char* product_settings_file = "globals31597.dat";
constexpr const char* product_properties_file = "rfp.dat";
constexpr const char* portable_settings_folder = "Settings";
// The extension the first-run offer associates, and its flags (the Open
// verb, no question when the extension belongs to another program).
constexpr const char* first_run_extension = "csv";
constexpr int first_run_association_flags = 9;

class ProductMainWindow : public CSV_MainWindow {
 public:
  ProductMainWindow();
  ~ProductMainWindow() override;

  // ---- the process-wide holder ----
  // Makes the window object when the holder is empty; returns it.
  static ProductMainWindow* holder_create();
  // Destroys the held window (when owned) and empties the holder.
  static void holder_reset();
  static ProductMainWindow* held();

  bool on_command(int id, LPARAM source) override;
  void create_commands() override;
  // "Associate file type with <product>".
  void file_menu_extend(Menu& menu) override;
  void exchange_settings(SettingsStore& store, int flags) override;
  String settings_folder() override;
  String settings_file_path() override;
  String remembered_properties_path() override;

  // The first-run association offer: the "Welcome!" question; OK
  // associates the CSV extension.
  void first_run_offer();
  void about();
  // Associates an extension with the program (flags as the command line
  // gives them); true when the association dialog is to follow.
  bool associate_extension(const String& extension, int flags);
  // The Associate dialog (flags associate_dialog_*), repeated while an
  // association asks for another.
  void associate_dialog(int dialog_flags = 0);
  void disassociate_all(bool quiet);
};
