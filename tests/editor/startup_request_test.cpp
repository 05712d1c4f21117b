// The command line of the editor: one table over the parser.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "editor/product_main_window.h"
#include "editor/startup_request.h"
#include "qx/system/path_text.h"

namespace {

// Feeds whole argument strings to the command line parser and compares the request it fills in
// with a table of expected values, or the failure text with a table of refusals. Each request is
// first set up by init from a show mode, then changed by the parser, so a row tests the switches
// on top of those starting values. The associate switch also creates a main window object held
// outside the request, which is why the tests reset that holder.
String wide(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

std::wstring wide_of(const String& text_w) { return std::wstring(text_w.c_str_w(), text_w.length_w()); }

// The defaults are the outcome of an empty command line, so a row states only what its switches
// change.
struct Expected {
  bool new_version = false;
  // From the default 3, -nc adds 8, -rs takes away 2 and -ponm adds 4; all three together give 3 +
  // 8 - 2 + 4 = 13.
  int association_flags = 3;
  bool minimised = false;
  // A start that is minimised or uninstalls lacks bit 0x8000, which turns 0x8801F into 0x8001F.
  uint32_t creation_flags = 0x8801F;
  char separator = 0;
  // 1 means that no switch was given; a switch ending in 0 stores 0 and one ending in 1 stores 2,
  // so an explicit choice can be told from the default.
  int no_names = 1, backslash = 1, comments = 1, trim = 1;
  int code_page = 0;
  bool code_page_given = false;
  int run_mode = 0;
  const char* extension = "";
  const wchar_t* path = L"";  // UTF-16, empty when none
};

struct Case {
  const wchar_t* arguments;
  Expected expected;
};

// Starts from the defaults and applies one change, so that a table row can be written as a single
// expression. The lambdas must not capture, because they are passed as plain function pointers.
Expected with(void (*change)(Expected&)) {
  Expected e;
  change(e);
  return e;
}

const Case cases[] = {
    {L"", {}},
    {L"-qx_new_version", with([](Expected& e) { e.new_version = true; })},
    {L"/nc", with([](Expected& e) { e.association_flags = 11; })},
    {L"-rs", with([](Expected& e) { e.association_flags = 1; })},
    {L"-ponm", with([](Expected& e) { e.association_flags = 7; })},
    {L"-nc -rs -ponm", with([](Expected& e) { e.association_flags = 13; })},
    {L"/MIN", with([](Expected& e) {
       e.minimised = true;
       e.creation_flags = 0x8001F;
     })},
    {L"-sep1", with([](Expected& e) { e.separator = ','; })},
    {L"-sep2", with([](Expected& e) { e.separator = '\t'; })},
    {L"-SEP3", with([](Expected& e) { e.separator = ';'; })},
    {L"-sep4", with([](Expected& e) { e.separator = '|'; })},
    {L"-sep5", {}},
    {L"-ncn0 -be0 -com0 -trim0", with([](Expected& e) { e.no_names = e.backslash = e.comments = e.trim = 0; })},
    {L"-ncn1 -be1 -com1 -trim1", with([](Expected& e) { e.no_names = e.backslash = e.comments = e.trim = 2; })},
    {L"-cp65001", with([](Expected& e) {
       e.code_page = 65001;
       e.code_page_given = true;
     })},
    {L"-cp1201", with([](Expected& e) {
       e.code_page = 1201;
       e.code_page_given = true;
     })},
    {L"-uninstall", with([](Expected& e) {
       // Uninstalling clears the same creation bit as /MIN, yet the request does not count as
       // minimised.
       e.run_mode = 2;
       e.creation_flags = 0x8001F;
     })},
    {L"-a\"csv\"", with([](Expected& e) {
       e.run_mode = 1;
       e.extension = "csv";
     })},
    {L"data.csv", with([](Expected& e) { e.path = L"C:\\work\\data.csv"; })},
    {L"\"sub folder\\my data.csv\" -sep3", with([](Expected& e) {
       // The quotes keep a path with spaces in one argument, a relative path is joined to the
       // C:\work folder given to the parser, and switches may follow it.
       e.path = L"C:\\work\\sub folder\\my data.csv";
       e.separator = ';';
     })},
    {L"\"D:\\x\\y.tsv\"", with([](Expected& e) { e.path = L"D:\\x\\y.tsv"; })},
};

struct Refusal {
  const wchar_t* arguments;
  const wchar_t* message;
};

// The message quotes the refused switch without its leading dash or slash. Associate and uninstall
// exclude each other in either order, and associate cannot be repeated; the later switch is the
// one named.
const Refusal refusals[] = {
    {L"-xyz", L"Invalid command line switch:\r\nxyz"},
    {L"/ncn2", L"Invalid command line switch:\r\nncn2"},
    {L"-sepx", L"Invalid command line switch:\r\nsepx"},
    {L"-a\"csv\" -uninstall", L"Invalid command line switch:\r\nuninstall"},
    {L"-uninstall -a\"txt\"", L"Invalid command line switch:\r\na\"txt\""},
    {L"-a\"csv\" -a\"tsv\"", L"Invalid command line switch:\r\na\"tsv\""},
    // A code page the system cannot convert would load the file as garbage.
    {L"-cp1", L"Invalid command line switch:\r\ncp1"},
    {L"-cp99999", L"Invalid command line switch:\r\ncp99999"},
    {L"a.csv b.csv",
     L"Only one project file may be specified on the command line.\r\n\r\n"
     L"If the project file's name contains spaces, you must enclose it in quotes."},
};

TEST(StartupRequest, SwitchesAndThePathSetTheRequest) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(path_from_wide(c.arguments).c_str()));
    // Without this, a window object held since an earlier row would make the held() check below
    // fail.
    ProductMainWindow::holder_reset();
    StartupRequest r;
    r.init(SW_SHOWNORMAL);
    String failure;
    ASSERT_TRUE(startup_request_parse(wide(c.arguments), wide(L"C:\\work"), r, failure));
    const Expected& e = c.expected;
    EXPECT_EQ(r.new_version, e.new_version);
    EXPECT_EQ(r.association_flags, e.association_flags);
    EXPECT_EQ(r.start_minimised, e.minimised);
    EXPECT_EQ(r.creation_flags, e.creation_flags);
    EXPECT_EQ(r.options.separator, e.separator);
    EXPECT_EQ(r.options.no_names, e.no_names);
    EXPECT_EQ(r.options.backslash, e.backslash);
    EXPECT_EQ(r.options.comments, e.comments);
    EXPECT_EQ(r.options.trim, e.trim);
    EXPECT_EQ(r.options.code_page, e.code_page);
    EXPECT_EQ(r.options.code_page_given, e.code_page_given);
    EXPECT_EQ(r.run_mode, e.run_mode);
    EXPECT_STREQ(r.association_extension.c_str(), e.extension);
    EXPECT_EQ(wide_of(path_to_wide(r.path)), e.path);
    // Only the associate switch makes the main window object at once, with
    // its last document not reopened.
    ProductMainWindow* held = ProductMainWindow::held();
    EXPECT_EQ(held != nullptr, e.run_mode == 1);
    if (held) {
      EXPECT_EQ(held->auto_open_block, auto_open_blocked);
    }
    // The mark follows the run mode: 0 for a normal start, 1 for associate, 2 for uninstall.
    EXPECT_EQ(r.exclusive_mark, e.run_mode);
  }
  ProductMainWindow::holder_reset();
}

TEST(StartupRequest, MinimisingShowModesStartMinimised) {
  for (int show : {SW_SHOWMINIMIZED, SW_MINIMIZE, SW_SHOWMINNOACTIVE, SW_FORCEMINIMIZE}) {
    StartupRequest r;
    r.init(show);
    EXPECT_TRUE(r.start_minimised) << show;
    EXPECT_EQ(r.creation_flags, 0x8001Fu) << show;
  }
  for (int show : {SW_SHOWNORMAL, SW_SHOWMAXIMIZED, SW_SHOW, SW_SHOWNOACTIVATE}) {
    StartupRequest r;
    r.init(show);
    EXPECT_FALSE(r.start_minimised) << show;
    EXPECT_EQ(r.creation_flags, 0x8801Fu) << show;
  }
}

TEST(StartupRequest, RefusedArgumentsGiveTheirMessage) {
  for (const Refusal& c : refusals) {
    SCOPED_TRACE(std::string(path_from_wide(c.arguments).c_str()));
    StartupRequest r;
    r.init(SW_SHOWNORMAL);
    String failure;
    EXPECT_FALSE(startup_request_parse(wide(c.arguments), wide(L"C:\\work"), r, failure));
    EXPECT_EQ(wide_of(failure), c.message);
  }
  // Rows that begin with a valid -a can leave a held window behind even though the parse is
  // refused.
  ProductMainWindow::holder_reset();
}

}  // namespace
