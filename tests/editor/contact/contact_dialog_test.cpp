// The "Contact Us" window: its rows, the focus and balloon rules, the
// refusals that show it again with its text, the buttons' actions, the
// state kept in the globals INI, the report and the reply-address check.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "qx/forms/qx_config.h"
#include "qx/stdcontrols/balloon_help.h"
#include "qx/system/display_metrics.h"
#include "qx/system/ini_profile.h"
#include "qx/window/interface_commands.h"
#include "qx/window/window_seams.h"
#include "tests/editor/contact/contact_fixture.h"

namespace contact_test {
namespace {

// Drives the contact window through the fixture's script queue: a test queues lambdas, calls
// show_contact_dialog, and a showing pops the next lambda, which inspects the dialog and then ends
// it. A refusal or a side action brings the window back, so a test queues as many scripts as it
// expects showings, and script_run presses Cancel once the queue is empty. What happened is read
// afterwards from the static lists boxes and shell_files and the count showings, which add up
// within one test unless it clears them. The plain tests at the end open no window and check the
// address rule, the message text and the report directly, the last over a substituted display
// source.
std::string ini_value(const char* section, const char* key) {
  String out;
  // The marker keeps a missing key apart from a key stored with an empty value.
  if (!globals_ini_read_string(section, key, out)) return "<none>";
  return text_of(out);
}

TEST_F(ContactTest, RowsTipsAndTheFocusOnAFirstShowing) {
  scripts.push_back([](ContactDialog& d) {
    EXPECT_EQ(text_of(d.caption), "Contact Us");
    EXPECT_EQ(text_of(d.from_box->name), "From");
    EXPECT_EQ(d.from_box->max_length, 320);
    EXPECT_EQ(d.from_box->history_limit, 20);
    EXPECT_EQ(text_of(d.from_box->balloon_title), "Your Email");
    EXPECT_EQ(text_of(d.body_box->name), "Body");
    EXPECT_EQ(d.body_box->max_length, 1048576);
    EXPECT_TRUE(d.body_box->is_multi_line());
    EXPECT_EQ(text_of(d.body_box->balloon_title), "Message Body");
    EXPECT_EQ(text_of(d.body_box->balloon_text), "The message that you wish to send to us.");
    EXPECT_EQ(text_of(d.send_button->balloon_text), "Send the above message to Orvantis.");
    // The addresses in these balloons are the ones the fixture's SetUp puts into vendor_info.
    EXPECT_EQ(text_of(d.mail_button->balloon_text),
              "Open a new email in the default email client.  It will be addressed to Orvantis Technical Support at "
              "<help@support.test>.");
    EXPECT_EQ(text_of(d.update_button->balloon_text), "Check for a new version of Tabrelle.");
    EXPECT_EQ(text_of(d.site_button->balloon_text),
              "Visit the Orvantis Technical Support website at:\r\nhttp://support.test/help");
    EXPECT_EQ(text_of(d.cancel_button->text_get()), "Cancel");
    // Nothing remembered yet: the focus is on the address.
    EXPECT_EQ(d.focus_control, d.from_box);
    // A script has to end its showing itself; script_run presses Cancel only when no script is
    // queued.
    press(d, d.cancel_button);
  });
  // One argument is null and the other blank, yet the balloons above show the product's addresses,
  // so blanks count as not given.
  show_contact_dialog(&owner, nullptr, "  ");
  EXPECT_EQ(showings, 1);
  EXPECT_TRUE(boxes.empty());
}

// After a close the reply address is remembered and the position saved
// under "Feedback"; the next showing focuses the message.
TEST_F(ContactTest, TheAddressIsRememberedAndTheNextShowingFocusesTheMessage) {
  scripts.push_back([](ContactDialog& d) {
    // The message may stay empty here, since the empty-body refusal belongs to Send and this
    // script presses no button.
    type(d, L"ann@example.test", L"");
    d.close(close_no_ask);  // the close box: no button
  });
  show_contact_dialog(&owner, nullptr, nullptr);
  // Only the key's presence is checked, as the coordinates depend on where the window was placed.
  EXPECT_NE(ini_value("Feedback", "WindowPosition"), "<none>");
  scripts.push_back([](ContactDialog& d) {
    // The single entry is the address typed in the first showing. It was kept although the window
    // was closed without sending.
    EXPECT_EQ(d.from_box->list.count(), 1);
    EXPECT_EQ(d.focus_control, d.body_box);
    // The address balloon is meant for users with no remembered address, so one entry in the list
    // is enough to leave it out.
    EXPECT_FALSE(d.balloon_due);
    press(d, d.cancel_button);
  });
  show_contact_dialog(&owner, nullptr, nullptr);
  EXPECT_EQ(showings, 2);
}

// The clock seam takes a plain function, which cannot capture, so the fake time lives at namespace
// scope and the script moves it by hand.
uint32_t fake_tick = 0;
uint32_t fake_tick_now() { return fake_tick; }

// Without remembered addresses the address's balloon appears 200 ms after
// the showing and goes 5,256 ms later (the tick seam's clock).
TEST_F(ContactTest, TheAddressBalloonFollowsTheTicks) {
  window_class_register_w(window_class_balloon, nullptr, -1);
  balloon_help_install();
  // The fake clock is in place before the showing, so the dialog's delays count from 100000 and
  // not from the real tick count.
  TickCountFunction old_tick = window_tick_count_set(fake_tick_now);
  fake_tick = 100000;
  // The first three flags start opposite to what is expected, so a script that never ran would
  // fail the test.
  bool shown_early = true, shown = false, shown_late = false, hidden = true;
  scripts.push_back([&](ContactDialog& d) {
    EXPECT_TRUE(d.balloon_due);
    pump();
    // The time is now 100199, one tick short of the 200 ms delay. A balloon_tick of zero means the
    // balloon has not been shown yet.
    fake_tick += 199;
    d.balloon_step();
    shown_early = d.balloon_tick != 0;
    // At 100200 the delay is reached and the next step shows the balloon, owned by the address
    // box.
    fake_tick += 1;
    d.balloon_step();
    shown = d.balloon_tick != 0 && balloon_help_owner_get() == d.from_box && balloon_help_is_shown();
    // Now 105455, which is 5,255 ms after the balloon appeared, so it is still due. The single
    // tick added next makes 5,256 and ends it.
    fake_tick += 5255;
    d.balloon_step();
    shown_late = d.balloon_due;
    fake_tick += 1;
    d.balloon_step();
    hidden = !d.balloon_due && !balloon_help_is_shown();
    press(d, d.cancel_button);
  });
  show_contact_dialog(&owner, nullptr, nullptr);
  // The real clock and the balloon are put back before the flags are checked; the script only
  // recorded them.
  window_tick_count_set(old_tick);
  balloon_help_destroy();
  EXPECT_FALSE(shown_early);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(shown_late);
  EXPECT_TRUE(hidden);
}

// Refused sends show the window again with its text and the focus on the
// box to mend; with no way to send, the text is kept too.
TEST_F(ContactTest, RefusedSendsShowTheWindowAgainWithItsText) {
  // A row breaks one rule at a time: the empty message comes with a legal address, and the illegal
  // addresses come with a message. The text in box also labels a failing row.
  struct Case {
    const wchar_t* from;
    const wchar_t* body;
    const wchar_t* box;
    bool focus_on_body;
  } cases[] = {
      {L"ann@example.test", L"", L"Message body is empty.", true},
      {L"ann@", L"Hello", L"The email address is not legal syntax.", false},
      {L"Ann <ann>", L"Hello", L"The email address is not legal syntax.", false},
      {L"ann@example.test\r\nBcc: x@y.test", L"Hello", L"The email address is not legal syntax.", false},
      {L"", L"Hello",
       L"The message could not be sent because no feedback address is set up.  Please use Open Email Client "
       L"instead.",
       true},
  };
  // The fixture already leaves the form address null, so clearing the mail address too takes the
  // last row to the "no feedback address" refusal.
  vendor_info.support_mail_address = nullptr;
  for (const Case& c : cases) {
    // These are static and otherwise cleared only in SetUp, so without this a row would count the
    // boxes and showings of the rows before it.
    boxes.clear();
    showings = 0;
    std::wstring from_again, body_again;
    Control* focus_again = nullptr;
    Control* focus_expected = nullptr;
    scripts.push_back([&](ContactDialog& d) {
      type(d, c.from, c.body);
      press(d, d.send_button);
    });
    scripts.push_back([&](ContactDialog& d) {
      // The expected box is taken from the dialog of the second showing, the same one whose focus
      // is recorded. The cast gives both branches of the conditional a common pointer type. After
      // the window has gone the two pointers are only compared, not followed.
      focus_expected = c.focus_on_body ? static_cast<Control*>(d.body_box) : d.from_box;
      from_again = wide_of(d.from_box->text_w());
      body_again = wide_of(d.body_box->text_w());
      focus_again = d.focus_control;
      press(d, d.cancel_button);
    });
    show_contact_dialog(&owner, nullptr, nullptr);
    // These two stop the test on failure because boxes[0] is read next.
    ASSERT_EQ(showings, 2) << c.box;
    ASSERT_EQ(boxes.size(), 1u) << c.box;
    EXPECT_EQ(boxes[0].caption, L"Error");
    EXPECT_EQ(boxes[0].text, c.box);
    EXPECT_EQ(from_again, c.from);
    EXPECT_EQ(body_again, c.body);
    EXPECT_EQ(focus_again, focus_expected) << c.box;
    ini_flush_cache(path_to_wide(globals_ini_path()));
    // A null key removes the whole Feedback section, so the address and position left by this row
    // do not reach the next row's first showing, where they would change the history and the
    // starting focus.
    WritePrivateProfileStringW(L"Feedback", nullptr, nullptr, path_to_wide(globals_ini_path()).c_str_w());
  }
}

// Open Email Client opens the feedback mail link and closes; Visit Support
// Site opens the site and shows the window again; Check For Update without
// an address tells so and shows it again.
TEST_F(ContactTest, TheOtherButtons) {
  // The order matters: the site and update buttons bring the window back and so use up a script
  // each, while the mail button closes it, giving three showings.
  scripts.push_back([](ContactDialog& d) { press(d, d.site_button); });
  scripts.push_back([](ContactDialog& d) { press(d, d.update_button); });
  scripts.push_back([](ContactDialog& d) { press(d, d.mail_button); });
  show_contact_dialog(&owner, nullptr, nullptr);
  EXPECT_EQ(showings, 3);
  // Two entries for three buttons: with update_info_address null, the update button opens nothing
  // and shows a box instead.
  ASSERT_EQ(shell_files.size(), 2u);
  EXPECT_EQ(shell_files[0], L"http://support.test/help");
  // A search backwards from position 0 can match only at the start, so a result of 0 means the
  // link begins with this text. What follows the product name is left open.
  EXPECT_EQ(shell_files[1].rfind(L"mailto:help@support.test?subject=Feedback%20-%20Tabrelle", 0), 0u) << shell_files[1];
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"Check For Update");
  EXPECT_EQ(boxes[0].text, L"Sorry, this feature is not available.");
  // Given arguments win over the product's addresses.
  shell_files.clear();
  scripts.push_back([](ContactDialog& d) { press(d, d.mail_button); });
  show_contact_dialog(&owner, "other@support.test", nullptr);
  ASSERT_EQ(shell_files.size(), 1u);
  EXPECT_EQ(shell_files[0].rfind(L"mailto:other@support.test?", 0), 0u) << shell_files[0];
}

// The contact command of any framework window opens the window once the
// entry is installed.
TEST_F(ContactTest, TheContactCommandOpensTheWindow) {
  // Setting the table returns the previous one, so setting null and then putting the result
  // straight back is how the test reads the current entries.
  InterfaceCommandEntries saved = interface_command_entries_set(nullptr);
  interface_command_entries_set(&saved);
  contact_dialog_install();
  // No script is queued, so the window opened by the command is cancelled at once and only the
  // count shows that it appeared.
  EXPECT_TRUE(interface_command_handler(&owner, command_contact));
  EXPECT_EQ(showings, 1);
  // Restoring the saved table also hands back the one the install left, which the next two lines
  // examine.
  InterfaceCommandEntries now = interface_command_entries_set(&saved);
  EXPECT_EQ(now.show_contact_dialog, &contact_dialog_interface_run);
  EXPECT_EQ(now.run_calculator, saved.run_calculator) << "the other entries are kept";
}

// Spaces around the address are accepted, but a control character is refused wherever it stands,
// even as a trailing newline or a tab inside the display name. A line break in a mail header would
// begin another header line, as the Bcc row shows. Two addresses are refused even though both are
// well formed.
TEST(ContactReplyAddress, LegalOnlyBlankOrOneAddressWithoutControls) {
  struct Case {
    const char* text;
    bool legal;
  } cases[] = {
      {"", true},
      {"   ", true},
      {"ann@example.test", true},
      {"Ann Lee <ann@example.test>", true},
      {" ann@example.test ", true},
      {"ann@", false},
      {"Ann <ann>", false},
      {"ann@example.test\r\nBcc: x@y.test", false},
      {"ann@example.test\n", false},
      {"Ann\t<ann@example.test>", false},
      {"ann@example.test, bob@example.test", false},
  };
  for (const Case& c : cases) EXPECT_EQ(contact_reply_address_legal(String(c.text)), c.legal) << c.text;
}

TEST(ContactMessage, TrimmedAtItsEndWithCrLfBreaksThenTheReport) {
  // A lone LF, a lone CR and a CR LF pair each become one CR LF. The spaces and breaks after
  // "four" are trimmed, then a blank line separates the message from the report, which starts at
  // "OS: ".
  String text = feedback_message_text(String("one\ntwo\rthree\r\nfour  \r\n\n"));
  std::string s = text_of(text);
  EXPECT_EQ(s.rfind("one\r\ntwo\r\nthree\r\nfour\r\n\r\nOS: ", 0), 0u) << s;
  EXPECT_EQ(s.substr(s.size() - 2), "\r\n");
}

// A display source of two monitors (the system's exclusive rectangles).
BOOL WINAPI two_monitors_enum(HDC, LPCRECT, MONITORENUMPROC proc, LPARAM data) {
  // The handles are mere numbers that two_monitors_info tells apart; no real monitor stands behind
  // them.
  proc(reinterpret_cast<HMONITOR>(1), nullptr, nullptr, data);
  proc(reinterpret_cast<HMONITOR>(2), nullptr, nullptr, data);
  return TRUE;
}
BOOL WINAPI two_monitors_info(HMONITOR m, LPMONITORINFO info) {
  if (m == reinterpret_cast<HMONITOR>(1)) {
    info->rcMonitor = {0, 0, 1920, 1080};
    info->rcWork = {0, 0, 1920, 1040};
  } else {
    // The second monitor adjoins the first at x = 1920 and starts above it, so the report is also
    // checked with a negative coordinate. Its work area equals its full area.
    info->rcMonitor = {1920, -200, 3200, 824};
    info->rcWork = {1920, -200, 3200, 824};
  }
  return TRUE;
}
int WINAPI two_monitors_metrics(int index) { return index == SM_CXSCREEN ? 1920 : index == SM_CYSCREEN ? 1080 : 0; }
// The two DPI values differ so that swapping them would show in the "DPI: 144 120" line.
bool two_monitors_caps(int32_t* x, int32_t* y, int32_t* bits) {
  *x = 144;
  *y = 120;
  *bits = 24;
  return true;
}

// The report: the system lines, then the display's and the skin's, with and
// without Office.
TEST(ContactReport, LinesInOrderWithTwoMonitorsWithAndWithoutOffice) {
  // Starting from the system's source keeps its other functions real; just the four that feed the
  // expected display lines are replaced.
  DisplaySource source = display_source_system();
  source.enum_display_monitors = two_monitors_enum;
  source.get_monitor_info = two_monitors_info;
  source.get_system_metrics = two_monitors_metrics;
  source.screen_caps = two_monitors_caps;
  const DisplaySource* old = display_source_set(&source);
  const char* word = "Software\\Classes\\Word.Application";
  HKEY existing = nullptr;
  // HKEY_CLASSES_ROOT merges the per-user classes with the machine's. An installed Word would
  // spoil the case without Office, and the cleanup below would delete a real per-user key.
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "Word.Application", 0, KEY_READ, &existing) == ERROR_SUCCESS) {
    RegCloseKey(existing);
    // The skip returns from the test, so the display source is put back first.
    display_source_set(old);
    GTEST_SKIP() << "a Word class is registered in this prefix";
  }
  // The text stops at "Skin: " because the skin's own details are not fixed by this test.
  const std::string display =
      "Screen: 1920x1080x24\r\nDPI: 144 120\r\n"
      "Monitor 1: position=0,0,1920,1080 deskspace=0,0,1920,1040\r\n"
      "Monitor 2: position=1920,-200,3200,824 deskspace=1920,-200,3200,824\r\n"
      "Skin: ";
  struct Case {
    const char* word_version;  // null: no Office
    const char* office_line;   // null: none
  } cases[] = {{nullptr, nullptr}, {"Word.Application.16", "Office: 16 (2016)\r\n"}};
  for (const Case& c : cases) {
    if (c.word_version) {
      HKEY k = nullptr;
      // The default value of CurVer names the current versioned class, so "Word.Application.16" is
      // what yields "Office: 16 (2016)". Writing it under the current user's classes makes it
      // visible through HKEY_CLASSES_ROOT.
      ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (std::string(word) + "\\CurVer").c_str(), 0, nullptr, 0,
                                KEY_ALL_ACCESS, nullptr, &k, nullptr),
                ERROR_SUCCESS);
      // The size counts the terminating null, as REG_SZ data should include it.
      RegSetValueExA(k, "", 0, REG_SZ, reinterpret_cast<const BYTE*>(c.word_version),
                     static_cast<DWORD>(strlen(c.word_version) + 1));
      RegCloseKey(k);
    }
    std::string report = text_of(feedback_report());
    // The key goes as soon as the report is built, so a failed check below cannot leave it behind
    // for the next run.
    if (c.word_version) RegDeleteTreeA(HKEY_CURRENT_USER, word);
    EXPECT_EQ(report.rfind("OS: ", 0), 0u) << report;
    // The leading break makes a match count only at the start of a line.
    size_t ie = report.find("\r\nIE: ");
    size_t language = report.find("\r\nLanguage: ");
    size_t locale = report.find("\r\nLocale: 0x");
    size_t office = report.find("Office: ");
    ASSERT_NE(ie, std::string::npos);
    ASSERT_NE(language, std::string::npos);
    ASSERT_NE(locale, std::string::npos);
    char expected_locale[80];
    // The locale and code page are asked of the system at run time, so the line holds on a machine
    // with any settings.
    snprintf(expected_locale, sizeof expected_locale, "\r\nLocale: 0x%lX  Codepage: %u\r\n",
             static_cast<unsigned long>(GetUserDefaultLCID()), GetACP());
    EXPECT_EQ(report.find(expected_locale), locale);
    if (c.office_line) {
      EXPECT_EQ(report.find(c.office_line), office);
      EXPECT_LT(ie, office);
      EXPECT_LT(office, language);
    } else {
      EXPECT_EQ(office, std::string::npos);
    }
    size_t screen = report.find("Screen: ");
    ASSERT_NE(screen, std::string::npos);
    // The match at locale begins with the break before that line. Skipping those 2 characters
    // finds the break that ends the line, and 2 more reach the start of the next one.
    EXPECT_EQ(report.find("\r\n", locale + 2) + 2, screen) << "the display lines follow the locale line";
    EXPECT_EQ(report.substr(screen, display.size()), display);
    EXPECT_EQ(report.substr(report.size() - 2), "\r\n");
  }
  display_source_set(old);
}

}  // namespace
}  // namespace contact_test
