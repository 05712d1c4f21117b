// Holds the clipboard open for the milliseconds given as its first argument;
// signals the event named by its second argument once the clipboard is open.
#include <windows.h>

#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  HANDLE opened = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[2]);
  if (!opened || !OpenClipboard(nullptr)) return 3;
  SetEvent(opened);
  Sleep(static_cast<DWORD>(std::atoi(argv[1])));
  CloseClipboard();
  return 0;
}
