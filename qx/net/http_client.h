// HTTP/1.1 client: GET, POST and HEAD of "http:" URLs over a Socket, with
// redirects, fixed-length, chunked and close-delimited bodies, progress with
// abort, a HEAD status cache, multipart form blocks and status texts.
//
// Results are HTTP statuses or the client's own codes 1001..1014. There is
// no secure layer: an "https:" request ends in after_connect with 1010
// before any byte is sent, so nothing travels in clear to port 443.
//
// Invariants: the status line plus headers never exceed 64 KB and a body
// never exceeds max_body (both give 1002; the body's bytes are counted as
// they arrive); a status is three digits from 100 to 599, anything else in
// its place is 1002; at most 10 attempts per request, redirects included;
// request leaves the connection closed.
#pragma once

#include <cstdint>

#include "qx/containers/hashtable.h"
#include "qx/core/string.h"
#include "qx/net/dns_client.h"
#include "qx/net/socket.h"

struct SocksProxy;

// Request flags
constexpr int HTTP_POST = 0x01;
constexpr int HTTP_NO_TEMPORARY_REDIRECT = 0x02;  // 302, 303, 307
constexpr int HTTP_NO_PERMANENT_REDIRECT = 0x04;  // 301, 308
constexpr int HTTP_SECURE = 0x08;
constexpr int HTTP_NO_GLOBAL_PROXY = 0x10;
constexpr int HTTP_HEAD = 0x20;
constexpr int HTTP_FINAL_URL = 0x40;
constexpr int HTTP_ANSI_URL = 0x80;
constexpr int HTTP_USE_STATUS_CACHE = 0x100;

// The client's own codes
constexpr int HTTP_ERROR_SOCKET_READ = 1001;
constexpr int HTTP_ERROR_UNEXPECTED = 1002;
constexpr int HTTP_ERROR_UNKNOWN_LENGTH = 1003;
constexpr int HTTP_ERROR_EMPTY = 1004;
constexpr int HTTP_ERROR_CONNECT = 1005;
constexpr int HTTP_ERROR_ABORTED = 1006;
constexpr int HTTP_ERROR_TIMEOUT = 1007;
constexpr int HTTP_ERROR_DNS = 1008;
constexpr int HTTP_ERROR_SOCKET_CREATE = 1009;
constexpr int HTTP_ERROR_SSL_SESSION = 1010;
constexpr int HTTP_ERROR_SSL_NEGOTIATION = 1011;
constexpr int HTTP_ERROR_SEND = 1012;
constexpr int HTTP_ERROR_PARAMETER = 1013;
constexpr int HTTP_ERROR_DROPPED = 1014;

constexpr int HTTP_PROGRESS_TOTAL = 10000;
constexpr int HTTP_MAX_HEAD = 65536;
constexpr int64_t HTTP_DEFAULT_MAX_BODY = 256ll * 1024 * 1024;

class HTTP_Client {
 public:
  Socket socket;
  String host;
  ProgressCallback progress_callback = nullptr;
  void* callback_user = nullptr;
  int32_t read_poll_ms = 20;
  int32_t last_done = 0;
  int32_t last_total = 0;
  int32_t receive_timeout_ms = 60000;
  uint32_t read_start_tick = 0;
  uint32_t last_data_tick = 0;
  int32_t last_socket_error = 0;
  IP_Address local_address;
  String base_url;
  HashTable<String, String> headers;
  String content_type, content_subtype, charset;
  int64_t max_body = HTTP_DEFAULT_MAX_BODY;

  HTTP_Client();
  virtual ~HTTP_Client();
  HTTP_Client(const HTTP_Client&) = delete;
  HTTP_Client& operator=(const HTTP_Client&) = delete;

  // The seam of a secure layer.
  virtual int receive_some(String& buffer, int max);
  virtual bool send_text(const String& text);
  virtual void before_close() {}
  virtual void after_close() {}
  // 200; 1010 for a secure request, as there is no secure layer yet.
  virtual int after_connect(int flags);

  int request(const String& url, String* out, int flags, const char* extra,
              const IP_Address* address);
  int connect(const String& host_text, const IP_Address* address, int flags);
  int exchange(const String& path, String* out, int flags, const char* extra);
  String* header(const char* name);
  int header_int(const char* name);
  void proxy_set(const SocksProxy* settings);

 private:
  String buffer_;  // received, not yet consumed
  uint32_t last_report_tick_ = 0;
  int progress_base_ = 0;
  int progress_span_ = 0;
  int64_t progress_expected_ = -1;  // bytes expected in this span; -1 unknown
  int64_t progress_counted_ = 0;    // bytes of the span before the buffer

  bool report(int base, int span, double fraction, const char* text);
  bool report_phase(int base, int span, const char* text);
  bool report_reading();
  // Reads until the buffer holds min bytes (and with READ_LINE a "\r\n"),
  // asking for no more than max buffered bytes in all.
  int read(int min, int max, int flags);
  int read_body_chunked(String* out);
  int read_body_length(String* out, int64_t length);
  int read_body_until_close(String* out);
  // Moves the buffered bytes to the body and adds them to total; false
  // (nothing moved) when total would pass max_body.
  bool take_body_bytes(String* out, int64_t& total);
  void parse_content_type();
};

int http_fetch(const String& url, String* out, int flags, ProgressCallback callback, void* user,
               const char* extra, const IP_Address* address, const IP_Address* local_adapter);
int http_fetch_cached(const String& url, int flags, ProgressCallback callback, void* user,
                      const char* extra, const IP_Address* local_adapter);
void http_status_cache_clear();
inline bool http_status_is_success(int code) { return code >= 200 && code <= 299; }
const char* http_status_text(int code);

// Multipart form block for a POST's extra text; pairs end with a null name.
struct HTTP_FormField {
  const char* name;
  const char* value;
};
void http_build_form(String& out, const HTTP_FormField* fields);
// name, value, name, value, ..., nullptr
void http_build_form_args(String& out, ...);
