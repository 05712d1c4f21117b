// The check a downloaded installer must pass before it is started: a valid
// Authenticode signature (WinVerifyTrust, no user interface, no revocation
// look-up) whose signer's name equals the expected one. The check reads the
// file through a handle the caller holds open without write sharing, so
// the file checked is the file started.
#pragma once

#include <windows.h>

// Opens the file for reading, sharing reading only (no writing, no
// deleting); INVALID_HANDLE_VALUE on failure.
HANDLE update_file_hold(const wchar_t* path);

// True when the held file carries a valid signature by `signer` (UTF-16
// compare of the certificate's simple display name). An empty signer is
// never trusted.
bool update_signature_verified(const wchar_t* path, HANDLE held, const wchar_t* signer);

// The verifier the update check calls (tests replace it; null restores
// update_signature_verified).
using UpdateVerifier = bool (*)(const wchar_t* path, HANDLE held, const wchar_t* signer);
UpdateVerifier update_verifier_set(UpdateVerifier verifier);
bool update_verify(const wchar_t* path, HANDLE held, const wchar_t* signer);
