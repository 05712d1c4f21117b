// The product's file association: the editor's association request (its
// program id, backup value, restart switch and description), the Associate
// dialog and the undoing of every association (ProductMainWindow's
// associate_extension, associate_dialog and disassociate_all).
// Main thread only.
#pragma once

#include <string>

#include "qx/forms/dialog.h"
#include "qx/forms/file_association.h"

class CheckboxControl;
class ComboboxControl;
class ProductMainWindow;

constexpr const wchar_t* product_program_id = L"Orvantis Tabrelle";
constexpr const wchar_t* product_backup_value = L"Tabrelle Backup";
constexpr const wchar_t* product_type_description = L"Comma Separated Values";
constexpr const wchar_t* product_restart_switch = L"/a\"%1\"";
constexpr const wchar_t* product_new_menu_switch = L" /ponm";
constexpr const char* product_associate_help_topic = "associate file type";

// Flags of the Associate dialog.
constexpr int associate_dialog_quiet = 0x2;        // the associations run quietly
constexpr int associate_dialog_no_new_menu = 0x10;  // no "Install to 'New' menu" box

// The Associate dialog's size in character units.
constexpr double associate_dialog_width_chars = 85;
constexpr double associate_dialog_height_chars = 19.0;
constexpr int associate_extension_chars = 32;
constexpr double associate_note_scale = 0.75;

// The editor's request for an extension with the flags.
AssociationRequest product_association_request(ProductMainWindow& window, const std::wstring& extension, int flags);

class ProductAssociateDialog : public Dialog {
 public:
  ComboboxControl* extension_box = nullptr;
  CheckboxControl* new_menu_box = nullptr;
  // What OK took.
  std::wstring extension;
  bool new_menu = false;

  void build(ProductMainWindow& window, int dialog_flags);
  bool on_ok() override;
  void on_modal_start() override;
};

// Test seam: called when the Associate dialog starts its modal run.
using ProductAssociateDialogStart = void (*)(Dialog& dialog);
ProductAssociateDialogStart product_associate_dialog_start_set(ProductAssociateDialogStart start);
