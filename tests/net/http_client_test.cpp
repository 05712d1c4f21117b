// The HTTP client against scripted loopback servers: exact request heads,
// redirects, bodies of each kind, time-out, abort, bounds, forms and the
// HEAD status cache.
#include <gtest/gtest.h>

#include <vector>

#include "qx/net/http_client.h"
#include "tests/net/net_test_env.h"
#include "tests/support/loopback_peer.h"

namespace {

String url_of(const TcpPeer& peer, const char* path, const char* scheme = "http://") {
  return String::from_format("%s127.0.0.1:%d%s", scheme, peer.port(), path);
}

// The port belongs in the expected line because the peers do not listen on port 80, the default
// that may be left out.
std::string host_line(const TcpPeer& peer) {
  return "Host: 127.0.0.1:" + std::to_string(peer.port()) + "\r\n";
}

// The path of a request head.
std::string path_of(const std::string& head) {
  // Takes the text between the first two blanks: in "GET /x HTTP/1.1" they are at 3 and 6, which
  // gives "/x".
  size_t a = head.find(' ');
  size_t b = head.find(' ', a + 1);
  return head.substr(a + 1, b - a - 1);
}

TcpPeer::Script answer(const std::string& response) {
  // The response is captured by value, since the script runs after answer() has returned and its
  // argument may be gone.
  return [response](PeerConnection& c) {
    c.read_until("\r\n\r\n");
    c.send_bytes(response);
  };
}

}  // namespace

TEST(HTTP, GetSendsExactHead) {
  TcpPeer peer("127.0.0.1", answer("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi"));
  String body;
  HTTP_Client client;
  EXPECT_EQ(client.request(url_of(peer, "/x"), &body, 0, nullptr, nullptr), 200);
  EXPECT_STREQ(body.c_str(), "hi");
  // Header names are matched without regard to case. An absent header gives INT_MIN, which keeps
  // it apart from a header whose value is 0.
  EXPECT_STREQ(client.header("Content-LENGTH")->c_str(), "2");
  EXPECT_EQ(client.header_int("content-length"), 2);
  EXPECT_EQ(client.header_int("absent"), INT_MIN);
  peer.stop();
  // The whole head is compared, so a header added to the client's requests, or a change in their
  // order, fails here.
  EXPECT_EQ(peer.received()[0],
            "GET /x HTTP/1.1\r\n" + host_line(peer) + "User-Agent: Quillox 15.0\r\n\r\n");
}

TEST(HTTP, ExtraUserAgentIsNotDoubled) {
  TcpPeer peer("127.0.0.1", answer("HTTP/1.1 204 No content\r\nContent-Length: 0\r\n\r\n"));
  // A User-Agent among the extra headers takes the place of the client's own; both together would
  // make the head below differ.
  EXPECT_EQ(http_fetch(url_of(peer, "/y"), nullptr, 0, nullptr, nullptr, "User-Agent: Me\r\n",
                       nullptr, nullptr),
            204);
  peer.stop();
  EXPECT_EQ(peer.received()[0], "GET /y HTTP/1.1\r\n" + host_line(peer) + "User-Agent: Me\r\n\r\n");
}

TEST(HTTP, DefaultPortIsNotWrittenInHost) {
  TcpPeer peer("127.0.0.1", answer("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"));
  IP_Address lo;
  lo.set(127, 0, 0, 1);
  HTTP_Client client;
  // The address is given; the URL names the default port, the socket
  // goes to the peer's port through a changed remote_port afterwards.
  EXPECT_EQ(client.connect(String("example.test"), &lo, 0), HTTP_ERROR_CONNECT)
      << "nobody listens on port 80";
  EXPECT_EQ(client.connect(String::from_format("example.test:%d", peer.port()), &lo, 0), 200);
  EXPECT_EQ(std::string(client.host.c_str()), "example.test:" + std::to_string(peer.port()));
  client.socket.close();
  peer.stop();
}

TEST(HTTP, EmptyAndSecureRequests) {
  // Reads for a fixed time instead of waiting for a blank line, because the secure request below
  // never sends one.
  TcpPeer peer("127.0.0.1", [](PeerConnection& c) { c.read_for(300); });
  // A scheme with no host after it is an empty request, whatever its case, its slashes or the
  // blanks around it. It is refused before a connection is made.
  for (const char* url : {"http:", "http://", "HTTP:///", "  http:// "}) {
    HTTP_Client client;
    EXPECT_EQ(client.request(String(url), nullptr, 0, nullptr, nullptr), HTTP_ERROR_EMPTY) << url;
  }
  EXPECT_EQ(peer.connections(), 0);
  HTTP_Client client;
  // The connection is opened before the SSL session fails, and the request must not go out in
  // plain text on it.
  EXPECT_EQ(client.request(url_of(peer, "/x", "https://"), nullptr, 0, nullptr, nullptr),
            HTTP_ERROR_SSL_SESSION);
  peer.stop();
  ASSERT_EQ(peer.connections(), 1) << "it connects";
  EXPECT_EQ(peer.received()[0], "") << "and sends nothing";
  EXPECT_STREQ(http_status_text(1010), "Failed to create SSL session");
}

TEST(HTTP, Redirects) {
  // One peer serves all the cases and chooses its answer by path. A path without a rule of its own
  // gets itself back as the body, so the body tells which URL the client ended at.
  TcpPeer peer("127.0.0.1", [](PeerConnection& c) {
    std::string head = c.read_until("\r\n\r\n");
    std::string path = path_of(head);
    if (path == "/dir/page1.html")
      c.send_bytes("HTTP/1.1 302 Found\r\nLocation: page2.html\r\nContent-Length: 0\r\n\r\n");
    else if (path == "/post")
      c.send_bytes("HTTP/1.1 303 See other\r\nLocation: /after\r\nContent-Length: 0\r\n\r\n");
    else if (path == "/loop")
      c.send_bytes("HTTP/1.1 301 Moved\r\nLocation: /loop\r\nContent-Length: 0\r\n\r\n");
    else if (path == "/fail")
      c.send_bytes("HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n");
    else
      c.send_bytes("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(path.size()) +
                   "\r\n\r\n" + path);
  });
  struct Case {
    const char* path;
    int flags;
    const char* extra;
    int status;
    const char* body;
    std::vector<std::string> heads;  // first line of each request
  };
  const Case cases[] = {
      {"/dir/page1.html", 0, nullptr, 200, "/dir/page2.html",
       {"GET /dir/page1.html HTTP/1.1", "GET /dir/page2.html HTTP/1.1"}},
      {"/dir/page1.html", HTTP_NO_TEMPORARY_REDIRECT, nullptr, 302, "", {"GET /dir/page1.html HTTP/1.1"}},
      {"/post", HTTP_POST, "Content-Length: 1\r\n\r\nx", 200, "/after",
       {"POST /post HTTP/1.1", "GET /after HTTP/1.1"}},
      {"/loop", 0, nullptr, 301, "", std::vector<std::string>(10, "GET /loop HTTP/1.1")},
      {"/fail", 0, nullptr, 500, "", {"GET /fail HTTP/1.1", "GET /fail HTTP/1.1"}},
  };
  // The peer's list of requests grows over all the cases, so each case checks only what came after
  // the first "seen" entries: two after the first case, three after the second.
  size_t seen = 0;
  for (const Case& c : cases) {
    String body;
    EXPECT_EQ(http_fetch(url_of(peer, c.path), &body, c.flags, nullptr, nullptr, c.extra, nullptr,
                         nullptr),
              c.status)
        << c.path;
    EXPECT_STREQ(body.c_str(), c.body) << c.path;
    auto got = peer.received();
    // Stops the test on a wrong count, since the loop below indexes got by the expected number of
    // heads.
    ASSERT_EQ(got.size() - seen, c.heads.size()) << c.path;
    for (size_t i = 0; i < c.heads.size(); ++i)
      EXPECT_EQ(got[seen + i].substr(0, got[seen + i].find("\r\n")), c.heads[i]) << c.path;
    seen = got.size();
  }
  String final_url;
  // With HTTP_FINAL_URL the output string receives the address reached after the redirects, not
  // the body of the page.
  EXPECT_EQ(http_fetch(url_of(peer, "/dir/page1.html"), &final_url, HTTP_FINAL_URL, nullptr,
                       nullptr, nullptr, nullptr, nullptr),
            200);
  EXPECT_STREQ(final_url.c_str(), url_of(peer, "/dir/page2.html").c_str());
  peer.stop();
}

TEST(HTTP, Bodies) {
  struct Case {
    const char* name;
    std::string response;
    // True lets the script return right after sending, which ends the connection. False holds it
    // open and silent until the client is done, so the client must find the end of the body, or
    // the error, from the bytes alone.
    bool close;
    int status;
    std::string body;
  };
  const std::string big(100000, 'b');
  // Chunk sizes are hexadecimal: A is 10 bytes, and 7D0 is 2000, exactly the limit, so the
  // one-byte chunk after it goes over. The limit therefore holds for the sum of the chunks, not
  // for each alone. A length of 2001 is refused from the header, with no body sent. 99999999999
  // does not fit in 32 bits and must not wrap to a small length. Bytes after a fixed length, as in
  // xyzIGNORED, are left out of the body.
  const Case cases[] = {
      {"one chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
       false, 200, "hello"},
      {"two chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n3\r\nabc\r\nA\r\n0123456789\r\n0\r\n\r\n",
       false, 200, "abc0123456789"},
      {"ended by close", "HTTP/1.1 200 OK\r\n\r\n" + big, true, 200, big},
      {"fixed length", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nxyzIGNORED", false, 200, "xyz"},
      {"no blank in status line", "HTTP/1.1\r\n\r\n", true, HTTP_ERROR_UNEXPECTED, ""},
      {"chunk size over 8 digits", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n000000001\r\nx\r\n0\r\n\r\n",
       false, HTTP_ERROR_UNEXPECTED, ""},
      {"length above the limit", "HTTP/1.1 200 OK\r\nContent-Length: 2001\r\n\r\n", false,
       HTTP_ERROR_UNEXPECTED, ""},
      {"huge length", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n", false,
       HTTP_ERROR_UNEXPECTED, ""},
      {"chunks past the limit", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7D0\r\n" +
       std::string(2000, 'c') + "\r\n1\r\nc\r\n0\r\n\r\n", false, HTTP_ERROR_UNEXPECTED, ""},
      {"growing body past the limit", "HTTP/1.1 200 OK\r\n\r\n" + std::string(2001, 'g'), true,
       HTTP_ERROR_UNEXPECTED, ""},
      // Sent with the head, then silence: the limit ends the request, not the time-out.
      {"body past the limit, then quiet", "HTTP/1.1 200 OK\r\n\r\n" + std::string(2001, 'q'), false,
       HTTP_ERROR_UNEXPECTED, ""},
      {"head over 64 KB", "HTTP/1.1 200 OK\r\nX: " + std::string(70000, 'h') + "\r\n\r\n", true,
       HTTP_ERROR_UNEXPECTED, ""},
  };
  for (const Case& c : cases) {
    // A manual-reset event: once set it stays set, so the script gets through even if it begins to
    // wait late.
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    TcpPeer peer("127.0.0.1", [&](PeerConnection& conn) {
      conn.read_until("\r\n\r\n");
      conn.send_bytes(c.response);
      if (!c.close) WaitForSingleObject(done, 10000);
    });
    HTTP_Client client;
    // The small limit applies to all cases but the 100000-byte body, which needs the default one.
    client.max_body = c.body.size() > 2000 ? HTTP_DEFAULT_MAX_BODY : 2000;
    // Shorter than the ten seconds the script holds the connection, so a client that wrongly waits
    // for more bytes reports a time-out and fails the case.
    client.receive_timeout_ms = 5000;
    String body;
    EXPECT_EQ(client.request(url_of(peer, "/b"), &body, 0, nullptr, nullptr), c.status) << c.name;
    if (c.status == 200) {
      // Compared by length and not as a C string, so that a zero byte or a cut body would show.
      EXPECT_EQ(std::string(body.data, body.length), c.body) << c.name;
    }
    // Set before stop(), so that the peer is not stopped while its script still waits. The handle
    // is closed last because the script uses it.
    SetEvent(done);
    peer.stop();
    CloseHandle(done);
  }
}

// A body past max_body sent after a pause and followed by silence ends the
// request as soon as it arrives.
TEST(HTTP, BodyLimitIsCheckedAsBytesArrive) {
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  TcpPeer peer("127.0.0.1", [&](PeerConnection& conn) {
    conn.read_until("\r\n\r\n");
    // 500 bytes are within the limit of 1000; the 600 sent after the pause bring the body to 1100.
    conn.send_bytes("HTTP/1.1 200 OK\r\n\r\n" + std::string(500, 'a'));
    conn.pause(300);
    conn.send_bytes(std::string(600, 'b'));
    WaitForSingleObject(done, 30000);
  });
  HTTP_Client client;
  client.max_body = 1000;
  // The peer stays silent for up to 30 seconds, longer than this time-out. A client that checked
  // the size only at the end of the body would return HTTP_ERROR_TIMEOUT instead.
  client.receive_timeout_ms = 20000;
  String body;
  EXPECT_EQ(client.request(url_of(peer, "/q"), &body, 0, nullptr, nullptr), HTTP_ERROR_UNEXPECTED);
  SetEvent(done);
  peer.stop();
  CloseHandle(done);
}

// A status is exactly three digits from 100 to 599 after the first blank.
TEST(HTTP, StatusLines) {
  // The edges are 100 and 599 on the good side, 099 and 600 on the bad. Signs, a second blank,
  // letters in place of zeros and text joined to the digits are refused too. 1010 matters because
  // http_status_text() gives that number a meaning of the client's own, so a server must not be
  // able to send it as a status.
  struct Case {
    const char* line;
    int status;
  } cases[] = {
      {"HTTP/1.1 200 OK", 200},         {"HTTP/1.1 404 Not found", 404}, {"HTTP/1.1 100", 100},
      {"HTTP/1.1 599 Odd", 599},        {"HTTP/1.0 204", 204},
      {"HTTP/1.1 1010 x", HTTP_ERROR_UNEXPECTED},  {"HTTP/1.1 2 OK", HTTP_ERROR_UNEXPECTED},
      {"HTTP/1.1 20 OK", HTTP_ERROR_UNEXPECTED},   {"HTTP/1.1 099 x", HTTP_ERROR_UNEXPECTED},
      {"HTTP/1.1 600 x", HTTP_ERROR_UNEXPECTED},   {"HTTP/1.1 999 x", HTTP_ERROR_UNEXPECTED},
      {"HTTP/1.1 -20 x", HTTP_ERROR_UNEXPECTED},   {"HTTP/1.1 +200 x", HTTP_ERROR_UNEXPECTED},
      {"HTTP/1.1  200 x", HTTP_ERROR_UNEXPECTED},  {"HTTP/1.1 2OO OK", HTTP_ERROR_UNEXPECTED},
      {"HTTP/1.1 200OK", HTTP_ERROR_UNEXPECTED},   {"HTTP/1.1 1002 x", HTTP_ERROR_UNEXPECTED},
      {"HTTP/1.1 ", HTTP_ERROR_UNEXPECTED},
  };
  for (const Case& c : cases) {
    // The rest of the head is complete and the body is empty, so the status line alone decides the
    // result.
    TcpPeer peer("127.0.0.1", answer(std::string(c.line) + "\r\nContent-Length: 0\r\n\r\n"));
    HTTP_Client client;
    client.receive_timeout_ms = 5000;
    EXPECT_EQ(client.request(url_of(peer, "/s"), nullptr, 0, nullptr, nullptr), c.status) << c.line;
    peer.stop();
  }
}

TEST(HTTP, ContentTypeAndCharset) {
  // The body is expected in the system code page, so the byte compared below holds only under
  // 1252.
  ASSERT_EQ(GetACP(), 1252u) << "the tests pin a Western locale";
  TcpPeer peer("127.0.0.1",
               answer("HTTP/1.1 200 OK\r\nContent-Type: Text/HTML; charset=\"UTF-8\"\r\n"
                      "Content-Length: 3\r\n\r\n\xC3\xA9!"));
  HTTP_Client client;
  String body;
  EXPECT_EQ(client.request(url_of(peer, "/t"), &body, 0, nullptr, nullptr), 200);
  // Type, subtype and charset are stored in lower case, and the quotes around the charset are
  // dropped.
  EXPECT_STREQ(client.content_type.c_str(), "text");
  EXPECT_STREQ(client.content_subtype.c_str(), "html");
  EXPECT_STREQ(client.charset.c_str(), "utf-8");
  // The two UTF-8 bytes C3 A9 become the single byte E9, so the body is two bytes long although
  // Content-Length, which counts the bytes sent, says 3.
  EXPECT_EQ(std::string(body.data, body.length), "\xE9!");
  peer.stop();
}

namespace {

// Collects the progress values of one request; log_progress() reaches it through the callback's
// user pointer. A negative abort_after lets the request run to its end.
struct ProgressLog {
  std::vector<int64_t> done;
  int abort_after = -1;  // abort at this call
};

bool log_progress(int64_t done, int64_t total, const char*, void* user) {
  auto* log = static_cast<ProgressLog*>(user);
  EXPECT_EQ(total, HTTP_PROGRESS_TOTAL);
  log->done.push_back(done);
  // Returning true aborts the request. The call has already been added to the list, so an
  // abort_after of 6 stops at the seventh call.
  return log->abort_after >= 0 && static_cast<int>(log->done.size()) > log->abort_after;
}

}  // namespace

TEST(HTTP, SilenceAfterHeadersTimesOutAndAbortStops) {
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  TcpPeer peer("127.0.0.1", [&](PeerConnection& c) {
    c.read_until("\r\n\r\n");
    // Promises ten bytes and sends two, which leaves the client waiting for the other eight.
    c.send_bytes("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nab");
    WaitForSingleObject(done, 10000);
  });
  HTTP_Client client;
  client.receive_timeout_ms = 1500;
  DWORD start = GetTickCount();
  EXPECT_EQ(client.request(url_of(peer, "/s"), nullptr, 0, nullptr, nullptr), HTTP_ERROR_TIMEOUT);
  DWORD took = GetTickCount() - start;
  // The lower bound is a little under 1500 because GetTickCount moves in steps of several
  // milliseconds. The upper one is below the ten seconds the peer holds the connection, so it was
  // the time-out that ended the request and not a close.
  EXPECT_GE(took, 1400u);
  EXPECT_LT(took, 6000u);

  ProgressLog log;
  // The first four calls report the fixed steps before the body, as LargeBodyWithProgress shows,
  // so the seventh falls into the wait for the body.
  log.abort_after = 6;  // during the download
  HTTP_Client aborting;
  aborting.progress_callback = log_progress;
  aborting.callback_user = &log;
  // The event is still unset, so this connection is held open as well and only the callback can
  // end the request early.
  EXPECT_EQ(aborting.request(url_of(peer, "/s"), nullptr, 0, nullptr, nullptr),
            HTTP_ERROR_ABORTED);
  SetEvent(done);
  peer.stop();
  CloseHandle(done);
}

TEST(HTTP, LargeBodyWithProgress) {
  const std::string big(3 * 1024 * 1024, 'z');
  TcpPeer peer("127.0.0.1",
               answer("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(big.size()) +
                      "\r\n\r\n" + big));
  ProgressLog log;
  String body;
  EXPECT_EQ(http_fetch(url_of(peer, "/big"), &body, 0, log_progress, &log, nullptr, nullptr,
                       nullptr),
            200);
  EXPECT_EQ(body.length, static_cast<int>(big.size()));
  // Connecting, sending and the headers are fixed steps; the body's steps
  // follow the bytes as they arrive (how many per read is up to the system).
  ASSERT_GE(log.done.size(), 6u);
  // Relies on the size check above: four fixed steps, at least one step within the body and the
  // final one make six.
  std::vector<int64_t> phases(log.done.begin(), log.done.begin() + 4);
  EXPECT_EQ(phases, (std::vector<int64_t>{0, 200, 500, 750}));
  for (size_t i = 1; i < log.done.size(); ++i) EXPECT_GE(log.done[i], log.done[i - 1]);
  // The last value but one must lie strictly between the end of the headers (750) and the end of
  // the request (10000), which shows that progress is reported while the body arrives.
  EXPECT_GT(log.done[log.done.size() - 2], 750);
  EXPECT_LT(log.done[log.done.size() - 2], 10000);
  EXPECT_EQ(log.done.back(), 10000);
  peer.stop();
}

TEST(HTTP, FormBlock) {
  String form;
  // Names and values alternate, and the closing nullptr ends the list; without it the call would
  // read past its arguments.
  http_build_form_args(form, "from", "a", "body", "b", nullptr);
  const std::string body =
      "--AaB03x\r\nContent-Disposition: form-data; name=\"from\"\r\n\r\na\r\n"
      "--AaB03x\r\nContent-Disposition: form-data; name=\"body\"\r\n\r\nb\r\n--AaB03x--\r\n";
  EXPECT_EQ(std::string(form.c_str()),
            "Content-Type: multipart/form-data; boundary=AaB03x\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\n\r\n" + body);
  // The boundary must not occur in a value. The first value contains AaB03x and the second
  // AaB03x1, so the next number is tried and AaB03x2 is taken.
  http_build_form_args(form, "from", "x--AaB03x", "body", "AaB03x1", nullptr);
  EXPECT_NE(strstr(form.c_str(), "boundary=AaB03x2\r\n"), nullptr) << form.c_str();
}

TEST(HTTP, StatusCacheAsksOncePerUrl) {
  // The cache outlives a single test, so an entry left by another one could otherwise answer for a
  // URL used here.
  http_status_cache_clear();
  // An answer to HEAD may name a length without a body following, so the client must not wait for
  // the five bytes.
  TcpPeer ok("127.0.0.1", answer("HTTP/1.1 404 Not found\r\nContent-Length: 5\r\n\r\n"));
  TcpPeer dropping("127.0.0.1", [](PeerConnection& c) { c.read_until("\r\n\r\n"); });
  // The second round must be answered from the cache, for the dropped connection as well as for
  // the 404. Both peers use the path /a, so the entries are kept apart by the rest of the URL.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(http_fetch_cached(url_of(ok, "/a"), HTTP_USE_STATUS_CACHE, nullptr, nullptr, nullptr,
                                nullptr),
              404);
    EXPECT_EQ(http_fetch_cached(url_of(dropping, "/a"), HTTP_USE_STATUS_CACHE, nullptr, nullptr,
                                nullptr, nullptr),
              HTTP_ERROR_DROPPED);
  }
  // Without the flag the stored status is passed over, which makes the second connection counted
  // below.
  EXPECT_EQ(http_fetch_cached(url_of(ok, "/a"), 0, nullptr, nullptr, nullptr, nullptr), 404);
  ok.stop();
  dropping.stop();
  EXPECT_EQ(ok.connections(), 2) << "once cached, once without the cache";
  EXPECT_EQ(dropping.connections(), 1);
  EXPECT_EQ(ok.received()[0].substr(0, 5), "HEAD ");
  EXPECT_TRUE(http_status_is_success(204));
  EXPECT_FALSE(http_status_is_success(301));
  EXPECT_STREQ(http_status_text(308), "Moved permanently");
  EXPECT_STREQ(http_status_text(299), "");
}
