// Requests through the system's Internet library (WinInet), bound at run
// time: one session per process, the connected state, dialling, a GET with
// a time limit, and the framework client's multipart form post.
#pragma once

#include <windows.h>

#include "qx/core/string.h"

class HTTP_Client;
struct HTTP_FormField;

// wininet_start results.
enum : int {
  WININET_MISSING = 0,        // no library, or the session could not be opened
  WININET_STARTED = 1,        // a session, but not every connection service
  WININET_STARTED_FULL = 2,   // with the connected-state test, the dialler and RAS
  WININET_ALREADY_STARTED = 3,
};

// wininet_get flags.
inline constexpr int WININET_NO_COOKIES = 0x1;
inline constexpr int WININET_NO_UI = 0x2;
inline constexpr int WININET_SECURE = 0x4;
inline constexpr int WININET_RELOAD = 0x8;
inline constexpr int WININET_NO_CACHE_WRITE = 0x10;
inline constexpr int WININET_NO_BODY = 0x20;
inline constexpr int WININET_DIAL = 0x40;
inline constexpr int WININET_404_FAILS = 0x80;
inline constexpr int WININET_SKIP_CONNECTED_TEST = 0x100;
inline constexpr int WININET_UTF16 = 0x200;

// wininet_dial flag: dial without asking.
inline constexpr int WININET_DIAL_UNATTENDED = 0x2;

// Once per process: the libraries and the session (agent null: the
// installer's own). The session is closed at exit.
int wininet_start(const char* agent);
// True when the system reports a connection, or cannot tell.
bool wininet_connected();
// ERROR_SUCCESS or the dialler's error; ERROR_CALL_NOT_IMPLEMENTED without
// a dialler.
DWORD wininet_dial(int flags, HWND window);
// GETs the URL (8-bit, or UTF-16 with WININET_UTF16) within limit_ms; the
// body (unless WININET_NO_BODY) into `body` when given. False on failure
// with the reason as the thread's last error.
bool wininet_get(const String& url, String* body, int flags, DWORD limit_ms, const char* extra_headers);
// Closes the session; the next wininet_start opens a new one.
void wininet_close();
// The open session, else null (tests read its options).
void* wininet_session();
// Tests: true makes the library count as missing. Returns the old state.
bool wininet_force_absent(bool absent);

// Posts the fields (ended by a null name) as a multipart form through the
// framework client; the HTTP status or the client's code.
int form_post(HTTP_Client& client, const String& url, const HTTP_FormField* fields, String* reply);
