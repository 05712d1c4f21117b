// HTTP status texts, the HEAD status cache and multipart form blocks.
#include <cstdarg>

#include "qx/net/http_client.h"

namespace {

// Turns status codes into display texts, remembers the status a HEAD request gave for a URL, and
// builds multipart/form-data blocks for a POST. The cached fetch first looks in one table shared
// by the whole process; on a miss it has http_fetch do the request and stores the result for later
// calls, until the cache is cleared. The form builder taking an argument list only gathers the
// pairs into an array and hands them to the array version, which writes headers and body.
struct StatusText {
  int code;
  const char* text;
};

// Searched from the front by code, so the order carries no meaning and codes may share a text: 308
// stands beside 301, ahead of 302.
constexpr StatusText kTexts[] = {
    {100, "HTTP 'continue' not supported"}, {200, "OK"}, {201, "Creation successful"},
    {202, "Accepted"}, {203, "Non-authoritative information"}, {204, "No content"},
    {205, "Reset content"}, {206, "Partial content"}, {207, "Multi-status"},
    {300, "Multiple choices"}, {301, "Moved permanently"}, {308, "Moved permanently"},
    {302, "Moved temporarily"}, {303, "Moved temporarily"}, {307, "Moved temporarily"},
    {304, "Not modified"}, {305, "Use proxy"}, {400, "Bad request"}, {401, "Unauthorized"},
    {402, "Payment required"}, {403, "Forbidden"}, {404, "Not found"},
    {405, "Method not allowed"}, {406, "Not acceptable"},
    {407, "Proxy authentication required"}, {408, "Request timeout"}, {409, "Conflict"},
    {410, "Gone"}, {411, "Length required"}, {412, "Precondition failed"},
    {413, "Request entity too large"}, {414, "URI too large"},
    {415, "Unsupported media type"}, {416, "Requested range not satisfiable"},
    {417, "Expectation failed"}, {419, "Authentication timeout"}, {421, "Misdirected request"},
    {422, "Unprocessable"}, {423, "Resource locked"}, {424, "Failed dependency"},
    {426, "Upgrade required"}, {429, "Too many requests"}, {431, "Headers too large"},
    {440, "Session expired"}, {444, "No response"}, {450, "Blocked by Parental Controls"},
    {451, "Censored"}, {500, "Internal server error"}, {520, "Internal server error"},
    {501, "Not implemented"}, {502, "Bad gateway"}, {503, "Service unavailable"},
    {504, "Gateway timeout"}, {505, "HTTP version not supported"},
    {507, "Insufficient storage"}, {508, "Loop detected"}, {511, "Authentication required"},
    {1001, "Failed to retrieve data from socket"}, {1002, "Unexpected response from server"},
    {1003, "Unknown length of request entity"}, {1004, "Empty request"},
    {1005, "Failed to connect"}, {1006, "Aborted by the user"}, {1007, "Timeout error"},
    {1008, "DNS resolution failed"}, {1009, "Failed to create socket"},
    {1010, "Failed to create SSL session"}, {1011, "SSL negotiation failed"},
    {1012, "Failed to send request"}, {1013, "Invalid parameter"}, {1014, "Connection dropped"},
};

// The lock guards the table: find, set, rehash and clear all run between Enter and Leave.
struct StatusCache {
  CRITICAL_SECTION lock;
  HashTable<int, String> table;
  StatusCache() { InitializeCriticalSection(&lock); }
  ~StatusCache() { DeleteCriticalSection(&lock); }
};

// The local static is built on the first call, and C++ makes that step thread-safe, so the
// critical section is initialized before a caller can enter it.
StatusCache& status_cache() {
  static StatusCache cache;
  return cache;
}

constexpr const char* kBoundary = "AaB03x";

}  // namespace

const char* http_status_text(int code) {
  for (const StatusText& t : kTexts)
    if (t.code == code) return t.text;
  // An unlisted code gives empty text, not null, so the result can be printed untested.
  return "";
}

// The URL alone is the cache key, and whatever http_fetch returned is stored, the client's own
// codes included. Without HTTP_USE_STATUS_CACHE this is a plain HEAD request that neither reads
// nor writes the table.
int http_fetch_cached(const String& url, int flags, ProgressCallback callback, void* user,
                      const char* extra, const IP_Address* local_adapter) {
  bool use_cache = (flags & HTTP_USE_STATUS_CACHE) != 0;
  StatusCache& cache = status_cache();
  if (use_cache) {
    EnterCriticalSection(&cache.lock);
    int* hit = cache.table.value_find(url);
    // The status is copied while the lock is held, because the pointer leads into a table that
    // another thread may change afterwards. 0 can mean a miss since no status or client code is 0.
    int status = hit ? *hit : 0;
    LeaveCriticalSection(&cache.lock);
    if (status != 0) return status;
  }
  // The request runs outside the lock so that a slow server does not hold up other threads; two
  // threads missing the same URL therefore both fetch it.
  int status = http_fetch(url, nullptr, (flags | HTTP_HEAD) & ~HTTP_USE_STATUS_CACHE, callback,
                          user, extra, nullptr, local_adapter);
  if (use_cache) {
    EnterCriticalSection(&cache.lock);
    cache.table.init_capacity(15);
    cache.table.set(url, status);
    // Keeps the average chain at four entries or fewer: with 15 buckets the 61st entry asks for 37
    // (37.5 truncated).
    if (cache.table.count > 4 * cache.table.bucket_count())
      cache.table.rehash(static_cast<int>(cache.table.bucket_count() * 2.5));
    LeaveCriticalSection(&cache.lock);
  }
  return status;
}

// A fetch already under way stores its status after the clear.
void http_status_cache_clear() {
  StatusCache& cache = status_cache();
  EnterCriticalSection(&cache.lock);
  cache.table.clear();
  LeaveCriticalSection(&cache.lock);
}

void http_build_form(String& out, const HTTP_FormField* fields) {
  // The boundary must not occur in any value: "AaB03x" when none holds it,
  // else with digits appended until it is unique.
  String boundary(kBoundary);
  // Each candidate is checked against all values again. A value holding "AaB03x1" rules out
  // "AaB03x" and "AaB03x1", so "AaB03x2" is used.
  for (int n = 1;; ++n) {
    bool clash = false;
    for (const HTTP_FormField* f = fields; f && f->name; ++f)
      if (f->value && strstr(f->value, boundary.c_str())) clash = true;
    if (!clash) break;
    boundary.format_set("%s%d", kBoundary, n);
  }
  String body;
  for (const HTTP_FormField* f = fields; f && f->name; ++f) {
    body.append("--");
    body.append(boundary);
    body.append("\r\nContent-Disposition: form-data; name=\"");
    body.append(f->name);
    body.append("\"\r\n\r\n");
    // A null value still sends its field, with an empty content.
    if (f->value) body.append(f->value);
    body.append("\r\n");
  }
  body.append("--");
  body.append(boundary);
  body.append("--\r\n");
  // The body is built first because its length goes into the header; the count starts after the
  // blank line. With no fields the body is just "--AaB03x--" and a line end, 12 bytes.
  out.format_set("Content-Type: multipart/form-data; boundary=%s\r\nContent-Length: %d\r\n\r\n",
                 boundary.c_str(), body.length);
  out.append(body);
}

void http_build_form_args(String& out, ...) {
  HTTP_FormField fields[64];
  int n = 0;
  va_list args;
  va_start(args, out);
  for (;;) {
    const char* name = va_arg(args, const char*);
    // The name is tested before a value is read, so the closing null needs no partner. Stopping at
    // 63 pairs keeps the last slot free for the terminator.
    if (!name || n == 63) break;
    fields[n].name = name;
    fields[n].value = va_arg(args, const char*);
    ++n;
  }
  va_end(args);
  fields[n] = {nullptr, nullptr};
  http_build_form(out, fields);
}
