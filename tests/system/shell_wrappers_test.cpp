/*
 * Checks the shell wrappers by putting recorders where the system would answer: a window procedure
 * for the folder dialog's messages, and replacement functions for sleeping, the tray call, the
 * shell object and the message box. Each recorder writes to variables in this namespace, and the
 * tests read them after calling a wrapper. Because those variables outlive a single test, the
 * browse fixture clears its own before each run. Most replaced functions are put back at the end
 * of the test or in TearDown, so later tests meet the usual ones. The font filter needs no seam:
 * it is called directly with made-up faces.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "qx/containers/array.h"
#include "qx/system/display_metrics.h"
#include "qx/system/process.h"
#include "qx/system/shell_wrappers.h"
#include "system_test_support.h"

namespace {

// One selection message as it reached the window. The message decides which of the two strings is
// filled; the other stays empty. The text is copied because lParam is only a pointer.
struct Seen {
  UINT message;
  WPARAM w;
  std::wstring wide;
  std::string narrow;
};
std::vector<Seen> seen;

// Sees sent and posted messages alike, so a test tells them apart by when they arrive: a sent one
// during the call, a posted one only after deliver_posted.
LRESULT CALLBACK recording_proc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == BFFM_SETSELECTIONA) seen.push_back({message, w, L"", reinterpret_cast<const char*>(l)});
  if (message == BFFM_SETSELECTIONW) seen.push_back({message, w, reinterpret_cast<const wchar_t*>(l), ""});
  return DefWindowProcW(window, message, w, l);
}

// The class is registered once per process, since it stays registered after its windows are
// destroyed. The window starts with both context-help bits set, so a test can see whether the
// callback clears them.
HWND make_browse_window() {
  static bool registered = false;
  if (!registered) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = recording_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"QxBrowseTest";
    RegisterClassW(&wc);
    registered = true;
  }
  return CreateWindowExW(WS_EX_CONTEXTHELP, L"QxBrowseTest", L"browse", WS_POPUP | DS_CONTEXTHELP, 0, 0, 100, 100,
                         nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

std::vector<DWORD> sleeps;
// Notes the requested time and returns at once, so the tests don't really wait.
void recording_sleep(uint32_t ms) { sleeps.push_back(ms); }


class BrowseCallbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    seen.clear();
    sleeps.clear();
    inject_windows_version(0x601);
    sleep_function_set(recording_sleep);
    window_ = make_browse_window();
  }
  void TearDown() override {
    DestroyWindow(window_);
    sleep_function_set(nullptr);
    os_version_seam_set(nullptr);
  }
  // Messages posted to the window, delivered.
  void deliver_posted() {
    // PM_REMOVE takes each message off the queue, and PeekMessageW returns zero when none is left,
    // so the loop ends without blocking.
    MSG msg;
    while (PeekMessageW(&msg, window_, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  HWND window_ = nullptr;
};

// The selection arrives twice: once during the callback, and once from the queue after the
// recorded 400 ms pause. The request has to stay in scope until deliver_posted, because
// recording_proc reads the text pointer only when the second message is delivered.
TEST_F(BrowseCallbackTest, WideSelectionOnWindows7IsPostedAgain) {
  inject_windows_version(0x601);
  BrowseRequest request;
  request.selection = W(L"C:\\data");
  request.flags = BROWSE_REQUEST_WIDE;
  EXPECT_EQ(browse_folder_callback(window_, BFFM_INITIALIZED, 0, reinterpret_cast<LPARAM>(&request)), 0);
  // make_browse_window set both bits, so a zero here means the callback removed them.
  EXPECT_EQ(GetWindowLongW(window_, GWL_STYLE) & DS_CONTEXTHELP, 0);
  EXPECT_EQ(GetWindowLongW(window_, GWL_EXSTYLE) & WS_EX_CONTEXTHELP, 0);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].message, 0x467u);
  EXPECT_EQ(seen[0].w, (WPARAM)TRUE);
  EXPECT_EQ(seen[0].wide, L"C:\\data");
  EXPECT_EQ(sleeps, std::vector<DWORD>{400});
  deliver_posted();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].message, 0x467u);
}

TEST_F(BrowseCallbackTest, NarrowSelectionElsewhereIsSentOnce) {
  inject_windows_version(0x602);
  BrowseRequest request;
  request.selection = A("C:\\data");
  EXPECT_EQ(browse_folder_callback(window_, BFFM_INITIALIZED, 0, reinterpret_cast<LPARAM>(&request)), 0);
  // Emptying the queue before counting matters: a posted repeat would otherwise go unnoticed, and
  // a count of 1 would prove nothing.
  deliver_posted();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].message, 0x466u);
  EXPECT_EQ(seen[0].narrow, "C:\\data");
  EXPECT_TRUE(sleeps.empty());
}

TEST_F(BrowseCallbackTest, OtherMessagesAreIgnored) {
  BrowseRequest request;
  EXPECT_EQ(browse_folder_callback(window_, BFFM_SELCHANGED, 0, reinterpret_cast<LPARAM>(&request)), 0);
  EXPECT_TRUE(seen.empty());
  // The help bit is still set, so the style change belongs to BFFM_INITIALIZED and not to every
  // message.
  EXPECT_NE(GetWindowLongW(window_, GWL_STYLE) & DS_CONTEXTHELP, 0);
}

TEST_F(BrowseCallbackTest, TitleIsSetAgainInItsCodePage) {
  inject_windows_version(0x602);
  // A child of window_, so DestroyWindow in TearDown destroys it as well.
  HWND title = CreateWindowA("STATIC", "Pick", WS_CHILD, 0, 0, 50, 10, window_, reinterpret_cast<HMENU>(77), nullptr,
                             nullptr);
  BrowseRequest request;
  request.selection = A("C:\\");
  request.title = A("Pick");
  request.code_page = CP_UTF8;
  browse_folder_callback(window_, BFFM_INITIALIZED, 0, reinterpret_cast<LPARAM>(&request));
  char text[16] = {};
  GetWindowTextA(title, text, sizeof text);
  EXPECT_STREQ(text, "Pick");
}

// Flags of 0 keep every face. A technology flag and a pitch flag must both match: TRUETYPE with
// FIXED keeps only "Tt Fixed", although "Tt Var" meets the first and "Raster" the second.
TEST(FontFamilyFilter, KeepsTheAskedKinds) {
  struct Face {
    const char* name;
    DWORD type;
    BYTE pitch;
  } faces[] = {
      {"Tt Fixed", TRUETYPE_FONTTYPE, FIXED_PITCH},
      {"Tt Var", TRUETYPE_FONTTYPE, VARIABLE_PITCH},
      {"Raster", RASTER_FONTTYPE, FIXED_PITCH},
      {"Device", DEVICE_FONTTYPE, VARIABLE_PITCH},
  };
  struct Case {
    uint32_t flags;
    const char* kept;
  } cases[] = {
      {0, "Tt Fixed|Tt Var|Raster|Device|"},
      {FONT_FILTER_TRUETYPE, "Tt Fixed|Tt Var|"},
      {FONT_FILTER_RASTER, "Raster|"},
      {FONT_FILTER_DEVICE, "Device|"},
      {FONT_FILTER_FIXED, "Tt Fixed|Raster|"},
      {FONT_FILTER_VARIABLE, "Tt Var|Device|"},
      {FONT_FILTER_TRUETYPE | FONT_FILTER_FIXED, "Tt Fixed|"},
  };
  for (const Case& c : cases) {
    Array<String> names;
    FontFamilyFilter filter;
    filter.names = &names;
    filter.flags = c.flags;
    for (const Face& f : faces) {
      LOGFONTA font = {};
      lstrcpyA(font.lfFaceName, f.name);
      font.lfPitchAndFamily = f.pitch;
      // The answer is 1 for rejected faces too, because a font enumeration stops when its callback
      // returns 0.
      EXPECT_EQ(font_family_filter(&font, nullptr, f.type, reinterpret_cast<LPARAM>(&filter)), 1);
    }
    // A null font must neither stop the enumeration nor add a name; an extra name would show up in
    // the comparison below.
    EXPECT_EQ(font_family_filter(nullptr, nullptr, 0, reinterpret_cast<LPARAM>(&filter)), 1);
    std::string kept;
    // The names are joined in the order they were added, each followed by a bar, so one string
    // comparison checks content, order and count.
    for (int i = 0; i < names.count; i++) kept += std::string(names.at(i)->c_str()) + "|";
    EXPECT_EQ(kept, c.kept) << c.flags;
  }
}

std::vector<DWORD> tray_messages;
DWORD tray_size = 0;
UINT tray_flags = 0;
// Copies the fields out, since the record belongs to the caller and may be gone after the call.
BOOL WINAPI recording_tray(DWORD message, PNOTIFYICONDATAA data) {
  tray_messages.push_back(message);
  tray_size = data->cbSize;
  tray_flags = data->uFlags;
  return TRUE;
}

TEST(TrayIcons, ZeroedRecordOfTheRealSize) {
  TrayNotify previous = tray_notify_set(recording_tray);
  HWND window = CreateWindowW(L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // A null window is refused before the tray function is reached, which the empty message list
  // confirms.
  EXPECT_FALSE(tray_icon_delete(nullptr, 1));
  EXPECT_FALSE(tray_icon_set_icon(nullptr, 1, nullptr));
  EXPECT_TRUE(tray_messages.empty());
  EXPECT_TRUE(tray_icon_set_icon(window, 1, LoadIcon(nullptr, IDI_APPLICATION)));
  EXPECT_EQ(tray_size, (DWORD)sizeof(NOTIFYICONDATAA));
  EXPECT_EQ(tray_flags, (UINT)NIF_ICON);
  EXPECT_TRUE(tray_icon_delete(window, 1));
  EXPECT_EQ(tray_messages, (std::vector<DWORD>{NIM_MODIFY, NIM_DELETE}));
  tray_notify_set(previous);
  DestroyWindow(window);
}

// A recording IShellDispatch: a table of the object's operations in which
// only Release (slot 2), MinimizeAll (14) and UndoMinimizeALL (15) are used.
struct FakeDispatch {
  // Has to be the first member: a COM call reads the table pointer from the start of the object.
  void** vtbl;
  int minimized = 0, undone = 0;
};
FakeDispatch fake_dispatch;
HRESULT STDMETHODCALLTYPE fake_minimize(FakeDispatch* self) {
  self->minimized++;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE fake_undo(FakeDispatch* self) {
  self->undone++;
  return S_OK;
}
// Frees nothing, because fake_dispatch is a global and not a heap object.
ULONG STDMETHODCALLTYPE fake_release(FakeDispatch*) { return 0; }

IShellDispatch* fake_dispatch_factory() {
  // Static because fake_dispatch keeps pointing at the table after this function returns. Slots
  // left null can't be called.
  static void* vtbl[32] = {};
  vtbl[2] = reinterpret_cast<void*>(fake_release);
  vtbl[14] = reinterpret_cast<void*>(fake_minimize);
  vtbl[15] = reinterpret_cast<void*>(fake_undo);
  fake_dispatch.vtbl = vtbl;
  return reinterpret_cast<IShellDispatch*>(&fake_dispatch);
}

IShellDispatch* no_dispatch() { return nullptr; }

TEST(Desktop, MinimizeAllThroughTheShell) {
  ShellDispatchFactory previous = shell_dispatch_factory_set(fake_dispatch_factory);
  EXPECT_TRUE(minimize_all_windows(true));
  EXPECT_TRUE(minimize_all_windows(false));
  EXPECT_EQ(fake_dispatch.minimized, 1);
  EXPECT_EQ(fake_dispatch.undone, 1);
  // A factory that yields no object makes the wrapper report failure.
  shell_dispatch_factory_set(no_dispatch);
  EXPECT_FALSE(minimize_all_windows(true));
  shell_dispatch_factory_set(previous);
}

bool running_under_wine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  // Wine's ntdll exports this function and the one in Windows does not.
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// Measured: Wine makes the shell's automation object, but MinimizeAll and
// UndoMinimizeALL are stubs answering E_NOTIMPL.
TEST(Desktop, MinimizeAllOfTheSystem) {
  if (!running_under_wine()) GTEST_SKIP() << "minimises the desktop";
  EXPECT_FALSE(minimize_all_windows(true));
  EXPECT_FALSE(minimize_all_windows(false));
}

int boxes = 0;
// Says yes only if both texts arrive intact, so IDYES also proves that the narrow arguments were
// widened and not swapped.
int answering_box(const wchar_t* text, const wchar_t* caption, unsigned) {
  boxes++;
  return std::wstring(text) == L"Go on?" && std::wstring(caption) == L"Q" ? IDYES : IDNO;
}

TEST(Desktop, MessageBoxGoesThroughItsSeam) {
  SystemMessageHook previous = system_message_hook_set(answering_box);
  EXPECT_EQ(system_message_box(nullptr, "Go on?", "Q", MB_YESNO), IDYES);
  EXPECT_EQ(boxes, 1);
  system_message_hook_set(previous);
}

TEST(Desktop, UserAndSession) {
  EXPECT_FALSE(user_name_w().is_empty());
  DWORD session = 0;
  ProcessIdToSessionId(GetCurrentProcessId(), &session);
  // Process id 0 stands for the calling process here, so the result must equal the session looked
  // up by its real id.
  EXPECT_EQ(process_session_id(0), session);
}

}  // namespace
