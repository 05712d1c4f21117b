// Fatal errors: format, show once through the installed callback, exit(1).
#include "qx/system/fatal.h"

#include <windows.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include "qx/system/vendor_info.h"

namespace {

constexpr int fatal_buffer_size = 4096;

// Set by the first fatal exit and not cleared again, so exit handlers and destructors can still
// see it through fatal_error_in_progress.
std::atomic<bool> in_progress{false};
FatalCallback callback_a = nullptr;
FatalCallbackW callback_w = nullptr;
bool running = true;

// The message boxes are the callbacks from start-up on; the program (or a
// test main) may replace them later.
struct InstallMessageBoxes {
  // Runs during static initialization. A fatal error raised by another file's initializer before
  // this one finds both callbacks null and exits without a message.
  InstallMessageBoxes() {
    fatal_callback_set(fatal_message_box);
    set_fatal_callback_w(fatal_message_box_w);
  }
} install_message_boxes;

}  // namespace

void internal_fatal_error(const char* module, int line) {
  fatal_error("Internal Fatal Error\r\nModule: %s\r\nLine: %d", module ? module : "", line);
}

void fatal_error(const char* format, ...) {
  char text[fatal_buffer_size];
  text[0] = 0;
  va_list args;
  va_start(args, format);
  // Cuts long text to 4095 characters plus the terminator. A null format leaves the text empty.
  if (format) std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  text[fatal_buffer_size - 1] = 0;
  fatal_exit(text);
}

void fatal_error_w(const wchar_t* format, ...) {
  wchar_t text[fatal_buffer_size];
  text[0] = 0;
  va_list args;
  va_start(args, format);
  // A text longer than the buffer makes vswprintf report failure; what it
  // wrote so far is kept, cut at the last unit.
  if (format) std::vswprintf(text, fatal_buffer_size, format, args);
  va_end(args);
  text[fatal_buffer_size - 1] = 0;
  fatal_exit_w(text);
}

void fatal_exit(const char* text) {
  // exchange returns the old value, so one caller alone gets to show its message. The flag is set
  // before the callback runs; otherwise a fatal error inside the callback would call it again
  // without end.
  if (!in_progress.exchange(true)) {
    if (FatalCallback show = callback_a) show(text ? text : "");
  }
  std::exit(1);
}

void fatal_exit_w(const wchar_t* text) {
  if (!text) text = L"";
  if (!in_progress.exchange(true)) {
    // The UTF-16 callback is preferred; the 8-bit one gets converted text only when no UTF-16 one
    // is installed. fatal_exit has no such fallback to the UTF-16 callback.
    if (FatalCallbackW show_w = callback_w) {
      show_w(text);
    } else if (FatalCallback show = callback_a) {
      // UTF-8 holds every character and takes no replacement character.
      UINT code_page = GetACP();
      // For these two code pages the conversion fails if a replacement is passed.
      const char* replacement = code_page == CP_UTF8 || code_page == CP_UTF7 ? nullptr : "?";
      // One UTF-16 unit needs at most three UTF-8 bytes, so 4095 units take up to 12285 of the
      // 12288 bytes.
      char narrow[fatal_buffer_size * 3];
      int units = static_cast<int>(std::wcslen(text));
      if (units >= fatal_buffer_size) units = fatal_buffer_size - 1;
      int n = WideCharToMultiByte(code_page, 0, text, units, narrow, sizeof narrow - 1,
                                  replacement, nullptr);
      // The explicit length leaves the output unterminated, so the end is marked here. A failed
      // conversion returns 0 and shows an empty text.
      narrow[n > 0 ? n : 0] = 0;
      show(narrow);
    }
  }
  std::exit(1);
}

FatalCallback fatal_callback_set(FatalCallback callback) {
  // The old callback is not handed back; read fatal_callback_get first if it must be restored.
  callback_a = callback;
  return callback;
}

FatalCallbackW set_fatal_callback_w(FatalCallbackW callback) {
  callback_w = callback;
  return callback;
}

FatalCallback fatal_callback_get() { return callback_a; }

FatalCallbackW fatal_callback_get_w() { return callback_w; }

bool fatal_error_in_progress() { return in_progress.load(); }

bool app_is_running() { return running; }

void app_is_running_set(bool value) { running = value; }

int fatal_message_box(const char* text) {
  SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)));
  char caption[fatal_caption_size];
  fatal_caption_text(caption);
  return MessageBoxA(nullptr, text, caption, MB_TOPMOST | MB_TASKMODAL | MB_ICONERROR);
}

int fatal_message_box_w(const wchar_t* text) {
  SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
  return MessageBoxW(nullptr, text, L"FATAL ERROR", MB_TOPMOST | MB_TASKMODAL | MB_ICONERROR);
}

void fatal_caption_text(char (&caption)[fatal_caption_size]) {
  // A long product name is cut: after the 14-character prefix, 497 characters fit before the
  // terminator.
  std::snprintf(caption, fatal_caption_size, "FATAL ERROR - %s", vendor_product_name_text());
}
