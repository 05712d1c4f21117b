// The DNS client against scripted UDP/TCP name servers on loopback, the
// answer reader on hand-made messages, and the two caches.
#include <gtest/gtest.h>

#include "qx/net/dns_client.h"
#include "tests/net/net_test_env.h"
#include "tests/support/loopback_peer.h"

namespace {

// Network byte order, high byte first; bits above the low 16 are dropped. The brace form builds a
// string of exactly two characters, so zero bytes are kept: 0x0100 gives 01 00.
std::string be16(int v) { return std::string{static_cast<char>(v >> 8), static_cast<char>(v)}; }
std::string be32(uint32_t v) { return be16(v >> 16) + be16(v & 0xFFFF); }

// Writes a name as length-prefixed labels: "x.example" becomes 1, "x", 7, "example", 0. The
// closing zero is added as a char, because an appended string literal would end before it.
std::string encode_name(const std::string& name) {
  std::string out;
  size_t start = 0;
  while (start < name.size()) {
    size_t dot = name.find('.', start);
    if (dot == std::string::npos) dot = name.size();
    out += static_cast<char>(dot - start);
    out += name.substr(start, dot - start);
    start = dot + 1;
  }
  return out + '\0';
}

// The data must already be in wire form, as a_data, mx_data and encode_name produce it; its size
// becomes the record's length field.
struct Record {
  int type;
  std::string data;  // RDATA
  uint32_t ttl = 300;
};

std::string a_data(int a, int b, int c, int d) {
  return std::string{static_cast<char>(a), static_cast<char>(b), static_cast<char>(c),
                     static_cast<char>(d)};
}
std::string mx_data(int preference, const std::string& name) {
  return be16(preference) + encode_name(name);
}

// An answer to query: same id and question, the records, extra flag bits.
std::string answer_to(const std::string& query, const std::vector<Record>& records,
                      int extra_flags = 0, int id_delta = 0) {
  // The bytes go through uint8_t so that values from 0x80 up are not sign-extended into a wrong
  // id. A nonzero id_delta gives an answer that does not belong to the query.
  int id = ((static_cast<uint8_t>(query[0]) << 8) | static_cast<uint8_t>(query[1])) + id_delta;
  // 0x8180 marks a response with recursion desired and available and no error; extra_flags can add
  // the truncation bit. The counts that follow are one question, the given records, and none in
  // the last two sections.
  std::string out = be16(id) + be16(0x8180 | extra_flags) + be16(1) +
                    be16(static_cast<int>(records.size())) + be16(0) + be16(0);
  out += query.substr(12);
  // 0xC00C is a compression pointer to offset 12, where the question's name begins right after the
  // header, so each record carries the name that was asked.
  for (const Record& r : records)
    out += be16(0xC00C) + be16(r.type) + be16(1) + be32(r.ttl) +
           be16(static_cast<int>(r.data.size())) + r.data;
  return out;
}

// The asked name of a query.
std::string asked_name(const std::string& query) {
  std::string name;
  // Skips the 12-byte header and walks the labels up to the zero byte. Compression pointers are
  // not followed, so this suits queries with plain names only.
  size_t p = 12;
  while (p < query.size() && query[p]) {
    int n = static_cast<uint8_t>(query[p]);
    if (!name.empty()) name += '.';
    name += query.substr(p + 1, n);
    p += 1 + n;
  }
  return name;
}

// Points the client's settings at the peer's port and the given servers.
void use_servers(const char* addresses, int port, int timeout_ms = 3000) {
  // These settings are shared and are not put back here, so a test that sends queries calls this
  // before it creates its client.
  net_test::settings().addresses.assign(addresses);
  net_test::settings().port = port;
  net_test::settings().timeout_ms = timeout_ms;
}

int test_tick_value = 0;
// Time stands still until a test assigns test_tick_value, which makes cache ages exact.
uint32_t test_tick() { return static_cast<uint32_t>(test_tick_value); }

}  // namespace

TEST(DNS, LocalhostAndDottedNeedNoQuery) {
  // The peer exists only to catch stray queries: an empty received list at the end proves that no
  // lookup reached the network.
  UdpPeer peer([](const UdpDatagram&) { return std::string(); });
  use_servers("127.0.0.1", peer.port());
  DNS_Client client;
  IP_Address a;
  EXPECT_EQ(client.resolve("LocalHost", &a, 0), 0);
  EXPECT_STREQ(a.to_string().c_str(), "127.0.0.1");
  EXPECT_EQ(client.resolve("1.2.3.4", &a, 0), 0);
  EXPECT_STREQ(a.to_string().c_str(), "1.2.3.4");
  for (const char* bad : {"a.b", "ab..cd"}) EXPECT_EQ(client.resolve(bad, &a, 1), 8) << bad;
  // A name too long to be answered (over 255 bytes on the wire, here 254
  // and 255 characters of text) fails at once, without a query.
  const std::string label(63, 'l');
  // Three labels of 63 with their dots make 192 characters and the last 62 bring it to 254. On the
  // wire a name takes two bytes more, 256, which is one over the limit.
  const std::string too_long = label + "." + label + "." + label + "." + std::string(62, 'm');
  for (const std::string& name : {too_long, too_long + "m"})
    EXPECT_EQ(client.resolve(name.c_str(), &a, 0), 8) << name.size();
  peer.stop();
  EXPECT_TRUE(peer.received().empty()) << "nothing was sent";
}

TEST(DNS, ResolvesOverUdpAndCaches) {
  // A cached address left by another test would answer the first lookup and no query would be
  // seen.
  dns_caches_clear();
  UdpPeer peer([](const UdpDatagram& d) {
    // The CNAME comes first, so the client has to pass over a record of another type to find the
    // address.
    return answer_to(d.bytes, {{DNS_TYPE_CNAME, encode_name("x.example")},
                               {DNS_TYPE_A, a_data(10, 1, 2, 3)}});
  });
  use_servers("127.0.0.1", peer.port());
  DNS_Client client;
  IP_Address a;
  ASSERT_EQ(client.resolve("host.example", &a, 0), 0);
  EXPECT_STREQ(a.to_string().c_str(), "10.1.2.3");
  ASSERT_EQ(client.resolve("HOST.example", &a, 0), 0) << "from the cache";
  peer.stop();
  auto got = peer.received();
  // Two lookups but one datagram: the second, in different letter case, was answered from the
  // cache.
  ASSERT_EQ(got.size(), 1u);
  const std::string& q = got[0].bytes;
  // Bytes 2 to 11 are the flags, with only recursion desired set, and the counts, with one
  // question. The id before them is checked separately because it varies.
  EXPECT_EQ(q.substr(2, 10), be16(0x0100) + be16(1) + be16(0) + be16(0) + be16(0));
  EXPECT_EQ(q.substr(12), encode_name("host.example") + be16(1) + be16(1));
  int id = (static_cast<uint8_t>(q[0]) << 8) | static_cast<uint8_t>(q[1]);
  // The ids 0 and 0xFFFF are outside the permitted range.
  EXPECT_GE(id, 1);
  EXPECT_LE(id, 0xFFFE);
}

TEST(DNS, RetransmitsAlternatingAndIgnoresForeignAnswers) {
  // The first query gets an answer with another id, then a datagram that
  // is not a response; everything else is silence.
  UdpPeer peer([](const UdpDatagram& d) -> std::string {
    static int seen = 0;
    if (seen++ == 0) return answer_to(d.bytes, {{DNS_TYPE_A, a_data(6, 6, 6, 6)}}, 0, 1);
    return std::string();
  });
  use_servers("127.0.0.1, 127.0.0.2", peer.port(), 6500);
  DNS_Client client;
  IP_Address a;
  DWORD start = GetTickCount();
  EXPECT_EQ(client.resolve("silent.example", &a, 1), 21);
  DWORD took = GetTickCount() - start;
  peer.stop();
  // The lower bound sits 100 ms under the 6500 ms timeout to allow for the coarse tick counter;
  // the upper one leaves room for a slow machine.
  EXPECT_GE(took, 6400u);
  EXPECT_LT(took, 9000u);
  auto got = peer.received();
  ASSERT_EQ(got.size(), 4u);
  // The waits grow by a second each time: 1, 2, then 3 seconds, giving sends at 0, 1, 3 and 6
  // seconds. All four fit in the 6.5 second timeout, and the servers take turns.
  const int due[] = {0, 1000, 3000, 6000};
  const char* to[] = {"127.0.0.1", "127.0.0.2", "127.0.0.1", "127.0.0.2"};
  for (int i = 0; i < 4; ++i) {
    int at = static_cast<int>(got[i].tick - got[0].tick);
    EXPECT_NEAR(at, due[i], 400) << i;
    EXPECT_EQ(got[i].to_address, to[i]) << i;
    EXPECT_EQ(got[i].bytes, got[0].bytes) << "the same query each time";
  }
}

TEST(DNS, TruncatedAnswerAsksNextServerOverTcp) {
  struct Case {
    const char* name;
    bool short_length;
    int expect;
  };
  for (const Case& c : {Case{"full answer", false, 0}, Case{"length under 12", true, 19}}) {
    // Every UDP query gets an empty answer with the truncation bit, which forces the change to
    // TCP.
    UdpPeer udp([](const UdpDatagram& d) { return answer_to(d.bytes, {}, DNS_FLAG_TRUNCATED); });
    std::string tcp_query;
    // The TCP peer listens on the second address, with the UDP peer's port number, because the
    // client has one port setting for both. A retry at the first server would not reach it.
    TcpPeer tcp("127.0.0.2", [&](PeerConnection& conn) {
      // Over TCP a message is preceded by its length in two bytes, so the handler reads that first
      // and then exactly n bytes.
      std::string head = conn.read(2);
      int n = (static_cast<uint8_t>(head[0]) << 8) | static_cast<uint8_t>(head[1]);
      tcp_query = conn.read(n);
      if (c.short_length) {
        // Eleven bytes cannot hold the 12-byte header, so the client must reject the length with
        // code 19.
        conn.send_bytes(be16(11) + std::string(11, '\0'));
      } else {
        std::string answer = answer_to(tcp_query, {{DNS_TYPE_A, a_data(10, 9, 8, 7)}});
        conn.send_bytes(be16(static_cast<int>(answer.size())) + answer);
      }
    }, udp.port());
    use_servers("127.0.0.1\n127.0.0.2", udp.port());
    DNS_Client client;
    IP_Address a;
    EXPECT_EQ(client.resolve("big.example", &a, 3), c.expect) << c.name;
    if (c.expect == 0) {
      EXPECT_STREQ(a.to_string().c_str(), "10.9.8.7");
    }
    tcp.stop();
    udp.stop();
    ASSERT_EQ(udp.received().size(), 1u) << c.name;
    EXPECT_EQ(udp.received()[0].to_address, "127.0.0.1");
    // The TCP query repeats the UDP one byte for byte, id included.
    EXPECT_EQ(tcp_query, udp.received()[0].bytes) << c.name;
  }
}

TEST(DNS, MailServersSortedWithoutDevNull) {
  UdpPeer peer([](const UdpDatagram& d) -> std::string {
    if (asked_name(d.bytes) == "nomx.example") return answer_to(d.bytes, {});
    // dev.null has the best preference, 5, yet must be dropped. The other two tie at 10 and are
    // sent as b, a but expected as a, b.
    return answer_to(d.bytes, {{DNS_TYPE_MX, mx_data(10, "b.example")},
                               {DNS_TYPE_MX, mx_data(10, "a.example")},
                               {DNS_TYPE_MX, mx_data(5, "dev.null")}});
  });
  use_servers("127.0.0.1", peer.port());
  DNS_Client client;
  struct Case {
    const char* domain;
    int flags;
    int code;
    const char* text;
  };
  // Reading from the cache is off in each case, so an earlier answer cannot stand in for the
  // peer's. Without DNS_MX_ALL only the first server is returned. A domain with no MX records is
  // its own mail server, unless DNS_MX_FAIL_EMPTY turns that into code 4.
  const Case cases[] = {
      {"mail.example", DNS_NO_CACHE_READ | DNS_MX_ALL, 0, "a.example;b.example"},
      {"mail.example", DNS_NO_CACHE_READ, 0, "a.example"},
      {"nomx.example", DNS_NO_CACHE_READ, 0, "nomx.example"},
      {"nomx.example", DNS_NO_CACHE_READ | DNS_MX_FAIL_EMPTY, 4, ""},
  };
  for (const Case& c : cases) {
    String text;
    uint32_t ttl = 0;
    EXPECT_EQ(client.mail_servers(c.domain, text, c.flags, &ttl), c.code) << c.domain << c.flags;
    EXPECT_STREQ(text.c_str(), c.text) << c.domain << c.flags;
  }
  peer.stop();
}

TEST(DNS, NoServersGivesTwentyOwnWay) {
  DNS_Client client;
  // Emptying the list on this client leaves the shared settings alone.
  client.name_servers.clear();
  DNS_QueryResult result;
  EXPECT_EQ(client.query(DNS_TYPE_A, "host.example", result), 20);
}

// ---- the answer reader on hand-made messages ----

namespace {

std::string header(int qd, int an, int flags = 0x8180) {
  return be16(0x1234) + be16(flags) + be16(qd) + be16(an) + be16(0) + be16(0);
}
// Directly after a header this name begins at offset 12, which is where the 0xC00C pointers in the
// records below lead.
const std::string kQuestion = encode_name("a.example") + be16(1) + be16(1);

int read(const std::string& msg, DNS_QueryResult& result) {
  return dns_read_answer(reinterpret_cast<const uint8_t*>(msg.data()),
                         static_cast<int>(msg.size()), result);
}

}  // namespace

TEST(DNSAnswer, Faults) {
  // The length field is passed separately from the data so that a case can make the two disagree.
  auto rr = [](int type, const std::string& data, int rdlength) {
    return be16(0xC00C) + be16(type) + be16(1) + be32(60) + be16(rdlength) + data;
  };
  struct Case {
    const char* name;
    std::string msg;
    int code;
  };
  // In the first TXT case the length byte 2 takes "ab", then "x" is read as a length of 120 with
  // nothing behind it. The literals are split because "\x02ab" would be read as one long hex
  // escape. In the flags the low four bits are the response code: 3 gives 16, 2 gives 15 and 11
  // gives 10.
  const Case cases[] = {
      {"RDLENGTH 0", header(1, 1) + kQuestion + rr(1, "", 0), 13},
      {"RDLENGTH past the end", header(1, 1) + kQuestion + rr(1, a_data(1, 2, 3, 4), 5), 13},
      {"TXT run short of the end", header(1, 1) + kQuestion + rr(16, "\x02" "ab" "x", 4), 24},
      {"TXT string past the data", header(1, 1) + kQuestion + rr(16, "\x05" "ab", 3), 24},
      {"QDCOUNT 1001", header(1001, 1) + kQuestion, 11},
      {"ANCOUNT 1001", header(1, 1001) + kQuestion, 22},
      {"ANCOUNT 0", header(1, 0) + kQuestion, 4},
      {"name error", header(1, 0, 0x8183) + kQuestion, 16},
      {"server failure", header(1, 0, 0x8182) + kQuestion, 15},
      {"rcode 11", header(1, 0, 0x818B) + kQuestion, 10},
      {"record cut in its head", header(1, 1) + kQuestion + be16(0xC00C) + be16(1), 13},
      {"TXT joined", header(1, 1) + kQuestion + rr(16, "\x02" "ab" "\x01" "c", 5), 0},
  };
  for (const Case& c : cases) {
    DNS_QueryResult result;
    EXPECT_EQ(read(c.msg, result), c.code) << c.name;
  }
  DNS_QueryResult txt;
  // Index 11 is the "TXT joined" entry, so adding a case before it shifts this number. Its two
  // strings, "ab" and "c", come out joined by a blank.
  read(cases[11].msg, txt);
  ASSERT_EQ(txt.records.count, 1);
  EXPECT_STREQ(txt.records.data[0].text.c_str(), "ab c");
}

TEST(DNSAnswer, SelfPointingNameEnds) {
  // A name at offset 12 that points to itself.
  std::string msg = header(0, 0) + be16(0xC00C);
  int pos = 12;
  String name;
  dns_read_name(reinterpret_cast<const uint8_t*>(msg.data()), static_cast<int>(msg.size()), &pos,
                name);
  // The position moves past the two pointer bytes where the name was first read, 12 + 2, and does
  // not follow the jumps.
  EXPECT_EQ(pos, 14);
  EXPECT_TRUE(name.is_empty());
  // A label then a pointer back to that label: the name ends after 99 jumps.
  std::string loop = header(0, 0) + "\x03" "abc" + be16(0xC00C);
  pos = 12;
  dns_read_name(reinterpret_cast<const uint8_t*>(loop.data()), static_cast<int>(loop.size()),
                &pos, name);
  // One length byte, three letters and two pointer bytes: 12 + 4 + 2 = 18. Each jump would add
  // "abc" again, so 99 of them would pass 255 characters if the length were not capped.
  EXPECT_EQ(pos, 18);
  EXPECT_LE(name.length, 255) << "names stop at 255 bytes";
  // A pointer past the message's end ends the name.
  std::string out = header(0, 0) + "\x01" "x" + be16(0xC0FF);
  pos = 12;
  dns_read_name(reinterpret_cast<const uint8_t*>(out.data()), static_cast<int>(out.size()), &pos,
                name);
  EXPECT_STREQ(name.c_str(), "x");
}

TEST(DNSAnswer, QueryBuilding) {
  String q;
  // The trailing dot must not add an empty label: the bytes expected below are those for
  // "a.example". They are compared by length because the query contains zero bytes.
  EXPECT_TRUE(dns_build_query(q, 0x0102, "a.example.", 15));
  EXPECT_EQ(std::string(q.data, q.length),
            header(1, 0, 0x0100).replace(0, 2, be16(0x0102)) + encode_name("a.example") +
                be16(15) + be16(1));
  EXPECT_FALSE(dns_build_query(q, 1, "ab..cd", 1));
  // A label can be at most 63 bytes long, so 64 is refused.
  EXPECT_FALSE(dns_build_query(q, 1, (std::string(64, 'a') + ".com").c_str(), 1));
  // A name is at most 255 bytes on the wire: 253 characters of text.
  const std::string label(63, 'l');
  // 3 * 64 + 61 = 253 characters, which take 255 bytes on the wire with the first length byte and
  // the closing zero. A trailing dot does not count, but one more letter goes over.
  const std::string longest = label + "." + label + "." + label + "." + std::string(61, 'm');
  struct Case {
    std::string name;
    bool built;
  } cases[] = {
      {longest, true},
      {longest + ".", true},
      {longest + "m", false},
      {label + "." + label + "." + label + "." + label, false},
      {label + "." + label + "." + label + "." + label + "." + label, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dns_build_query(q, 1, c.name.c_str(), 1), c.built) << c.name.size();
    if (c.built) {
      // Header 12, name 255, and 4 for type and class.
      EXPECT_EQ(q.length, 12 + 255 + 4) << c.name.size();
    }
  }
}

// ---- caches ----

TEST(DNSCache, KeyLengthFreshnessAndSize) {
  dns_caches_clear();
  // The previous tick function is kept so that it can be put back at the end; later tests need a
  // clock that moves.
  TickFunction old = net_tick_set(test_tick);
  test_tick_value = 1000;
  IP_Address a, out;
  a.set(10, 0, 0, 1);
  // 94 + 4 = 98 characters, the longest name the cache takes; the 99-character one is not stored.
  // It is looked up with any age allowed, so the miss cannot be a matter of freshness.
  std::string n98(94, 'x');
  n98 += ".com";
  std::string n99 = "y" + n98;
  dns_address_cache_put(n98.c_str(), a);
  dns_address_cache_put(n99.c_str(), a);
  EXPECT_TRUE(dns_address_cache_get(n98.c_str(), &out, false));
  EXPECT_FALSE(dns_address_cache_get(n99.c_str(), &out, true));
  test_tick_value = 1000 + 3599999;
  EXPECT_TRUE(dns_address_cache_get(n98.c_str(), &out, false)) << "fresh for an hour";
  // At exactly 3600000 ms the entry is no longer fresh, though one millisecond earlier it was. It
  // stays in the cache and is still returned when the last argument accepts any age.
  test_tick_value = 1000 + 3600000;
  EXPECT_FALSE(dns_address_cache_get(n98.c_str(), &out, false));
  EXPECT_TRUE(dns_address_cache_get(n98.c_str(), &out, true)) << "any age";
  // An address that was not set is not worth remembering, so the put is ignored.
  IP_Address zero;
  dns_address_cache_put("zero.example", zero);
  EXPECT_FALSE(dns_address_cache_get("zero.example", &out, true));

  dns_caches_clear();
  // One entry more than the cache holds. The test clock does not move in this loop, so h0 must be
  // dropped by order of insertion, not by its time.
  for (int i = 0; i < 2501; ++i)
    dns_address_cache_put(("h" + std::to_string(i) + ".example").c_str(), a);
  EXPECT_EQ(dns_address_cache_count(), 2500);
  EXPECT_FALSE(dns_address_cache_get("h0.example", &out, true)) << "the oldest went";
  EXPECT_TRUE(dns_address_cache_get("h2500.example", &out, true));
  dns_cache_forget("h2500.example");
  EXPECT_FALSE(dns_address_cache_get("h2500.example", &out, true));
  net_tick_set(old);
  dns_caches_clear();
}

TEST(DNSCache, NinetyNineCharacterNameResolvedNotCached) {
  dns_caches_clear();
  UdpPeer peer([](const UdpDatagram& d) {
    return answer_to(d.bytes, {{DNS_TYPE_A, a_data(10, 4, 4, 4)}});
  });
  use_servers("127.0.0.1", peer.port());
  DNS_Client client;
  // 47 + 1 + 47 + 4 = 99 characters, one over the cache's limit but still a valid name to ask for.
  std::string n99 = std::string(47, 'z') + "." + std::string(47, 'z') + ".com";
  IP_Address a;
  EXPECT_EQ(client.resolve(n99.c_str(), &a, 0), 0);
  EXPECT_EQ(client.resolve(n99.c_str(), &a, 0), 0);
  peer.stop();
  EXPECT_EQ(peer.received().size(), 2u) << "asked twice: never cached";
}

TEST(DNSCodes, SystemCodesAndTexts) {
  // Two runs of five map in order: 9001 to 9005 give 14 to 18, and 9006 to 9010 give 25 to 29. So
  // 9003, the name error, becomes 16.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(dns_error_from_system(9001 + i), 14 + i);
    EXPECT_EQ(dns_error_from_system(9006 + i), 25 + i);
  }
  EXPECT_EQ(dns_error_from_system(0), 0);
  EXPECT_EQ(dns_error_from_system(123), 8);
  EXPECT_EQ(dns_error_from_system(1460), 21);
  EXPECT_EQ(dns_error_from_system(9501), 4);
  EXPECT_EQ(dns_error_from_system(9852), 33);
  EXPECT_EQ(dns_error_from_system(10054), 32);
  // A system code with no mapping of its own falls back to 31.
  EXPECT_EQ(dns_error_from_system(4242), 31);
  EXPECT_STREQ(dns_error_text(21), "Timeout waiting for DNS server to respond");
  EXPECT_STREQ(dns_error_text(34), "Unknown");
  // A name error is final, while a timeout may pass, so only the first counts as permanent.
  EXPECT_TRUE(dns_error_is_permanent(16));
  EXPECT_FALSE(dns_error_is_permanent(21));
  Array<String> parts;
  // The empty entry between the two semicolons is skipped, which leaves three parts.
  dns_host_list_split("a;b;;c", parts);
  ASSERT_EQ(parts.count, 3);
  EXPECT_STREQ(parts.data[2].c_str(), "c");
}

TEST(DNS, RegistryScanReadsTestRoot) {
  // A scratch key under the current user stands in for the machine's registry root, so the result
  // does not depend on the computer's own network setup.
  HKEY root;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\TabrellexNetTest", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &root, nullptr),
            ERROR_SUCCESS);
  HKEY params;
  ASSERT_EQ(RegCreateKeyExA(root, "System\\CurrentControlSet\\Services\\Tcpip\\Parameters", 0,
                            nullptr, 0, KEY_ALL_ACCESS, nullptr, &params, nullptr),
            ERROR_SUCCESS);
  const char value[] = "127.0.0.9, 127.0.0.8;127.0.0.9 0.0.0.0 junk";
  RegSetValueExA(params, "DhcpNameServer", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                 sizeof value);
  RegCloseKey(params);
  dns_registry_root_set(root);
  Array<IP_Address> servers = dns_registry_servers();
  // The override is removed before the key is closed, so the scanner is not left with a closed
  // handle.
  dns_registry_root_set(nullptr);
  RegCloseKey(root);
  // The scratch key is deleted before the checks, because a failing ASSERT_EQ leaves the test at
  // once and would leave the key behind.
  RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\TabrellexNetTest");
  ASSERT_EQ(servers.count, 2);
  EXPECT_STREQ(servers.data[0].to_string().c_str(), "127.0.0.9");
  EXPECT_STREQ(servers.data[1].to_string().c_str(), "127.0.0.8");
}

TEST(DNS, SystemWayForMailServersUsesTheApiSeam) {
  // The fake API reports "name error" (9003): without flag 8 the domain is
  // its own mail server; with it the code is translated.
  dns_caches_clear();
  // The settings are shared with the other tests, so the whole structure is saved and then
  // restored at the end.
  DNS_Settings saved = net_test::settings();
  net_test::settings().use_os_dns = true;
  DNS_Client client;
  String text;
  // The fallback result is not stored, so the second call has to go to the API again instead of
  // finding the domain in the cache.
  EXPECT_EQ(client.mail_servers("nowhere.example", text, DNS_NO_CACHE_STORE, nullptr), 0);
  EXPECT_STREQ(text.c_str(), "nowhere.example");
  EXPECT_EQ(client.mail_servers("nowhere.example", text, DNS_MX_FAIL_EMPTY, nullptr), 16);
  net_test::settings() = saved;
}
