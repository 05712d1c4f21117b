// The feedback the "Contact Us" window sends: the system report, the
// message text, the reply-address check and the two ways out (the form
// post, then direct mail).
#include <windows.h>

#include <cstdio>
#include <vector>

#include "editor/contact_dialog.h"
#include "qx/core/mail_address.h"
#include "qx/forms/skins.h"
#include "qx/net/background_request.h"
#include "qx/net/email_message.h"
#include "qx/net/http_client.h"
#include "qx/net/mail_sender.h"
#include "qx/net/smtp_client.h"
#include "qx/net/socket.h"
#include "qx/system/display_metrics.h"
#include "qx/system/system_report.h"
#include "qx/system/vendor_info.h"
#include "qx/system/version_text.h"
#include "qx/window/error_box.h"
#include "qx/window/window_base.h"

namespace {

// send_feedback picks this text or the next by whether the trimmed reply address is empty, and
// fills in the company name. The result is shown after a form post or handed to the mail sender as
// its success text.
const char* const fb_success_anonymous =
    "Your message was successfully delivered to %s.  You will not receive a reply since no email address was "
    "entered.\r\n\r\nWe appreciate the use of your time to send this feedback.  Keep it coming!";
const char* const fb_success_with_reply = "Your message was successfully delivered to %s.  We will respond soon.  Thank you!";

// The form post's request flags: a POST without the process-wide proxy,
// its progress window in the alternate style.
constexpr int fb_post_flags = HTTP_POST | HTTP_NO_GLOBAL_PROXY | BACKGROUND_ALTERNATE_STYLE;

struct FeedbackMonitorRects {
  RECT monitor;
  RECT work;
};

// The data argument carries the caller's vector. A monitor whose information cannot be read is
// left out, and TRUE is returned regardless so that the enumeration goes on to the next one.
BOOL CALLBACK fb_monitor_collect(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  auto* list = reinterpret_cast<std::vector<FeedbackMonitorRects>*>(data);
  const DisplaySource& source = display_source();
  MONITORINFO info{};
  // The Windows call fails unless the structure's size is set beforehand.
  info.cbSize = sizeof info;
  if (source.get_monitor_info && source.get_monitor_info(monitor, &info)) list->push_back({info.rcMonitor, info.rcWork});
  return TRUE;
}

void fb_line_append(String& out, const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));
// Text beyond 255 characters is cut. The longest line, a monitor's with eight full-length numbers,
// stays under 140.
void fb_line_append(String& out, const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  out.append(line);
}

// The screen, DPI, monitor and skin lines.
void fb_display_lines(String& out) {
  const DisplaySource& source = display_source();
  int32_t dpi_x = 0, dpi_y = 0, bits = 0;
  // A missing or failed source gives zeros, so the report keeps its lines and their layout, with a
  // depth of 0 for example.
  if (!source.screen_caps || !source.screen_caps(&dpi_x, &dpi_y, &bits)) dpi_x = dpi_y = bits = 0;
  const int width = source.get_system_metrics ? source.get_system_metrics(SM_CXSCREEN) : 0;
  const int height = source.get_system_metrics ? source.get_system_metrics(SM_CYSCREEN) : 0;
  fb_line_append(out, "Screen: %dx%dx%d\r\n", width, height, bits);
  fb_line_append(out, "DPI: %d %d\r\n", dpi_x, dpi_y);
  std::vector<FeedbackMonitorRects> monitors;
  if (source.enum_display_monitors)
    source.enum_display_monitors(nullptr, nullptr, fb_monitor_collect, reinterpret_cast<LPARAM>(&monitors));
  // Numbers follow the collected list from 1, so a skipped monitor leaves no gap.
  int number = 0;
  for (const FeedbackMonitorRects& m : monitors) {
    // Both rectangles are left, top, right, bottom. A 1920 by 1080 primary monitor with a 40 pixel
    // taskbar at its bottom gives position=0,0,1920,1080 deskspace=0,0,1920,1040.
    fb_line_append(out, "Monitor %d: position=%ld,%ld,%ld,%ld deskspace=%ld,%ld,%ld,%ld\r\n", ++number, m.monitor.left,
                m.monitor.top, m.monitor.right, m.monitor.bottom, m.work.left, m.work.top, m.work.right, m.work.bottom);
  }
  // Appended directly and not through fb_line_append, so a long skin name is not cut.
  String skin = skin_name();
  out.append("Skin: ");
  out.append(skin);
  out.append("\r\n");
}

// Line breaks count as blank here, although fb_trimmed does not strip them. Callers therefore test
// for blank first and trim only what is left. Empty text is blank.
bool fb_is_blank(const String& text) {
  for (int i = 0; i < text.length; ++i) {
    char c = text.c_str()[i];
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

String fb_trimmed(const String& text) {
  const char* p = text.c_str();
  int start = 0, end = text.length;
  while (start < end && (p[start] == ' ' || p[start] == '\t')) ++start;
  while (end > start && (p[end - 1] == ' ' || p[end - 1] == '\t')) --end;
  String out;
  out.assign(p + start, end - start);
  return out;
}

String fb_subject_text() {
  String version;
  version_text_make(version);
  String subject(feedback_subject_prefix);
  subject.append(version);
  return subject;
}

const char* fb_text_of(const char* p) { return p ? p : ""; }

// The form post: its status (1006 when the user aborted).
int fb_form_post(WindowBase* owner, const String& form_url, const String& reply, const String& message,
              const String& subject) {
  // Names and values alternate up to a null. The cast matters because a variadic call needs a null
  // of pointer type to end the list.
  String form;
  http_build_form_args(form, "from", reply.c_str(), "body", message.c_str(), "subject", subject.c_str(), "headers",
                       feedback_form_headers, static_cast<const char*>(nullptr));
  String answer;
  return http_request_with_progress(owner ? owner->hwnd : nullptr, form_url, &answer, fb_post_flags,
                                    contact_caption, feedback_progress_text, nullptr, form.c_str(), nullptr, nullptr,
                                    nullptr, nullptr);
}

// Direct mail to the support address: true when the user aborted;
// delivered tells whether it went out.
bool fb_mail_send(WindowBase* owner, const String& support, const String& reply, const String& message,
               const String& subject, const String& success, bool& delivered) {
  auto* mail = new EmailMessage();
  // An anonymous message names the support address as its own sender, so the from field is filled
  // either way.
  mail->from = reply.is_empty() ? support : reply;
  mail->to = support;
  mail->recipients.add(support);
  mail->direct_delivery = true;
  mail->subject = subject;
  mail->extra_headers.assign(fb_text_of(vendor_info.feedback_header));
  mail->text = message;
  mail->text_charset.assign(feedback_text_charset);
  MailSender sender;
  sender.message = mail;
  sender.owner = owner ? owner->hwnd : nullptr;
  sender.delivery_flags = SMTP_DELIVER_DIRECT_ONLY;
  sender.success_text = success;
  delivered = sender.send_with_progress();
  // The abort is read from the message while the sender is still in scope. The delivery result
  // alone could not tell an abort from a failure.
  return mail->aborted;
}

}  // namespace

String feedback_report() {
  String out;
  system_report_lines(out);
  fb_display_lines(out);
  return out;
}

// The end is trimmed first, so the loop never looks past it. "a\nb\r\nc\r\n" becomes a, b and c
// parted by CR LF, then a blank line and the report. An empty message still carries the report.
String feedback_message_text(const String& text_utf8) {
  int end = text_utf8.length;
  const char* p = text_utf8.c_str();
  while (end > 0 && (p[end - 1] == ' ' || p[end - 1] == '\t' || p[end - 1] == '\r' || p[end - 1] == '\n')) --end;
  String out;
  for (int i = 0; i < end; ++i) {
    if (p[i] == '\r') {
      out.append("\r\n");
      // Steps over the LF of a pair, which would otherwise add a second break; a lone CR still
      // becomes one break.
      if (i + 1 < end && p[i + 1] == '\n') ++i;
    } else if (p[i] == '\n') {
      out.append("\r\n");
    } else {
      // Copying byte by byte keeps UTF-8 whole, since CR and LF never occur inside a multibyte
      // character.
      out.append(p + i, 1);
    }
  }
  out.append("\r\n\r\n");
  out.append(feedback_report());
  return out;
}

bool contact_reply_address_legal(const String& reply) {
  if (fb_is_blank(reply)) return true;
  for (int i = 0; i < reply.length; ++i) {
    // Unsigned, so that UTF-8 bytes from 0x80 up do not compare as negative and get refused as
    // control characters.
    const unsigned char c = static_cast<unsigned char>(reply.c_str()[i]);
    // Tested before trimming: a tab in front of an address refuses it, while spaces around it are
    // accepted. This also keeps line breaks out of the mail's from field.
    if (c < 0x20 || c == 0x7F) return false;
  }
  return is_email_address_with_name(fb_trimmed(reply).c_str());
}

bool send_feedback(WindowBase* owner, const String& text_utf8, const String& reply_address, const String& form_url,
                   const String& support_address, int* unsent) {
  // Success and abort both leave this value; the return value tells them apart.
  if (unsent) *unsent = feedback_sent;
  sockets_startup();
  const String message = feedback_message_text(text_utf8);
  const String reply = fb_is_blank(reply_address) ? String() : fb_trimmed(reply_address);
  String success;
  success.format_set(reply.is_empty() ? fb_success_anonymous : fb_success_with_reply, fb_text_of(vendor_info.maker_company_name));
  const String subject = fb_subject_text();
  bool form_failed = false;
  if (!form_url.is_empty()) {
    const int status = fb_form_post(owner, form_url, reply, message, subject);
    // Only 200 counts as delivered. Any other status except an abort, 204 or 500 alike, goes on to
    // direct mail.
    if (status == 200) {
      MessageBoxRequest box;
      box.owner = owner;
      box.caption.assign_w(L"Contact Us");
      String text(success);
      text.to_wide(CP_ACP);
      box.text = text;
      message_box_request_run(box);
      return false;
    }
    // Returns before the mail step, so that a message the user stopped is not sent the other way.
    if (status == HTTP_ERROR_ABORTED) return true;
    form_failed = true;
  }
  // Without a support address there is no second way out; form_failed tells whether a form was
  // tried at all.
  if (support_address.is_empty()) {
    if (unsent) *unsent = form_failed ? feedback_form_failed : feedback_no_address;
    return false;
  }
  bool delivered = false;
  const bool aborted = fb_mail_send(owner, support_address, reply, message, subject, success, delivered);
  if (!aborted && !delivered && unsent) *unsent = feedback_mail_failed;
  return aborted;
}
