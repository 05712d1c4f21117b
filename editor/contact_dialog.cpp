// The "Contact Us" window: its rows, its stored state, its balloon and the
// buttons' actions (contact_dialog.h).
#include "editor/contact_dialog.h"

#include "editor/update_check.h"
#include "qx/controls/balloon_request.h"
#include "qx/controls/button.h"
#include "qx/forms/qx_config.h"
#include "qx/net/maker_endpoints.h"
#include "qx/stdcontrols/balloon_help.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/system/ini_settings_store.h"
#include "qx/system/shell_verbs.h"
#include "qx/system/vendor_info.h"
#include "qx/window/error_box.h"
#include "qx/window/interface_commands.h"
#include "qx/window/window_seams.h"

namespace {

const char* const cd_reply_balloon_text =
    "If a reply is desired, please enter your email address.  If blank, the feedback will be completely "
    "anonymous.  However, we humbly request that you provide an email address because we may have a followup "
    "question.  Your email address will not be used for any other purpose.";
const char* const cd_body_empty_text = "Message body is empty.";
const char* const cd_address_illegal_text = "The email address is not legal syntax.";
const char* const cd_no_address_text =
    "The message could not be sent because no feedback address is set up.  Please use Open Email Client instead.";
const char* const cd_form_failed_text =
    "The message could not be delivered to the feedback form.  Please use Open Email Client instead.";

// Tells the balloon's timer apart from the dialog's own timers: on_timer handles this id itself
// and passes every other id to the base class.
constexpr UINT_PTR cd_balloon_timer_id = 0x4346;

// Called as the last step of on_modal_start, once the focus and the balloon state are set. Null
// means no hook. contact_dialog_start_set hands back the previous one so that a caller can put it
// back afterwards.
ContactDialogStart cd_dialog_start = nullptr;

// Lets unset vendor texts be used as they are: a null pointer must reach neither String::assign
// nor a %s.
const char* cd_text_of(const char* p) { return p ? p : ""; }
// Null, empty, and nothing but spaces or tabs all count as blank, which makes build fall back to
// the product's own address.
bool cd_blank(const char* p) {
  if (!p) return true;
  for (; *p; ++p)
    if (*p != ' ' && *p != '\t') return false;
  return true;
}

void cd_tip_set(ButtonControl* button, const String& tip) { button->balloon_help_set(nullptr, tip.c_str(), nullptr, nullptr); }

// Takes narrow text and widens a copy through the ANSI code page, because the box is given wide
// text. The same caption serves each refusal.
void cd_error_box(WindowBase* owner, const char* text) {
  MessageBoxRequest box;
  box.owner = owner;
  box.caption.assign_w(error_box_caption_w);
  String t(text);
  t.to_wide(CP_ACP);
  box.text = t;
  message_box_request_run(box);
}

// The pressed button of a run, or null when none ended it.
ButtonControl* cd_pressed_button(ContactDialog& d, int result) {
  // A run's result is the control's index plus one, so 3 means control_at(2), while 0 or less
  // means that no control ended it. A control that is not a button also gives null, through the
  // cast.
  if (result <= 0) return nullptr;
  return dynamic_cast<ButtonControl*>(d.form.control_at(result - 1));
}

// The message box's text as UTF-8 ("?" for what cannot be converted).
String cd_utf8_of(const String& wide) {
  String out(wide);
  if (out.length > 0) out.to_multibyte(CP_UTF8, "?");
  return out;
}

// Send Message: false when the window is to show again.
bool cd_send_pressed(ContactDialog& d, WindowBase* owner) {
  // The body is checked before the address, so when both are wrong the user first hears about the
  // body alone.
  String body = d.body_box->text_w();
  if (body.length_w() == 0) {
    cd_error_box(owner, cd_body_empty_text);
    // Only noted here: settings_exchange turns it into the actual focus when show_contact_dialog
    // runs the window again.
    d.focus_next = d.body_box;
    return false;
  }
  const String reply = cd_utf8_of(d.from_box->text_w());
  if (!contact_reply_address_legal(reply)) {
    cd_error_box(owner, cd_address_illegal_text);
    d.focus_next = d.from_box;
    return false;
  }
  int unsent = feedback_sent;
  const MakerEndpoints endpoints = maker_endpoints();
  // True means the user aborted, so the window comes back without an error box and with its usual
  // focus.
  if (send_feedback(owner, cd_utf8_of(body), reply, endpoints.feedback_form, d.support_address, &unsent)) return false;
  if (unsent == feedback_sent) return true;
  // feedback_mail_failed gets no box here, since the delivery has already shown its own failure
  // window. It still falls through to the last two lines, which bring the window back on the
  // message.
  if (unsent == feedback_no_address) cd_error_box(owner, cd_no_address_text);
  if (unsent == feedback_form_failed) cd_error_box(owner, cd_form_failed_text);
  d.focus_next = d.body_box;
  return false;
}

}  // namespace

// ---- the window ----

void ContactDialog::build(const char* support, const char* site) {
  support_address.assign(cd_blank(support) ? cd_text_of(vendor_info.support_mail_address) : support);
  support_site.assign(cd_blank(site) ? cd_text_of(vendor_info.support_page_address) : site);
  size_chars_set(contact_width_units, contact_height_units);
  form.add_heading(cd_text_of(vendor_info.assistance_text));
  form.add_text(form_new_row, "Your Email:");
  from_box = new HistoryComboboxControl();
  from_box->name_set("From");
  from_box->unicode_enable(1);
  from_box->max_length_set(contact_reply_max_length);
  from_box->history_limit = contact_reply_history;
  from_box->balloon_help_set("Your Email", cd_reply_balloon_text, nullptr, nullptr);
  form.add(from_box, 0);
  form.add_text(form_new_row, "Message:");
  body_box = form.add_edit(form_new_row);
  body_box->name_set("Body");
  body_box->unicode_enable(1);
  body_box->multi_line_set(true);
  body_box->max_length_set(contact_body_max_length);
  body_box->balloon_help_set("Message Body", "The message that you wish to send to us.", nullptr, nullptr);
  form.add_divider(form_new_row);
  const char* maker = cd_text_of(vendor_info.maker_name);
  String tip;
  send_button = form.add_button(form_button_row | form_new_row, "Send Message");
  tip.format_set("Send the above message to %s.", maker);
  cd_tip_set(send_button, tip);
  mail_button = form.add_button(0, "Open Email Client");
  tip.format_set("Open a new email in the default email client.  It will be addressed to %s Technical Support at <%s>.",
                 maker, support_address.c_str());
  cd_tip_set(mail_button, tip);
  update_button = form.add_button(0, "Check For Update");
  tip.format_set("Check for a new version of %s.", vendor_product_name_text());
  cd_tip_set(update_button, tip);
  site_button = form.add_button(0, "Visit Support Site");
  tip.format_set("Visit the %s Technical Support website at:\r\n%s", maker, support_site.c_str());
  cd_tip_set(site_button, tip);
  cancel_button = form.add_button(0, "Cancel");
}

// Serves both loading and saving, told apart by direction; the focus is chosen on a load only.
bool ContactDialog::settings_exchange(int direction, int flags) {
  INI_SettingsStore store(globals_ini_path());
  store.enter(contact_settings_section);
  store.writing = direction == dialog_state_save;
  state_exchange(store, state_store_as_is);
  // A save ends here. After a load the object is checked to be still alive before its members are
  // touched again.
  if (store.writing || !is_alive(this)) return true;
  // Where the focus goes: the box a refused send named, else the message
  // when there are remembered addresses, else the address.
  Control* by_history = from_box->list.count() > 0 ? static_cast<Control*>(body_box) : from_box;
  // A refused send wins over the history: after an illegal address the focus goes to the address
  // box even when remembered addresses would have sent it to the message.
  form.focus_control = focus_next ? focus_next : by_history;
  // Good for one showing only. Left set, it would pull the focus back to the refused box after a
  // later Check For Update or Visit Support Site.
  focus_next = nullptr;
  return true;
}

// Runs at each showing of the same object, so the balloon's state is reset here and not only by
// the member initializers. It relies on settings_exchange having chosen form.focus_control and
// loaded the remembered addresses.
void ContactDialog::on_modal_start() {
  if (form.focus_control) control_focus(form.focus_control);
  shown_tick = window_tick_count();
  balloon_tick = 0;
  balloon_due = from_box->list.count() == 0;
  if (balloon_due) timer_set(contact_balloon_poll_ms, cd_balloon_timer_id);
  if (cd_dialog_start) cd_dialog_start(*this);
}

// balloon_tick tells the two phases apart: 0 while waiting to show, otherwise the tick of the
// showing. With the window shown at tick 1000, the first step at or after 1200 requests the
// balloon; if that is 1200 exactly, the first step at or after 6456 hides it.
void ContactDialog::balloon_step() {
  if (!balloon_due || !hwnd) return;
  const uint32_t now = window_tick_count();
  if (!balloon_tick) {
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0xC0 it
    // gives 208, which is past the delay.
    if (now - shown_tick < contact_balloon_delay_ms) return;
    control_balloon_request(from_box, balloon_at_once | balloon_anywhere | balloon_inactive_owner);
    // A true tick of 0 is stored as 1, because 0 would read as not yet shown and request the
    // balloon again.
    balloon_tick = now ? now : 1;
    return;
  }
  if (now - balloon_tick < contact_balloon_show_ms) return;
  // Hides the balloon only while it still belongs to the address box; by now another control's
  // help may have taken its place.
  if (balloon_help_owner_get() == from_box && balloon_help_hooks.hide) balloon_help_hooks.hide();
  balloon_due = false;
  timer_kill(cd_balloon_timer_id);
}

void ContactDialog::on_timer(UINT_PTR id) {
  if (id == cd_balloon_timer_id) {
    balloon_step();
    return;
  }
  Dialog::on_timer(id);
}

// The window can close while the balloon is up or still pending, so the timer and the balloon are
// ended here as well. The address is remembered before the base class does its closing work.
void ContactDialog::closing_hook() {
  timer_kill(cd_balloon_timer_id);
  if (balloon_help_owner_get() == from_box && balloon_help_hooks.hide) balloon_help_hooks.hide();
  from_box->remember_text();
  Dialog::closing_hook();
}

// ---- showing it ----

void show_contact_dialog(WindowBase* owner, const char* support, const char* site) {
  // One object serves all runs of the loop, which is how the addresses and focus_next carry over
  // from one showing to the next.
  ContactDialog d;
  d.build(support, site);
  for (;;) {
    const int result = d.run_modal(owner, contact_caption);
    ButtonControl* pressed = cd_pressed_button(d, result);
    // A null result matches none of the buttons, so closing the window ends in the last branch
    // together with Cancel.
    if (pressed == d.send_button) {
      if (cd_send_pressed(d, owner)) return;
    } else if (pressed == d.mail_button) {
      d.feedback_mail_open(d.support_address.c_str());
      return;
    } else if (pressed == d.update_button) {
      // Once an installer has started the window stays closed; any other outcome shows it again.
      if (check_for_update(owner) == update_installer_started) return;
    } else if (pressed == d.site_button) {
      // Widens a copy, because support_site must stay narrow for another press after the window
      // returns.
      String site(d.support_site);
      site.to_wide(CP_ACP);
      shell_open_document_w(site);
    } else {
      return;
    }
  }
}

void contact_dialog_interface_run(WindowBase* parent) { show_contact_dialog(parent, nullptr, nullptr); }

void contact_dialog_install() {
  // Setting null returns the entries in force. They are put back with one field changed, so the
  // other commands keep their handlers.
  InterfaceCommandEntries entries = interface_command_entries_set(nullptr);
  entries.show_contact_dialog = contact_dialog_interface_run;
  interface_command_entries_set(&entries);
}

ContactDialogStart contact_dialog_start_set(ContactDialogStart start) {
  ContactDialogStart old = cd_dialog_start;
  cd_dialog_start = start;
  return old;
}
