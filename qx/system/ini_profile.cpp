// Private-profile wrappers over GetPrivateProfileStringW and friends.
#include "qx/system/ini_profile.h"

#include <windows.h>

#include <vector>

#include "qx/system/path_text.h"

namespace {

// Counted in UTF-16 units, the closing zero included. It is the fixed buffer of ini_read_string
// and the first size profile_read tries.
constexpr int kProfileBuffer = 4096;
// The largest value ini_read_string_if_present reads (units): a read that
// fills its buffer is repeated with one four times larger up to this, so
// that a settings store gets long values whole.
constexpr int kProfileBufferMax = 64 * 1024 * 1024;

// Null becomes empty text, so callers that give null a meaning of its own must test for it before
// converting.
String wide(const char* text) {
  String w;
  w.assign(text ? text : "");
  w.to_wide(CP_ACP);
  return w;
}

String ansi_from_wide(const wchar_t* p, int count) {
  String s;
  s.assign_w(p, count);
  s.to_multibyte(CP_ACP, "?");
  return s;
}

// Null for an empty name: the system then uses its own WIN.INI.
const wchar_t* file_arg(const String& file_w) { return file_w.is_empty() ? nullptr : file_w.c_str_w(); }

// Present-key marker: no value read from a file can be exactly these units.
const wchar_t kAbsentMarker[] = {0x00C5, 0x009C, 0x00E4, 0x00F7, 0x00B8, 0x0087, 0x00B1, 0x00DB, 0};

// Returns -1 for a character that is not a hex digit, which percent_decode_in_place uses to leave
// a stray '%' alone.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_ini_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The value whole, as UTF-16 units: GetPrivateProfileStringW answers
// size - 1 when it had to cut the value, and the read is repeated larger.
String profile_read(const String& s, const String& k, const wchar_t* d, const String& f) {
  // The sizes run 4096, 16384, 65536 and so on; seven steps reach kProfileBufferMax exactly, so
  // size cannot overflow. At that size the text is returned even if it was cut.
  for (int size = kProfileBuffer;; size *= 4) {
    std::vector<wchar_t> buffer(static_cast<size_t>(size));
    DWORD n = GetPrivateProfileStringW(s.c_str_w(), k.c_str_w(), d, buffer.data(), static_cast<DWORD>(size),
                                       file_arg(f));
    // A value of exactly 4095 units looks the same as a cut one and is simply read again with the
    // larger buffer.
    if (static_cast<int>(n) < size - 1 || size >= kProfileBufferMax) {
      String value;
      value.assign_w(buffer.data(), static_cast<int>(n));
      return value;
    }
  }
}

}  // namespace

// The two empty cases differ: an empty section gives empty text, an empty key gives the default.
String ini_read_string(const char* section, const char* key, const char* default_text, const String& file) {
  if (!section || !*section) return String();
  if (!key || !*key) return String(default_text ? default_text : "");
  String s = wide(section), k = wide(key), d = wide(default_text), f = path_to_wide(file);
  wchar_t buffer[kProfileBuffer];
  DWORD n = GetPrivateProfileStringW(s.c_str_w(), k.c_str_w(), d.c_str_w(), buffer, kProfileBuffer, file_arg(f));
  return ansi_from_wide(buffer, static_cast<int>(n));
}

bool ini_read_string_if_present(String* out, const char* section, const char* key, const String& file) {
  if (!section || !*section || !key || !*key) return false;
  String s = wide(section), k = wide(key), f = path_to_wide(file);
  // The marker is passed as the default, so getting it back means the key is missing. This is how
  // an empty value is told from an absent one; out stays unchanged when the key is absent.
  String value = profile_read(s, k, kAbsentMarker, f);
  if (value.length_w() == 8 && wcsncmp(value.c_str_w(), kAbsentMarker, 8) == 0) return false;
  if (out) *out = ansi_from_wide(value.c_str_w(), value.length_w());
  return true;
}

bool ini_read_escaped_string(String* out, const char* section, const char* key, const String& file) {
  if (!ini_read_string_if_present(out, section, key, file)) return false;
  if (out) percent_decode_in_place(*out);
  return true;
}

int ini_read_int(const char* section, const char* key, int default_value, const String& file) {
  if (!key || !*key) return default_value;
  String s = wide(section), k = wide(key), f = path_to_wide(file);
  return static_cast<int>(GetPrivateProfileIntW(s.c_str_w(), k.c_str_w(), default_value, file_arg(f)));
}

// The default travels as text and passes the same comparison as a stored value. A stored "true" or
// "yes" therefore reads as false, even when the default is true.
bool ini_read_bool(const char* section, const char* key, bool default_value, const String& file) {
  return ini_read_string(section, key, default_value ? "1" : "0", file).equals("1");
}

bool ini_write_string(const char* section, const char* key, const char* value, const String& file) {
  String s = wide(section), k = wide(key), f = path_to_wide(file);
  // Null must be handled before conversion: wide would turn it into empty text, and the key would
  // be kept with an empty value instead of being deleted.
  if (!value) return WritePrivateProfileStringW(s.c_str_w(), k.c_str_w(), nullptr, file_arg(f)) != 0;
  String v = wide(value);
  return WritePrivateProfileStringW(s.c_str_w(), k.c_str_w(), v.c_str_w(), file_arg(f)) != 0;
}

bool ini_delete_key(const char* section, const char* key, const String& file) {
  return ini_write_string(section, key, nullptr, file);
}

bool ini_write_bool(const char* section, const char* key, bool value, const String& file) {
  return ini_write_string(section, key, value ? "1" : "0", file);
}

bool ini_write_int(const char* section, const char* key, int value, const String& file) {
  return ini_write_string(section, key, String::from_int(value).c_str(), file);
}

// The steps depend on their order. The need for quotes is judged on the raw text, because encoding
// turns an outer tab or line end into "%09" or "%0A". The quotes are added after encoding, or they
// would become "%22" themselves. For example, " 5%" becomes " 5%25" and is then written with
// quotes around it.
bool ini_write_escaped_string(const char* section, const char* key, const char* value, const String& file) {
  String text;
  text.assign(value ? value : "");
  bool quote = text.length > 0 && (is_ini_space(text.data[0]) || is_ini_space(text.data[text.length - 1]));
  percent_encode_for_ini(text);
  if (quote) text.enclose('"');
  return ini_write_string(section, key, text.c_str(), file);
}

void ini_flush_cache(const String& file_w) {
  // With section, key and value all null the call changes no key; it only flushes the cache for
  // the file.
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, file_arg(file_w));
}

// Copies the text in runs, where start marks the first byte not yet copied. In "a%20b" the escape
// at 1 appends "a" and a blank and sets start to 4; the tail "b" follows after the loop.
void percent_decode_in_place(String& text) {
  if (text.is_empty()) return;
  String out;
  const char* p = text.data;
  int n = text.length;
  int start = 0;
  for (int i = 0; i < n; ++i) {
    // An escape needs two characters after the '%', so "50%" and "%4" at the end stay as written.
    if (p[i] != '%' || i + 2 >= n) continue;
    int hi = hex_value(p[i + 1]), lo = hex_value(p[i + 2]);
    if (hi < 0 || lo < 0) continue;
    out.append(p + start, i - start);
    char byte = static_cast<char>(hi * 16 + lo);
    out.append(&byte, 1);
    start = i + 3;
    // Together with the loop's own step this passes both digits, so decoded bytes are not examined
    // again.
    i += 2;
  }
  // Any decoded escape leaves start at 3 or more, so 0 means there was none and the text can stay
  // untouched.
  if (start == 0) return;
  out.append(p + start, n - start);
  text.take(out);
}

void percent_encode_for_ini(String& text) {
  String out;
  bool changed = false;
  for (int i = 0; i < text.length; ++i) {
    // The byte must be unsigned: as a negative char, every byte from 128 up would count as below
    // 32 and be escaped.
    unsigned char c = static_cast<unsigned char>(text.data[i]);
    // '%' is escaped too, so that text which looks like an escape survives the round trip: "%41"
    // is written as "%2541".
    if (c < 32 || c == '%' || c == '"' || c == '\'') {
      out.append_format("%%%02X", c);
      changed = true;
    } else {
      out.append(reinterpret_cast<const char*>(&c), 1);
    }
  }
  if (changed) text.take(out);
}
