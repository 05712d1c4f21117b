/*
 * Adds the closing row of buttons to a dialog the caller has filled, runs it and turns the button
 * that ended it into a command for the parent. The optional buttons depend on the address texts in
 * vendor_info, and one that isn't made stays a null pointer throughout. Their results are worked
 * out before the run and compared with run_modal's answer after it.
 */
#include "qx/forms/about_buttons.h"

#include "qx/core/string.h"
#include "qx/forms/dialog.h"
#include "qx/controls/button.h"
#include "qx/system/vendor_info.h"
#include "qx/window/stock_pictures.h"

namespace {

bool has_text(const char* text) { return text && *text; }

}  // namespace

int about_buttons_run(Dialog& dialog, WindowBase* parent) {
  DynamicInterface& form = dialog.form;
  form.add_divider(form_new_row);
  ButtonControl* ok = form.add_button_picture(about_ok_button_flags, "OK", stock_picture_named("OK"));
  dialog.default_control = ok;
  ButtonControl* update = nullptr;
  if (has_text(vendor_info.update_info_address)) {
    update = form.add_button_picture(0, "Update", stock_picture_named("Update"));
    if (update) update->balloon_help_set(nullptr, "Check if a newer version is available.", nullptr, nullptr);
  }
  ButtonControl* contact = nullptr;
  if (has_text(vendor_info.contact_form_address)) {
    contact = form.add_button_picture(0, "Contact Us", stock_picture_named("Contact Us"));
    String tip = String::from_format("Send a message to %s.  Use this to obtain support or provide feedback.",
                                     vendor_info.maker_name ? vendor_info.maker_name : "");
    if (contact) contact->balloon_help_set(nullptr, tip.c_str(), nullptr, nullptr);
  }
  // A button ends the run with its index + 1.
  int update_result = update ? form.index_of(update) + 1 : dialog_result_closed;
  // A button at index 3 answers 4. For a missing button the closed result is only a filler; the
  // pointer tests below keep a plain close from posting its command.
  int contact_result = contact ? form.index_of(contact) + 1 : dialog_result_closed;
  int result = dialog.run_modal(parent, "About");
  if (parent && update && result == update_result) parent->command_post(about_command_update);
  if (parent && contact && result == contact_result) parent->command_post(about_command_contact);
  return result;
}
