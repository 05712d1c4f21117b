// The edit box's hyperlinks: the link at the caret or in the selection,
// opening one through the shell seam (cleaned first; links to programs are
// refused with a message) and the whole text opened as a web address.
#include <string>
#include <vector>

#include "editbox_fixture.h"
#include "qx/system/shell_verbs.h"

namespace {

// Puts recorders in place of the shell call and the message box, then compares what reached each
// of them with what a case expects. The fixture installs both recorders before a test and gives
// the previous ones back after it. The recorders keep static state because the hooks are handed
// functions with no object, so loops over a case table empty the lists for each row. Opening a
// link is judged by three results together: the return value, the opened list and the boxes list.
struct ShellLog {
  static inline std::vector<std::wstring> opened;
  static inline std::vector<std::wstring> boxes;
  static inline bool fail = false;
  // Follows the ShellExecuteW convention: a result above 32 is success, so 42 passes and
  // SE_ERR_FNF (2) fails. The target is recorded before the failure is decided, so a failed
  // attempt is still listed in opened.
  static HINSTANCE WINAPI execute(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, INT) {
    opened.emplace_back(file ? file : L"");
    if (fail) {
      // Set together with the return code, so that a caller asking the system for the reason finds
      // one.
      SetLastError(ERROR_FILE_NOT_FOUND);
      return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(SE_ERR_FNF));
    }
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
  }
  static int box(const MessageBoxRequest& r) {
    boxes.emplace_back(r.text.c_str_w(), r.text.length_w());
    // Answers at once with the first button, so a run does not wait for a user.
    return box_button_first;
  }
};

class EditboxHyperlinkTest : public EditboxTest {
 protected:
  void SetUp() override {
    EditboxTest::SetUp();
    ShellLog::opened.clear();
    ShellLog::boxes.clear();
    ShellLog::fail = false;
    previous_shell_ = shell_execute_w_function_set(ShellLog::execute);
    previous_box_ = message_box_hook_set(ShellLog::box);
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp, while the base fixture is still up.
    message_box_hook_set(previous_box_);
    shell_execute_w_function_set(previous_shell_);
    EditboxTest::TearDown();
  }
  // Turns "no link" into a string of its own, so one expected value per row covers both outcomes.
  static std::wstring found_at_caret(EditboxControl& box) {
    String url;
    if (!box.hyperlink_at_caret(&url)) return L"(none)";
    return wide(url);
  }

 private:
  ShellExecuteWFunction previous_shell_ = nullptr;
  MessageBoxRunner previous_box_ = nullptr;
};

// ---- finding ----

struct AtCaretCase {
  const wchar_t* text;
  int anchor;  // -1: no selection
  int caret;
  const wchar_t* url;  // "(none)": nothing found
};

// Positions count from 0. In the first text the 20-character link fills 4 to 24, so carets at 4,
// 10 and 24 find it and a caret at 1 does not. In the selection rows, 3 to 19 covers exactly the
// 16 characters of example.com/path, while a selection of plain words yields nothing.
const AtCaretCase at_caret_cases[] = {
    {L"see http://example.com/a now", -1, 10, L"http://example.com/a"},
    {L"see http://example.com/a now", -1, 4, L"http://example.com/a"},
    {L"see http://example.com/a now", -1, 24, L"http://example.com/a"},  // just after its end
    {L"see http://example.com/a now", -1, 1, L"(none)"},
    {L"x (www.example.org)", -1, 8, L"www.example.org"},
    {L"write to someone@example.com", -1, 12, L"mailto:someone@example.com"},
    {L"mailto:a@example.com", -1, 3, L"mailto:a@example.com"},
    {L"open file:///C:/docs/a.txt", -1, 10, L"file:///C:/docs/a.txt"},
    {L"caf\u00E9 https://example.net", -1, 12, L"https://example.net"},
    // A selection: a link as it is, a web address or one e-mail address
    // with its scheme put in front.
    {L"go example.com/path now", 3, 19, L"http://example.com/path"},
    {L"to someone@example.com", 3, 22, L"mailto:someone@example.com"},
    {L"x https://a.example/q y", 2, 21, L"https://a.example/q"},
    {L"hello there", 0, 11, L"(none)"},
    {L"two words.txt", 0, 9, L"(none)"},
};

TEST_F(EditboxHyperlinkTest, AtCaretTable) {
  for (const AtCaretCase& c : at_caret_cases) {
    for (bool utf16 : {false, true}) {
      std::wstring t(c.text);
      // Cutting each wide unit down to a char will do for a trace label, but it is no real
      // conversion.
      SCOPED_TRACE(std::string(t.begin(), t.end()) + (utf16 ? " (UTF-16)" : " (8-bit)"));
      EditboxControl box;
      if (utf16) {
        box.unicode_set();
        box.text_set_w(c.text);
      } else {
        box.text_wcstr_set(c.text);
      }
      if (c.anchor >= 0)
        box.selection_set(c.anchor, c.caret);
      else
        box.caret_set(c.caret, false);
      EXPECT_EQ(c.url, found_at_caret(box));
    }
  }
}

// The text is passed in, so the box's own empty text plays no part. The flag values differ by
// single bits: 0x2E and 0x6E by 0x40, 0x2E and 0x2A by 0x04, the e-mail flag.
TEST_F(EditboxHyperlinkTest, AtAPositionOfAnyText) {
  EditboxControl box;
  String url;
  // 8-bit text goes through the box's code page; 0x40 says it is UTF-16.
  EXPECT_TRUE(box.hyperlink_at(String("x http://e.example/\xE9"), 5, url, 0x2E));
  EXPECT_EQ(L"http://e.example/\u00E9", wide(url));
  // Position 99 lies far beyond this 18-character text, yet the link that ends the text is found.
  EXPECT_TRUE(box.hyperlink_at(wide_string(L"http://e.example/\u0416"), 99, url, 0x6E));
  EXPECT_EQ(L"http://e.example/\u0416", wide(url));
  EXPECT_FALSE(box.hyperlink_at(String(""), 0, url, 0x2E));
  // Without the e-mail flag a bare address is no link.
  EXPECT_FALSE(box.hyperlink_at(String("a@example.com"), 2, url, 0x2A));
  EXPECT_TRUE(box.hyperlink_test(wide_string(L"www.example.com"), 0, 0x20));
  EXPECT_FALSE(box.hyperlink_test(wide_string(L"www.example.com"), 0, 0));
}

// ---- opening ----

struct OpenCase {
  const wchar_t* url;
  // As the rows show, 0x1 suppresses the message and 0x2 leaves &amp; as written, though the line
  // break at the end still goes.
  int flags;
  const wchar_t* opened;   // null: the shell is not called
  // Kept apart from opened because a refusal with 0x1 reaches neither the shell nor the message
  // box.
  bool box;                // a failure message
};

const OpenCase open_cases[] = {
    {L"  http://example.com/a&amp;b\r\n", 0, L"http://example.com/a&b", false},
    {L"http://example.com/a&amp;b\r\n", 0x2, L"http://example.com/a&amp;b", false},
    {L"http://b\u00FCcher.example/x", 0, L"http://xn--bcher-kva.example/x", false},
    {L"mailto:someone@example.com", 0, L"mailto:someone@example.com", false},
    {L"file:///C:/docs/report.txt", 0, L"file:///C:/docs/report.txt", false},
    {L"file:///C:/Temp/setup.exe", 0, nullptr, true},
    {L"file:///C:/Temp/setup.exe", 0x1, nullptr, false},
    {L"C:\\Temp\\run.bat", 0, nullptr, true},
};

TEST_F(EditboxHyperlinkTest, OpenTable) {
  for (const OpenCase& c : open_cases) {
    std::wstring u(c.url);
    SCOPED_TRACE(std::string(u.begin(), u.end()));
    ShellLog::opened.clear();
    ShellLog::boxes.clear();
    EditboxControl box;
    EXPECT_EQ(c.opened != nullptr, box.hyperlink_open(wide_string(c.url), c.flags));
    // Comparing whole lists also catches a second shell call, or a call where none is due.
    std::vector<std::wstring> expected;
    if (c.opened) expected.push_back(c.opened);
    EXPECT_EQ(expected, ShellLog::opened);
    // Asserted because the lines below index the first box. A failure here ends the whole table,
    // not just this row.
    ASSERT_EQ(c.box ? 1u : 0u, ShellLog::boxes.size());
    if (c.box) {
      EXPECT_EQ(0u, ShellLog::boxes[0].find(L"Failed to open hyperlink \"")) << std::string(ShellLog::boxes[0].begin(),
                                                                                          ShellLog::boxes[0].end());
      EXPECT_NE(std::wstring::npos, ShellLog::boxes[0].find(L"program"));
    }
  }
}

TEST_F(EditboxHyperlinkTest, AFailedOpenShowsTheSystemsReasonUnlessQuiet) {
  ShellLog::fail = true;
  EditboxControl box;
  EXPECT_FALSE(box.hyperlink_open(wide_string(L"http://example.com/"), 0));
  ASSERT_EQ(1u, ShellLog::boxes.size());
  const std::wstring head = L"Failed to open hyperlink \"http://example.com/\"\r\n\r\n";
  EXPECT_EQ(0u, ShellLog::boxes[0].find(head));
  EXPECT_GT(ShellLog::boxes[0].size(), head.size());  // the system's text follows
  // The quiet failure must leave the count at 1, which is the box from the first call.
  EXPECT_FALSE(box.hyperlink_open(wide_string(L"http://example.com/"), 0x1));
  EXPECT_EQ(1u, ShellLog::boxes.size());
}

struct TextUrlCase {
  const wchar_t* text;
  const wchar_t* opened;  // null: refused
};

const TextUrlCase text_url_cases[] = {
    {L"example.com", L"http://example.com"},
    {L"HTTPS://Example.com/x", L"HTTPS://Example.com/x"},
    {L"ftp://files.example", L"ftp://files.example"},
    {L"mailto:a@example.com", L"mailto:a@example.com"},
    {L"file:///C:/Temp/tool.exe", nullptr},
};

TEST_F(EditboxHyperlinkTest, TheTextOpenedAsAUrl) {
  for (const TextUrlCase& c : text_url_cases) {
    std::wstring t(c.text);
    SCOPED_TRACE(std::string(t.begin(), t.end()));
    ShellLog::opened.clear();
    ShellLog::boxes.clear();
    EditboxControl box;
    box.text_wcstr_set(c.text);
    EXPECT_EQ(c.opened != nullptr, box.text_open_as_url());
    std::vector<std::wstring> expected;
    if (c.opened) expected.push_back(c.opened);
    EXPECT_EQ(expected, ShellLog::opened);
    EXPECT_EQ(c.opened ? 0u : 1u, ShellLog::boxes.size());
  }
  // A shell failure is the caller's to report.
  ShellLog::fail = true;
  // The last row was refused and left its message in the list, so it is emptied before the shell
  // failure is tried.
  ShellLog::boxes.clear();
  EditboxControl box;
  box.text_set("example.com");
  EXPECT_FALSE(box.text_open_as_url());
  EXPECT_TRUE(ShellLog::boxes.empty());
  EditboxControl empty;
  EXPECT_FALSE(empty.text_open_as_url());
}

}  // namespace
