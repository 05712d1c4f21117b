// The editor program on a real display (Xvfb, Wine's virtual desktop):
// starts tabrellex.exe from its own folder in the screenshot's prefix (with
// a settings file, so that the start is no first run), waits for its
// window and writes "start L T R B W H" (the client area on the screen and
// the window's size) to the report file of its first argument. It then
// waits for the program, which the screenshot runner ends.
#include <windows.h>

#include <cstdio>
#include <string>

#include "editor/product_identity.h"
#include "qx/core/string.h"
#include "qx/system/shell_folders.h"
#include "qx/system/vendor_info.h"

namespace {

std::wstring beside_self(const wchar_t* name) {
  wchar_t self[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, n);
  return path.substr(0, path.find_last_of(L'\\') + 1) + name;
}

void settings_file_ensure() {
  vendor_info_init();
  product_identity_set();
  String folder = product_data_subfolder_w();
  std::wstring file = std::wstring(folder.c_str_w(), folder.length_w()) + L"\\globals31597.dat";
  HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  const char text[] = "<root>\r\n</root>\r\n";
  DWORD written = 0;
  WriteFile(h, text, sizeof text - 1, &written, nullptr);
  CloseHandle(h);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  settings_file_ensure();
  std::wstring program = beside_self(L"tabrellex.exe");
  std::wstring line = L"\"" + program + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 3;
  HWND window = nullptr;
  for (int i = 0; i < 600 && !window; ++i) {
    window = FindWindowW(L"Tabrelle Window Class", nullptr);
    if (!window) Sleep(100);
  }
  if (!window) return 4;
  // The first paints and the start page's layout.
  Sleep(2000);
  RECT client{}, outer{};
  GetClientRect(window, &client);
  GetWindowRect(window, &outer);
  POINT top_left{0, 0};
  ClientToScreen(window, &top_left);
  if (FILE* f = std::fopen(argv[1], "ab")) {
    std::fprintf(f, "start %ld %ld %ld %ld %ld %ld\n", top_left.x, top_left.y, top_left.x + client.right,
                 top_left.y + client.bottom, outer.right - outer.left, outer.bottom - outer.top);
    std::fclose(f);
  }
  WaitForSingleObject(pi.hProcess, INFINITE);
  return 0;
}
