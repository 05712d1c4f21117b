// The button row of a program's About box: a divider, "OK" (the default
// button), "Update" when the product has an update address and "Contact Us"
// when it has a contact address; then the box runs modally with the caption
// "About". Update posts the update check (11123) to the parent, Contact Us
// the contact command (11348).
#pragma once

class Dialog;
class WindowBase;

constexpr int about_command_update = 11123;
constexpr int about_command_contact = 11348;
// add_button flags of the OK button: a new row of the button row.
constexpr unsigned about_ok_button_flags = 0x80400000u;

// Runs the dialog; answers its result (run_modal's).
int about_buttons_run(Dialog& dialog, WindowBase* parent);
