// The crash reporter's mail route: sends a CrashMail (qx/system) as an
// EmailMessage by direct delivery through a fresh SMTP_Client with the
// mail's time-outs and local address. A program installs it as the
// transport's mail_send.
#pragma once

#include "qx/system/crash_reporter.h"

// The message that crash_mail_send delivers (for tests).
class EmailMessage;
void crash_mail_fill(const CrashMail& mail, EmailMessage& message);
void crash_mail_send(const CrashMail& mail);
