// Authenticode check of a downloaded installer (see update_verify.h).
#include "editor/update_verify.h"

#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <string>

namespace {

// Decides whether a downloaded installer may be started, by a valid Authenticode signature and the
// signer's name. The caller opens the file with the hold function, passes the handle to the check
// and closes it itself. The check goes through this pointer, where null means the built-in one.
UpdateVerifier verifier_in_use = nullptr;

// The signer's simple display name of the verified state; "" when the
// chain gives none.
std::wstring signer_of(HANDLE state) {
  CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(state);
  if (!provider) return std::wstring();
  CRYPT_PROVIDER_SGNR* signer = WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0);
  if (!signer || signer->csCertChain == 0 || !signer->pasCertChain) return std::wstring();
  const CERT_CONTEXT* certificate = signer->pasCertChain[0].pCert;
  if (!certificate) return std::wstring();
  wchar_t name[512] = L"";
  // The count includes the terminating null, so 1 means an empty name.
  DWORD got = CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name, 512);
  return got > 1 ? std::wstring(name) : std::wstring();
}

}  // namespace

HANDLE update_file_hold(const wchar_t* path) {
  return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool update_signature_verified(const wchar_t* path, HANDLE held, const wchar_t* signer) {
  if (!path || !signer || !*signer || held == INVALID_HANDLE_VALUE || !held) return false;
  WINTRUST_FILE_INFO file = {};
  file.cbStruct = sizeof file;
  file.pcwszFilePath = path;
  // With a handle given, WinVerifyTrust reads the file through it instead of opening the path
  // again.
  file.hFile = held;
  WINTRUST_DATA data = {};
  data.cbStruct = sizeof data;
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_NONE;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &file;
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  data.dwProvFlags = WTD_REVOCATION_CHECK_NONE | WTD_CACHE_ONLY_URL_RETRIEVAL;
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  // A valid signature alone is not enough: the name must match exactly, case included. signer_of
  // needs the state data, so it runs before the close below.
  bool trusted = status == ERROR_SUCCESS && signer_of(data.hWVTStateData) == signer;
  // State kept by the verify action has to be released by a second call, also when verification
  // failed.
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  return trusted;
}

UpdateVerifier update_verifier_set(UpdateVerifier verifier) {
  UpdateVerifier before = verifier_in_use;
  verifier_in_use = verifier;
  // Handing back the previous verifier lets a caller put it back afterwards.
  return before;
}

bool update_verify(const wchar_t* path, HANDLE held, const wchar_t* signer) {
  return (verifier_in_use ? verifier_in_use : update_signature_verified)(path, held, signer);
}
