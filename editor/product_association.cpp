// The product's file association (product_association.h).
#include "editor/product_association.h"

#include <vector>

#include "editor/editor_pictures.h"
#include "editor/product_main_window.h"
#include "qx/controls/checkbox.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/system/shell_folders.h"
#include "qx/system/vendor_info.h"
#include "qx/window/error_box.h"

namespace {

// Shared by all Associate dialogs: each one calls it from on_modal_start while it is set.
ProductAssociateDialogStart dialog_start = nullptr;

// Null becomes an empty string, because a std::wstring cannot be built from a null pointer. The
// request takes this wide form, while the dialog's texts are put together from the 8-bit one
// below.
std::wstring product_name() { return vendor_info.product_name_w ? vendor_info.product_name_w : L""; }

std::string product_name_8bit() { return vendor_info.product_name ? vendor_info.product_name : ""; }

Picture* association_picture() { return &csv_document_picture(); }

// associate_dialog shows this in place of the dialog, before anything is built or changed.
void portable_refusal(ProductMainWindow& window) {
  MessageBoxRequest box;
  box.kind = box_kind_ok;
  box.owner = &window;
  box.picture = association_picture();
  box.caption.assign_w(L"Associate");
  box.text.assign_w(L"Association is not possible when the application is running on a portable drive.");
  message_box_request_run(box);
}

}  // namespace

// The common ground of both ways to associate: associate_extension passes the result on as it is,
// while associate_dialog first adds the 'New' menu choice. It fills in a request and registers
// nothing itself.
AssociationRequest product_association_request(ProductMainWindow& window, const std::wstring& extension, int flags) {
  AssociationRequest r;
  r.owner = &window;
  r.picture = association_picture();
  r.restart_switch = product_restart_switch;
  r.program_id = product_program_id;
  r.backup_value = product_backup_value;
  r.description = product_type_description;
  r.product_name = product_name();
  r.flags = flags;
  r.extension = extension;
  return r;
}

// Answers the hook that was set before, so a caller can restore it; null switches the hook off.
ProductAssociateDialogStart product_associate_dialog_start_set(ProductAssociateDialogStart start) {
  ProductAssociateDialogStart before = dialog_start;
  dialog_start = start;
  return before;
}

// ---- the Associate dialog ----

void ProductAssociateDialog::build(ProductMainWindow& window, int dialog_flags) {
  // Must run before run_modal. The controls appear in the order they are added, and form_new_row
  // starts a row, so the order of these calls is the layout.
  size_chars_set(associate_dialog_width_chars, associate_dialog_height_chars);
  icon_set(association_picture());
  std::string name = product_name_8bit();
  form.add_heading(("What file extension would you like to associate with " + name + "?").c_str());
  if (Control* note = form.add_text_centre(form_new_row, ("Files of this type will be opened by " + name +
                                                          " by default.").c_str()))
    note->font_scale = associate_note_scale;
  form.add_text(form_new_row, "Extension:");
  extension_box = new ComboboxControl();
  // Without form_new_row the box stays on the row of its "Extension:" label.
  form.add(extension_box, 0);
  extension_box->entry_add("CSV");
  extension_box->entry_add("TSV");
  extension_box->max_length_set(associate_extension_chars);
  extension_box->text_set("CSV");
  extension_box->balloon_help_set(
      "Extension",
      ("The filename extension of the file type that should be opened by " + name +
       ".  This is typically the \"CSV\" extension.").c_str(),
      nullptr, nullptr);
  form.add_spacer(0.4);
  // With this flag the checkbox is not made, which is why on_ok tests the pointer before asking
  // for its state.
  if (!(dialog_flags & associate_dialog_no_new_menu)) {
    new_menu_box = form.add_checkbox(form_new_row, "Install to 'New' menu");
    new_menu_box->balloon_help_set("Install to 'New' Menu",
                                   "If checked, the file type will appear on the 'New' menu.  This menu appears when "
                                   "the user right clicks inside a folder and chooses 'New'.",
                                   nullptr, nullptr);
  }
  form.add_spacer(0.2);
  help_file_set(window.texts[0], String(product_associate_help_topic));
  add_standard_buttons(form_buttons_default | form_buttons_help | dialog_buttons_ok_default);
  accelerator_help_add();
  form.focus_control = extension_box;
}

// Copies the choices out of the controls into plain members, which associate_dialog reads once
// run_modal has returned. An empty box gives an empty extension, and a missing checkbox counts as
// not checked.
bool ProductAssociateDialog::on_ok() {
  String text = extension_box->text_w();
  extension = text.is_empty() ? std::wstring() : std::wstring(text.c_str_w(), static_cast<size_t>(text.length_w()));
  new_menu = new_menu_box && new_menu_box->is_checked();
  return false;
}

// Runs the hook at the start of the modal run, when build has already filled the dialog, so the
// hook finds all controls in place.
void ProductAssociateDialog::on_modal_start() {
  if (dialog_start) dialog_start(*this);
}

// ---- the main window's commands ----

bool ProductMainWindow::associate_extension(const String& extension, int flags) {
  // to_wide converts in place, so it works on a copy and leaves the caller's string alone.
  String wide = extension;
  wide.to_wide(CP_ACP);
  std::wstring text = wide.is_empty() ? std::wstring() : std::wstring(wide.c_str_w(), wide.length_w());
  return associate_file_type(product_association_request(*this, text, flags));
}

void ProductMainWindow::associate_dialog(int dialog_flags) {
  if (vendor_info.portable) {
    portable_refusal(*this);
    return;
  }
  for (;;) {
    // Each round builds a new dialog, so the box starts at "CSV" again and nothing typed earlier
    // carries over. Any result but OK leaves without associating.
    ProductAssociateDialog dialog;
    dialog.build(*this, dialog_flags);
    if (dialog.run_modal(this, "Associate") != dialog_result_ok) return;
    // Dialog flags and association flags are separate sets, so quiet is translated from one to the
    // other. The open verb is asked for in either case.
    int flags = associate_open_verb | ((dialog_flags & associate_dialog_quiet) ? associate_quiet : 0);
    AssociationRequest request = product_association_request(*this, dialog.extension, flags);
    // The choice goes into two places: the flag for this request, and the restart switch, so that
    // the switch text carries it as well.
    if (dialog.new_menu) {
      request.flags |= associate_new_menu;
      request.restart_switch += product_new_menu_switch;
    }
    if (!associate_file_type(request)) return;
  }
}

// The extensions registered under the program's id are collected first and restored afterwards, so
// the search is over before any association changes.
void ProductMainWindow::disassociate_all(bool quiet) {
  std::vector<std::wstring> found;
  find_associations(this, "Disassociate All", association_picture(), product_program_id, found,
                    find_associations_quiet | find_associations_no_progress);
  for (const std::wstring& extension : found) restore_association(extension, product_backup_value, L"");
  // Sent once after the loop and not per extension; it also goes out when nothing was found.
  notify_associations_changed();
}
