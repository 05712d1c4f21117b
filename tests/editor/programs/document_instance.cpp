// A second instance of a document window, started by the instance tests:
// a window of the program's class with one document open (the first
// argument); every path it is asked to open later is appended to the file
// named by the second argument. It runs until the test ends it.
#include <windows.h>

#include <string>

#include "editor/document_window.h"
#include "qx/system/path_text.h"
#include "qx/window/message_handlers.h"
#include "qx/window/string_messages.h"
#include "qx/window/window_class.h"

namespace {

std::wstring log_path;

void log_line(const std::wstring& line) {
  HANDLE h = CreateFileW(log_path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                         0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  std::string bytes;
  for (wchar_t c : line) bytes += static_cast<char>(c < 128 ? c : '?');
  bytes += "\n";
  DWORD written = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
}

class InstanceWindow : public DocumentWindow {
 public:
  int document_open(const String& path, int flags) override {
    String w = path_to_wide(path);
    log_line(L"open " + std::wstring(w.c_str_w(), w.length_w()));
    document_add(path);
    return 0;
  }
  bool document_save_to(const String& path) override { return false; }
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc < 3) return 2;
  log_path = argv[2];
  window_class_register_w(window_class_framework, nullptr, -1);
  window_class_register(window_class_menu, nullptr, 0x20023);
  message_handlers_install(RegisteredMessages{});
  string_messages_register();
  InstanceWindow window;
  if (!window.create_with_style(0x3F | creation_unicode)) return 3;
  window.document_bar_create();
  window.document_add(path_from_wide(argv[1]));
  log_line(L"ready");
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
