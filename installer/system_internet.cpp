// WinInet bound at run time.
#include "installer/system_internet.h"

#include <wininet.h>

#include <cstdlib>
#include <cstring>

#include "qx/net/http_client.h"

namespace {

constexpr char DEFAULT_AGENT[] = "Stelvar Setup";
constexpr DWORD READ_PIECE = 8192;
constexpr char ACCEPT_ALL[] = "Accept: */*\r\n";
constexpr char ERROR_404_TITLE[] = "<title>Error 404</title>";

// The process-wide state behind all wininet_ functions. The libraries and entry points stay loaded
// when wininet_close ends the session, so a later start only has to open a new one.
struct WinInet {
  HMODULE library = nullptr;
  HMODULE ras = nullptr;
  decltype(&InternetOpenA) open = nullptr;
  decltype(&InternetOpenUrlA) open_url = nullptr;
  decltype(&InternetOpenUrlW) open_url_w = nullptr;
  decltype(&InternetReadFile) read = nullptr;
  decltype(&InternetCloseHandle) close = nullptr;
  decltype(&InternetGetConnectedState) connected_state = nullptr;
  decltype(&InternetAutodial) autodial = nullptr;
  decltype(&InternetSetOptionA) set_option = nullptr;
  HINTERNET session = nullptr;
  bool started = false;
  bool exit_registered = false;
  volatile LONG dialling = 0;
};
WinInet net;
bool forced_absent = false;

template <class F>
void bind(F& f, const char* name) {
  // An export the library does not have leaves the pointer null. Optional functions are tested for
  // that where they are used.
  f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(net.library, name)));
}

HMODULE system_library(const wchar_t* name) {
  wchar_t path[MAX_PATH];
  UINT n = GetSystemDirectoryW(path, MAX_PATH);
  // The 2 covers the backslash and the terminator: 19 characters of system path and 11 of
  // "WinInet.DLL" need 32. The full path keeps the loader's search order from choosing another
  // copy.
  if (n == 0 || n + wcslen(name) + 2 > MAX_PATH) return nullptr;
  wcscat(path, L"\\");
  wcscat(path, name);
  return LoadLibraryW(path);
}

bool library_bound() {
  if (forced_absent) return false;
  if (!net.library) net.library = system_library(L"WinInet.DLL");
  if (!net.library) return false;
  bind(net.open, "InternetOpenA");
  bind(net.open_url, "InternetOpenUrlA");
  bind(net.open_url_w, "InternetOpenUrlW");
  bind(net.read, "InternetReadFile");
  bind(net.close, "InternetCloseHandle");
  bind(net.connected_state, "InternetGetConnectedState");
  bind(net.autodial, "InternetAutodial");
  bind(net.set_option, "InternetSetOptionA");
  // Only opening, reading and closing are required for a session. The other functions may be
  // missing, and each user of them has its own answer to that.
  return net.open && net.read && net.close;
}

void close_at_exit() { wininet_close(); }

DWORD open_flags(int flags) {
  DWORD f = INTERNET_FLAG_RESYNCHRONIZE;
  if (flags & WININET_NO_COOKIES) f |= INTERNET_FLAG_NO_COOKIES;
  if (flags & WININET_NO_UI) f |= INTERNET_FLAG_NO_UI;
  if (flags & WININET_SECURE) f |= INTERNET_FLAG_SECURE;
  if (flags & WININET_RELOAD) f |= INTERNET_FLAG_RELOAD;
  if (flags & WININET_NO_CACHE_WRITE) f |= INTERNET_FLAG_NO_CACHE_WRITE;
  return f;
}

// The session's connect, send and receive time-outs follow the limit, so
// no step of a request outlasts it.
void session_time_outs_set(DWORD limit_ms) {
  if (!net.set_option || limit_ms == 0) return;
  const DWORD options[] = {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT,
                           INTERNET_OPTION_RECEIVE_TIMEOUT};
  // Set on the session before the request is opened, because a request handle takes over the
  // session's values when it is created.
  for (DWORD option : options) net.set_option(net.session, option, &limit_ms, sizeof limit_ms);
}

bool fail(DWORD code) {
  SetLastError(code);
  return false;
}

// Step 4: the body in pieces until a read gives nothing.
bool body_read(HINTERNET request, String* body, DWORD start, DWORD limit_ms) {
  char piece[READ_PIECE];
  for (;;) {
    DWORD got = 0;
    if (!net.read(request, piece, READ_PIECE, &got)) return false;
    if (got == 0) return true;
    if (body) body->append(piece, static_cast<int>(got));
    // Measured from the start of wininet_get, so dialling and connecting use up the same limit.
    // The unsigned difference survives the tick counter's wrap: from 0xFFFFFF00 to 0x100 it gives
    // 512 ms. A limit of 0 means none, and pieces read before a time-out stay in the body.
    if (limit_ms && GetTickCount() - start > limit_ms) return fail(ERROR_TIMEOUT);
  }
}

}  // namespace

int wininet_start(const char* agent) {
  if (net.started) return WININET_ALREADY_STARTED;
  // Set before anything can fail, so after WININET_MISSING a second call reports
  // WININET_ALREADY_STARTED until wininet_close resets it. That result alone does not prove an
  // open session.
  net.started = true;
  // Nothing is bound from this library; its presence only decides between the two success results
  // below.
  if (!net.ras && !forced_absent) net.ras = system_library(L"RASAPI32.DLL");
  if (!library_bound()) return WININET_MISSING;
  net.session = net.open(agent ? agent : DEFAULT_AGENT, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (!net.session) return WININET_MISSING;
  if (!net.exit_registered) {
    // Survives wininet_close, so that repeated starts do not register the exit handler again.
    net.exit_registered = true;
    std::atexit(close_at_exit);
  }
  return net.connected_state && net.autodial && net.ras ? WININET_STARTED_FULL : WININET_STARTED;
}

bool wininet_connected() {
  // An unknown state counts as connected, which lets the request itself find out and keeps
  // wininet_get from dialling on a guess.
  if (!net.connected_state) return true;
  DWORD how = 0;
  return net.connected_state(&how, 0) != FALSE;
}

DWORD wininet_dial(int flags, HWND window) {
  if (!net.autodial) return ERROR_CALL_NOT_IMPLEMENTED;
  // Lets one dial run at a time. A second caller gets ERROR_BUSY at once instead of waiting, and
  // the flag is released after success and failure alike.
  if (InterlockedCompareExchange(&net.dialling, 1, 0) != 0) return ERROR_BUSY;
  DWORD how = (flags & WININET_DIAL_UNATTENDED) ? INTERNET_AUTODIAL_FORCE_UNATTENDED : INTERNET_AUTODIAL_FORCE_ONLINE;
  DWORD result = net.autodial(how, window) ? ERROR_SUCCESS : GetLastError();
  InterlockedExchange(&net.dialling, 0);
  return result;
}

bool wininet_get(const String& url, String* body, int flags, DWORD limit_ms, const char* extra_headers) {
  DWORD start = GetTickCount();
  // 1. What the request needs.
  if (url.is_empty()) return fail(ERROR_INVALID_PARAMETER);
  if (!net.session) return fail(ERROR_CONNECTION_INVALID);
  // A session can exist without these two, as library_bound does not demand them. Both must be
  // there, whichever text form the call uses.
  if (!net.open_url || !net.open_url_w) return fail(ERROR_DLL_NOT_FOUND);
  // 2. A connection.
  bool go = (flags & WININET_SKIP_CONNECTED_TEST) || wininet_connected() ||
            ((flags & WININET_DIAL) && wininet_dial(WININET_DIAL_UNATTENDED, nullptr) == ERROR_SUCCESS);
  // The tests above stop at the first that holds, so dialling happens only when the system reports
  // no connection and WININET_DIAL is given.
  if (!go) return fail(ERROR_INTERNET_DISCONNECTED);
  // 3. The headers and the request.
  String headers(ACCEPT_ALL);
  // Appended directly behind the Accept line, which already ends in CR LF; further headers need
  // that same separator between them.
  if (extra_headers) headers.append(extra_headers);
  session_time_outs_set(limit_ms);
  HINTERNET request;
  if (flags & WININET_UTF16) {
    String headers_w = headers;
    headers_w.to_wide(CP_ACP);
    // Here the URL must already hold UTF-16 text; only the headers are converted. Their length is
    // passed in characters, not bytes.
    request = net.open_url_w(net.session, url.c_str_w(), headers_w.c_str_w(), static_cast<DWORD>(headers_w.length_w()),
                             open_flags(flags), 0);
  } else {
    request = net.open_url(net.session, url.c_str(), headers.c_str(), static_cast<DWORD>(headers.length),
                           open_flags(flags), 0);
  }
  if (!request) return false;
  // 4. The body.
  String local;
  // The page is collected even when the caller wants none, since the error page test below has to
  // search it.
  String* into = body ? body : &local;
  bool ok = (flags & WININET_NO_BODY) || body_read(request, into, start, limit_ms);
  // Saved before the handle is closed, because closing may overwrite the thread's last error.
  DWORD error = ok ? ERROR_SUCCESS : GetLastError();
  // 5. Closed; an error page counts as failure when asked.
  net.close(request);
  if (!ok) return fail(error);
  // WinInet delivers a server's error page like any other body, so the page is recognised by its
  // title. The text is cleared to keep it from being taken for the requested content.
  if ((flags & WININET_404_FAILS) && into->find(ERROR_404_TITLE) >= 0) {
    into->clear();
    return fail(ERROR_FILE_NOT_FOUND);
  }
  return true;
}

void wininet_close() {
  // Harmless without a session, so a call by hand followed by the one at exit closes the handle
  // once.
  if (net.session && net.close) net.close(net.session);
  net.session = nullptr;
  net.started = false;
}

void* wininet_session() { return net.session; }

bool wininet_force_absent(bool absent) {
  bool old = forced_absent;
  // Takes effect at the next wininet_start; a session that is already open goes on working.
  forced_absent = absent;
  return old;
}

int form_post(HTTP_Client& client, const String& url, const HTTP_FormField* fields, String* reply) {
  String form;
  http_build_form(form, fields);
  return client.request(url, reply, HTTP_POST, form.c_str(), nullptr);
}
