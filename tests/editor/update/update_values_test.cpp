// The update check's values from text: addresses, the checks on the
// server's values, the saved name, the installer's arguments and the speed.
#include <gtest/gtest.h>

#include <string>

#include "editor/update_values.h"

namespace {

// Checks the functions that turn server text into addresses, file names, arguments and speeds,
// using literal inputs and no server, window or file. Accepted and refused inputs stand side by
// side, so the tables mark the border of each rule, and a changed rule shows up as the one input
// printed with the failure.
TEST(UpdateValues, AddressesJoinTheHomePageWithOneSlash) {
  EXPECT_EQ(update_info_url("http://maker.test/tabrelle"), "http://maker.test/tabrelle/Products.INI");
  EXPECT_EQ(update_info_url("http://maker.test/tabrelle/"), "http://maker.test/tabrelle/Products.INI");
  // A slash is added even behind a home page that ends in one: p/ gives p//h.txt. With
  // keep_double_slash a home page ending in two gets no third; without it p// becomes p///h.txt.
  struct Case {
    const char* home;
    const char* value;
    bool keep_double_slash;
    const char* url;
  } cases[] = {
      {"http://m.test/p", "files/setup.exe", false, "http://m.test/p/files/setup.exe"},
      {"http://m.test/p", "/files/setup.exe", false, "http://m.test/p/files/setup.exe"},
      {"http://m.test/p//", "h.txt", true, "http://m.test/p//h.txt"},
      {"http://m.test/p//", "h.txt", false, "http://m.test/p///h.txt"},
      {"http://m.test/p/", "h.txt", true, "http://m.test/p//h.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(update_file_url(c.home, c.value, c.keep_double_slash), c.url) << c.value;
}

TEST(UpdateValues, OnlyDottedDecimalVersionsPass) {
  // Spaces around the number are accepted, but those inside it are not, and a dot needs digits on
  // both sides.
  for (const char* good : {"16", "16.1", "16.1.20", " 16.1 "}) EXPECT_TRUE(update_version_is_dotted(good)) << good;
  for (const char* bad : {"", "   ", "16.", ".16", "16..1", "16.x", "16.1b", "v16", "16 1", "1e3"})
    EXPECT_FALSE(update_version_is_dotted(bad)) << bad;
}

TEST(UpdateValues, ServerPathsStayBelowTheHomePage) {
  // The second argument asks for the .exe ending, in either case; one leading slash is allowed.
  for (const char* good : {"setup.exe", "/files/setup.exe", "a/b/Setup-16.1.EXE"})
    EXPECT_TRUE(update_path_is_safe(good, true)) << good;
  // These would leave the home page (.., a drive, another host), carry a query, fragment or
  // control character, or lack a file name before .exe.
  for (const char* bad : {"", "/", ".exe", "setup.msi", "setup.exe/", "../setup.exe", "a/../setup.exe", "C:setup.exe",
                          "http://x/setup.exe", "//x/setup.exe", "a\\setup.exe", "setup.exe?x", "setup.exe#x",
                          "set\tup.exe", "set\x7fup.exe"})
    EXPECT_FALSE(update_path_is_safe(bad, true)) << bad;
  EXPECT_TRUE(update_path_is_safe("notes/history.txt", false));
  EXPECT_FALSE(update_path_is_safe("../history.txt", false));
}

TEST(UpdateValues, TheSavedNameIsSetupProductVersionAndTheExtension) {
  EXPECT_EQ(update_saved_name("Tabrelle", "16.1", "/files/setup.exe"), "Setup Tabrelle 16.1.exe");
  // The version loses its outer spaces, while the extension keeps the case the server gave it.
  EXPECT_EQ(update_saved_name("Tabrelle", " 17.0 ", "Setup.EXE"), "Setup Tabrelle 17.0.EXE");
  EXPECT_TRUE(update_path_inside(L"C:\\p\\Updates", L"C:\\p\\Updates\\Setup Tabrelle 16.1.exe"));
  EXPECT_TRUE(update_path_inside(L"C:\\p\\Updates\\", L"c:\\P\\updates\\x.exe"));
  // Only a direct child counts: the folder itself, a subfolder's file, .. and UpdatesX, which
  // merely begins with the same letters, are all outside.
  for (const wchar_t* outside : {L"C:\\p\\Updates", L"C:\\p\\Updates\\", L"C:\\p\\UpdatesX\\a.exe",
                                 L"C:\\p\\Updates\\sub\\a.exe", L"C:\\p\\Updates\\..", L"C:\\p\\a.exe"})
    EXPECT_FALSE(update_path_inside(L"C:\\p\\Updates", outside));
}

TEST(UpdateValues, TheInstallerArgumentsRestartTheProgramAndNameThePortableFolder) {
  EXPECT_EQ(update_installer_arguments(L"C:\\P F\\tabrellex.exe", false, L"C:\\P F"),
            L" /a /r:\"`C:\\P F\\tabrellex.exe` /qx_new_version\"");
  EXPECT_EQ(update_installer_arguments(L"E:\\T\\tabrellex.exe", true, L"E:\\T"),
            L" /a /r:\"`E:\\T\\tabrellex.exe` /qx_new_version\" /d:\"E:\\T\"");
}

TEST(UpdateValues, SpeedCountsAZeroTimeAsOneMillisecond) {
  // 100000 bytes times 1000, divided by 1 ms, is 100000000; a time of 0 would divide by zero.
  EXPECT_EQ(update_bytes_per_second(100000, 0), 100000000);
  EXPECT_EQ(update_bytes_per_second(100000, 1), 100000000);
  EXPECT_EQ(update_bytes_per_second(100000, 2000), 50000);
  // The product on the way is 3000000000000, so the calculation needs 64 bits.
  EXPECT_EQ(update_bytes_per_second(3000000000LL, 1000), 3000000000LL);
}

}  // namespace
