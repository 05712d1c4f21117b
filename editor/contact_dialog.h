// The "Contact Us" window and the feedback it sends.
//
// show_contact_dialog asks for an optional reply address and a message and
// sends them, with a short report of the user's system, to the maker:
// first to the feedback form by an HTTP POST behind a progress window, and
// when that fails for any reason but the user's abort, by direct mail to the
// support address's mail exchanger. The window also opens a new message in
// the user's e-mail program, checks for an update and opens the support
// site. Its position and control states live in the globals INI under
// "Feedback".
//
// The program's start-up installs the window as the interface command
// entry of the contact command (contact_dialog_install), so Help >
// "Contact us", the About box's "Contact Us" and the help viewer's command
// all open it. Main thread only.
#pragma once

#include <cstdint>

#include "qx/core/string.h"
#include "qx/forms/dialog.h"

class ButtonControl;
class Control;
class EditboxControl;
class HistoryComboboxControl;
class WindowBase;

// ---- the window's constants ----
constexpr const char* contact_caption = "Contact Us";
constexpr const char* contact_settings_section = "Feedback";
constexpr double contact_width_units = 114.4;
constexpr double contact_height_units = 28.8;
constexpr int contact_reply_max_length = 320;
constexpr int contact_reply_history = 20;
constexpr int contact_body_max_length = 1048576;
// The reply box's balloon: shown this long after the window opens, for
// this long, while the box has no remembered entries.
constexpr uint32_t contact_balloon_delay_ms = 200;
constexpr uint32_t contact_balloon_show_ms = 5256;
// The period of the window's balloon timer.
constexpr uint32_t contact_balloon_poll_ms = 50;

// ---- the feedback's constants ----
constexpr const char* feedback_progress_text = "Sending Feedback...";
constexpr const char* feedback_subject_prefix = "Feedback - ";
constexpr const char* feedback_form_headers = "Content-Type: text/plain;charset=\"utf-8\"\r\n";
constexpr const char* feedback_text_charset = "utf-8";

// The window. Public for the tests, which drive it through the start hook.
class ContactDialog : public Dialog {
 public:
  // Builds the rows; blank arguments take the product's support address
  // and support site.
  void build(const char* support_address, const char* support_site);
  // The window's balloon step: shows the reply box's balloon once
  // contact_balloon_delay_ms have passed since the window was shown (the
  // window tick seam's clock), and hides it contact_balloon_show_ms later.
  void balloon_step();

  void on_modal_start() override;
  void closing_hook() override;
  bool settings_exchange(int direction, int flags) override;
  void on_timer(UINT_PTR id) override;

  String support_address;
  String support_site;
  HistoryComboboxControl* from_box = nullptr;
  EditboxControl* body_box = nullptr;
  ButtonControl* send_button = nullptr;
  ButtonControl* mail_button = nullptr;
  ButtonControl* update_button = nullptr;
  ButtonControl* site_button = nullptr;
  ButtonControl* cancel_button = nullptr;
  // The control the next showing focuses (a refused send's box), or null.
  Control* focus_next = nullptr;
  // The tick the window was last shown at, and the tick its balloon
  // appeared (0: not yet).
  uint32_t shown_tick = 0;
  uint32_t balloon_tick = 0;
  bool balloon_due = false;
};

void show_contact_dialog(WindowBase* owner, const char* support_address, const char* support_site);

// Why a message was left unsent (send_feedback's out value).
enum FeedbackUnsent : int {
  feedback_sent = 0,          // sent, or aborted by the user
  feedback_no_address = 1,    // neither a form address nor a support address
  feedback_form_failed = 2,   // the form post failed and there is no support address
  feedback_mail_failed = 3,   // the mail delivery failed (its failure window was shown)
};

// Sends the message (UTF-8) with the system report; true only when the user
// aborted. unsent (when given) tells why a message that was not aborted was
// left unsent (feedback_sent when it went out).
bool send_feedback(WindowBase* owner, const String& text_utf8, const String& reply_address, const String& form_url,
                   const String& support_address, int* unsent = nullptr);

// The system report appended to every message: the system lines, then the
// screen, DPI, one line per monitor (through the display source) and the
// skin, each ending in CR LF.
String feedback_report();
// The message as sent: trimmed at its end, line breaks made CR LF, a blank
// line, the report.
String feedback_message_text(const String& text_utf8);
// A reply address the window accepts: blank, or one legal address (a display
// name allowed) without any control character.
bool contact_reply_address_legal(const String& reply);

// The filler of the interface command entry: the window with the product's
// addresses.
void contact_dialog_interface_run(WindowBase* parent);
// Installs it; called by the program's start-up (program_plugs_install).
void contact_dialog_install();

// Runs once each time the window has been shown (tests answer it); null:
// none. Returns the hook before.
using ContactDialogStart = void (*)(ContactDialog& dialog);
ContactDialogStart contact_dialog_start_set(ContactDialogStart start);
