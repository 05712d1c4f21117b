// The crash report by mail.
#include "qx/net/crash_mail.h"

#include "qx/net/email_message.h"
#include "qx/net/smtp_client.h"

// Copies a CrashMail into an EmailMessage and delivers it; filling is separate from sending, so
// the message can be examined without a network, and the sender returns nothing about failures.
void crash_mail_fill(const CrashMail& mail, EmailMessage& message) {
  message.from = mail.from;
  message.to = mail.to;
  // A blank address adds no recipient.
  if (!mail.to.is_blank()) message.recipients.add(mail.to);
  message.subject = mail.subject;
  message.extra_headers = mail.headers;
  message.text = mail.body;
  message.text_charset.assign("utf-8");
  message.direct_delivery = true;
}

void crash_mail_send(const CrashMail& mail) {
  EmailMessage message;
  crash_mail_fill(mail, message);
  SMTP_Client client;
  client.socket.timeout_ms = mail.socket_timeout_ms;
  client.dns.timeout_ms = mail.dns_timeout_ms;
  if (mail.local_address) client.session.local_adapter.parse(mail.local_address, true);
  client.deliver(&message, mail.deliver_option);
  client.quit();
}
