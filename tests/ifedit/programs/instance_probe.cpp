// A second process holding an open interface editor window, for the
// single-instance test: a minimised top-level window of the class and with
// the title the editor window has. It ends with 0 once the window was
// restored from outside (the test's request to open another editor), with
// 1 when nothing restored it within ten seconds.
#include <windows.h>

int main() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "Quillox Window/W";
  if (!RegisterClassA(&wc)) return 2;
  HWND window = CreateWindowExA(0, wc.lpszClassName, "Quillox Configuration", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                                nullptr, nullptr, wc.hInstance, nullptr);
  if (!window) return 3;
  ShowWindow(window, SW_SHOWMINNOACTIVE);
  DWORD start = GetTickCount();
  while (GetTickCount() - start < 10000) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (!IsIconic(window)) {
      DestroyWindow(window);
      return 0;
    }
    Sleep(20);
  }
  DestroyWindow(window);
  return 1;
}
