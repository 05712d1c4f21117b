// The network layer's windows as the program installs them: a mail delivery
// shows the progress window "Sending to ..." whose Abort stops it (the
// aborted box through the system box seam, no failure window), and a failed
// delivery shows the framework's box with the transcript behind Details.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "editor/net_windows.h"
#include "qx/forms/progress_window.h"
#include "qx/net/mail_sender.h"
#include "qx/net/progress_display.h"
#include "qx/system/main_thread.h"
#include "qx/system/message_seam.h"
#include "qx/window/error_box.h"
#include "qx/window/message_handlers.h"
#include "qx/window/window_class.h"
#include "tests/support/smtp_peer.h"

namespace {

// Texts of the boxes that come through the system seam. They are kept apart from the framework's
// boxes so that a test can tell which of the two paths a message took.
std::vector<std::wstring> net_boxes;
// A null text is recorded as an empty string, because building a std::wstring from a null pointer
// is undefined.
int net_record_box(const wchar_t* text, const wchar_t*, unsigned) {
  net_boxes.push_back(text ? text : L"");
  return IDOK;
}

std::vector<std::wstring> net_framework_boxes;
// Text and buttons are joined with "|" into one string, so a single comparison checks both.
// Answering with the first button closes the box without opening the details.
int net_record_framework_box(const MessageBoxRequest& r) {
  net_framework_boxes.push_back(std::wstring(r.text.c_str_w(), r.text.length_w()) + L"|" +
                                std::wstring(r.buttons.c_str_w(), r.buttons.length_w()));
  return box_button_first;  // OK
}

class NetWindowsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    window_class_register_w(window_class_framework, nullptr, -1);
    window_class_register(window_class_menu, nullptr, 0x20023);
    message_handlers_install(RegisteredMessages{});
  }
  // The recording vectors outlive a test, so they are emptied before each one; otherwise the size
  // checks would count boxes of an earlier test.
  void SetUp() override {
    main_thread_id_record();
    net_boxes.clear();
    net_framework_boxes.clear();
    system_message_hook_set(net_record_box);
    message_box_hook_set(net_record_framework_box);
    net_windows_install();
  }
  void TearDown() override {
    progress_display_factory_set(nullptr);
    failure_window_set(nullptr);
    system_message_hook_set(nullptr);
    message_box_hook_set(nullptr);
  }
  // Builds a sender with one recipient and one server, the local peer on the given port. The
  // caller owns the result and deletes it after the delivery.
  static MailSender* sender_to(int port) {
    auto* s = new MailSender;
    s->message = new EmailMessage;
    s->message->from.assign("me@sender.test");
    s->message->subject.assign("Feedback");
    s->message->text.assign(std::string(20000, 'x').c_str());
    s->message->recipients.add(String("a@x.test"));
    SMTP_Server server;
    server.host.assign("127.0.0.1");
    server.port = port;
    s->smtp.servers.add(server);
    s->smtp.socket.timeout_ms = 5000;
    return s;
  }
};

TEST_F(NetWindowsTest, AbortStopsTheDelivery) {
  // Atomic because the peer's callback sets it while the main thread is busy sending.
  std::atomic<bool> window_seen{false};
  std::wstring shown;
  SmtpPeer peer("127.0.0.1", "220 mx.test\r\n", [&](const std::string& cmd, SmtpPeerSession&) {
    if (cmd == "DATA") {
      // The main thread waits for this answer: the window holds still.
      HWND h = FindWindowW(nullptr, L"Sending Email");
      if (h) {
        window_seen = true;
        if (auto* w = dynamic_cast<ProgressWindow*>(window_from_hwnd(h))) {
          String t = w->message_line.text_w();
          shown.assign(t.c_str_w(), t.length_w());
        }
        // Posted, not sent: the main thread is waiting for this very answer, so a SendMessage from
        // here would wait for a thread that cannot pump yet.
        PostMessageW(h, WM_COMMAND, command_abort, 0);
      }
      Sleep(300);  // the next progress call repaints and pumps the Abort
    }
    return smtp_peer_default(cmd, "");
  });
  MailSender* sender = sender_to(peer.port());
  EXPECT_FALSE(sender->send_with_progress());
  EXPECT_TRUE(sender->message->aborted);
  delete sender;
  EXPECT_TRUE(window_seen);
  EXPECT_EQ(shown, L"Sending to a@x.test");
  ASSERT_EQ(net_boxes.size(), 1u);
  EXPECT_EQ(net_boxes[0], L"The email delivery was aborted by the user.");
  EXPECT_TRUE(net_framework_boxes.empty());  // no failure window
  EXPECT_EQ(FindWindowW(nullptr, L"Sending Email"), nullptr);
}

TEST_F(NetWindowsTest, FailureShowsTheFrameworkBoxWithDetails) {
  // Every RCPT command gets a 550 answer. The message has a single recipient, so nobody is left to
  // deliver to and the sending fails.
  SmtpPeer peer("127.0.0.1", "220 mx.test\r\n", [](const std::string& cmd, SmtpPeerSession&) {
    if (cmd.compare(0, 4, "RCPT") == 0) return std::string("550 no such user\r\n");
    return smtp_peer_default(cmd, "");
  });
  MailSender* sender = sender_to(peer.port());
  EXPECT_FALSE(sender->send_with_progress());
  delete sender;
  EXPECT_TRUE(net_boxes.empty());
  // Fatal on a mismatch, since the next line reads element 0.
  ASSERT_EQ(net_framework_boxes.size(), 1u);
  EXPECT_EQ(net_framework_boxes[0], L"Failed to send email.\r\n\r\nServer refused recipient|OK\n`Details");
}

}  // namespace
