// The installer stand-in of the update check's tests: writes its command
// line (UTF-16) and its working folder, one a line, to "recorded.txt" in
// its working folder and ends. It carries a block of data so that it is
// larger than the least installer the check accepts.
#include <windows.h>

#include <string>

namespace {

// Keeps the program above 100,000 bytes (initialised data is stored).
volatile const unsigned char ballast[120000] = {1, 2, 3};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  wchar_t folder[MAX_PATH + 1] = L"";
  GetCurrentDirectoryW(MAX_PATH, folder);
  std::wstring text = std::wstring(GetCommandLineW()) + L"\n" + folder + L"\n";
  HANDLE file = CreateFileW(L"recorded.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written, nullptr);
  CloseHandle(file);
  return ballast[0] == 1 ? 0 : 2;
}
