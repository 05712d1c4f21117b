// NTLM login tokens through the system's security support provider
// (package "NTLM" of SECURITY.DLL, loaded at run time). The context makes
// the tokens; its user carries them (send the first token, receive the
// server's challenge, send the response) by overriding three operations.
//
// Results are the provider's status codes: 0 and the continue/complete
// codes count as success. Without the library or the package every call
// gives 0x80090305 and leaves no handle open; a peer that keeps asking gets
// at most NTLM_MAX_ROUNDS responses, then 0x80090304.
//
// Invariants: credentials and context are either both parts -1 (none) or a
// live handle of the provider; release frees what is live and sets -1.
#pragma once

#define SECURITY_WIN32
#include <windows.h>
#include <security.h>
#include <sspi.h>

#include <cstdint>

#include "qx/core/string.h"

constexpr int32_t NTLM_OK = 0;
constexpr int32_t NTLM_CONTINUE_NEEDED = 0x00090312;
constexpr int32_t NTLM_COMPLETE_NEEDED = 0x00090313;
constexpr int32_t NTLM_COMPLETE_AND_CONTINUE = 0x00090314;
constexpr int32_t NTLM_PACKAGE_NOT_FOUND = static_cast<int32_t>(0x80090305);
constexpr int32_t NTLM_INTERNAL_ERROR = static_cast<int32_t>(0x80090304);
constexpr int32_t NTLM_INSUFFICIENT_MEMORY = static_cast<int32_t>(0x80090300);
constexpr int NTLM_MAX_ROUNDS = 10;
constexpr unsigned long NTLM_NATIVE_DREP = 0x10;
constexpr unsigned long NTLM_CRED_OUTBOUND = 2;
constexpr unsigned long NTLM_IDENTITY_ANSI = 1;
constexpr unsigned long NTLM_TOKEN_BUFFER = 2;

inline bool ntlm_status_ok(int32_t status) {
  return status == NTLM_OK || status == NTLM_CONTINUE_NEEDED || status == NTLM_COMPLETE_NEEDED ||
         status == NTLM_COMPLETE_AND_CONTINUE;
}

// The six provider functions. The process binding fills them from
// SECURITY.DLL; tests install their own.
struct SSPI_Functions {
  ACQUIRE_CREDENTIALS_HANDLE_FN_A acquire_credentials = nullptr;
  COMPLETE_AUTH_TOKEN_FN complete_auth_token = nullptr;
  DELETE_SECURITY_CONTEXT_FN delete_context = nullptr;
  FREE_CREDENTIALS_HANDLE_FN free_credentials = nullptr;
  INITIALIZE_SECURITY_CONTEXT_FN_A initialize_context = nullptr;
  QUERY_SECURITY_PACKAGE_INFO_FN_A query_package_info = nullptr;
  FREE_CONTEXT_BUFFER_FN free_context_buffer = nullptr;  // optional
};

// The binding: null when the library or one of the six is missing (state
// 0), the functions otherwise (state 2). Made once per process.
const SSPI_Functions* ntlm_sspi();
// Test seam: functions to use instead of the library (null: the library).
void ntlm_sspi_set(const SSPI_Functions* functions);
// Library loading: 1 not yet tried, 2 loaded, 0 failed.
int ntlm_sspi_state();

class NTLM_Context {
 public:
  CredHandle credentials;
  CtxtHandle context;
  uint32_t max_token = 0;

  NTLM_Context();
  virtual ~NTLM_Context();
  NTLM_Context(const NTLM_Context&) = delete;
  NTLM_Context& operator=(const NTLM_Context&) = delete;

  virtual int32_t token_send_first(const uint8_t* bytes, uint32_t length) = 0;
  virtual int32_t challenge_receive(uint8_t* buffer, uint32_t capacity, uint32_t* length) = 0;
  virtual int32_t token_send_response(const uint8_t* bytes, uint32_t length) = 0;

  void release();
  // user: "DOMAIN\name", "name", or empty for the logged-on user.
  int32_t authenticate(const char* user, const char* password);

  bool has_credentials() const;
  bool has_context() const;

 private:
  int32_t step(const SSPI_Functions& f, const char* name, const char* domain, const char* password,
               const uint8_t* input, uint32_t input_length, uint8_t* output, uint32_t* output_length,
               bool* complete);
};
