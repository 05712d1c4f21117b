// The installer's switch parser over a table of command lines, and its
// usage text.
#include <gtest/gtest.h>

#include <string>

#include "installer/installer_switches.h"
#include "qx/core/string.h"

namespace {

String wide(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

// Both helpers build from pointer and length, so text after an embedded null would take part in
// the comparison instead of being cut off.
std::wstring w(const String& s) { return std::wstring(s.c_str_w(), s.length_w()); }
std::string a(const String& s) { return std::string(s.c_str(), s.length); }

// One command line and the complete state expected after parsing it. message is compared only when
// ok is false; the other fields are checked in both cases. b1 is narrow because the batch texts
// are stored as narrow text.
struct SwitchCase {
  const wchar_t* line;
  bool ok;
  const wchar_t* message;  // when not ok
  bool automatic;
  const wchar_t* folder;
  const wchar_t* name;
  bool uninstall;
  const wchar_t* uninstall_name;
  const wchar_t* run;
  const char* b1;
  bool minimised;
};

// The rows fix the finer rules. Switch letters match in either case and take "/" or "-". Any atom
// starting with u asks for an uninstall, even "/Update", while "/ab" is refused. A backquote
// stands for a double quote inside a value, and "~~" becomes a line break. Of two /b1 switches the
// last one wins, and a character outside the narrow set turns into "?". A failing line keeps what
// was read before the error: "/a stray" still sets automatic.
const SwitchCase cases[] = {
    {L"", true, L"", false, L"", L"", false, L"", L"", "", false},
    {L"-a", true, L"", true, L"", L"", false, L"", L"", "", false},
    {L"/A", true, L"", true, L"", L"", false, L"", L"", "", false},
    {L"/a", true, L"", true, L"", L"", false, L"", L"", "", false},
    {L"/ab", false, L"Illegal command line atom:\r\nab", false, L"", L"", false, L"", L"", "", false},
    {L"/d:\"C:\\My Folder\" /a", true, L"", true, L"C:\\My Folder", L"", false, L"", L"", "", false},
    {L"/D:C:\\Plain", true, L"", false, L"C:\\Plain", L"", false, L"", L"", "", false},
    {L"/n:\"Stelvar Demo\"", true, L"", false, L"", L"Stelvar Demo", false, L"", L"", "", false},
    {L"/n:", true, L"", false, L"", L"", false, L"", L"", "", false},
    {L"/U:\"x\"", true, L"", false, L"", L"", true, L"x", L"", "", false},
    {L"/Update", true, L"", false, L"", L"", true, L"", L"", "", false},
    {L"/u", true, L"", false, L"", L"", true, L"", L"", "", false},
    {L"/r:\"`a b` c\"", true, L"", false, L"", L"", false, L"", L"\"a b\" c", "", false},
    {L"/r:noquote", false, L"Illegal command line atom:\r\nr:noquote", false, L"", L"", false, L"", L"", "", false},
    {L"/b1:\"x~~y\"", true, L"", false, L"", L"", false, L"", L"", "x\r\ny", false},
    {L"/b1:\"first\" /B1:\"second `q`\"", true, L"", false, L"", L"", false, L"", L"", "second \"q\"", false},
    {L"/b1:\"\x03a9 ok\"", true, L"", false, L"", L"", false, L"", L"", "? ok", false},
    {L"/MIN", true, L"", false, L"", L"", false, L"", L"", "", true},
    {L"/min -A", true, L"", true, L"", L"", false, L"", L"", "", true},
    {L"setup.ini", false, L"Unexpected command line parameter:\r\nsetup.ini", false, L"", L"", false, L"", L"", "", false},
    {L"/a stray", false, L"Unexpected command line parameter:\r\nstray", true, L"", L"", false, L"", L"", "", false},
    {L"/b4:\"x\"", false, L"Illegal command line atom:\r\nb4:\"x\"", false, L"", L"", false, L"", L"", "", false},
    // Nineteen atoms are examined; the twentieth is ignored without a message.
    {L"/MIN /MIN /MIN /MIN /MIN /MIN /MIN /MIN /MIN /MIN /MIN /MIN /MIN /MIN /MIN /MIN /MIN /MIN "
     L"/a twentieth",
     true, L"", true, L"", L"", false, L"", L"", "", true},
    {L"/MIN /MIN /MIN /MIN /MIN /MIN /MIN /MIN /MIN /MIN /MIN /MIN /MIN /MIN /MIN /MIN /MIN /MIN "
     L"nineteenth",
     false, L"Unexpected command line parameter:\r\nnineteenth", false, L"", L"", false, L"", L"", "", true},
};

TEST(InstallerSwitches, TableOfCommandLines) {
  for (const SwitchCase& c : cases) {
    // Narrows each character for the failure message only; the parser gets the wide line.
    SCOPED_TRACE(testing::Message() << std::string(c.line, c.line + wcslen(c.line)));
    InstallerSwitches s;
    // Starts with the opposite of the expected value, so a parser that left the field alone would
    // fail every row, whichever value the row expects.
    s.automatic = !c.automatic;  // cleared by the parser
    SwitchParseResult r = parse_installer_switches(wide(c.line), s);
    EXPECT_EQ(r.ok, c.ok);
    // Message text is checked for failures alone; the fields below are checked for every row.
    if (!c.ok) {
      EXPECT_EQ(w(r.message_w), std::wstring(c.message));
    }
    EXPECT_EQ(s.automatic, c.automatic);
    EXPECT_EQ(w(s.install_folder_w), std::wstring(c.folder));
    EXPECT_EQ(w(s.product_name_w), std::wstring(c.name));
    EXPECT_EQ(s.uninstall, c.uninstall);
    EXPECT_EQ(w(s.uninstall_name_w), std::wstring(c.uninstall_name));
    EXPECT_EQ(w(s.run_at_end_w), std::wstring(c.run));
    EXPECT_EQ(a(s.batch_extra[0]), std::string(c.b1));
    EXPECT_EQ(s.minimised, c.minimised);
  }
}

// The same object is parsed into twice. The second line has no /n, so product_name_given must fall
// back to false, which shows that the parser resets earlier results.
TEST(InstallerSwitches, FolderGetsItsPathFormAndAnEmptyNameCountsAsGiven) {
  InstallerSwitches s;
  ASSERT_TRUE(parse_installer_switches(wide(L"/d:\"C:\\My Folder\" /n:"), s).ok);
  EXPECT_EQ(a(s.install_folder_path), "C:\\My Folder");
  EXPECT_TRUE(s.product_name_given);
  ASSERT_TRUE(parse_installer_switches(wide(L"/d:\"C:\\\x6f22\""), s).ok);
  // A plain name keeps its form, as in the first parse. The Chinese character cannot be kept that
  // way, so the path form starts with "|" as its marker.
  EXPECT_EQ(a(s.install_folder_path).substr(0, 1), "|");
  EXPECT_FALSE(s.product_name_given);
}

// The switches come in the order 2, 3, 1, so slots filled by position instead of by number would
// be caught.
TEST(InstallerSwitches, BatchSwitchesFillTheirOwnSlots) {
  InstallerSwitches s;
  ASSERT_TRUE(parse_installer_switches(wide(L"/b2:\"two\" /b3:\"three\" /b1:\"one\""), s).ok);
  EXPECT_EQ(a(s.batch_extra[0]), "one");
  EXPECT_EQ(a(s.batch_extra[1]), "two");
  EXPECT_EQ(a(s.batch_extra[2]), "three");
}

// The given message comes first, then a blank line, then the usage with the program name put into
// its first line. The comparison covers the whole text, so any change to wording, tabs or line
// breaks has to be made here too.
TEST(InstallerSwitches, UsageTextNamesTheProgram) {
  String text = installer_usage_text(wide(L"Product name required"), wide(L"setup.exe"));
  EXPECT_EQ(w(text),
            std::wstring(
                L"Product name required\r\n\r\nUsage:\r\nsetup.exe [/a] [/b1:\"commands\"] "
                L"[/b2:\"commands\"] [/b3:\"commands\"] [/d:\"dir\"] [/n:\"name\"] [/u:\"name\"] "
                L"[/r:\"program\"]\r\n\r\n/a                  \tAutomatic mode.\r\n"
                L"/d:\"dir\"        \tOverride installation path.\r\n"
                L"/b1:\"commands\"\tAdd commands to the end of the Pre-Installation Batch.\r\n"
                L"/b2:\"commands\"\tAdd commands to the end of the Post-Installation Batch.\r\n"
                L"/b3:\"commands\"\tAdd commands to the end of the Installation-Exit Batch.\r\n"
                L"/n:\"name\"\tOverride product name.\r\n/u:\"name\"\tUninstall product by name.\r\n"
                L"/r:\"program\"\tRun the specified program after a successful installation."));
}

}  // namespace
