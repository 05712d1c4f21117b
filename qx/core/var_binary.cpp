// Var: the binary form, one tag byte and a little-endian payload.
//
// Tags: 0 null; 1, 2, 3 string with an 8-, 16- or 32-bit length; 4 none;
// 5, 6 boolean false and true; 7 character; 8 byte; 9, 10 16-bit signed and
// unsigned; 11, 12 32-bit; 13, 14 64-bit; 15 single; 16 double; 17 date
// (16-bit full year, month, day); 18 time (hour, minute, second); 19 date/time;
// 20 IP address (32-bit); 21 none; 22 ternary (one byte). A time field of
// 255 is a missing time (-1).
//
// Readers read the whole payload before they change the Var, except the
// string readers, which make the Var an empty string first. A string length
// is never trusted: the bytes are read in pieces, so a length larger than
// what the stream holds fails without allocating the claimed size.
#include <cstring>

#include "qx/core/byte_stream.h"
#include "qx/core/var.h"

namespace {

// ---- little-endian payload helpers ----

bool put_bytes(ByteSink& sink, const void* p, int n) { return sink.write(p, n); }

bool put_tag(ByteSink& sink, uint8_t tag) { return put_bytes(sink, &tag, 1); }

bool put_u8(ByteSink& sink, uint8_t v) { return put_bytes(sink, &v, 1); }

bool put_u16(ByteSink& sink, uint16_t v) {
  uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  return put_bytes(sink, b, 2);
}

// The bytes are cut out by shifts, lowest first, so the stored order doesn't depend on the host:
// 0x01020304 goes out as 04 03 02 01.
bool put_u32(ByteSink& sink, uint32_t v) {
  uint8_t b[4];
  for (int i = 0; i < 4; i++) b[i] = static_cast<uint8_t>(v >> (8 * i));
  return put_bytes(sink, b, 4);
}

bool put_u64(ByteSink& sink, uint64_t v) {
  uint8_t b[8];
  for (int i = 0; i < 8; i++) b[i] = static_cast<uint8_t>(v >> (8 * i));
  return put_bytes(sink, b, 8);
}

bool get_u8(ByteStream& in, uint8_t& v) { return in.read_exact(&v, 1); }

// The output is assigned only after both bytes have arrived, so a failed read leaves v as it was.
// The readers rely on this and simply return early.
bool get_u16(ByteStream& in, uint16_t& v) {
  uint8_t b[2];
  if (!in.read_exact(b, 2)) return false;
  v = static_cast<uint16_t>(b[0] | (b[1] << 8));
  return true;
}

bool get_u32(ByteStream& in, uint32_t& v) {
  uint8_t b[4];
  if (!in.read_exact(b, 4)) return false;
  v = 0;
  // Starts at the last byte, the highest one, and shifts it up as the lower ones follow: 04 03 02
  // 01 becomes 0x01020304 again.
  for (int i = 3; i >= 0; i--) v = (v << 8) | b[i];
  return true;
}

bool get_u64(ByteStream& in, uint64_t& v) {
  uint8_t b[8];
  if (!in.read_exact(b, 8)) return false;
  v = 0;
  for (int i = 7; i >= 0; i--) v = (v << 8) | b[i];
  return true;
}

// A time field as stored: 255 stands for a missing value.
int time_field(uint8_t b) { return b == 255 ? -1 : b; }

// ---- writers, one per type ----

bool write_null(Var&, ByteSink& s) { return put_tag(s, 0); }
// A boolean has no payload; the tag itself carries the value, which is why two readers, read_false
// and read_true, answer to it.
bool write_bool(Var& v, ByteSink& s) { return put_tag(s, v.to_bool() ? 6 : 5); }
bool write_char(Var& v, ByteSink& s) {
  return put_tag(s, 7) && put_u8(s, static_cast<uint8_t>(v.to_char()));
}
bool write_byte(Var& v, ByteSink& s) { return put_tag(s, 8) && put_u8(s, v.to_byte()); }
bool write_int16(Var& v, ByteSink& s) {
  return put_tag(s, 9) && put_u16(s, static_cast<uint16_t>(v.to_int16()));
}
bool write_uint16(Var& v, ByteSink& s) {
  return put_tag(s, 10) && put_u16(s, static_cast<uint16_t>(v.to_int16()));
}
bool write_int(Var& v, ByteSink& s) {
  return put_tag(s, 11) && put_u32(s, static_cast<uint32_t>(v.to_int()));
}
bool write_uint32(Var& v, ByteSink& s) { return put_tag(s, 12) && put_u32(s, v.to_uint32()); }
bool write_int64(Var& v, ByteSink& s) {
  return put_tag(s, 13) && put_u64(s, static_cast<uint64_t>(v.to_int64()));
}
bool write_uint64(Var& v, ByteSink& s) { return put_tag(s, 14) && put_u64(s, v.to_uint64()); }
// The bit pattern travels as an integer, so put_u32 fixes its byte order too: 1.0f is 0x3F800000
// and is stored as 00 00 80 3F. memcpy is used because reading a float through an integer pointer
// would break the aliasing rules.
bool write_float(Var& v, ByteSink& s) {
  float f = v.to_float();
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return put_tag(s, 15) && put_u32(s, bits);
}
bool write_double(Var& v, ByteSink& s) {
  double d = v.to_double();
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  return put_tag(s, 16) && put_u64(s, bits);
}
// text() is not const, so the writers' shared signature has to take a mutable Var.
bool write_string(Var& v, ByteSink& s) { return write_tagged_string(v.text(), s); }
// The year keeps its low 16 bits and get_date sign-extends them, so years from -32768 to 32767
// survive the round trip. Month and day keep 8 bits each.
bool put_date(ByteSink& s, const Date& d) {
  return put_u16(s, static_cast<uint16_t>(d.year)) && put_u8(s, static_cast<uint8_t>(d.month)) &&
         put_u8(s, static_cast<uint8_t>(d.day));
}
// A missing field of -1 becomes 255 through the cast, which time_field turns back into -1 on
// reading.
bool put_time(ByteSink& s, const TimeOfDay& t) {
  return put_u8(s, static_cast<uint8_t>(t.hour)) && put_u8(s, static_cast<uint8_t>(t.minute)) &&
         put_u8(s, static_cast<uint8_t>(t.second));
}
// The date and time writers take the datetime member directly instead of going through a getter.
// They are right only for a Var whose storage is VAR_STORE_DATETIME; with another storage that
// member holds whatever was left there.
bool write_date(Var& v, ByteSink& s) { return put_tag(s, 17) && put_date(s, v.datetime.date); }
bool write_datetime(Var& v, ByteSink& s) {
  return put_tag(s, 19) && put_date(s, v.datetime.date) && put_time(s, v.datetime.time);
}
bool write_time(Var& v, ByteSink& s) { return put_tag(s, 18) && put_time(s, v.datetime.time); }
bool write_ip_address(Var& v, ByteSink& s) {
  return put_tag(s, 20) && put_u32(s, v.to_ip_address());
}
bool write_ternary(Var& v, ByteSink& s) { return put_tag(s, 22) && put_u8(s, v.to_byte()); }

// Indexed by VarType, so the order must follow the enum exactly. It is not the order of the tags:
// date/time is type 14 with tag 19, while time is type 15 with tag 18.
const VarWriter writers[] = {
    write_null,   write_bool,   write_char,   write_byte,     write_int16,      write_uint16,
    write_int,    write_uint32, write_int64,  write_uint64,   write_float,      write_double,
    write_string, write_date,   write_datetime, write_time,   write_ip_address, write_ternary,
};

// ---- readers, one per tag ----

// Reads n bytes into the Var's text in pieces, so that the block grows only
// as far as the stream really delivers.
bool read_string_bytes(Var& v, ByteStream& in, int64_t n) {
  String& text = v.empty_string_set();
  // Lengths of 2^31 and more from a 32-bit prefix arrive here as negative numbers and are refused
  // together with those too close to the int limit. The Var is already an empty string by then.
  if (n < 0 || n > INT32_MAX - 2) return false;
  const int piece = 1 << 20;
  int64_t done = 0;
  while (done < n) {
    // The last piece is whatever remains: a length of 2,500,000 is read as 1,048,576, again
    // 1,048,576, and then 402,848 bytes.
    int step = static_cast<int>(n - done < piece ? n - done : piece);
    // The destination is asked for again in each round, since growing the text may move its block.
    char* dst = text.append_space(step);
    if (!in.read_exact(dst, step)) {
      // Drops the pieces that did arrive, so a short stream leaves an empty string and never half
      // a text.
      text.clear();
      return false;
    }
    done += step;
  }
  return true;
}

bool read_null(Var& v, ByteStream&) {
  v.clear();
  return true;
}
bool read_string8(Var& v, ByteStream& in) {
  // Done before the length is read, so that a stream ending inside the length also leaves an empty
  // string; read_string_bytes would not be reached in that case.
  v.empty_string_set();
  uint8_t n;
  return get_u8(in, n) && read_string_bytes(v, in, n);
}
bool read_string16(Var& v, ByteStream& in) {
  v.empty_string_set();
  uint16_t n;
  return get_u16(in, n) && read_string_bytes(v, in, n);
}
bool read_string32(Var& v, ByteStream& in) {
  v.empty_string_set();
  uint32_t n;
  // The cast turns a length of 0x80000000 or more negative, which read_string_bytes rejects.
  return get_u32(in, n) && read_string_bytes(v, in, static_cast<int32_t>(n));
}
bool read_false(Var& v, ByteStream&) {
  v.bool_set(false);
  return true;
}
bool read_true(Var& v, ByteStream&) {
  v.bool_set(true);
  return true;
}
bool read_char(Var& v, ByteStream& in) {
  uint8_t b;
  if (!get_u8(in, b)) return false;
  // The signed cast restores the sign of the stored byte: 0xE9 is passed on as -23.
  v.char_set(static_cast<int8_t>(b));
  return true;
}
bool read_byte(Var& v, ByteStream& in) {
  uint8_t b;
  if (!get_u8(in, b)) return false;
  v.byte_set(b);
  return true;
}
bool read_int16(Var& v, ByteStream& in) {
  uint16_t w;
  if (!get_u16(in, w)) return false;
  v.int16_set(static_cast<int16_t>(w));
  return true;
}
bool read_uint16(Var& v, ByteStream& in) {
  uint16_t w;
  if (!get_u16(in, w)) return false;
  v.set_uint16(w);
  return true;
}
bool read_int(Var& v, ByteStream& in) {
  uint32_t d;
  if (!get_u32(in, d)) return false;
  v.int_set(static_cast<int32_t>(d));
  return true;
}
bool read_uint32(Var& v, ByteStream& in) {
  uint32_t d;
  if (!get_u32(in, d)) return false;
  v.uint32_set(d);
  return true;
}
bool read_int64(Var& v, ByteStream& in) {
  uint64_t q;
  if (!get_u64(in, q)) return false;
  v.int64_set(static_cast<int64_t>(q));
  return true;
}
bool read_uint64(Var& v, ByteStream& in) {
  uint64_t q;
  if (!get_u64(in, q)) return false;
  v.set_uint64(q);
  return true;
}
bool read_float(Var& v, ByteStream& in) {
  uint32_t bits;
  if (!get_u32(in, bits)) return false;
  float f;
  std::memcpy(&f, &bits, 4);
  v.float_set(f);
  return true;
}
bool read_double(Var& v, ByteStream& in) {
  uint64_t bits;
  if (!get_u64(in, bits)) return false;
  double d;
  std::memcpy(&d, &bits, 8);
  v.double_set(d);
  return true;
}
bool get_date(ByteStream& in, int& year, int& month, int& day) {
  uint16_t y;
  uint8_t m, d;
  if (!get_u16(in, y) || !get_u8(in, m) || !get_u8(in, d)) return false;
  // Going through int16_t brings negative years back: a stored 0xFFFF is year -1, not 65535.
  year = static_cast<int16_t>(y);
  month = m;
  day = d;
  return true;
}
bool get_time(ByteStream& in, int& hour, int& minute, int& second) {
  uint8_t h, m, s;
  if (!get_u8(in, h) || !get_u8(in, m) || !get_u8(in, s)) return false;
  hour = time_field(h);
  minute = time_field(m);
  second = time_field(s);
  return true;
}
// Stored years are full years: no two-digit expansion on the way back, so
// every 16-bit year reads back as written.
bool read_date(Var& v, ByteStream& in) {
  int y, m, d;
  if (!get_date(in, y, m, d)) return false;
  v.date_set(Date(y, m, d));
  return true;
}
bool read_time(Var& v, ByteStream& in) {
  int h, i, s;
  if (!get_time(in, h, i, s)) return false;
  v.time_set(h, i, s);
  return true;
}
bool read_datetime(Var& v, ByteStream& in) {
  int y, m, d, h, i, s;
  // Both halves land in locals before the Var is touched, so a stream that ends within the time
  // does not leave a new date with an old time. The order must match write_datetime.
  if (!get_date(in, y, m, d) || !get_time(in, h, i, s)) return false;
  v.datetime_set(DateTime(Date(y, m, d), TimeOfDay(h, i, s)));
  return true;
}
bool read_ip_address(Var& v, ByteStream& in) {
  uint32_t d;
  if (!get_u32(in, d)) return false;
  v.ip_address_set(d);
  return true;
}
bool read_ternary(Var& v, ByteStream& in) {
  uint8_t b;
  if (!get_u8(in, b)) return false;
  v.ternary_set(b);
  return true;
}

// The index is the tag. The two nullptr entries hold the places of tags 4 and 21; removing one
// would shift the later tags to the wrong reader and make stored files unreadable.
const VarReader readers[] = {
    read_null,     read_string8, read_string16, read_string32,  nullptr,     read_false,
    read_true,     read_char,    read_byte,     read_int16,     read_uint16, read_int,
    read_uint32,   read_int64,   read_uint64,   read_float,     read_double, read_date,
    read_time,     read_datetime, read_ip_address, nullptr,     read_ternary,
};

}  // namespace

VarWriter var_writer_for_type(VarType type) {
  // VarType has an unsigned underlying type, so the upper bound is the only check needed before
  // indexing.
  return type <= VAR_TYPE_LAST ? writers[type] : nullptr;
}

VarReader var_reader_for_tag(int tag) {
  // A tag is a plain int here, so a negative one has to be caught as well. The upper bound comes
  // from the table itself and follows when a reader is added.
  if (tag < 0 || tag >= static_cast<int>(sizeof readers / sizeof readers[0])) return nullptr;
  return readers[tag];
}

// Picks the smallest length prefix that fits: 255 bytes get tag 1, 256 and 65,535 get tag 2, and
// 65,536 gets tag 3. The sink's write_string calls must put out the length in the width that
// read_string8, read_string16 and read_string32 expect.
bool write_tagged_string(const String& text, ByteSink& sink) {
  int n = text.length;
  if (n < 256) return put_tag(sink, 1) && sink.write_string8(text.data, n);
  if (n <= 65535) return put_tag(sink, 2) && sink.write_string16(text.data, n);
  return put_tag(sink, 3) && sink.write_string32(text.data, n);
}

// An unknown type answers false with nothing written. When the sink fails later, the tag may
// already have gone out, so false does not mean that the sink is unchanged.
bool Var::write_binary(ByteSink& sink) {
  VarWriter writer = var_writer_for_type(type);
  return writer && writer(*this, sink);
}

// The tag alone decides the type the Var ends up with; its earlier type plays no part. With an
// unknown tag the Var stays as it was, but the tag byte has been consumed.
bool Var::read_binary(ByteStream& stream) {
  uint8_t tag;
  if (!stream.read_exact(&tag, 1)) return false;
  VarReader reader = var_reader_for_tag(tag);
  return reader && reader(*this, stream);
}
