/* com_probe: a library whose DllRegisterServer leaves an empty marker file
   next to itself, named after the library with ".regsvr32" or ".in-process"
   appended (which process called it). Built three ways:
     com_probe          registers wherever it is called;
     com_probe_refused  (PROBE_REFUSED) answers E_FAIL to regsvr32, and in
                        another process leaves its marker and still answers
                        E_FAIL;
     com_probe_crash    (PROBE_CRASH) answers E_FAIL to regsvr32 and crashes
                        in another process. */
#include <windows.h>
#include <wchar.h>

static HMODULE self;

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) self = instance;
  return TRUE;
}

static int called_by_regsvr32(void) {
  wchar_t path[MAX_PATH] = {0};
  GetModuleFileNameW(NULL, path, MAX_PATH);
  wchar_t* name = wcsrchr(path, L'\\');
  return _wcsicmp(name ? name + 1 : path, L"regsvr32.exe") == 0;
}

static void mark(const wchar_t* suffix) {
  wchar_t path[MAX_PATH + 32] = {0};
  GetModuleFileNameW(self, path, MAX_PATH);
  wcscat(path, suffix);
  HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
}

__declspec(dllexport) HRESULT WINAPI DllRegisterServer(void) {
  int regsvr32 = called_by_regsvr32();
#if defined(PROBE_REFUSED) || defined(PROBE_CRASH)
  if (regsvr32) return E_FAIL;
#endif
#ifdef PROBE_CRASH
  {
    volatile int* volatile nowhere = NULL;
    *nowhere = 1;
  }
#endif
  mark(regsvr32 ? L".regsvr32" : L".in-process");
#ifdef PROBE_REFUSED
  return E_FAIL;
#else
  return S_OK;
#endif
}
