// NTLM tokens through SECURITY.DLL: the process binding and the exchange.
#include "qx/net/ntlm_context.h"

#include <cstring>

#include "qx/containers/array.h"

namespace {

// Runs an NTLM login as a client: it binds the provider functions once per process, then trades
// tokens with a peer through the virtual send and receive operations. authenticate drives the
// exchange and calls step for each token; step acquires credentials on first use and advances the
// security context. The binding is shared by all contexts and guarded by a lock, while handles and
// token size belong to one NTLM_Context. Handles are released before a new exchange and again at
// its end, so a context object can be used repeatedly.
SSPI_Functions g_library;
// While set, it takes precedence over the library and g_state is not consulted.
const SSPI_Functions* g_override = nullptr;
volatile LONG g_state = 1;  // 1 not yet tried, 2 loaded, 0 failed
CRITICAL_SECTION* binding_lock() {
  // The static initialiser runs once, so the section is initialised before its first use. It is
  // never deleted and stays valid until the process ends.
  static CRITICAL_SECTION* lock = [] {
    static CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    return &section;
  }();
  return lock;
}

void bind_library() {
  // The module is never unloaded, because the pointers taken from it stay in use. A failure is
  // final too: no code sets the state back to 1.
  HMODULE module = LoadLibraryA("SECURITY.DLL");
  if (!module) {
    g_state = 0;
    return;
  }
  g_library.acquire_credentials = reinterpret_cast<ACQUIRE_CREDENTIALS_HANDLE_FN_A>(
      reinterpret_cast<void*>(GetProcAddress(module, "AcquireCredentialsHandleA")));
  g_library.complete_auth_token = reinterpret_cast<COMPLETE_AUTH_TOKEN_FN>(
      reinterpret_cast<void*>(GetProcAddress(module, "CompleteAuthToken")));
  g_library.delete_context = reinterpret_cast<DELETE_SECURITY_CONTEXT_FN>(
      reinterpret_cast<void*>(GetProcAddress(module, "DeleteSecurityContext")));
  g_library.free_credentials = reinterpret_cast<FREE_CREDENTIALS_HANDLE_FN>(
      reinterpret_cast<void*>(GetProcAddress(module, "FreeCredentialsHandle")));
  g_library.initialize_context = reinterpret_cast<INITIALIZE_SECURITY_CONTEXT_FN_A>(
      reinterpret_cast<void*>(GetProcAddress(module, "InitializeSecurityContextA")));
  g_library.query_package_info = reinterpret_cast<QUERY_SECURITY_PACKAGE_INFO_FN_A>(
      reinterpret_cast<void*>(GetProcAddress(module, "QuerySecurityPackageInfoA")));
  g_library.free_context_buffer = reinterpret_cast<FREE_CONTEXT_BUFFER_FN>(
      reinterpret_cast<void*>(GetProcAddress(module, "FreeContextBuffer")));
  // free_context_buffer is left out of the test, since authenticate checks it before calling it.
  bool complete = g_library.acquire_credentials && g_library.complete_auth_token &&
                  g_library.delete_context && g_library.free_credentials &&
                  g_library.initialize_context && g_library.query_package_info;
  // Set after the pointers are filled, because ntlm_sspi reads the state without the lock.
  g_state = complete ? 2 : 0;
}

void handle_clear(SecHandle& h) {
  h.dwLower = static_cast<ULONG_PTR>(-1);
  h.dwUpper = static_cast<ULONG_PTR>(-1);
}
// One part that differs from -1 is enough; only the pair of -1 values means none.
bool handle_live(const SecHandle& h) {
  return h.dwLower != static_cast<ULONG_PTR>(-1) || h.dwUpper != static_cast<ULONG_PTR>(-1);
}

}  // namespace

const SSPI_Functions* ntlm_sspi() {
  if (g_override) return g_override;
  if (g_state == 1) {
    EnterCriticalSection(binding_lock());
    // A second test under the lock: a thread that waited here may find the binding already made.
    if (g_state == 1) bind_library();
    LeaveCriticalSection(binding_lock());
  }
  return g_state == 2 ? &g_library : nullptr;
}

// Only the pointer is kept, so the function table must outlive its use.
void ntlm_sspi_set(const SSPI_Functions* functions) { g_override = functions; }
int ntlm_sspi_state() { return g_state; }

NTLM_Context::NTLM_Context() {
  handle_clear(credentials);
  handle_clear(context);
}

NTLM_Context::~NTLM_Context() { release(); }

bool NTLM_Context::has_credentials() const { return handle_live(credentials); }
bool NTLM_Context::has_context() const { return handle_live(context); }

// The context goes before the credentials it was built from. Clearing both afterwards makes a
// repeated call harmless, as in the destructor after authenticate.
void NTLM_Context::release() {
  const SSPI_Functions* f = ntlm_sspi();
  if (f && handle_live(context)) f->delete_context(&context);
  if (f && handle_live(credentials)) f->free_credentials(&credentials);
  handle_clear(context);
  handle_clear(credentials);
}

int32_t NTLM_Context::step(const SSPI_Functions& f, const char* name, const char* domain,
                           const char* password, const uint8_t* input, uint32_t input_length,
                           uint8_t* output, uint32_t* output_length, bool* complete) {
  // Runs in the first round only; later rounds find live handles and reuse them.
  if (!has_context() && !has_credentials()) {
    SEC_WINNT_AUTH_IDENTITY_A identity{};
    // Left null for an empty name, which makes the provider use the logged-on user; domain and
    // password are then ignored.
    void* auth = nullptr;
    if (name && *name) {
      identity.User = reinterpret_cast<unsigned char*>(const_cast<char*>(name));
      identity.UserLength = static_cast<unsigned long>(strlen(name));
      identity.Domain = reinterpret_cast<unsigned char*>(const_cast<char*>(domain));
      identity.DomainLength = static_cast<unsigned long>(strlen(domain));
      identity.Password = reinterpret_cast<unsigned char*>(const_cast<char*>(password));
      identity.PasswordLength = static_cast<unsigned long>(strlen(password));
      identity.Flags = NTLM_IDENTITY_ANSI;
      auth = &identity;
    }
    TimeStamp expiry;
    SECURITY_STATUS status =
        f.acquire_credentials(nullptr, const_cast<char*>("NTLM"), NTLM_CRED_OUTBOUND, nullptr,
                              auth, nullptr, nullptr, &credentials, &expiry);
    if (status != 0) {
      // Resets whatever the failed call left, so release will not free a handle that was never
      // granted.
      handle_clear(credentials);
      return status;
    }
  }
  // The size field works both ways: it goes in as the capacity, max_token, and comes back as the
  // length of the token written. The output must therefore hold max_token bytes.
  SecBuffer out_buffer{max_token, NTLM_TOKEN_BUFFER, output};
  SecBufferDesc out_desc{SECBUFFER_VERSION, 1, &out_buffer};
  SecBuffer in_buffer{input_length, NTLM_TOKEN_BUFFER, const_cast<uint8_t*>(input)};
  SecBufferDesc in_desc{SECBUFFER_VERSION, 1, &in_buffer};
  unsigned long attributes = 0;
  TimeStamp expiry;
  // Recorded before the call, because the call itself fills in context.
  bool first = !has_context();
  SECURITY_STATUS status = f.initialize_context(
      &credentials, first ? nullptr : &context, nullptr, 0, 0, NTLM_NATIVE_DREP,
      input ? &in_desc : nullptr, 0, &context, &out_desc, &attributes, &expiry);
  // A failed first call creates no context. A later failure keeps the existing one, which release
  // still has to delete.
  if (first && !ntlm_status_ok(status)) handle_clear(context);
  // These two codes require the token to be completed before it is sent. Afterwards
  // NTLM_COMPLETE_NEEDED ends the exchange, while NTLM_COMPLETE_AND_CONTINUE waits for another
  // challenge.
  if (status == NTLM_COMPLETE_NEEDED || status == NTLM_COMPLETE_AND_CONTINUE) {
    SECURITY_STATUS done = f.complete_auth_token(&context, &out_desc);
    if (done != 0) return done;
  } else if (status != NTLM_OK && status != NTLM_CONTINUE_NEEDED) {
    return status;
  }
  *output_length = out_buffer.cbBuffer;
  *complete = !(status == NTLM_CONTINUE_NEEDED || status == NTLM_COMPLETE_AND_CONTINUE);
  return status;
}

int32_t NTLM_Context::authenticate(const char* user, const char* password) {
  const SSPI_Functions* f = ntlm_sspi();
  if (!f) return NTLM_PACKAGE_NOT_FOUND;
  int32_t result = NTLM_INTERNAL_ERROR;
  try {
    release();
    PSecPkgInfoA info = nullptr;
    SECURITY_STATUS status = f->query_package_info(const_cast<char*>("NTLM"), &info);
    // Returning directly is fine here, since the release above left no live handle.
    if (status != 0) return status;
    max_token = info ? info->cbMaxToken : 0;
    // The size was copied out first, as info must not be read after this.
    if (info && f->free_context_buffer) f->free_context_buffer(info);
    String all(user ? user : "");
    String domain, name;
    // "CORP\alice" gives domain CORP and name alice; without a backslash the whole text is the
    // name and the domain is empty.
    if (!all.split_at_char('\\', domain, name)) {
      domain.clear();
      name = all;
    }
    Array<uint8_t> token, challenge;
    token.reset(static_cast<int>(max_token));
    challenge.reset(static_cast<int>(max_token));
    const char* secret = password ? password : "";
    uint32_t length = 0;
    bool complete = false;
    result = step(*f, name.c_str(), domain.c_str(), secret, nullptr, 0, token.data, &length,
                  &complete);
    if (ntlm_status_ok(result)) {
      // The carrier's answer is the last status: a final step that asked
      // for CompleteAuthToken still ends in success once the peer accepts.
      result = token_send_first(token.data, length);
    }
    int rounds = 0;
    while (ntlm_status_ok(result) && !complete) {
      // Passes 1 to 10 may each send a response; the eleventh stops before it asks for another
      // challenge.
      if (++rounds > NTLM_MAX_ROUNDS) {
        result = NTLM_INTERNAL_ERROR;
        break;
      }
      uint32_t got = 0;
      int32_t received = challenge_receive(challenge.data, max_token, &got);
      if (!ntlm_status_ok(received)) {
        result = received;
        break;
      }
      result = step(*f, name.c_str(), domain.c_str(), secret, challenge.data, got, token.data,
                    &length, &complete);
      if (!ntlm_status_ok(result)) break;
      // The carrier's status replaces that of step, but complete keeps the step's answer and ends
      // the loop after the final response.
      result = token_send_response(token.data, length);
    }
  } catch (...) {
    // Also catches what the overridden operations throw, so the handles are still released below.
    result = NTLM_INTERNAL_ERROR;
  }
  release();
  return result;
}
