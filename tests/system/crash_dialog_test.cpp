// The crash dialog "ExceptionDlg": its texts, when "Inform Us" may be
// pressed, copying the report, and what each button ends it with.
#include "qx/system/crash_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "qx/system/clipboard.h"
#include "qx/system/crash_reporter.h"
#include "qx/system/display_metrics.h"
#include "qx/system/vendor_info.h"

namespace {

// Returns an empty string when the control is missing, because the buffer starts empty; longer
// texts are cut to 4095 characters.
std::string item_text(HWND dialog, int id) {
  char text[4096] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

void click(HWND dialog, int id) {
  // Sent rather than posted, so the dialog procedure has finished with the click when this returns
  // and the caller can check the result at once.
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Swaps the process-wide vendor record and main window for the length of one test and puts both
// back. The dialog gets a pointer to data_, which points to report_, so both members must outlive
// it.
class CrashDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = vendor_info;
    vendor_info_init();
    owner_ = CreateWindowW(L"STATIC", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    previous_main_ = main_window_handle();
    main_window_handle_set(owner_);
    report_.assign("Exception: Illegal memory access.\r\nCall Stack:\r\n");
    data_.report = &report_;
  }
  void TearDown() override {
    // The dialog goes before its owner: destroying the owner takes its owned windows along, and
    // dialog_ would then name a dead window.
    if (dialog_) DestroyWindow(dialog_);
    crash_transport_set(nullptr);
    main_window_handle_set(previous_main_);
    DestroyWindow(owner_);
    vendor_info = saved_;
  }
  // The dialog created modeless, as the modal run would show it.
  HWND open() {
    // The last argument reaches the dialog procedure as the lParam of WM_INITDIALOG. A second call
    // overwrites dialog_, so a test that opens several dialogs destroys each one first.
    dialog_ = CreateDialogParamW(GetModuleHandleW(nullptr), L"ExceptionDlg", owner_, crash_dialog_proc,
                                 reinterpret_cast<LPARAM>(&data_));
    return dialog_;
  }
  VendorInfo saved_;
  HWND owner_ = nullptr;
  HWND previous_main_ = nullptr;
  HWND dialog_ = nullptr;
  String report_;
  CrashDialogData data_;
};

TEST_F(CrashDialogTest, TextsAndTheReport) {
  HWND dialog = open();
  ASSERT_NE(dialog, nullptr) << "the program carries no ExceptionDlg resource";
  char title[64] = "";
  GetWindowTextA(dialog, title, sizeof title);
  EXPECT_STREQ(title, "Illegal Operation");
  std::string explanation = item_text(dialog, CRASH_DIALOG_EXPLANATION);
  EXPECT_NE(explanation.find("report this problem to Orvantis by clicking"), std::string::npos) << explanation;
  EXPECT_EQ(item_text(dialog, CRASH_DIALOG_REPORT), report_.c_str());
  EXPECT_EQ(item_text(dialog, 2708), "Comments / steps to reproduce:");
  EXPECT_EQ(item_text(dialog, CRASH_DIALOG_EXIT), "Exit");

  // The report is in a fixed-pitch font.
  HFONT font = reinterpret_cast<HFONT>(SendDlgItemMessageW(dialog, CRASH_DIALOG_REPORT, WM_GETFONT, 0, 0));
  LOGFONTW lf{};
  ASSERT_NE(font, nullptr);
  GetObjectW(font, sizeof lf, &lf);
  EXPECT_STREQ(lf.lfFaceName, L"Courier New");
  // The low two bits hold the pitch and the higher bits the font family, hence the mask.
  EXPECT_EQ(lf.lfPitchAndFamily & 3, FIXED_PITCH);
}

TEST_F(CrashDialogTest, InformUsNeedsAnAddressAndATransport) {
  // The button depends on a transport being installed; nothing here presses it, so no hook is
  // called.
  static const CrashTransport transport{};
  struct Case {
    const char* address;
    const CrashTransport* transport;
    bool enabled;
  } cases[] = {
      {"", &transport, false},
      {nullptr, &transport, false},
      {"support@example.test", nullptr, false},
      {"support@example.test", &transport, true},
  };
  for (const Case& c : cases) {
    vendor_info.crash_report_mail_address = c.address;
    crash_transport_set(c.transport);
    HWND dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, CRASH_DIALOG_INFORM)) != 0, c.enabled)
        << (c.address ? c.address : "(null)") << (c.transport ? " with" : " without") << " transport";
    DestroyWindow(dialog);
    // Cleared so that TearDown does not destroy the same handle again.
    dialog_ = nullptr;
  }
}

TEST_F(CrashDialogTest, CopyReportKeepsTheDialogOpen) {
  HWND dialog = open();
  ASSERT_NE(dialog, nullptr);
  // Makes the visibility check below meaningful whatever the template's style, without activating
  // the window.
  ShowWindow(dialog, SW_SHOWNA);
  // Other text goes in first, so a copy that did nothing cannot pass on old clipboard contents.
  clipboard_set_text(String("something else"), 0);
  click(dialog, CRASH_DIALOG_COPY);
  String copied;
  ASSERT_TRUE(clipboard_get_text(copied));
  EXPECT_STREQ(copied.c_str(), report_.c_str());
  EXPECT_TRUE(IsWindow(dialog));
  EXPECT_TRUE(IsWindowVisible(dialog));
}

// The modal run, answered by a thread timer that fills the address and
// presses a button (the modal loop dispatches it).
int pressed_button = 0;
void CALLBACK press_button(HWND, UINT, UINT_PTR timer, DWORD) {
  // Thread timers repeat, so it is stopped before anything else; one run gets one press.
  KillTimer(nullptr, timer);
  HWND dialog = FindWindowW(nullptr, L"Illegal Operation");
  if (!dialog) return;
  SetDlgItemTextA(dialog, CRASH_DIALOG_EMAIL, "a@b.c");
  SetDlgItemTextA(dialog, CRASH_DIALOG_COMMENTS, "opened a file\r\nthen saved");
  // The fixture installs no transport, and without one the dialog disables this button.
  EnableWindow(GetDlgItem(dialog, CRASH_DIALOG_INFORM), TRUE);
  // Posted, so this callback returns to the modal loop before the button ends the dialog.
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(pressed_button, BN_CLICKED), 0);
}

TEST_F(CrashDialogTest, ModalRunEndsWithThePressedButton) {
  // The timer fills both fields in every case, but they come back only with Inform Us; Exit and
  // Cancel give empty strings. Cancel is also reported as Exit.
  struct Case {
    int button;
    int result;
    const char* email;
    const char* comments;
  } cases[] = {
      {CRASH_DIALOG_INFORM, CRASH_DIALOG_INFORM, "a@b.c", "opened a file\r\nthen saved"},
      {CRASH_DIALOG_EXIT, CRASH_DIALOG_EXIT, "", ""},
      {IDCANCEL, CRASH_DIALOG_EXIT, "", ""},
  };
  for (const Case& c : cases) {
    pressed_button = c.button;
    // A timer without a window fires when a message loop dispatches it, so it waits for the loop
    // inside the modal run. pressed_button must be set by then.
    SetTimer(nullptr, 0, 50, press_button);
    String email, comments;
    EXPECT_EQ(crash_dialog_run_modal(report_, email, comments), c.result) << c.button;
    EXPECT_STREQ(email.c_str(), c.email);
    EXPECT_STREQ(comments.c_str(), c.comments);
  }
}

}  // namespace
