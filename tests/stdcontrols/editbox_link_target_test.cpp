// Links that would start a program are recognised; documents and web links
// are not.
#include <gtest/gtest.h>

#include "qx/stdcontrols/editbox_link_target.h"

namespace {

struct LinkCase {
  const wchar_t* url;
  bool program;
};

const LinkCase link_cases[] = {
    {L"file:///C:/Temp/setup.exe", true},
    {L"file:///C:/Temp/a%20b.BAT", true},
    {L"file:///C:/Temp/show.hta", true},
    {L"file:///C:/Temp/shortcut.lnk", true},
    {L"file:///C:/Temp/screen.scr", true},
    {L"file:///C:/Temp/package.msi", true},
    {L"file:///C:/Temp/old.pif", true},
    {L"file:///C:/Temp/script.vbs", true},  // from the PATHEXT list given
    {L"file:///C:/Temp/run.exe.", true},    // the trailing dot is dropped by the system
    {L"C:\\Temp\\tool.com", true},
    {L"\\\\server\\share\\x.cmd", true},
    {L"file:///C:/Temp/report.txt", false},
    {L"file:///C:/Temp/table.csv", false},
    {L"C:\\Temp\\notes", false},
    {L"http://example.test/setup.exe", false},
    {L"https://example.test/", false},
    {L"mailto:someone@example.test", false},
};

TEST(EditboxLinkTarget, ProgramsAreRecognised) {
  for (const LinkCase& c : link_cases) {
    String url;
    url.assign_w(c.url);
    std::string shown;
    for (const wchar_t* p = c.url; *p; ++p) shown += static_cast<char>(*p & 0x7F);
    EXPECT_EQ(c.program, link_targets_program_w(url, L".COM;.EXE;.BAT;.CMD;.VBS;.JS")) << shown;
  }
}

}  // namespace
