// HMAC, CRAM and DIGEST-MD5 responses.
#include "qx/net/sasl_responses.h"

#include <windows.h>

#include <cstring>

#include "qx/containers/deque.h"
#include "qx/core/name_value_list.h"
#include "qx/core/url.h"

// RtlGenRandom (advapi32): the system's cryptographic generator.
extern "C" BOOLEAN WINAPI SystemFunction036(PVOID buffer, ULONG length);

namespace {

// Indexed by one nibble, 0 to 15.
const char HEX_LOWER[] = "0123456789abcdef";

// The text is built apart and handed to out at the end, so raw and out may be the same string.
void to_hex(const String& raw, String& out) {
  String text;
  char* p = text.length_set(raw.length * 2);
  for (int i = 0; i < raw.length; i++) {
    // The cast matters where char is signed: a byte such as 0xAF would otherwise be negative and
    // give a negative table index. As unsigned it yields 0xA and 0xF, so "af".
    uint8_t b = static_cast<uint8_t>(raw.data[i]);
    p[2 * i] = HEX_LOWER[b >> 4];
    p[2 * i + 1] = HEX_LOWER[b & 15];
  }
  out.take(text);
}

// Returns by value so that digest_md5_response can use the hash in the middle of an expression.
String md5_hex_of(const String& in) {
  String out;
  md5_hex_string(out, in);
  return out;
}

// Two-byte UTF-8 sequences with lead bytes C0-C3 become the one byte they
// encode; a text with any other byte from 0xC4 on, or a lead byte without its
// continuation, stays as it is.
String latin1_if_possible(const char* text) {
  // A null text counts as empty. The first loop checks the whole text before the second converts
  // it, so the result is either fully converted or unchanged, not a mixture.
  String s(text ? text : "");
  const uint8_t* p = reinterpret_cast<const uint8_t*>(s.c_str());
  for (int i = 0; i < s.length; i++) {
    if (p[i] >= 0xC4) return s;
    if (p[i] >= 0xC0) {
      if (i + 1 >= s.length || p[i + 1] < 0x80 || p[i + 1] > 0xBF) return s;
      i++;
    }
  }
  String out;
  for (int i = 0; i < s.length; i++) {
    char c = static_cast<char>(p[i]);
    if (p[i] >= 0xC0) {
      // Worked example: C3 A9 gives 0xC3 << 6 = 0x30C0, OR 0x29 = 0x30E9, and the mask leaves
      // 0xE9. Looking at p[i + 1] is in range because the first loop has checked that it exists.
      c = static_cast<char>(((p[i] << 6) | (p[i + 1] & 0x3F)) & 0xFF);
      i++;
    }
    out.append(&c, 1);
  }
  return out;
}

// The realm of the answer from a blank-separated list of offered realms.
String realm_choose(const String& realms, const char* host) {
  // A single realm is taken as it stands, even when it differs from the host; so is an empty one.
  if (!realms.contains_char(' ')) return realms;
  Deque<String> list;
  realms.split(list, " ");
  if (list.count == 0) return String();
  String h(host ? host : "");
  // Preference falls in three steps: a realm equal to the host, then one that matches it as a
  // domain in either direction, then the first offered. The two loops stay separate so that an
  // exact match late in the list beats an earlier domain match.
  for (auto& r : list)
    if (r.equals_nocase_str(h)) return r;
  for (auto& r : list)
    if (h.length && r.length && (domain_matches(r.c_str(), h.c_str()) || domain_matches(h.c_str(), r.c_str())))
      return r;
  return *list.at(0);
}

// Appends name="value" with a backslash before each quote and backslash, so a"b is written as
// a\"b. The comma depends on out being empty before the first pair.
void quoted_append(String& out, const char* name, const String& value) {
  if (out.length) out.append(",", 1);
  out.append(name);
  out.append("=\"", 2);
  for (int i = 0; i < value.length; i++) {
    char c = value.data[i];
    if (c == '"' || c == '\\') out.append("\\", 1);
    out.append(&c, 1);
  }
  out.append("\"", 1);
}

}  // namespace

// Computes H((key ^ opad) H((key ^ ipad) data)). The local buffers hold 64 bytes, so the digest's
// size must not exceed that. out is written last and may therefore be the same string as key or
// data.
void hmac_raw(Digest& digest, const String& key, const String& data, String& out) {
  // The zero fill is the padding of a key shorter than 64 bytes.
  uint8_t block[64] = {};
  digest.reset();
  if (key.length > 64) {
    String hashed;
    digest.digest_raw(hashed, key);
    std::memcpy(block, hashed.data, hashed.length);
  } else if (key.length) {
    std::memcpy(block, key.data, key.length);
  }
  uint8_t pad[64];
  for (int i = 0; i < 64; i++) pad[i] = block[i] ^ 0x36;
  uint8_t inner[64];
  digest.update(pad, 64);
  digest.update(data.data, data.length);
  digest.finish(inner);
  digest.reset();
  // The outer pad is made from block again, not from pad, which still holds the inner one.
  for (int i = 0; i < 64; i++) pad[i] = block[i] ^ 0x5C;
  uint8_t outer[64];
  digest.update(pad, 64);
  digest.update(inner, digest.size());
  digest.finish(outer);
  digest.reset();
  out.assign(reinterpret_cast<const char*>(outer), digest.size());
}

void hmac_hex(Digest& digest, const String& key, const String& data, String& out) {
  String raw;
  hmac_raw(digest, key, data, raw);
  to_hex(raw, out);
}

bool cram_response(const String& challenge, const char* user, const String& password, String& out,
                   Digest& digest) {
  // Decoding works on a copy, since the challenge belongs to the caller. out is touched only on
  // success.
  String decoded(challenge);
  if (!decoded.base64_decode()) return false;
  String hex;
  hmac_hex(digest, password, decoded, hex);
  String answer(user ? user : "");
  answer.append(" ", 1);
  answer.append(hex);
  if (!answer.base64_encode(false)) return false;
  out.take(answer);
  return true;
}

bool cram_md5_response(const String& challenge, const char* user, const String& password, String& out) {
  MD5_Digest d;
  return cram_response(challenge, user, password, out, d);
}

bool cram_sha1_response(const String& challenge, const char* user, const String& password, String& out) {
  SHA1_Digest d;
  return cram_response(challenge, user, password, out, d);
}

// Leaves 16 raw bytes, not hexadecimal, because digest_md5_response puts them at the head of A1 in
// that form. For bob, example.com and pw the hashed text is "bob:example.com:pw".
void digest_md5_a1_hash(const char* user, const char* realm, const char* password, uint8_t out[16]) {
  String text = latin1_if_possible(user);
  text.append(":", 1);
  text.append(realm ? realm : "");
  text.append(":", 1);
  text.append(latin1_if_possible(password));
  md5_raw(out, text.data, text.length);
}

bool digest_md5_response(const String& challenge, String& out, const char* user, const char* password,
                         const char* service, const char* host, const char* client_nonce) {
  out.clear();
  NameValueList list;
  list.use_comma_syntax();
  String text(challenge);
  if (list.parse_text(text) != NAME_VALUE_OK) return false;

  String realms;
  list.get_string("realm", realms);
  String realm = realm_choose(realms, host);

  String qop_text;
  // A challenge without a qop, or with an empty list, goes on as "auth".
  if (list.get_string("qop", qop_text)) {
    Deque<String> qops;
    qop_text.split(qops, ",", String::SPLIT_TRIM);
    if (qops.count) {
      bool has_auth = false;
      for (auto& q : qops) has_auth = has_auth || q.equals_nocase("auth");
      if (!has_auth) return false;
    }
  }

  String nonce;
  if (!list.get_string("nonce", nonce)) return false;

  String cnonce;
  // A given nonce makes the answer repeatable for the same inputs.
  if (client_nonce) {
    cnonce.assign(client_nonce);
  } else {
    uint32_t r = 0;
    if (!SystemFunction036(&r, sizeof r)) r = GetTickCount() ^ (GetCurrentThreadId() << 16);
    cnonce.assign(reinterpret_cast<const char*>(&r), 4);
    // Base64 turns the 4 bytes into 8 printable characters, which can stand in a quoted value.
    cnonce.base64_encode(false);
  }

  String authzid;
  bool has_authzid = list.get_string("authzid", authzid);

  uint8_t a1_hash[16];
  digest_md5_a1_hash(user, realm.c_str(), password, a1_hash);
  String a1;
  // The explicit length keeps zero bytes of the hash, which would end a C string.
  a1.assign(reinterpret_cast<const char*>(a1_hash), 16);
  a1.append_many(":", nonce.c_str(), ":", cnonce.c_str(), nullptr);
  if (has_authzid) a1.append_many(":", authzid.c_str(), nullptr);

  // The same string enters the hash through A2 and the answer as digest-uri. The server recomputes
  // the hash from what it is sent, so the two must not differ.
  String digest_uri(service ? service : "");
  digest_uri.append("/", 1);
  digest_uri.append(realm);
  String a2("AUTHENTICATE:");
  a2.append(digest_uri);

  String kd = md5_hex_of(a1);
  // The count 00000001 here must equal the nc value written below; it fits because each call
  // answers a challenge once.
  kd.append_many(":", nonce.c_str(), ":00000001:", cnonce.c_str(), ":auth:", md5_hex_of(a2).c_str(), nullptr);
  String response = md5_hex_of(kd);

  quoted_append(out, "charset", String("utf-8"));
  quoted_append(out, "username", String(user ? user : ""));
  quoted_append(out, "realm", realm);
  quoted_append(out, "nonce", nonce);
  quoted_append(out, "nc", String("00000001"));
  quoted_append(out, "cnonce", cnonce);
  quoted_append(out, "digest-uri", digest_uri);
  quoted_append(out, "response", response);
  quoted_append(out, "qop", String("auth"));
  if (has_authzid) quoted_append(out, "authzid", authzid);
  return true;
}
