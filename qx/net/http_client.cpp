// HTTP_Client: the request with its redirects, connecting, one exchange and
// the reading of status, headers and body.
#include "qx/net/http_client.h"

#include <cstdlib>

#include "qx/core/codepage.h"
#include "qx/net/socks_proxy.h"

namespace {

// Fetches a URL over HTTP/1.1 and hands back the body and one int that is either the server's
// status or an HTTP_ERROR_ code. request() loops over redirects; each attempt runs connect() and
// then exchange(), which sends the head and reads status line, headers and body through read().
// All reading shares buffer_: bytes that arrive beyond the part being parsed stay there for the
// next step, so each step removes exactly what it used. Inside the class 200 also means "this step
// succeeded". A progress callback that returns true ends the request with HTTP_ERROR_ABORTED.
constexpr int READ_LINE = 1;         // until the buffer holds "\r\n"
constexpr int READ_CLOSE_ENDS = 2;   // a closed connection ends the read successfully
constexpr int kAskMax = 16384;
constexpr int kReportEveryMs = 200;
constexpr int kMaxAttempts = 10;
constexpr int kMaxChunkDigits = 8;

// A "\r" that is the last byte so far does not count; its "\n" may still be on the way.
int find_crlf(const String& s) {
  for (int i = 0; i + 1 < s.length; ++i)
    if (s.data[i] == '\r' && s.data[i + 1] == '\n') return i;
  return -1;
}

bool starts_with_nocase(const String& s, const char* prefix) {
  int n = static_cast<int>(strlen(prefix));
  return s.length >= n && _strnicmp(s.data, prefix, n) == 0;
}

void trim_blanks(String& s) {
  s.trim_left(" \t\r\n");
  s.trim_right(" \t\r\n");
}

void remove_front(String& s, int n) { s.replace(0, n, nullptr, 0); }

// The status of a status line ("HTTP/1.1 200 OK"): exactly three digits
// after the first blank, ended by a blank or the line's end, from 100 to
// 599; -1 for anything else.
int status_of_line(const String& line) {
  const char* blank = strchr(line.c_str(), ' ');
  if (!blank) return -1;
  const char* d = blank + 1;
  // A line that ends early stops this loop at its terminating zero, so nothing behind the text is
  // read.
  for (int i = 0; i < 3; ++i)
    if (d[i] < '0' || d[i] > '9') return -1;
  if (d[3] != 0 && d[3] != ' ') return -1;
  int status = (d[0] - '0') * 100 + (d[1] - '0') * 10 + (d[2] - '0');
  return status >= 100 && status <= 599 ? status : -1;
}

}  // namespace

HTTP_Client::HTTP_Client() {
  socket.remote_port = 80;
  socket.timeout_ms = 30000;
}

HTTP_Client::~HTTP_Client() { socket.close(); }

int HTTP_Client::receive_some(String& buffer, int max) {
  return socket.receive_string(buffer, max, RECEIVE_APPEND);
}

bool HTTP_Client::send_text(const String& text) { return socket.send(text.data, text.length); }

// There is no TLS here: a secure request connects and then ends with HTTP_ERROR_SSL_SESSION,
// before its head is sent.
int HTTP_Client::after_connect(int flags) {
  return (flags & HTTP_SECURE) ? HTTP_ERROR_SSL_SESSION : 200;
}

void HTTP_Client::proxy_set(const SocksProxy* settings) { socket.proxy_set(settings); }

// exchange() stores the names in lower case, hence the lowered key. The pointer leads into the
// table and does not outlive the next exchange(), which clears it.
String* HTTP_Client::header(const char* name) {
  String key(name);
  key.to_lower_ascii();
  return headers.value_find(key);
}

// INT_MIN stands for a missing value or one that does not begin with a digit, so "-5" counts as
// missing. "12abc" gives 12, and values too large for an int become INT_MAX.
int HTTP_Client::header_int(const char* name) {
  String* v = header(name);
  if (!v || v->length == 0 || v->data[0] < '0' || v->data[0] > '9') return INT_MIN;
  long long n = strtoll(v->c_str(), nullptr, 10);
  return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

bool HTTP_Client::report(int base, int span, double fraction, const char* text) {
  if (!progress_callback) return false;
  if (fraction < 0) fraction = 0;
  if (fraction > 1) fraction = 1;
  int done = base + static_cast<int>(span * fraction);
  if (done < 0) done = 0;
  if (done > HTTP_PROGRESS_TOTAL) done = HTTP_PROGRESS_TOTAL;
  last_done = done;
  last_total = HTTP_PROGRESS_TOTAL;
  last_report_tick_ = net_tick();
  return progress_callback(done, HTTP_PROGRESS_TOTAL, text, callback_user);
}

// Stores the phase for the reports that read() makes later. The expected size goes back to
// unknown, so a body of known length must set it after this call.
bool HTTP_Client::report_phase(int base, int span, const char* text) {
  progress_base_ = base;
  progress_span_ = span;
  progress_expected_ = -1;
  progress_counted_ = 0;
  return report(base, 0, 0, text);
}

// With a known length the bytes still in the buffer count as well: 1000 taken and 1000 buffered of
// 4000 make 0.5. Otherwise the time since reading began, measured against the receive timeout,
// stands in for progress.
bool HTTP_Client::report_reading() {
  double fraction;
  if (progress_expected_ > 0)
    fraction = static_cast<double>(progress_counted_ + buffer_.length) / progress_expected_;
  else
    fraction = static_cast<double>(net_tick() - read_start_tick) / receive_timeout_ms;
  return report(progress_base_, progress_span_, fraction, nullptr);
}

// Waits until the buffer holds min bytes and, with READ_LINE, a line end as well. Bytes left from
// an earlier read count, so it may return without touching the socket.
int HTTP_Client::read(int min, int max, int flags) {
  for (;;) {
    if (buffer_.length >= min && (!(flags & READ_LINE) || find_crlf(buffer_) >= 0)) return 200;
    uint32_t now = net_tick();
    // Measured from the last data received, not from the start: a slow body may take longer in
    // total as long as something keeps arriving.
    if (static_cast<int32_t>(now - last_data_tick) >= receive_timeout_ms) return HTTP_ERROR_TIMEOUT;
    if (now - last_report_tick_ >= static_cast<uint32_t>(kReportEveryMs) && report_reading())
      return HTTP_ERROR_ABORTED;
    int ask = max - buffer_.length;
    if (ask > kAskMax) ask = kAskMax;
    // A buffer filled to max also returns 200, even without the line end asked for, which is why
    // the header loop and the chunk reader test find_crlf() again.
    if (ask <= 0) return 200;
    int got = receive_some(buffer_, ask);
    if (got > 0) {
      last_data_tick = net_tick();
      continue;
    }
    int error = socket.last_error;
    // The socket's timeout is just the poll interval during an exchange, so an empty receive is
    // normal. Going round again gives the timeout check and the progress report their turn.
    if (error == WSAETIMEDOUT || error == 0) {
      Sleep(20);
      continue;
    }
    if (error == WSAECONNRESET) return (flags & READ_CLOSE_ENDS) ? 200 : HTTP_ERROR_DROPPED;
    return HTTP_ERROR_SOCKET_READ;
  }
}

int HTTP_Client::connect(const String& host_text, const IP_Address* address, int flags) {
  last_socket_error = 0;
  if (report_phase(0, 0, "Resolving...")) return HTTP_ERROR_ABORTED;
  socket.close();
  String name = host_text;
  // Looks at the last colon alone. "example.org:8080" gives port 8080 and the name "example.org";
  // text behind the colon that is not a number stays part of the name. The port replaces the
  // scheme's default, so request() has to set that one before calling.
  for (int i = name.length - 1; i > 0; --i) {
    if (name.data[i] != ':') continue;
    char* end = nullptr;
    long port = strtol(name.c_str() + i + 1, &end, 10);
    if (end && *end == 0 && i + 1 < name.length) {
      socket.remote_port = static_cast<int32_t>(port);
      name.length_set(i);
    }
    break;
  }
  IP_Address target;
  // A given address skips the DNS query, while the Host line still carries the name from the URL.
  if (address) {
    target = *address;
  } else if (dns_resolve(name.c_str(), &target, 0, nullptr) != 0) {
    return HTTP_ERROR_DNS;
  }
  if (report_phase(200, 0, "Connecting...")) return HTTP_ERROR_ABORTED;
  if (!socket.create()) return HTTP_ERROR_SOCKET_CREATE;
  // A local address has to be bound before the connection is made.
  if (!local_address.is_unset()) socket.bind_local(local_address);
  if (!socket.connect(target)) {
    last_socket_error = socket.last_error;
    return HTTP_ERROR_CONNECT;
  }
  host = name;
  int default_port = (flags & HTTP_SECURE) ? 443 : 80;
  // The Host line names a port that is not the scheme's own.
  if (socket.remote_port != default_port) host.append_format(":%d", socket.remote_port);
  return after_connect(flags);
}

int HTTP_Client::exchange(const String& path_in, String* out, int flags, const char* extra) {
  if ((socket.state & (SOCKET_CAN_RECEIVE | SOCKET_CAN_SEND)) !=
      (SOCKET_CAN_RECEIVE | SOCKET_CAN_SEND)) {
    last_socket_error = WSAENOTCONN;
    return HTTP_ERROR_CONNECT;
  }
  String path = path_in;
  trim_blanks(path);
  if (path.is_empty()) return HTTP_ERROR_EMPTY;
  if (report_phase(500, 0, "Querying...")) return HTTP_ERROR_ABORTED;

  String head;
  // HTTP_POST wins when HTTP_HEAD is set as well.
  head.assign((flags & HTTP_POST) ? "POST" : (flags & HTTP_HEAD) ? "HEAD" : "GET");
  head.append(" ");
  head.append(path);
  head.append(" HTTP/1.1\r\nHost: ");
  head.append(host);
  head.append("\r\n");
  if (!extra || !strstr(extra, "User-Agent:")) head.append("User-Agent: Quillox 15.0\r\n");
  // Goes in verbatim, so each header line in it must bring its own CR LF; the empty line appended
  // next ends the head.
  if (extra) head.append(extra);
  head.append("\r\n");
  if (!send_text(head)) return HTTP_ERROR_SEND;

  buffer_.clear();
  read_start_tick = last_data_tick = net_tick();
  // Short receives let read() look at the clock and the callback in between; the real limit is
  // receive_timeout_ms.
  socket.timeout_ms = read_poll_ms;
  if (report_phase(750, 250, "Receiving status...")) return HTTP_ERROR_ABORTED;
  int code = read(0, HTTP_MAX_HEAD, READ_LINE);
  if (code != 200) return code;
  // Status line and headers share one budget of HTTP_MAX_HEAD bytes; each header read may use just
  // what is left of it.
  int consumed = 0;  // bytes of status line and headers
  int line_end = find_crlf(buffer_);
  String status_line;
  status_line.assign(buffer_.data, line_end);
  remove_front(buffer_, line_end + 2);
  consumed += line_end + 2;
  int status = status_of_line(status_line);
  if (status < 0) return HTTP_ERROR_UNEXPECTED;

  if (report_phase(1000, 250, "Receiving headers...")) return HTTP_ERROR_ABORTED;
  headers.clear();
  headers.init_capacity(20);
  for (;;) {
    code = read(0, HTTP_MAX_HEAD - consumed, READ_LINE);
    // A HEAD request needs nothing but the status, which is known by now, so broken headers do not
    // spoil it.
    if (code != 200) return (flags & HTTP_HEAD) ? status : code;
    int end = find_crlf(buffer_);
    if (end < 0) return HTTP_ERROR_UNEXPECTED;  // 64 KB without the end of the head
    String line;
    line.assign(buffer_.data, end);
    remove_front(buffer_, end + 2);
    consumed += end + 2;
    if (consumed > HTTP_MAX_HEAD) return HTTP_ERROR_UNEXPECTED;
    // The empty line ends the head; what is left in buffer_ is already the start of the body.
    if (line.is_empty()) break;
    const char* colon = strchr(line.c_str(), ':');
    if (!colon) continue;
    String name, value;
    name.assign(line.data, static_cast<int>(colon - line.data));
    value.assign(colon + 1);
    trim_blanks(name);
    trim_blanks(value);
    if (name.is_empty()) continue;
    name.to_lower_ascii();
    // Removing the earlier entry first makes the last of several equal headers win.
    if (auto* e = headers.bucket_find(name)) headers.remove_bucket(e);
    headers.set(name, value);
  }
  if (flags & HTTP_HEAD) return status;
  if (report_phase(1250, 8750, "Downloading...")) return HTTP_ERROR_ABORTED;

  String* encoding = header("transfer-encoding");
  int length = header_int("content-length");
  // Chunked coding goes before any Content-Length, since the chunk sizes alone then tell where the
  // body ends.
  if (encoding && starts_with_nocase(*encoding, "chunked")) {
    code = read_body_chunked(out);
    if (code != 200) return code;
  } else if (length != INT_MIN && length >= 0) {
    if (length > max_body) return HTTP_ERROR_UNEXPECTED;
    code = read_body_length(out, length);
    if (code != 200) return code;
  } else if (String* cl = header("content-length"); cl && cl->length > 0 && cl->data[0] >= '0' &&
                                                      cl->data[0] <= '9') {
    return HTTP_ERROR_UNEXPECTED;  // a length beyond any body we accept
  } else {
    code = read_body_until_close(out);
    // A failed read replaces just a 200. Another status, such as a 302, is kept so that request()
    // can still follow it.
    if (code != 200 && status == 200) status = code;
  }
  report(1250, 8750, 1.0, nullptr);

  parse_content_type();
  // Text declared as UTF-8 reaches the caller in the ANSI code page, with "?" for what it lacks.
  // Other types, such as JSON under "application", keep their bytes. parse_content_type() has
  // lowered both values, so plain comparisons do.
  if (out && content_type.equals("text") && charset.equals("utf-8")) {
    String wide;
    multibyte_to_wide_str(*out, wide, CP_UTF8);
    wide_to_multibyte_str(wide, *out, CP_ACP, "?");
  }
  return status;
}

int HTTP_Client::read_body_length(String* out, int64_t length) {
  progress_expected_ = length;
  progress_counted_ = 0;
  int64_t remaining = length;
  while (remaining > 0) {
    // Pieces of at most 1 MB keep the buffer small: 2,500,000 bytes are read as 1,048,576 twice
    // and then 402,848.
    int want = remaining > (1 << 20) ? (1 << 20) : static_cast<int>(remaining);
    int code = read(want, want, 0);
    if (code != 200) return code;
    // The buffer can hold more than the piece when the server sent extra bytes along with the
    // head; those are not taken.
    int take = buffer_.length < want ? buffer_.length : want;
    // Without out the body is still read to its end and dropped.
    if (out) out->append(buffer_.data, take);
    remove_front(buffer_, take);
    remaining -= take;
    progress_counted_ += take;
  }
  return 200;
}

int HTTP_Client::read_body_chunked(String* out) {
  int64_t total = 0;
  bool first = true;
  for (;;) {
    if (!first) {
      // The line break after the previous chunk's data.
      int code = read(2, HTTP_MAX_HEAD, 0);
      if (code != 200) return code;
      if (buffer_.length >= 2 && buffer_.data[0] == '\r' && buffer_.data[1] == '\n')
        remove_front(buffer_, 2);
    }
    first = false;
    int code = read(0, HTTP_MAX_HEAD, READ_LINE);
    if (code != 200) return code;
    int end = find_crlf(buffer_);
    if (end < 0) return HTTP_ERROR_UNEXPECTED;
    // Counting stops at the first character that is not a hex digit, so an extension is ignored:
    // "1a;x=1" means 26 bytes.
    int digits = 0;
    while (digits < end && isxdigit(static_cast<unsigned char>(buffer_.data[digits]))) ++digits;
    // Eight digits reach at most 4,294,967,295, so neither the size nor the sum below can overflow
    // 64 bits.
    if (digits > kMaxChunkDigits) return HTTP_ERROR_UNEXPECTED;
    int64_t size = digits ? strtoll(String(buffer_.substr(0, digits)).c_str(), nullptr, 16) : 0;
    // A size line without hex digits counts as 0 too and ends the body.
    if (size < 1) return 200;  // trailers are not read
    // Checked before the chunk is read, so a chunk that would pass the limit adds nothing to out.
    if (total + size > max_body) return HTTP_ERROR_UNEXPECTED;
    remove_front(buffer_, end + 2);
    int64_t remaining = size;
    while (remaining > 0) {
      int want = remaining > (1 << 20) ? (1 << 20) : static_cast<int>(remaining);
      code = read(want, want, 0);
      if (code != 200) return code;
      int take = buffer_.length < want ? buffer_.length : want;
      if (out) out->append(buffer_.data, take);
      remove_front(buffer_, take);
      remaining -= take;
    }
    total += size;
  }
}

// Moves the whole buffer into out. The total grows even without out, so the limit holds for
// dropped bodies too; on false the surplus has not been appended.
bool HTTP_Client::take_body_bytes(String* out, int64_t& total) {
  total += buffer_.length;
  if (total > max_body) return false;
  if (out) out->append(buffer_.data, buffer_.length);
  buffer_.clear();
  return true;
}

int HTTP_Client::read_body_until_close(String* out) {
  int64_t total = 0;
  // What came with the head counts first: a server that sent more than
  // the limit at once and then went quiet ends the request now.
  if (!take_body_bytes(out, total)) return HTTP_ERROR_UNEXPECTED;
  for (;;) {
    int code = read(1, kAskMax, READ_CLOSE_ENDS);
    // Noted before take_body_bytes() empties the buffer; zero after a successful read means the
    // connection closed with nothing more to come.
    int take = buffer_.length;
    if (!take_body_bytes(out, total)) return HTTP_ERROR_UNEXPECTED;
    // Tested after the bytes are taken, so data that came before an error still reaches out.
    if (code != 200) return code;
    if (take == 0 || socket.last_error == WSAECONNRESET) return 200;
  }
}

// Splits the header at its semicolons: 'text/html; charset="UTF-8"' gives "text", "html" and
// "utf-8". Without the header all three fields are empty, so nothing lingers from an earlier
// response.
void HTTP_Client::parse_content_type() {
  content_type.clear();
  content_subtype.clear();
  charset.clear();
  String* value = header("content-type");
  if (!value) return;
  const char* p = value->c_str();
  bool first = true;
  for (;;) {
    const char* semi = strchr(p, ';');
    String part;
    part.assign(p, semi ? static_cast<int>(semi - p) : INT_MAX);
    if (first) {
      const char* slash = strchr(part.c_str(), '/');
      content_type.assign(part.c_str(), slash ? static_cast<int>(slash - part.c_str()) : INT_MAX);
      if (slash) content_subtype.assign(slash + 1);
      trim_blanks(content_type);
      trim_blanks(content_subtype);
      content_type.to_lower_ascii();
      content_subtype.to_lower_ascii();
      first = false;
    } else {
      const char* eq = strchr(part.c_str(), '=');
      if (eq) {
        String name, v;
        name.assign(part.c_str(), static_cast<int>(eq - part.c_str()));
        v.assign(eq + 1);
        trim_blanks(name);
        trim_blanks(v);
        // The length test keeps a single quote mark from serving as both opening and closing one.
        if (v.length >= 2 && v.data[0] == '"' && v.data[v.length - 1] == '"')
          v.keep_range(1, v.length - 2);
        if (_stricmp(name.c_str(), "charset") == 0) {
          charset = v;
          charset.to_lower_ascii();
        }
      }
    }
    if (!semi) break;
    p = semi + 1;
  }
}

namespace {

// Whether a redirect status is followed under the request's flags; a 303
// turns a post into a get.
bool redirect_followed(int status, int& flags) {
  if (status == 301 || status == 308) return !(flags & HTTP_NO_PERMANENT_REDIRECT);
  if (status == 302 || status == 307) return !(flags & HTTP_NO_TEMPORARY_REDIRECT);
  if (status == 303) {
    // flags is the caller's own variable, so the request stays a GET for all later redirects. The
    // other redirect statuses leave a POST a POST.
    flags &= ~HTTP_POST;
    return !(flags & HTTP_NO_TEMPORARY_REDIRECT);
  }
  return false;
}

// The next address of a redirect: a bare name beside the current path, a
// rooted path on the same host, anything else as given; blanks escaped.
String redirect_target(const String& rest, const String& host_text, const String& location) {
  String next;
  if (!strchr(location.c_str(), '/')) {
    next = rest;
    if (next.length > 0 && next.data[next.length - 1] == '/') next.length_set(next.length - 1);
    // Cuts the last path part: from "example.org/a/b.html" the name "c.html" leads to
    // "example.org/a/c.html".
    for (int i = next.length - 1; i >= 0; --i)
      if (next.data[i] == '/') {
        next.length_set(i + 1);
        break;
      }
    if (!strchr(next.c_str(), '/')) next.append("/");
    next.append(location);
  } else if (location.data[0] == '/') {
    // No scheme is put in front, so request() keeps the port and the secure flag of the attempt
    // before.
    next = host_text;
    next.append(location);
  } else {
    next = location;
  }
  // A target with a "%" is taken as escaped already and gets just its blanks replaced: "a%20b c"
  // becomes "a%20b%20c".
  if (strchr(next.c_str(), '%')) {
    String escaped;
    for (int i = 0; i < next.length; ++i) {
      if (next.data[i] == ' ') escaped.append("%20");
      else escaped.append(next.data + i, 1);
    }
    return escaped;
  }
  next.percent_escape();
  return next;
}

}  // namespace

int HTTP_Client::request(const String& url_in, String* out, int flags, const char* extra,
                         const IP_Address* address) {
  if (out) out->clear();
  if (flags & HTTP_NO_GLOBAL_PROXY) socket.flags |= SOCKET_NO_GLOBAL_PROXY;
  else socket.flags &= ~SOCKET_NO_GLOBAL_PROXY;
  String url = url_in;
  // The URL is turned into UTF-8 before escaping, so the escapes stand for UTF-8 bytes and not for
  // those of the local code page.
  if (flags & HTTP_ANSI_URL) {
    String wide, utf8;
    multibyte_to_wide_str(url, wide, CP_ACP);
    wide_to_multibyte_str(wide, utf8, CP_UTF8, "?");
    trim_blanks(utf8);
    utf8.percent_escape();
    url = utf8;
  }
  int status = HTTP_ERROR_EMPTY;
  String rest;  // host/path of the current attempt
  // When the tenth attempt answers with yet another redirect, the loop runs out and that redirect
  // status is returned.
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    url.trim_left(" \t\r\n");
    base_url = url;
    for (int i = base_url.length - 1; i >= 0; --i)
      if (base_url.data[i] == '/') {
        base_url.length_set(i + 1);
        break;
      }
    rest = url;
    // An address without a scheme changes neither port nor secure flag, which the targets built by
    // redirect_target() rely on.
    if (starts_with_nocase(rest, "http:")) {
      remove_front(rest, 5);
      socket.remote_port = 80;
      flags &= ~HTTP_SECURE;
    } else if (starts_with_nocase(rest, "https:")) {
      remove_front(rest, 6);
      socket.remote_port = 443;
      flags |= HTTP_SECURE;
    }
    rest.trim_left("/");
    trim_blanks(rest);
    if (rest.is_empty()) {
      status = HTTP_ERROR_EMPTY;
      break;
    }
    const char* slash = strchr(rest.c_str(), '/');
    String host_text, path;
    host_text.assign(rest.c_str(), slash ? static_cast<int>(slash - rest.c_str()) : INT_MAX);
    path.assign(slash ? slash : "/");
    // A 500 answer gets one more try on a new connection; any other result ends the round at once.
    for (int round = 0; round < 2; ++round) {
      status = connect(host_text, address, flags);
      if (status != 200) break;
      // Drops the body of the attempt before, a redirect page or a 500 page, so that bodies do not
      // pile up in out.
      if (out) out->clear();
      status = exchange(path, out, flags, extra);
      if (status != 500) break;
    }
    if (status >= 1000 && status <= 1014 && status != 200) break;
    if (!redirect_followed(status, flags)) break;
    String* location = header("location");
    // Without a target the redirect status itself is the result.
    if (!location || location->is_empty()) break;
    url = redirect_target(rest, host_text, *location);
    // The caller's address belongs to the first host; redirect targets are resolved by name.
    address = nullptr;
  }
  // The caller gets the address of the last attempt in place of the page's text.
  if ((flags & HTTP_FINAL_URL) && status == 200 && out) {
    out->assign(socket.remote_port == 443 ? "https://" : "http://");
    out->append(rest);
  }
  // The loop is left by break and never by return, so failed requests pass through this closing
  // sequence as well.
  before_close();
  socket.close();
  after_close();
  return status;
}

// Each call has a client of its own, so no headers, flags or connection carry over from one fetch
// to the next. The adapter must be set before request(), because connect() binds to it.
int http_fetch(const String& url, String* out, int flags, ProgressCallback callback, void* user,
               const char* extra, const IP_Address* address, const IP_Address* local_adapter) {
  HTTP_Client client;
  client.progress_callback = callback;
  client.callback_user = user;
  if (local_adapter) client.local_address = *local_adapter;
  return client.request(url, out, flags, extra, address);
}
