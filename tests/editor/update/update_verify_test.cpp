// The signature check of a downloaded installer, with the real verifier
// and a throw-away authority: the signed file passes only for its own
// signer's name; one changed byte, another signer, no signature or an
// empty expected name fail; the held file cannot be written meanwhile.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "editor/update_verify.h"
#include "tests/editor/update/update_fixture.h"

namespace update_test {
namespace {

TEST(UpdateVerify, OnlyAnUntouchedFileOfTheNamedSignerPasses) {
  std::wstring folder = signing_folder();
  if (folder.empty()) GTEST_SKIP() << "no signing set";
  TrustedAuthority authority(folder);
  ASSERT_TRUE(authority.trusted());
  struct Case {
    const wchar_t* file;
    const wchar_t* signer;
    bool passes;
  } cases[] = {
      {L"signed.exe", L"Tabrellex Test Signer", true},   {L"signed.exe", L"Tabrellex Test", false},
      {L"signed.exe", L"", false},                       {L"tampered.exe", L"Tabrellex Test Signer", false},
      {L"other.exe", L"Tabrellex Test Signer", false},   {L"other.exe", L"Someone Else", true},
      {L"unsigned.exe", L"Tabrellex Test Signer", false},
  };
  for (const Case& c : cases) {
    std::wstring path = folder + L"\\" + c.file;
    HANDLE held = update_file_hold(path.c_str());
    ASSERT_NE(held, INVALID_HANDLE_VALUE) << c.file;
    EXPECT_EQ(update_signature_verified(path.c_str(), held, c.signer), c.passes)
        << std::string(c.file, c.file + wcslen(c.file)) << " by " << std::string(c.signer, c.signer + wcslen(c.signer));
    CloseHandle(held);
  }
}

TEST(UpdateVerify, TheHeldFileCannotBeWrittenOrRemoved) {
  ScratchFolder scratch;
  std::wstring path = scratch.file(L"setup.exe");
  ASSERT_TRUE(file_write(path, "MZ"));
  HANDLE held = update_file_hold(path.c_str());
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  HANDLE writer = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              0, nullptr);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
  if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
  EXPECT_FALSE(DeleteFileW(path.c_str()));
  HANDLE reader = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(reader, INVALID_HANDLE_VALUE);  // the installer can still be read and started
  if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
  CloseHandle(held);
  EXPECT_FALSE(update_signature_verified(path.c_str(), INVALID_HANDLE_VALUE, L"Tabrellex Test Signer"));
}

}  // namespace
}  // namespace update_test
