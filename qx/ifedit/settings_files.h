// Settings files (".qxs") of the interface editor: exporting chosen groups
// of framework settings, and the skin's colours, into an INI file, and
// importing such a file (or a skin file: both have the same sections,
// "Colors" and "Quillox", and the same loader reads them).
//
// The editor window keeps the remembered export path ("ExportFilepath",
// UTF-16), the start of both file dialogs, and hands it in; after an import
// it reloads its controls and refreshes. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "qx/core/string.h"
#include "qx/forms/list_choice_dialog.h"

class CheckboxControl;
class WindowBase;

// The editor's File menu commands of settings files.
enum SettingsFileCommand : int {
  command_settings_export = 11381,
  command_settings_import = 11382,
};

constexpr const wchar_t settings_file_filter[] = L"Quillox Configuration Files (*.QXS)\0*.QXS\0";
constexpr const wchar_t* settings_file_extension = L"qxs";
constexpr const char* settings_export_caption = "Export Quillox Settings";
constexpr const wchar_t* settings_export_title = L"Export Quillox Settings";
constexpr const wchar_t* settings_import_title = L"Import Quillox Settings";
constexpr const char* settings_export_message = "Choose which settings will be exported.";
constexpr const char* settings_export_help_topic = "export settings";
constexpr const char* settings_import_failed_text = "Import failed.";
constexpr const char* settings_export_failed_text = "Failed to write the settings file:";
// The category of the skin's colours.
constexpr const char* settings_skin_category = "Skin";
// The choice dialog: check list, larger centred message with margins.
constexpr uint32_t settings_export_choice_flags = 0xF000020;
constexpr double settings_export_width_chars = 85;
constexpr double settings_export_height_chars = 34.1;
constexpr uint32_t settings_file_save_flags = 65;
constexpr uint32_t settings_file_open_flags = 72;

// The export categories: "Skin" and every distinct non-empty category path
// of the settings table, sorted.
std::vector<String> settings_export_categories();
// A category as the list shows it: each backslash a space.
String settings_category_display(const String& category);
// Writes the chosen categories, in their order, into the file (UTF-16
// path): with overwrite the file is deleted first (a read-only file too),
// else the keys replace equal keys and the rest of the file stays. False
// when the file cannot be written.
bool settings_export_write(const String& path_w, const std::vector<String>& categories, bool overwrite);

// The choice of categories with its "Overwrite file" check box.
class SettingsExportChoice : public ListChoiceDialog {
 public:
  SettingsExportChoice();
  void list_extras_add() override;
  void on_modal_start() override;
  // The categories whose entries are selected, in list order.
  std::vector<String> chosen(const std::vector<String>& categories);

  CheckboxControl* overwrite_box = nullptr;
  // A script run once the dialog is open (tests drive it through it).
  static inline void (*opened_script)(SettingsExportChoice& choice) = nullptr;
};

// Export settings: the choice, then the save dialog at the remembered
// path; true when the file was written (the path is remembered).
bool settings_file_export(WindowBase* owner, String& export_path_w);
// Import settings: the open dialog, then the file loaded and applied under
// the wait cursor; true when applied (the caller reloads its controls and
// refreshes), false when cancelled or when it failed ("Import failed.").
bool settings_file_import(WindowBase* owner, String& export_path_w);
