// The mail sender: delivery with progress and the closing message.
#include "qx/net/mail_sender.h"

#include "qx/system/message_pump.h"
#include "qx/system/message_seam.h"

// Runs one SMTP delivery and tells the user how it ended. send_with_progress opens the display,
// deliver points the message's callback at it and calls the client, and the display is gone before
// a closing box appears. The message's aborted flag outranks the client's result in both methods.
MailSender::~MailSender() { delete message; }

bool MailSender::deliver(ProgressDisplay* window) {
  if (!message) return false;
  message->progress = window ? progress_display_callback : nullptr;
  message->progress_user = window;
  bool delivered = false;
  // An exception counts as a failed delivery, so the caller still gets to remove the display and
  // reset the callback.
  try {
    delivered = smtp.deliver(message, delivery_flags);
  } catch (...) {
    delivered = false;
  }
  if (message->aborted) return false;
  return delivered;
}

bool MailSender::send_with_progress() {
  if (!message) return false;
  ProgressDisplay* window = nullptr;
  if (show_progress) {
    String text(progress_text);
    if (text.is_empty()) {
      const Deque<String>& list = (delivery_flags & SMTP_DELIVER_ALT_RECIPIENTS) ? message->alt_recipients
                                                                                 : message->recipients;
      // With no recipients the name stays blank and element 0 is not touched.
      const char* first = list.count > 0 ? const_cast<Deque<String>&>(list).at(0)->c_str() : "";
      text.format_set("Sending to %s", first);
    }
    window = progress_display_open(owner, progress_caption.c_str(), text.c_str(), icon, PROGRESS_STYLE_NORMAL);
    pump_messages();
  }
  // Recorded for the failure window, which shows it as details.
  message->transcript_enabled = true;
  bool delivered = deliver(window);
  // The message outlives the display, so its callback and user pointer are cleared right after;
  // without a display this deletes null, which does nothing.
  delete window;
  message->progress = nullptr;
  message->progress_user = nullptr;
  if (!message->aborted) {
    if (delivered && show_success) {
      system_message_box(owner, success_text.c_str(), success_caption.c_str(), MB_OK | MB_ICONINFORMATION);
    } else if (!delivered && show_failure) {
      String text(error_text);
      text.append("\r\n\r\n");
      text.append(message->error_short);
      failure_window_show(owner, error_caption.c_str(), text.c_str(), message->transcript.c_str(), icon);
    }
  } else if (show_aborted) {
    system_message_box(owner, "The email delivery was aborted by the user.", "Aborted",
                       MB_OK | MB_ICONINFORMATION);
  }
  return delivered;
}
