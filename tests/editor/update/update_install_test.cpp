// The update check's install step with signed installers from the
// throw-away authority: the install question, the owner chain closed in
// turn (a refusal stops everything), the desktop minimised, the priority
// raised, the installer started with its arguments before the quit; and one
// real start of the signed recorder program, whose command line comes back.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "editor/update_check.h"
#include "qx/system/path_text.h"
#include "qx/system/system_errors.h"
#include "qx/system/vendor_info.h"
#include "tests/editor/update/update_fixture.h"

namespace update_test {
namespace {

// Drives check_for_update from the download question to the quit, with installers signed by an
// authority that is trusted only while the test runs. The fixture announces version 16.1 at
// /files/setup.exe; a test chooses which file of the signing set is served there and queues its
// answers, the first for the download question and the next for the box after it. The base
// fixture's records then show what was started and in which order. The last test drops the
// recorded shell call and waits for the text file that the started program writes into the Updates
// folder.
const std::wstring install_buttons =
    L"Install~!~Close Tabrelle and install the new version.\n"
    L"Explore~!~Open, in File Explorer, the folder that contains the new version's installer.\nCancel";

// The program's full path as the system gives it.
std::wstring own_path() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::wstring(path, n);
}

class UpdateInstallTest : public UpdateCheckTest {
 protected:
  void SetUp() override {
    UpdateCheckTest::SetUp();
    // A skip in the base SetUp returns from that function only, so it has to be asked for here
    // before going on.
    if (IsSkipped()) return;
    signing_ = signing_folder();
    if (signing_.empty()) GTEST_SKIP() << "no signing set";
    authority_ = std::make_unique<TrustedAuthority>(signing_);
    ASSERT_TRUE(authority_->trusted());
    serve_products("16.1", "/files/setup.exe", "");
  }
  void TearDown() override {
    // Takes the certificate out of the machine's store first; after a skip the pointer is null and
    // this does nothing.
    authority_.reset();
    UpdateCheckTest::TearDown();
  }
  // The signing set's file is served under one fixed name, so the product file never has to change
  // with it.
  void serve_installer(const wchar_t* name) { serve("files/setup.exe", file_read(signing_ + L"\\" + name)); }
  std::wstring arguments(bool portable) const {
    // Spelled out here rather than taken from update_installer_arguments, so a mistake there
    // cannot hide. The backquotes mark the program's path inside the quoted /r value, where a
    // second pair of double quotes would end it.
    std::wstring a = L" /a /r:\"`" + own_path() + L"` /qx_new_version\"";
    if (portable) a += L" /d:\"" + program_folder_ + L"\"";
    return a;
  }

  std::wstring signing_;
  std::unique_ptr<TrustedAuthority> authority_;
};

TEST_F(UpdateInstallTest, TheInstallQuestionOffersInstallAndExploreUntilCancelled) {
  serve_installer(L"signed.exe");
  // Explore does not end the question: the same box returns, so three answers give one download
  // box and two install boxes.
  answers = {answer_first, answer_second, answer_third};  // Download, Explore, Cancel
  EXPECT_EQ(check_for_update(&owner), update_install_declined);
  ASSERT_EQ(boxes.size(), 3u);
  const std::wstring head = L"The new version was successfully downloaded and saved to:\r\n" + saved("16.1") +
                            L"\r\n\r\nBytes downloaded: ";
  for (int i : {1, 2}) {
    EXPECT_EQ(boxes[i].caption, L"Install Update?");
    // Only the start is compared, because the elapsed time and the speed differ from run to run.
    EXPECT_EQ(boxes[i].text.compare(0, head.size(), head), 0);
    EXPECT_NE(boxes[i].text.find(L"\r\nElapsed time: "), std::wstring::npos);
    EXPECT_NE(boxes[i].text.find(L" per second\r\n\r\nWould you like to install the new version?"), std::wstring::npos);
    EXPECT_EQ(boxes[i].buttons, install_buttons);
  }
  ASSERT_EQ(shell_calls.size(), 1u);
  EXPECT_EQ(shell_calls[0].file, program_folder_ + L"\\Updates\\");  // the shell explores the folder
  EXPECT_EQ(joined_events(), "shell");
  EXPECT_EQ(file_read(saved("16.1")), file_read(signing_ + L"\\signed.exe"));
}

TEST_F(UpdateInstallTest, InstallClosesTheChainThenStartsTheInstallerBeforeTheQuit) {
  serve_installer(L"signed.exe");
  // The second round downloads over the file saved by the first. Only the /d argument may differ
  // between the two.
  for (bool portable : {false, true}) {
    vendor_info.portable = portable;
    events.clear();
    shell_calls.clear();
    answers = {answer_first, answer_first};  // Download, Install
    EXPECT_EQ(check_for_update(&owner), update_installer_started);
    EXPECT_EQ(joined_events(), "close,minimize,priority,shell,quit 0");
    ASSERT_EQ(shell_calls.size(), 1u);
    EXPECT_EQ(shell_calls[0].file, saved("16.1"));
    EXPECT_EQ(shell_calls[0].parameters, arguments(portable));
    EXPECT_EQ(shell_calls[0].folder, program_folder_ + L"\\Updates");
    EXPECT_EQ(shell_calls[0].show, SW_SHOWNORMAL);
  }
}

TEST_F(UpdateInstallTest, ARefusedCloseStopsTheWholeInstall) {
  serve_installer(L"signed.exe");
  // Refuses the very first close, so nothing after it may run, while the downloaded file stays on
  // disk.
  close_refused_at = 0;
  answers = {answer_first, answer_first};
  EXPECT_EQ(check_for_update(&owner), update_install_declined);
  EXPECT_EQ(joined_events(), "close");
  EXPECT_TRUE(file_exists(saved("16.1")));
}

TEST_F(UpdateInstallTest, ALaunchFailureIsShownAndTheProgramStillEnds) {
  serve_installer(L"signed.exe");
  // SE_ERR_FNF is 2, within the failure range up to 32, so shell_record also sets a last error for
  // the box to describe.
  shell_result = reinterpret_cast<HINSTANCE>(SE_ERR_FNF);
  answers = {answer_first, answer_first};
  EXPECT_EQ(check_for_update(&owner), update_installer_started);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[2].caption, L"Error");
  // The fixed text has 31 characters and two line breaks of two each, 35 in all.
  EXPECT_EQ(boxes[2].text.compare(0, 35, L"Failed to launch the installer.\r\n\r\n"), 0);
  EXPECT_GT(boxes[2].text.size(), 35u);  // the system's text follows
  EXPECT_EQ(joined_events().substr(joined_events().size() - 6), "quit 0");
}

TEST_F(UpdateInstallTest, AnotherSignerATamperedFileOrNoSignerNameIsNeverStarted) {
  struct Case {
    const wchar_t* file;
    const char* signer;
  } cases[] = {{L"other.exe", "Tabrellex Test Signer"},
               {L"tampered.exe", "Tabrellex Test Signer"},
               {L"signed.exe", nullptr},
               {L"signed.exe", ""}};
  for (const Case& c : cases) {
    serve_installer(c.file);
    vendor_info.update_signer_name = c.signer;
    boxes.clear();
    answers = {answer_first, answer_second};
    EXPECT_EQ(check_for_update(&owner), update_download_failed);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[1].text.find(L"It could not be verified as coming from"), std::wstring::npos);
  }
  // Neither list is cleared in the loop, so this covers all four cases together.
  EXPECT_TRUE(shell_calls.empty());
  EXPECT_TRUE(events.empty());
}

TEST_F(UpdateInstallTest, TheSignedRecorderReallyStartsWithItsArguments) {
  serve_installer(L"signed.exe");
  shell_execute_w_function_set(nullptr);
  answers = {answer_first, answer_first};
  EXPECT_EQ(check_for_update(&owner), update_installer_started);
  std::wstring recorded_path = program_folder_ + L"\\Updates\\recorded.txt";
  std::string recorded;
  // Waits for the other process for at most 200 times 50 ms, ten seconds, and stops at the first
  // text it can read.
  for (int i = 0; i < 200 && recorded.empty(); ++i) {
    Sleep(50);
    recorded = file_read(recorded_path);
  }
  ASSERT_FALSE(recorded.empty());
  // The file is read as UTF-16, two bytes to a character, hence half the byte count.
  std::wstring lines(reinterpret_cast<const wchar_t*>(recorded.data()), recorded.size() / 2);
  EXPECT_NE(lines.find(arguments(false)), std::wstring::npos) << std::string(lines.begin(), lines.end());
  EXPECT_NE(lines.find(L"\n" + program_folder_ + L"\\Updates\n"), std::wstring::npos);
}

}  // namespace
}  // namespace update_test
