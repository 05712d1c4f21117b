// Restore points through a stand-in for the System Restore function (and
// for real, where the system has none), COM security, the DACL call and
// the logged folder grant.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/install_log_writer.h"
#include "installer/installer_globals.h"
#include "installer/restore_point.h"
#include "qx/system/os_version.h"
#include "tests/installer/installer_test_support.h"
#include "tests/support/scratch_folder.h"

namespace {

struct RestoreCall {
  DWORD event;
  DWORD type;
  int64_t sequence;
  std::wstring description;
};
std::vector<RestoreCall> restore_calls;
enum class Answer { success, disabled, other, thrown } restore_answer = Answer::success;

// The request is recorded before the answer is chosen, so a call that fails or throws is counted
// too.
BOOL WINAPI fake_restore(RestorePointRequest* request, RestorePointStatus* status) {
  restore_calls.push_back({request->event_type, request->restore_point_type, request->sequence_number,
                           request->description});
  switch (restore_answer) {
    case Answer::success:
      status->status = 0;
      // An arbitrary number that differs from the 0 sent at the beginning, so the end request
      // shows whether it was carried over.
      status->sequence_number = 4711;
      return TRUE;
    case Answer::disabled:
      status->status = ERROR_SERVICE_DISABLED;
      return FALSE;
    case Answer::other:
      status->status = ERROR_ACCESS_DENIED;
      return FALSE;
    case Answer::thrown:
      throw 1;
  }
  return FALSE;
}

class RestorePoint : public ::testing::Test {
 protected:
  void SetUp() override {
    restore_calls.clear();
    restore_answer = Answer::success;
    library.present = true;
    library.set_restore_point = fake_restore;
    // Drops what an earlier test left begun, which would otherwise let restore_point_end find a
    // point to end.
    restore_point_forget();
  }
  void TearDown() override {
    restore_point_library_set(previous);
    restore_point_forget();
  }
  // Kept out of SetUp so that one test can run against the system's own library; there previous
  // stays null.
  void use_fake() { previous = restore_point_library_set(&library); }
  RestorePointLibrary library;
  const RestorePointLibrary* previous = nullptr;
};

TEST_F(RestorePoint, TheSystemsOwnLibrary) {
  String message;
  // Loaded here only to learn whether the system has the library, which decides the message to
  // expect.
  HMODULE present = LoadLibraryW(L"srclient.dll");
  bool began = restore_point_begin(wide_of(L"Installing Tabby"), message);
  if (!present) {
    EXPECT_FALSE(began);
    EXPECT_EQ(wstd_of(message), L"System Restore is not present.");
  } else {
    FreeLibrary(present);
    if (wine_version()) {
      // Wine's function refuses every point with status 0.
      EXPECT_FALSE(began);
      // The first 16 characters are the fixed part; the system's text after them can vary, so it
      // is not compared.
      EXPECT_EQ(wstd_of(message).substr(0, 16), L"Failed, code 0: ");
    }
  }
  // Ending succeeds exactly when a point was begun, whatever this system answered.
  EXPECT_EQ(restore_point_end(), began);
}

TEST_F(RestorePoint, BeginAndEndWithTheSequenceNumber) {
  use_fake();
  String message;
  // Longer than a description may be: 300 characters go in and 255 have to reach the request.
  std::wstring long_text(300, L'x');
  ASSERT_TRUE(restore_point_begin(wide_of(long_text.c_str()), message));
  EXPECT_TRUE(message.is_empty());
  ASSERT_EQ(restore_calls.size(), 1u);
  EXPECT_EQ(restore_calls[0].event, RESTORE_EVENT_BEGIN);
  EXPECT_EQ(restore_calls[0].type, RESTORE_TYPE_APPLICATION_INSTALL);
  EXPECT_EQ(restore_calls[0].sequence, 0);
  EXPECT_EQ(restore_calls[0].description, std::wstring(255, L'x'));
  EXPECT_TRUE(restore_point_end());
  ASSERT_EQ(restore_calls.size(), 2u);
  EXPECT_EQ(restore_calls[1].event, RESTORE_EVENT_END);
  // The end has to name the point it closes, by the number that the begin call returned.
  EXPECT_EQ(restore_calls[1].sequence, 4711);
  // Ended once: a second end calls nothing.
  EXPECT_FALSE(restore_point_end());
  EXPECT_EQ(restore_calls.size(), 2u);
  // A second restore point: COM security is set already and still counts.
  EXPECT_TRUE(restore_point_begin(wide_of(L"again"), message));
  EXPECT_TRUE(message.is_empty());
}

TEST_F(RestorePoint, FailuresWithTheirMessages) {
  use_fake();
  struct {
    Answer answer;
    const wchar_t* starts;
  } cases[] = {
      {Answer::disabled, L"System Restore is turned off."},
      {Answer::other, L"Failed, code 5: "},
      {Answer::thrown, L"Crashed"},
  };
  for (const auto& c : cases) {
    restore_answer = c.answer;
    String message;
    EXPECT_FALSE(restore_point_begin(wide_of(L"x"), message));
    EXPECT_EQ(wstd_of(message).substr(0, wcslen(c.starts)), c.starts);
    // A failed begin leaves nothing to end, even after an exception.
    EXPECT_FALSE(restore_point_end());
  }
  // The installed library object is changed in place. Its presence is checked before its function:
  // with both missing, the message is the one about System Restore.
  library.set_restore_point = nullptr;
  String message;
  EXPECT_FALSE(restore_point_begin(wide_of(L"x"), message));
  EXPECT_EQ(wstd_of(message), L"SRSetRestorePointW is not present.");
  library.present = false;
  EXPECT_FALSE(restore_point_begin(wide_of(L"x"), message));
  EXPECT_EQ(wstd_of(message), L"System Restore is not present.");
}

BOOL WINAPI dacl_refused(PSECURITY_DESCRIPTOR, BOOL, PACL, BOOL) {
  SetLastError(ERROR_ACCESS_DENIED);
  return FALSE;
}
// Stands for a crash inside the system call, which set_descriptor_dacl has to turn into a code.
BOOL WINAPI dacl_throws(PSECURITY_DESCRIPTOR, BOOL, PACL, BOOL) { throw 2; }

TEST_F(RestorePoint, DescriptorCallCodesAndTheComSecurityMessage) {
  SECURITY_DESCRIPTOR descriptor;
  ASSERT_TRUE(InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
  EXPECT_EQ(set_descriptor_dacl(&descriptor, TRUE, nullptr, FALSE), 0u);
  // 87 is ERROR_INVALID_PARAMETER, the system's own answer to a null descriptor.
  EXPECT_EQ(set_descriptor_dacl(nullptr, TRUE, nullptr, FALSE), 87u);
  // With true the given function is used even when it is null, which plays a system without it and
  // gives 1157. With false, as at the end of this test, the system's function is back.
  set_descriptor_dacl_function_set(nullptr, true);
  EXPECT_EQ(set_descriptor_dacl(&descriptor, TRUE, nullptr, FALSE), 1157u);
  set_descriptor_dacl_function_set(dacl_refused, true);
  EXPECT_EQ(set_descriptor_dacl(&descriptor, TRUE, nullptr, FALSE), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // COM security then fails at its access list, and the restore point with it.
  use_fake();
  String message;
  EXPECT_FALSE(com_security_init(message));
  EXPECT_EQ(wstd_of(message), L"Unable to set ACL.");
  EXPECT_FALSE(restore_point_begin(wide_of(L"x"), message));
  // The restore point puts its own words before the message from COM security, so the log shows
  // both the step and the cause.
  EXPECT_EQ(wstd_of(message), L"Failed to initialize COM security: Unable to set ACL.");
  // Security comes first, so the restore function is not called at all when it fails.
  EXPECT_TRUE(restore_calls.empty());
  set_descriptor_dacl_function_set(dacl_throws, true);
  EXPECT_EQ(set_descriptor_dacl(&descriptor, TRUE, nullptr, FALSE), static_cast<DWORD>(E_UNEXPECTED));
  set_descriptor_dacl_function_set(nullptr, false);
  EXPECT_TRUE(com_security_init(message));
}

// SIDs made by the system until the `failing_sid`-th one (from 1).
int sid_calls = 0, failing_sid = 0;
BOOL WINAPI sid_fails_once(PSID_IDENTIFIER_AUTHORITY authority, BYTE count, DWORD a, DWORD b, DWORD c, DWORD d,
                           DWORD e, DWORD f, DWORD g, DWORD h, PSID* out) {
  // The count is raised before the comparison, so 1 means the first SID, and 0 matches no call and
  // lets them all through.
  if (++sid_calls == failing_sid) return FALSE;
  return AllocateAndInitializeSid(authority, count, a, b, c, d, e, f, g, h, out);
}

TEST(ComSecurity, EachSidInOrderWithItsMessage) {
  const wchar_t* messages[] = {L"Unable to create admin SID.", L"Unable to create local service SID.",
                               L"Unable to create network service SID.", L"Unable to create self SID.",
                               L"Unable to create local system SID."};
  AllocateSidFunction previous = com_sid_allocator_set(sid_fails_once);
  // For i = 2 the third call fails after two SIDs were made, so the message has to be the one
  // about the network service. This ties the order of the calls to the order of the table.
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    sid_calls = 0;
    failing_sid = i + 1;
    String message;
    EXPECT_FALSE(com_security_init(message));
    EXPECT_EQ(wstd_of(message), messages[i]);
  }
  sid_calls = 0;
  failing_sid = 0;
  String message;
  EXPECT_TRUE(com_security_init(message));
  // All five are made anew in this call; nothing is kept from the failed attempts before it.
  EXPECT_EQ(sid_calls, 5);
  com_sid_allocator_set(previous);
}

// ---- the logged folder grant ----

std::vector<std::wstring> restore_log_lines;
// Takes the place of the installer's log, so the lines can be compared one by one.
void restore_log_capture(const String& text_w) { restore_log_lines.push_back(wstd_of(text_w)); }
DWORD grant_ok(const wchar_t*) { return 0; }
DWORD grant_denied(const wchar_t*) { return ERROR_ACCESS_DENIED; }

TEST(FolderRights, OnlyWithTheProductFlagAndLogged) {
  setup_script.construct();
  InstallLogAppend previous_log = install_log_append_set(restore_log_capture);
  FolderGrantFunction previous_grant = folder_grant_set(grant_ok);
  restore_log_lines.clear();
  String folder = wide_of(L"C:\\Tabby\\Data");
  grant_folder_rights_logged(folder);
  // Without PRODUCT_GRANT_FOLDER_RIGHTS not even the announcement is logged.
  EXPECT_TRUE(restore_log_lines.empty());
  setup_script->product_flags = PRODUCT_GRANT_FOLDER_RIGHTS;
  grant_folder_rights_logged(folder);
  // One line announces the folder before the grant, and one gives the result after it.
  ASSERT_EQ(restore_log_lines.size(), 2u);
  EXPECT_EQ(restore_log_lines[0], L"Granting rights to directory \"C:\\Tabby\\Data\"...");
  EXPECT_EQ(restore_log_lines[1], L"OK\r\n");
  folder_grant_set(grant_denied);
  restore_log_lines.clear();
  grant_folder_rights_logged(folder);
  ASSERT_EQ(restore_log_lines.size(), 2u);
  EXPECT_EQ(restore_log_lines[1].substr(0, 15), L"FAILED code 5: ");
  // A failure ends with an empty line, a success with a single line break. The system's text in
  // between is left out of the comparison.
  EXPECT_EQ(restore_log_lines[1].substr(restore_log_lines[1].size() - 4), L"\r\n\r\n");
  // The system's grant on a real folder logs one of the two endings.
  folder_grant_set(nullptr);
  ScratchFolder real;
  restore_log_lines.clear();
  grant_folder_rights_logged(wide_of(real.path().c_str()));
  ASSERT_EQ(restore_log_lines.size(), 2u);
  EXPECT_TRUE(restore_log_lines[1] == L"OK\r\n" || restore_log_lines[1].substr(0, 6) == L"FAILED");
  folder_grant_set(previous_grant);
  install_log_append_set(previous_log);
  setup_script.destroy();
}

}  // namespace
