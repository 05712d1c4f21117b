// The product's main window: its holder, commands, Help menu, file
// locations and the first-run association offer.
#include "editor/product_main_window.h"

#include <memory>

#include "editor/editor_pictures.h"
#include "editor/update_check.h"
#include "qx/system/folders.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_folders.h"
#include "qx/system/vendor_info.h"
#include "qx/window/error_box.h"
#include "qx/window/keyboard_input.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/control_flags.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/window/menu_standard.h"

namespace {

// The help topic of the toolbar's filter controls.
constexpr const char* product_filter_help_topic = "filter";

// The one main window of the process; reset at the latest when the process
// ends.
std::unique_ptr<ProductMainWindow>& main_window_holder() {
  // A function-local static is built on the first call, so holder_create, holder_reset and held
  // can run at any moment without depending on the order in which globals are initialised.
  static std::unique_ptr<ProductMainWindow> holder;
  return holder;
}

}  // namespace

ProductMainWindow* ProductMainWindow::holder_create() {
  auto& holder = main_window_holder();
  // A second call finds the holder filled and returns the same window. The holder keeps ownership,
  // so callers must not delete the pointer.
  if (!holder) holder = std::make_unique<ProductMainWindow>();
  return holder.get();
}

// Every pointer or reference taken from holder_create or held dangles after this; held returns
// null until the next holder_create.
void ProductMainWindow::holder_reset() { main_window_holder().reset(); }

ProductMainWindow* ProductMainWindow::held() { return main_window_holder().get(); }

ProductMainWindow::ProductMainWindow() {
  icon_set(&product_logo_picture());
  // The small icon stays the class icon.
  icon_mode = 0;
  help_file_set(String(product_help_file), String(product_help_topic));
}

ProductMainWindow::~ProductMainWindow() = default;

// True means the command was dealt with here. Whatever leaves the switch by break goes on to the
// CSV window's own on_command.
bool ProductMainWindow::on_command(int id, LPARAM source) {
  switch (id) {
    case command_first_run_offer: first_run_offer(); return true;
    // Asked for from the window, the undoing is not quiet; the uninstall run in app_main passes
    // true instead.
    case command_disassociate_all: disassociate_all(false); return true;
    case command_about: about(); return true;
    case command_update_check: check_for_update(this); return true;
    case menu_command_website:
      // With an address the break hands the command to the base class. The pointer is tested
      // before its first character because a build without QX_PRODUCT_PAGE_ADDRESS leaves it null;
      // an empty address is treated the same way.
      if (vendor_info.product_page_address && *vendor_info.product_page_address) break;
      // A build without the product's page address says so.
      message_show(L"Sorry, this feature is not available.",
                   std::wstring(vendor_info.product_name_w ? vendor_info.product_name_w : L"") + L" website");
      return true;
    case command_associate_dialog: associate_dialog(); return true;
    default: break;
  }
  return CSV_MainWindow::on_command(id, source);
}

void ProductMainWindow::create_commands() {
  CSV_MainWindow::create_commands();
  toolbar.help_file_set(String(product_help_file), String(product_help_topic));
  // The casts give the braced list one element type. Either box may be null and is then skipped.
  for (Control* filter : {static_cast<Control*>(filter_enabled_box), static_cast<Control*>(filter_text_box)})
    if (filter) filter->help_topic = String(product_filter_help_topic);
  Menu* help = menu_bar_menu_add(menu_bar, "&Help", nullptr);
  menu_item_help_add(*help);
  menu_item_about_add(*help);
  menu_item_history_add(*help);
  menu_item_contact_add(*help);
  menu_item_update_check_add(*help);
  menu_item_website_add(*help);
  accelerator_help_add();
  // Ctrl+Alt+F10 brings up the offer on demand, past the conditions that first_run_or_association
  // checks at start-up.
  accelerator_add(key_f10, input_ctrl | input_alt, command_first_run_offer);
  broadcast_register(product_sync_message);
}

void ProductMainWindow::file_menu_extend(Menu& menu) {
  std::wstring text = L"Associate file type with ";
  text += vendor_info.product_name_w ? vendor_info.product_name_w : display_name.c_str();
  menu.item_add_w(text.c_str(), command_associate_dialog);
}

void ProductMainWindow::exchange_settings(SettingsStore& store, int flags) {
  CSV_MainWindow::exchange_settings(store, flags);
}

String ProductMainWindow::settings_folder() {
  // A portable run keeps its settings under the program's own folder, and the folder is created
  // here so that the paths built on it have a place to go. The flag must be set before the first
  // call, which app_main does in its step "portable".
  if (!vendor_info.portable) return product_data_subfolder();
  String folder_w = path_join_w(program_folder_w(), path_to_wide(String(portable_settings_folder)));
  create_folder_w(folder_w);
  return path_from_wide(folder_w);
}

// This path and remembered_properties_path both go through settings_folder, so the two files move
// together between the portable and the ordinary place.
String ProductMainWindow::settings_file_path() { return path_join(settings_folder(), String(product_settings_file)); }

String ProductMainWindow::remembered_properties_path() {
  return path_join(settings_folder(), String(product_properties_file));
}

void ProductMainWindow::first_run_offer() {
  MessageBoxRequest request;
  request.kind = box_kind_ok_cancel;
  request.owner = this;
  request.caption.assign_w(L"Welcome!");
  std::wstring text = L"Thank you for trying our software!\n\nDo you want to open .CSV files with ";
  text += vendor_info.product_name_w ? vendor_info.product_name_w : L"";
  text += L" by default?";
  request.text.assign_w(text.c_str());
  request.picture = &product_logo_picture();
  // Anything but OK, closing the box included, leaves the associations as they are.
  if (message_box_request_run(request) != box_button_first) return;
  associate_extension(String(first_run_extension), first_run_association_flags);
}

// The association commands are in product_association.cpp.
