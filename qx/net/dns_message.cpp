// DNS messages: building a query and reading an answer with every field,
// label and compression pointer checked against the message's end.
#include <cstring>

#include "qx/net/dns_client.h"

namespace {

constexpr int kHeaderSize = 12;
constexpr int kMaxPointers = 99;
// The limit serves two measures: the encoded name in dns_build_query, counted with its length
// bytes and root byte, and the dotted text in dns_read_name.
constexpr int kMaxNameBytes = 255;
constexpr int kMaxCount = 1000;

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t be32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

// Turns the low four flag bits of an answer into the client's codes, which index the table in
// dns_error_text. Values 1 to 5 become 14 to 18 and 6 to 10 become 25 to 29, so 3 gives 16; 11 to
// 15 give 10.
int rcode_to_dns(int rcode) {
  switch (rcode) {
    case 0: return 0;
    case 1: return 14;
    case 2: return 15;
    case 3: return 16;
    case 4: return 17;
    case 5: return 18;
    case 6: return 25;
    case 7: return 26;
    case 8: return 27;
    case 9: return 28;
    case 10: return 29;
    default: return 10;
  }
}

}  // namespace

bool dns_build_query(String& out, uint16_t id, const char* name, int type) {
  out.clear();
  int n = name ? static_cast<int>(strlen(name)) : 0;
  if (n > 0 && name[n - 1] == '.') --n;  // one trailing dot
  if (n <= 0) return false;
  const uint8_t header[12] = {static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id), 0x01, 0x00,
                              0, 1, 0, 0, 0, 0, 0, 0};
  out.append(reinterpret_cast<const char*>(header), 12);
  int start = 0;
  // The test is <= so that an empty last label is still seen: "a.." loses one dot, n is 2, and the
  // second turn starts at 2 with length 0 and is refused. For "a.b" the second turn leaves start
  // at 4, past n.
  while (start <= n) {
    int end = start;
    while (end < n && name[end] != '.') ++end;
    int len = end - start;
    // The top two bits of a length byte are kept for pointers, so a label can hold at most 63
    // bytes.
    if (len < 1 || len > 63) {
      out.clear();
      return false;
    }
    char l = static_cast<char>(len);
    out.append(&l, 1);
    out.append(name + start, len);
    start = end + 1;
  }
  // The name on the wire (its labels and the root's zero byte) is at most
  // 255 bytes; a longer one could never be answered.
  if (out.length - kHeaderSize + 1 > kMaxNameBytes) {
    out.clear();
    return false;
  }
  const char tail[5] = {0, 0, static_cast<char>(type & 0xFF), 0, 1};
  out.append(tail, 5);
  return true;
}

// Damaged input is not reported here: reading stops, out keeps the labels read so far and the
// result is still true. Callers therefore have to check *pos against the length, or compare the
// text.
bool dns_read_name(const uint8_t* msg, int length, int* pos, String& out) {
  out.clear();
  int p = *pos;
  int after = -1;  // where the caller continues
  int jumps = 0;
  for (;;) {
    if (p < 0 || p >= length) break;  // the name ends at the message's end
    uint8_t b = msg[p];
    if (b & 0xC0) {
      if (p + 1 >= length) break;
      // Only the first pointer decides where the caller resumes. A name at 40 whose pointer sits
      // at 44 leaves *pos at 46, wherever the pointers lead.
      if (after < 0) after = p + 2;
      // A pointer can lead back to itself, so this count is what ends such a loop.
      if (++jumps > kMaxPointers) break;
      p = ((b & 0x3F) << 8) | msg[p + 1];
      continue;
    }
    if (b == 0) {
      if (after < 0) after = p + 1;
      break;
    }
    if (p + 1 + b > length) break;
    if (out.length + (out.is_empty() ? 0 : 1) + b > kMaxNameBytes) break;
    if (!out.is_empty()) out.append(".", 1);
    out.append(reinterpret_cast<const char*>(msg + p + 1), b);
    p += 1 + b;
  }
  if (after < 0) after = p < length ? p : length;
  *pos = after;
  return true;
}

// Checks that the answer repeats the question, comparing only the first question entry. Both names
// are lowered and one trailing dot of the wanted name is dropped, because dns_read_name yields
// none.
bool dns_answer_echoes(const uint8_t* msg, int length, const char* name, int type) {
  if (length < kHeaderSize || be16(msg + 4) < 1) return false;
  int pos = kHeaderSize;
  String asked;
  dns_read_name(msg, length, &pos, asked);
  if (pos + 4 > length) return false;
  String want(name);
  if (want.length > 0 && want.data[want.length - 1] == '.') want.length_set(want.length - 1);
  want.to_lower_ascii();
  asked.to_lower_ascii();
  return asked.equals(want) && be16(msg + pos) == (type & 0xFFFF) && be16(msg + pos + 2) == 1;
}

int dns_read_answer(const uint8_t* msg, int length, DNS_QueryResult& result) {
  if (length < kHeaderSize || !(be16(msg + 2) & DNS_FLAG_RESPONSE)) return 13;
  // The response code is judged before the counts, so an answer for a missing domain gives 16 and
  // not the 4 of an empty answer.
  int code = rcode_to_dns(be16(msg + 2) & 0x0F);
  if (code != 0) return code;
  int qdcount = be16(msg + 4);
  int ancount = be16(msg + 6);
  if (qdcount > kMaxCount) return 11;
  int pos = kHeaderSize;
  String name;
  for (int i = 0; i < qdcount; ++i) {
    dns_read_name(msg, length, &pos, name);
    pos += 4;
    if (pos > length) return 13;
  }
  if (ancount == 0) return 4;
  if (ancount > kMaxCount) return 22;
  int appended = 0;
  // max_records limits the whole list, including records already there, while appended counts this
  // call's alone. If the list is already full, the result is 4.
  for (int i = 0; i < ancount && result.records.count < result.max_records; ++i) {
    dns_read_name(msg, length, &pos, name);
    if (pos + 10 > length) return 13;
    int type = be16(msg + pos);
    uint32_t ttl = be32(msg + pos + 4);
    int rdlength = be16(msg + pos + 8);
    pos += 10;
    // Comparing with length - pos keeps end inside the message, which the later checks against end
    // rely on.
    if (rdlength == 0 || rdlength > length - pos) return 13;
    const int data = pos;
    const int end = pos + rdlength;
    // The record joins the list before its data is read, so an error return below leaves it and
    // the earlier ones in result.
    DNS_Response* r = result.records.add_new();
    ++appended;
    r->type = type;
    r->ttl = ttl;
    // Names inside the data may point anywhere in the message; fixed fields
    // must lie inside the record's data.
    int p = data;
    switch (type) {
      case DNS_TYPE_A:
        if (rdlength < 4) return 13;
        memcpy(r->address.bytes, msg + data, 4);
        break;
      case DNS_TYPE_NS:
      case DNS_TYPE_CNAME:
      case DNS_TYPE_PTR:
        dns_read_name(msg, length, &p, r->text);
        break;
      case DNS_TYPE_MX:
        if (rdlength < 3) return 13;
        r->preference = be16(msg + data);
        p = data + 2;
        dns_read_name(msg, length, &p, r->text);
        break;
      case DNS_TYPE_SOA:
        dns_read_name(msg, length, &p, r->text);
        dns_read_name(msg, length, &p, r->text2);
        // p stands behind both names as stored in the record, even if they used pointers, and the
        // five 32-bit numbers must fit before end.
        if (p + 20 > end) return 13;
        r->serial = be32(msg + p);
        r->refresh = be32(msg + p + 4);
        r->retry = be32(msg + p + 8);
        r->expire = be32(msg + p + 12);
        r->minimum = be32(msg + p + 16);
        break;
      case DNS_TYPE_TXT:
      case DNS_TYPE_SPF:
        while (p < end) {
          int n = msg[p];
          if (p + 1 + n > end) return 24;
          if (!r->text.is_empty()) r->text.append(" ", 1);
          r->text.append(reinterpret_cast<const char*>(msg + p + 1), n);
          p += 1 + n;
        }
        if (p != end) return 24;
        break;
      default:
        break;
    }
    pos = end;
  }
  return appended > 0 ? 0 : 4;
}
