// MailSender: delivers one EmailMessage through its SMTP_Client on the
// calling thread, with a progress display driven by the message's progress
// callback, and afterwards a success box, a failure window (with the
// transcript as details) or an "Aborted" box.
//
// Invariants: the sender owns the message and deletes it with itself; the
// message's progress callback points at a display only while that display
// lives; a delivery the user aborted never counts as sent and never shows
// the failure window. The transcript shown holds no secret (the client
// masks them).
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/core/string.h"
#include "qx/net/email_message.h"
#include "qx/net/progress_display.h"
#include "qx/net/smtp_client.h"

class MailSender {
 public:
  int32_t delivery_flags = 0;
  EmailMessage* message = nullptr;  // owned
  Picture* icon = nullptr;
  HWND owner = nullptr;
  String progress_caption{"Sending Email"};
  String progress_text;  // empty: "Sending to %s" with the first recipient
  String error_caption{"Error"};
  String error_text{"Failed to send email."};
  String success_caption{"Success"};
  String success_text{"Message sent successfully."};
  bool show_progress = true;
  bool show_failure = true;
  bool show_success = true;
  bool show_aborted = true;
  SMTP_Client smtp;

  MailSender() = default;
  ~MailSender();
  MailSender(const MailSender&) = delete;
  MailSender& operator=(const MailSender&) = delete;

  bool deliver(ProgressDisplay* window);
  bool send_with_progress();
};
