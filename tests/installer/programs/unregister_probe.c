/* unregister_probe.dll: a COM server stand-in whose DllUnregisterServer
   counts its calls in HKCU\Software\TabrellexTest\UnregisterProbe
   ("Calls"); with "FailFirst" set there the first call fails. */
#include <windows.h>

static const wchar_t PROBE_KEY[] = L"Software\\TabrellexTest\\UnregisterProbe";

static DWORD read_number(const wchar_t* name) {
  DWORD value = 0, size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, PROBE_KEY, name, RRF_RT_REG_DWORD, NULL, &value, &size) != ERROR_SUCCESS)
    return 0;
  return value;
}

__declspec(dllexport) HRESULT __stdcall DllUnregisterServer(void) {
  DWORD calls = read_number(L"Calls") + 1;
  RegSetKeyValueW(HKEY_CURRENT_USER, PROBE_KEY, L"Calls", REG_DWORD, &calls, sizeof calls);
  return read_number(L"FailFirst") && calls == 1 ? E_FAIL : S_OK;
}

__declspec(dllexport) HRESULT __stdcall DllRegisterServer(void) { return S_OK; }
