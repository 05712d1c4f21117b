// The desktop-user start: a program started through the desktop shell (a
// recorder that writes its command line), and the failures of its steps
// with a stand-in window collection.
#include "installer/desktop_user_start.h"

#include <gtest/gtest.h>

#include <string>

#include "qx/system/com_support.h"
#include "tests/support/child_process.h"

namespace {

// A window collection whose FindWindowSW answers as set; as the found
// object it gives itself, which has no service provider.
class StandInWindows : public IShellWindows {
 public:
  // S_FALSE is a success code, so a caller that tests only with FAILED goes on to the object,
  // which is null here.
  HRESULT find_result = S_FALSE;
  bool give_object = false;
  // The one reference belongs to the test that holds the object; a balanced run of calls ends at 1
  // again.
  LONG references = 1;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    // The service provider's interface is not among these, so asking for it ends in E_NOINTERFACE
    // with a null pointer, as COM requires.
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDispatch) || IsEqualIID(id, IID_IShellWindows)) {
      *out = this;
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  // Only counts and never deletes, because the object lives on the test's stack.
  ULONG STDMETHODCALLTYPE Release() override { return --references; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_Count(LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Item(VARIANT, IDispatch**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE _NewEnum(IUnknown**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Register(IDispatch*, LONG, int, LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RegisterPending(LONG, VARIANT*, VARIANT*, int, LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Revoke(LONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnNavigate(LONG, VARIANT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnActivated(LONG, VARIANT_BOOL) override { return E_NOTIMPL; }
  // The result code and the object are set apart from each other, so a test can pair a success
  // code with a null object. An object handed out carries its own reference, which the caller must
  // release.
  HRESULT STDMETHODCALLTYPE FindWindowSW(VARIANT*, VARIANT*, int, LONG*, int, IDispatch** out) override {
    *out = nullptr;
    if (give_object) {
      *out = this;
      AddRef();
    }
    return find_result;
  }
  HRESULT STDMETHODCALLTYPE OnCreated(LONG, IUnknown*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ProcessAttachDetach(VARIANT_BOOL) override { return E_NOTIMPL; }
};

// The maker is a plain function without a context argument, so the test's object reaches it
// through this pointer. It must be set before a start is tried, as make_stand_in uses it
// unchecked.
StandInWindows* stand_in = nullptr;

HRESULT make_stand_in(IShellWindows** out) {
  stand_in->AddRef();
  *out = stand_in;
  return S_OK;
}

class DesktopUserStart : public ::testing::Test {
 protected:
  void SetUp() override { ole_initialize_once(); }
  void TearDown() override { shell_windows_maker_set(nullptr); }
};

TEST_F(DesktopUserStart, NoDesktopWindowIsAFailureAndAMissingInterfaceIsNamed) {
  StandInWindows windows;
  stand_in = &windows;
  shell_windows_maker_set(make_stand_in);
  // S_FALSE without an object: a failure, the null never used.
  EXPECT_EQ(shell_execute_as_desktop_user(L"x.exe", nullptr, nullptr, nullptr, SW_HIDE), E_FAIL);
  windows.find_result = E_ACCESSDENIED;
  EXPECT_EQ(shell_execute_as_desktop_user(L"x.exe", nullptr, nullptr, nullptr, SW_HIDE), E_ACCESSDENIED);
  // An object without the service provider.
  windows.find_result = S_OK;
  // With S_OK and an object the start gets past the window search and stops at the next step, the
  // query for the service provider.
  windows.give_object = true;
  EXPECT_EQ(shell_execute_as_desktop_user(L"x.exe", nullptr, nullptr, nullptr, SW_HIDE), E_NOINTERFACE);
  // Every interface was released again.
  EXPECT_EQ(windows.references, 1);
}

TEST_F(DesktopUserStart, WineShellStartsTheProgramWithItsArguments) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  // The process id in the name keeps test processes running at the same time from sharing the copy
  // or its record.
  std::wstring program = std::wstring(temp) + L"desktop_user_" + std::to_wstring(GetCurrentProcessId()) + L".exe";
  ASSERT_TRUE(CopyFileW(test_program_path(L"command_recorder.exe").c_str(), program.c_str(), FALSE));
  std::wstring record = program + L".txt";
  // A record left by an earlier run would end the wait below before the program had started.
  DeleteFileW(record.c_str());
  HRESULT hr = shell_execute_as_desktop_user(program.c_str(), L"alpha beta", temp, L"open", SW_HIDE);
  EXPECT_EQ(hr, S_OK);
  bool recorded = false;
  // The shell starts the program in its own time, so the record is polled for: 300 tries with 100
  // ms between them, about 30 seconds at most.
  for (int i = 0; i < 300 && !recorded; i++) {
    recorded = GetFileAttributesW(record.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (!recorded) Sleep(100);
  }
  EXPECT_TRUE(recorded);
  HANDLE h = CreateFileW(record.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  // Zero-filled and read with one byte less than its size, so the text is terminated however much
  // arrives; if the open fails it stays empty and the search below fails.
  char line[512] = {};
  DWORD got = 0;
  if (h != INVALID_HANDLE_VALUE) {
    ReadFile(h, line, sizeof line - 1, &got, nullptr);
    CloseHandle(h);
  }
  EXPECT_NE(std::string(line).find("alpha beta"), std::string::npos) << line;
  DeleteFileW(record.c_str());
  // Windows refuses to delete a program file while it runs, so the delete is tried again for up to
  // about 10 seconds.
  for (int i = 0; i < 100 && !DeleteFileW(program.c_str()); i++) Sleep(100);
}

}  // namespace
