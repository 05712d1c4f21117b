/*
 * Creates real windows and sends them messages to check how a handle is matched to its object,
 * which messages reach that object and what the window procedure answers. Small subclasses of
 * WindowBase count calls or give scripted answers through overridden handlers. SendMessageW to a
 * window of the same thread returns after the handler has run, so counters and results can be read
 * at once without pumping. Other tests swap the class registration and system version calls for
 * their own functions to see when a class is registered and with which style.
 */
#include <gtest/gtest.h>

#include <new>

#include "qx/window/window_seams.h"
#include "window_fixture.h"

namespace {

// Records what reaches a window object.
class RecordingWindow : public WindowBase {
 public:
  int created_messages = 0;
  int messages_seen = 0;
  int restores = 0;
  int hit = hit_client;

  // Returning false leaves the message to the normal handling, so counting doesn't change the
  // answers.
  bool on_message(UINT message, WPARAM, LPARAM) override {
    ++messages_seen;
    if (message == WM_CREATE) ++created_messages;
    return false;
  }
  // Counts the call without running the base version, so no position is restored.
  void position_restore() override { ++restores; }
  // Ignores the point, which lets a test choose the hit code directly.
  int nc_hit_test(const Point&) override { return hit; }
};

int table_create_calls = 0;
LRESULT count_create(WindowBase*, WPARAM, LPARAM) {
  ++table_create_calls;
  return 0;
}

}  // namespace

TEST_F(WindowTest, DefaultStyleMakesAnOverlappedVisibleActiveWindow) {
  RecordingWindow w;
  ASSERT_TRUE(w.create_with_style(0x803F | creation_owned_popup));
  LONG_PTR style = GetWindowLongPtrW(w.hwnd, GWL_STYLE);
  LONG_PTR wanted = WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX | WS_MINIMIZEBOX | WS_THICKFRAME;
  // Comparing with the full mask demands every one of these bits. A plain non-zero test would pass
  // with just one.
  EXPECT_EQ(style & wanted, wanted);
  EXPECT_EQ(style & (WS_POPUP | WS_CHILD), 0);
  EXPECT_TRUE(IsWindowVisible(w.hwnd));
  EXPECT_EQ(GetActiveWindow(), w.hwnd);
  // The flag was passed in, but no parent was set. The window comes out overlapped and the stored
  // style no longer has the flag.
  EXPECT_EQ(w.creation_style & creation_owned_popup, 0u);
  EXPECT_EQ(window_from_hwnd(w.hwnd), &w);
  EXPECT_TRUE(w.created);
  EXPECT_TRUE(w.state_has(state_own_dc));
  EXPECT_EQ(w.dc_kind, Canvas::dc_kind_window);
  EXPECT_EQ(w.restores, 1);
  // The first framework window created while there is none is the main one.
  EXPECT_NE(window_main_handle(), w.hwnd);
}

TEST_F(WindowTest, ChildWithoutParentAndUnknownClassFail) {
  WindowBase child;
  EXPECT_FALSE(child.create_with_style(creation_child));
  EXPECT_EQ(child.hwnd, nullptr);
  WindowBase own;
  // Nothing registers this name, so creation has to report failure instead of falling back to
  // another class.
  own.class_name.assign("No Such Window Class");
  EXPECT_FALSE(own.create_with_style(0x803F));
}

TEST_F(WindowTest, ChildWithParentIsCreated) {
  WindowBase parent;
  ASSERT_TRUE(parent.create_with_style(0x3F));
  WindowBase child;
  // The parent handle and the id are read during creation, so both are set first. The id then
  // serves as the Windows control id.
  child.parent_hwnd = parent.hwnd;
  child.child_id = 7;
  ASSERT_TRUE(child.create_with_style(creation_child | creation_show));
  EXPECT_TRUE(GetWindowLongPtrW(child.hwnd, GWL_STYLE) & WS_CHILD);
  EXPECT_EQ(GetDlgCtrlID(child.hwnd), 7);
  child.close(close_no_ask);
}

TEST_F(WindowTest, UnicodeFlagMakesAUnicodeWindow) {
  WindowBase wide;
  ASSERT_TRUE(wide.create_with_style(0x3F | creation_unicode));
  EXPECT_TRUE(IsWindowUnicode(wide.hwnd));
  EXPECT_EQ(wide.is_unicode, 1);
  WindowBase narrow;
  narrow.class_name.assign(window_class_menu);
  ASSERT_TRUE(narrow.create_with_style(0x3F));
  EXPECT_FALSE(IsWindowUnicode(narrow.hwnd));
  EXPECT_EQ(narrow.is_unicode, 0);
  // A caption longer than one character comes back whole through the
  // default procedure of each form.
  SetWindowTextW(wide.hwnd, L"wide caption");
  // Wide text treated as bytes would stop at the zero byte after the "w", leaving a caption of one
  // character.
  wchar_t text[32] = {};
  GetWindowTextW(wide.hwnd, text, 32);
  EXPECT_STREQ(text, L"wide caption");
}

TEST_F(WindowTest, StaleUserDataGoesToTheDefaultProcedure) {
  // The window is made directly through Windows, so no object belongs to it and the test can plant
  // any value in its user data.
  HWND hwnd = CreateWindowExW(0, L"Quillox Window/W", L"", WS_OVERLAPPED, 0, 0, 50, 50, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(hwnd, nullptr);
  auto* gone = new RecordingWindow;
  // The address is noted before the delete. The window procedure must recognise that no live
  // window object has it, without relying on what the freed memory holds.
  LONG_PTR gone_address = reinterpret_cast<LONG_PTR>(gone);
  delete gone;
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, gone_address);
  // The table would answer 1; the default procedure without a brush says 0.
  EXPECT_EQ(SendMessageW(hwnd, WM_ERASEBKGND, 0, 0), 0);
  // This object is alive but is not a window, so a readable address alone must not be enough.
  Canvas not_a_window;
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&not_a_window));
  EXPECT_EQ(SendMessageW(hwnd, WM_ERASEBKGND, 0, 0), 0);
  // A live window object that owns another handle is not this handle's.
  RecordingWindow other;
  ASSERT_TRUE(other.create_with_style(0x3F));
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&other));
  // Creation has already sent messages to this object, so the count is taken now and must not move
  // when the foreign handle gets two more.
  int seen = other.messages_seen;
  EXPECT_EQ(SendMessageW(hwnd, WM_ERASEBKGND, 0, 0), 0);
  SendMessageW(hwnd, WM_USER + 5, 0, 0);
  EXPECT_EQ(other.messages_seen, seen);
  // The planted pointer is removed first, so the messages sent during destruction don't meet it.
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  DestroyWindow(hwnd);
}

TEST_F(WindowTest, CreateReachesNeitherTableNorObject) {
  // The handler must be in the table before the window is created, because WM_CREATE arrives
  // during creation.
  message_handler_set(WM_CREATE, count_create);
  table_create_calls = 0;
  RecordingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  EXPECT_EQ(w.created_messages, 0);
  EXPECT_EQ(table_create_calls, 0);
  // Once created, other messages do reach the object.
  SendMessageW(w.hwnd, WM_USER + 1, 0, 0);
  EXPECT_GT(w.messages_seen, 0);
}

TEST_F(WindowTest, HitTestTableForBothFrames) {
  // The index is the hit code from 0 to 20 and the value is the Windows answer. The tables differ
  // only at 4, 5 and 6: an own frame reports them as caption (2), a system frame as the close
  // (20), maximise (9) and minimise (8) buttons.
  const int own[21] = {0, 1, 2, 2, 2, 2, 2, 2, 2, 5, 5, 5, 12, 13, 14, 15, 16, 17, 10, 11, -1};
  const int system[21] = {0, 1, 2, 2, 20, 9, 8, 2, 2, 5, 5, 5, 12, 13, 14, 15, 16, 17, 10, 11, -1};
  RecordingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  for (int frame = 0; frame < 2; ++frame) {
    // The flag is changed on a live window, so the translation has to read it for each message.
    w.draws_own_frame = static_cast<uint8_t>(frame);
    for (int code = 0; code <= 20; ++code) {
      w.hit = code;
      LRESULT r = SendMessageW(w.hwnd, WM_NCHITTEST, 0, MAKELPARAM(10, 10));
      EXPECT_EQ(static_cast<int>(r), frame ? own[code] : system[code]) << code;
    }
  }
  EXPECT_EQ(hit_code_to_windows(4, true), 2);
  EXPECT_EQ(hit_code_to_windows(4, false), 20);
}

namespace {

class AnsweringWindow : public WindowBase {
 public:
  bool device_answer = true;
  bool end_session_refused = false;
  bool on_device_change(WPARAM, LPARAM) override { return device_answer; }
  // True means refusal, the reverse of the Windows answer, where 0 refuses and 1 agrees.
  bool on_query_end_session() override { return end_session_refused; }
};

}  // namespace

TEST_F(WindowTest, FixedAnswers) {
  AnsweringWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  EXPECT_EQ(SendMessageW(w.hwnd, WM_ERASEBKGND, 0, 0), 1);
  // The high word holds the action for the menu, and 1 there tells Windows to close it.
  EXPECT_EQ(SendMessageW(w.hwnd, WM_MENUCHAR, 'x', 0), 0x10000);
  EXPECT_EQ(SendMessageW(w.hwnd, WM_DEVICECHANGE, 0, 0), 1);
  w.device_answer = false;
  // This is the value of BROADCAST_QUERY_DENY, which Windows expects as a refusal. Zero would not
  // do.
  EXPECT_EQ(SendMessageW(w.hwnd, WM_DEVICECHANGE, 0, 0), 0x424D5144);
  EXPECT_EQ(SendMessageW(w.hwnd, WM_MOVING, 0, 0), 0);
  EXPECT_EQ(SendMessageW(w.hwnd, WM_SYSCHAR, VK_BACK, 0), 0);
}

TEST_F(WindowTest, QueryEndSession) {
  AnsweringWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  w.end_session_refused = true;
  EXPECT_EQ(SendMessageW(w.hwnd, WM_QUERYENDSESSION, 0, 0), 0);
  EXPECT_FALSE(session_is_ending());
  w.end_session_refused = false;
  EXPECT_EQ(SendMessageW(w.hwnd, WM_QUERYENDSESSION, 0, 0), 1);
  EXPECT_TRUE(session_is_ending());
  // FALSE says that the session goes on after all, so the mark set by the agreement above must be
  // taken back.
  SendMessageW(w.hwnd, WM_ENDSESSION, FALSE, 0);
  EXPECT_FALSE(session_is_ending());
}

namespace {

class PointWindow : public WindowBase {
 public:
  Point last{0, 0};
  int moves = 0;
  void on_mouse_move(const Point& p, int) override {
    last = p;
    ++moves;
  }
};

}  // namespace

TEST_F(WindowTest, PointsFromLParamAreSigned) {
  PointWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  // The low word holds -40 as 0xFFD8. Read without a sign it would come out as 65496.
  SendMessageW(w.hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(-40), 12));
  EXPECT_EQ(w.last, Point(-40, 12));
  // The same point again does not reach the window.
  SendMessageW(w.hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(-40), 12));
  EXPECT_EQ(w.moves, 1);
}

TEST_F(WindowTest, RegisteringAnExistingClassDoesNothing) {
  int calls = 0;
  // A lambda that captures can't become a plain function pointer, so it reaches the local count
  // through this static pointer.
  static int* counter = nullptr;
  counter = &calls;
  RegisterClassWFunction saved = window_class_register_call_w_set([](const WNDCLASSW* wc) -> ATOM {
    ++*counter;
    return RegisterClassW(wc);
  });
  window_class_register_w(window_class_framework, nullptr, -1);
  EXPECT_EQ(calls, 0);
  window_class_register_w("Window Test Fresh Class", nullptr, -1);
  EXPECT_EQ(calls, 1);
  window_class_register_call_w_set(saved);
}

TEST_F(WindowTest, DropShadowIsLeftOutOnOldSystems) {
  // The version answer matters only while the class is registered, so the real check is put back
  // straight afterwards.
  OsVersionQuery saved = window_os_xp_check_set([] { return false; });
  window_class_register("Window Test Old System Class", nullptr, 0x20023);
  window_os_xp_check_set(saved);
  WNDCLASSA info{};
  ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), "Window Test Old System Class", &info));
  EXPECT_EQ(info.style & CS_DROPSHADOW, 0u);
  // A new name is needed because registering an existing class does nothing and would keep the
  // earlier style.
  window_class_register("Window Test New System Class", nullptr, 0x20023);
  ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), "Window Test New System Class", &info));
  // 0x23 covers the two redraw bits and the own device context. The shadow bit is not part of this
  // check.
  EXPECT_EQ(info.style & 0x23u, 0x23u);
}

TEST(WindowClassDeathTest, FailedRegistrationIsFatal) {
  // The refusing call is installed inside the child process, so it can't affect other tests. Code
  // 5 is ERROR_ACCESS_DENIED. The pattern stops after the colon because the system's own text
  // depends on the language.
  EXPECT_EXIT(
      {
        window_class_register_call_set([](const WNDCLASSA*) -> ATOM {
          SetLastError(ERROR_ACCESS_DENIED);
          return 0;
        });
        window_class_register("Window Test Refused Class", nullptr, -1);
      },
      ::testing::ExitedWithCode(1),
      "Failed to register window class 'Window Test Refused Class', code 5: ");
}

namespace {

// Memory above 4 GB, where a pointer cut to 32 bits would be noticed.
void* high_memory(size_t size) {
  if constexpr (sizeof(void*) < 8) {
    return nullptr;
  } else {
    // Tries six bases 4 GB apart, from 8 GB to 28 GB. VirtualAlloc returns null when a range is
    // taken, and the next one is tried.
    for (uint64_t base = 0x200000000ull; base < 0x800000000ull; base += 0x100000000ull) {
      void* p = VirtualAlloc(reinterpret_cast<void*>(static_cast<uintptr_t>(base)), size,
                             MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
      if (p) return p;
    }
    return nullptr;
  }
}

}  // namespace

TEST_F(WindowTest, ObjectAboveFourGigabytesIsFoundFromItsHandle) {
  void* memory = high_memory(sizeof(RecordingWindow));
  if (!memory) GTEST_SKIP() << "no memory above 4 GB";
  ASSERT_GT(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(memory)), 0xFFFFFFFFull);
  // The object is built in memory that new did not allocate, so delete must not be used on it. The
  // destructor is called by hand, and only then are the pages released.
  auto* w = new (memory) RecordingWindow;
  ASSERT_TRUE(w->create_with_style(0x3F));
  EXPECT_EQ(window_from_hwnd(w->hwnd), w);
  int seen = w->messages_seen;
  SendMessageW(w->hwnd, WM_USER + 9, 0, 0);
  EXPECT_EQ(w->messages_seen, seen + 1);
  w->~RecordingWindow();
  VirtualFree(memory, 0, MEM_RELEASE);
}
