// Driving a running program as a user does, for the tests that run on a
// real display (tests/support/xvfb_gtest_run.sh): find its windows, wait for
// a state instead of sleeping, wait until it has taken what it was sent,
// press keys and chords, type text, move the pointer to a control, rest it
// there and click, and read which window is active and which has the focus.
// Everything goes through the system's input queue (SendInput), so that
// activation, focus and the timing between the keys are the system's.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace user_drive {

// The default limit of a wait: generous, since a loaded machine may be slow;
// a wait that reaches it is a failure, never a pause.
constexpr DWORD wait_limit_ms = 30000;
// The step at which a waited-for state is tested again.
constexpr DWORD poll_step_ms = 50;

// Polls `condition` until it holds or `limit_ms` has passed; its last answer.
template <class Condition>
bool wait_until(Condition condition, DWORD limit_ms = wait_limit_ms) {
  DWORD start = GetTickCount();
  for (;;) {
    if (condition()) return true;
    if (GetTickCount() - start >= limit_ms) return condition();
    Sleep(poll_step_ms);
  }
}

inline std::wstring window_class(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

inline std::wstring window_title(HWND window) {
  wchar_t text[1024] = {};
  GetWindowTextW(window, text, 1024);
  return text;
}

inline DWORD window_process(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process;
}

namespace detail {

struct WindowSearch {
  DWORD process;
  const wchar_t* class_name;
  const wchar_t* title;
  std::vector<HWND> found;
};

// EnumWindows' visitor (a function of the system's calling convention, which
// on 32-bit x86 a lambda is not).
inline BOOL CALLBACK window_search_visit(HWND w, LPARAM p) {
  WindowSearch& s = *reinterpret_cast<WindowSearch*>(p);
  if (!IsWindowVisible(w)) return TRUE;
  if (s.process && window_process(w) != s.process) return TRUE;
  if (s.class_name && window_class(w) != s.class_name) return TRUE;
  if (s.title && window_title(w) != s.title) return TRUE;
  s.found.push_back(w);
  return TRUE;
}

}  // namespace detail

// The visible top-level windows of a process (0: of every process) whose
// class and title equal the given ones (null: any), in the system's order
// (topmost first).
inline std::vector<HWND> windows_of(DWORD process, const wchar_t* class_name = nullptr,
                                    const wchar_t* title = nullptr) {
  detail::WindowSearch search{process, class_name, title, {}};
  EnumWindows(detail::window_search_visit, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The first such window once it shows; null when none did within the limit.
inline HWND window_wait(DWORD process, const wchar_t* class_name, const wchar_t* title,
                        DWORD limit_ms = wait_limit_ms) {
  HWND found = nullptr;
  wait_until(
      [&] {
        std::vector<HWND> all = windows_of(process, class_name, title);
        found = all.empty() ? nullptr : all.front();
        return found != nullptr;
      },
      limit_ms);
  return found;
}

// True once the window is gone or hidden.
inline bool window_gone_wait(HWND window, DWORD limit_ms = wait_limit_ms) {
  return wait_until([&] { return !IsWindow(window) || !IsWindowVisible(window); }, limit_ms);
}

// Which window of the window's thread is active and which has the focus.
struct ThreadFocus {
  HWND active = nullptr;
  HWND focus = nullptr;
  HWND caret = nullptr;  // the window showing the caret (a focused text field)
};

inline ThreadFocus thread_focus(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  ThreadFocus out;
  if (GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) {
    out.active = info.hwndActive;
    out.focus = info.hwndFocus;
    out.caret = info.hwndCaret;
  }
  return out;
}

// True once the window is its thread's active window and has its focus
// (the program's controls are drawn inside their window, which holds the
// focus for them).
inline bool active_and_focused_wait(HWND window, DWORD limit_ms = wait_limit_ms) {
  return wait_until(
      [&] {
        ThreadFocus f = thread_focus(window);
        return f.active == window && f.focus == window;
      },
      limit_ms);
}

inline RECT window_rect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

// The client area in screen coordinates.
inline RECT client_rect_on_screen(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

inline POINT client_to_screen(HWND window, POINT client) {
  ClientToScreen(window, &client);
  return client;
}

// Waits until the window's process has waited for input and the window's
// thread answers a message sent to it. It does not prove that keys sent
// before were handled: a thread answers a sent message when it next looks
// at its queue, ahead of the input still queued. A drive that chooses its
// next keys by what the previous ones did waits for that state itself.
inline bool idle_wait(HWND window, DWORD limit_ms = wait_limit_ms) {
  DWORD process_id = window_process(window);
  if (HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, process_id)) {
    WaitForInputIdle(process, limit_ms);
    CloseHandle(process);
  }
  DWORD_PTR answer = 0;
  return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG, limit_ms, &answer) != 0;
}

// ---- keys ----

// Modifier keys of a chord.
constexpr unsigned key_shift = 1;
constexpr unsigned key_ctrl = 2;
constexpr unsigned key_alt = 4;

inline void key_event_add(std::vector<INPUT>& out, WORD key, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = key;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  switch (key) {
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_HOME: case VK_END:
    case VK_PRIOR: case VK_NEXT: case VK_INSERT: case VK_DELETE:
      in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
      break;
    default:
      break;
  }
  out.push_back(in);
}

// A key pressed with its modifiers held, as input events.
inline void chord_add(std::vector<INPUT>& out, WORD key, unsigned modifiers = 0) {
  if (modifiers & key_ctrl) key_event_add(out, VK_CONTROL, false);
  if (modifiers & key_alt) key_event_add(out, VK_MENU, false);
  if (modifiers & key_shift) key_event_add(out, VK_SHIFT, false);
  key_event_add(out, key, false);
  key_event_add(out, key, true);
  if (modifiers & key_shift) key_event_add(out, VK_SHIFT, true);
  if (modifiers & key_alt) key_event_add(out, VK_MENU, true);
  if (modifiers & key_ctrl) key_event_add(out, VK_CONTROL, true);
}

inline bool input_send(std::vector<INPUT>& in) {
  if (in.empty()) return true;
  return SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT)) == in.size();
}

// Presses one key, with modifiers: key(VK_RETURN), key('O', key_ctrl),
// key('F', key_alt), key('Z', key_ctrl | key_shift).
inline bool key(WORD virtual_key, unsigned modifiers = 0) {
  std::vector<INPUT> in;
  chord_add(in, virtual_key, modifiers);
  return input_send(in);
}

// Presses keys one after the other, with no pause between them.
inline bool keys(std::initializer_list<WORD> virtual_keys) {
  std::vector<INPUT> in;
  for (WORD k : virtual_keys) chord_add(in, k);
  return input_send(in);
}

// Types a text as key strokes on the keyboard's layout (Shift where a
// character needs it); a character the layout lacks is sent as a Unicode
// character. All in one go, as a fast typist.
inline bool type_text(const std::wstring& text) {
  std::vector<INPUT> in;
  for (wchar_t c : text) {
    SHORT scan = VkKeyScanW(c);
    if (scan != -1 && !(HIBYTE(scan) & ~1u)) {
      chord_add(in, LOBYTE(scan), (HIBYTE(scan) & 1) ? key_shift : 0);
      continue;
    }
    for (bool up : {false, true}) {
      INPUT i{};
      i.type = INPUT_KEYBOARD;
      i.ki.wScan = c;
      i.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
      in.push_back(i);
    }
  }
  return input_send(in);
}

// ---- the pointer ----

inline INPUT mouse_event_make(DWORD flags, POINT screen = {0, 0}) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  if (flags & MOUSEEVENTF_MOVE) {
    in.mi.dwFlags |= MOUSEEVENTF_ABSOLUTE;
    in.mi.dx = MulDiv(screen.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = MulDiv(screen.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  }
  return in;
}

inline bool cursor_at(POINT screen) {
  POINT now{};
  return GetCursorPos(&now) && now.x == screen.x && now.y == screen.y;
}

inline void pointer_send(POINT screen) {
  INPUT in = mouse_event_make(MOUSEEVENTF_MOVE, screen);
  SendInput(1, &in, sizeof in);
}

// The pause after which a move of the pointer has settled.
constexpr DWORD pointer_settle_ms = 100;

// Makes sure that the pointer rests on a screen point and that the last
// move the window under it saw ends there. Wine's X11 driver answers an
// absolute move with a pointer warp whose echo comes back later: after a
// quick series of moves an echo of an earlier step may put the pointer
// back there for a moment and reach the window as its last move, although
// the pointer is then seen at the point (so a control passed on the way
// keeps the hover, and its balloon replaces the one of the control under
// the pointer). So: the point sent again until the pointer stays there,
// then, with no echo left to come, one step aside and back.
inline void pointer_settle(POINT screen) {
  for (int stable = 0, round = 0; stable < 3 && round < 30; ++round) {
    Sleep(pointer_settle_ms);
    if (cursor_at(screen)) {
      ++stable;
    } else {
      stable = 0;
      pointer_send(screen);
    }
  }
  pointer_send(POINT{screen.x + 1, screen.y});
  Sleep(pointer_settle_ms);
  pointer_send(screen);
  wait_until([&] { return cursor_at(screen); }, 2000);
}

// Moves the pointer to a screen point as a hand does: a few steps from
// where it is, the last one onto the point, where it settles.
inline void pointer_move(POINT screen) {
  POINT from{};
  GetCursorPos(&from);
  constexpr int steps = 4;
  for (int i = 1; i <= steps; ++i) {
    pointer_send(POINT{from.x + (screen.x - from.x) * i / steps, from.y + (screen.y - from.y) * i / steps});
    Sleep(15);
  }
  pointer_settle(screen);
}

// A left click where the pointer is.
inline void pointer_click() {
  INPUT in[2] = {mouse_event_make(MOUSEEVENTF_LEFTDOWN), mouse_event_make(MOUSEEVENTF_LEFTUP)};
  SendInput(2, in, sizeof(INPUT));
}

// A left click at a screen point: the press and the release each carry the
// point. Under Wine's X11 driver the system's pointer may still stand at
// an earlier step of a move (the X server's echo of that step comes in
// after the last one) although GetCursorPos, which asks the X server,
// already answers the last; a press without a point then lands where the
// pointer was a step before.
inline void pointer_click_at(POINT screen) {
  INPUT in[2] = {mouse_event_make(MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN, screen),
                 mouse_event_make(MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTUP, screen)};
  SendInput(2, in, sizeof(INPUT));
}

// How long a user's pointer rests on a control before clicking it.
constexpr DWORD pointer_rest_ms = 300;

// How long a user looks at a window that just opened before typing into
// it. The program discards the input that is pending while a window opens
// (as it should: keys meant for the window below), so keys sent the moment
// a dialog shows may be dropped; no state tells when that has passed.
constexpr DWORD user_look_ms = 500;

// Moves to a screen point, rests there `rest_ms` (a user's pause, so that
// what the program shows under a resting pointer may come first) and
// clicks.
inline void click_at(POINT screen, DWORD rest_ms = pointer_rest_ms) {
  pointer_move(screen);
  Sleep(rest_ms);
  pointer_click_at(screen);
}

// The same at a point of a window's client area.
inline void click_in(HWND window, POINT client, DWORD rest_ms = pointer_rest_ms) {
  click_at(client_to_screen(window, client), rest_ms);
}

// ---- the screen ----

// Writes the whole screen as a 24-bit bitmap file, for looking at a failed
// drive; whether it was written.
inline bool screen_save(const std::wstring& file) {
  int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  HDC screen = GetDC(nullptr);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, w, h, screen, 0, 0, SRCCOPY);
  GdiFlush();
  DWORD image_size = static_cast<DWORD>(((w * 3 + 3) & ~3) * h);
  BITMAPFILEHEADER head{};
  head.bfType = 0x4D42;  // "BM"
  head.bfOffBits = sizeof head + sizeof info.bmiHeader;
  head.bfSize = head.bfOffBits + image_size;
  bool written = false;
  HANDLE out = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (out != INVALID_HANDLE_VALUE) {
    DWORD n = 0;
    written = WriteFile(out, &head, sizeof head, &n, nullptr) &&
              WriteFile(out, &info.bmiHeader, sizeof info.bmiHeader, &n, nullptr) &&
              WriteFile(out, bits, image_size, &n, nullptr);
    CloseHandle(out);
  }
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(bitmap);
  ReleaseDC(nullptr, screen);
  return written;
}

// ---- the program ----

// The folder of the running test program, with a trailing backslash.
inline std::wstring own_folder() {
  wchar_t self[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, n);
  return path.substr(0, path.find_last_of(L'\\') + 1);
}

// A program beside the test program, started with a command line; ended
// (hard) when the object goes, unless it ended by itself.
class Program {
 public:
  Program(const wchar_t* file_name, const std::wstring& arguments) {
    std::wstring path = own_folder() + file_name;
    std::wstring line = L"\"" + path + L"\"";
    if (!arguments.empty()) line += L" " + arguments;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    started_ = CreateProcessW(path.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_) != 0;
  }
  ~Program() {
    if (!started_) return;
    if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) {
      TerminateProcess(pi_.hProcess, 99);
      WaitForSingleObject(pi_.hProcess, wait_limit_ms);
    }
    CloseHandle(pi_.hProcess);
    CloseHandle(pi_.hThread);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool started() const { return started_; }
  DWORD id() const { return pi_.dwProcessId; }
  // The exit code, or STILL_ACTIVE when it did not end within `limit_ms`.
  DWORD wait_exit(DWORD limit_ms = wait_limit_ms) const {
    WaitForSingleObject(pi_.hProcess, limit_ms);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(pi_.hProcess, &code);
    return code;
  }
  // The program's first visible window of the class (and title), once it
  // shows.
  HWND window_wait(const wchar_t* class_name, const wchar_t* title = nullptr,
                   DWORD limit_ms = wait_limit_ms) const {
    return user_drive::window_wait(id(), class_name, title, limit_ms);
  }

 private:
  PROCESS_INFORMATION pi_{};
  bool started_ = false;
};

// Brings a window of another process to the front (the test program starts
// the program it drives, so that the system lets it).
inline bool bring_to_front(HWND window, DWORD limit_ms = wait_limit_ms) {
  return wait_until(
      [&] {
        if (GetForegroundWindow() == window) return true;
        SetForegroundWindow(window);
        return GetForegroundWindow() == window;
      },
      limit_ms);
}

}  // namespace user_drive
