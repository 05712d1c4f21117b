// The HTML 4.01 entity table, its indexes and the HTML reference codecs.
#include "qx/core/html_entities.h"

#include <cstdio>
#include <cstring>
#include <cwchar>

#include "qx/containers/hashtable.h"
#include "qx/core/chars.h"
#include "qx/core/codepage.h"
#include "qx/core/parse_number.h"

// Translates between characters and HTML references in both directions, driven by this table. Two
// hash indexes over the table, built once on first use, answer lookups by name and by code point.
// Encoding turns text into UTF-16 units where needed, writes each unit as a plain byte, a named or
// a numeric reference, and then makes a second pass for line breaks and double spaces. Decoding
// scans for '&', reads a reference with one template shared by bytes and wide text, and always
// leaves UTF-16 in the string. The String methods build their result in a separate string and take
// it over at the end.
const HTML_EncodedChar HTML_ENTITIES[253] = {
    {"quot", 34, 34}, {"amp", 38, 38}, {"lt", 60, 60}, {"gt", 62, 62}, {"nbsp", 160, 160},
    {"iexcl", 161, 161}, {"cent", 162, 162}, {"pound", 163, 163}, {"curren", 164, 164},
    {"yen", 165, 165}, {"brvbar", 166, 166}, {"sect", 167, 167}, {"uml", 168, 168},
    {"copy", 169, 169}, {"ordf", 170, 170}, {"laquo", 171, 171}, {"not", 172, 172},
    {"shy", 173, 173}, {"reg", 174, 174}, {"macr", 175, 175}, {"deg", 176, 176},
    {"plusmn", 177, 177}, {"sup2", 178, 178}, {"sup3", 179, 179}, {"acute", 180, 180},
    {"micro", 181, 181}, {"para", 182, 182}, {"middot", 183, 183}, {"cedil", 184, 184},
    {"sup1", 185, 185}, {"ordm", 186, 186}, {"raquo", 187, 187}, {"frac14", 188, 188},
    {"frac12", 189, 189}, {"frac34", 190, 190}, {"iquest", 191, 191}, {"Agrave", 192, 192},
    {"Aacute", 193, 193}, {"Acirc", 194, 194}, {"Atilde", 195, 195}, {"Auml", 196, 196},
    {"Aring", 197, 197}, {"AElig", 198, 198}, {"Ccedil", 199, 199}, {"Egrave", 200, 200},
    {"Eacute", 201, 201}, {"Ecirc", 202, 202}, {"Euml", 203, 203}, {"Igrave", 204, 204},
    {"Iacute", 205, 205}, {"Icirc", 206, 206}, {"Iuml", 207, 207}, {"ETH", 208, 208},
    {"Ntilde", 209, 209}, {"Ograve", 210, 210}, {"Oacute", 211, 211}, {"Ocirc", 212, 212},
    {"Otilde", 213, 213}, {"Ouml", 214, 214}, {"times", 215, 215}, {"Oslash", 216, 216},
    {"Ugrave", 217, 217}, {"Uacute", 218, 218}, {"Ucirc", 219, 219}, {"Uuml", 220, 220},
    {"Yacute", 221, 221}, {"THORN", 222, 222}, {"szlig", 223, 223}, {"agrave", 224, 224},
    {"aacute", 225, 225}, {"acirc", 226, 226}, {"atilde", 227, 227}, {"auml", 228, 228},
    {"aring", 229, 229}, {"aelig", 230, 230}, {"ccedil", 231, 231}, {"egrave", 232, 232},
    {"eacute", 233, 233}, {"ecirc", 234, 234}, {"euml", 235, 235}, {"igrave", 236, 236},
    {"iacute", 237, 237}, {"icirc", 238, 238}, {"iuml", 239, 239}, {"eth", 240, 240},
    {"ntilde", 241, 241}, {"ograve", 242, 242}, {"oacute", 243, 243}, {"ocirc", 244, 244},
    {"otilde", 245, 245}, {"ouml", 246, 246}, {"divide", 247, 247}, {"oslash", 248, 248},
    {"ugrave", 249, 249}, {"uacute", 250, 250}, {"ucirc", 251, 251}, {"uuml", 252, 252},
    {"yacute", 253, 253}, {"thorn", 254, 254}, {"yuml", 255, 255}, {"OElig", 140, 338},
    {"oelig", 156, 339}, {"Scaron", 138, 352}, {"scaron", 154, 353}, {"Yuml", 159, 376},
    {"fnof", 0, 402}, {"circ", 136, 710}, {"tilde", 152, 732}, {"Alpha", 0, 913}, {"Beta", 0, 914},
    {"Gamma", 0, 915}, {"Delta", 0, 916}, {"Epsilon", 0, 917}, {"Zeta", 0, 918}, {"Eta", 0, 919},
    {"Theta", 0, 920}, {"Iota", 0, 921}, {"Kappa", 0, 922}, {"Lambda", 0, 923}, {"Mu", 0, 924},
    {"Nu", 0, 925}, {"Xi", 0, 926}, {"Omicron", 0, 927}, {"Pi", 0, 928}, {"Rho", 0, 929},
    {"Sigma", 0, 931}, {"Tau", 0, 932}, {"Upsilon", 0, 933}, {"Phi", 0, 934}, {"Chi", 0, 935},
    {"Psi", 0, 936}, {"Omega", 0, 937}, {"alpha", 0, 945}, {"beta", 0, 946}, {"gamma", 0, 947},
    {"delta", 0, 948}, {"epsilon", 0, 949}, {"zeta", 0, 950}, {"eta", 0, 951}, {"theta", 0, 952},
    {"iota", 0, 953}, {"kappa", 0, 954}, {"lambda", 0, 955}, {"mu", 0, 956}, {"nu", 0, 957},
    {"xi", 0, 958}, {"omicron", 0, 959}, {"pi", 0, 960}, {"rho", 0, 961}, {"sigmaf", 0, 962},
    {"sigma", 0, 963}, {"tau", 0, 964}, {"upsilon", 0, 965}, {"phi", 0, 966}, {"chi", 0, 967},
    {"psi", 0, 968}, {"omega", 0, 969}, {"thetasym", 0, 977}, {"upsih", 0, 978}, {"piv", 0, 982},
    {"ensp", 0, 8194}, {"emsp", 0, 8195}, {"thinsp", 0, 8201}, {"zwnj", 0, 8204}, {"zwj", 0, 8205},
    {"lrm", 0, 8206}, {"rlm", 0, 8207}, {"ndash", 150, 8211}, {"mdash", 151, 8212},
    {"lsquo", 145, 8216}, {"rsquo", 146, 8217}, {"sbquo", 130, 8218}, {"ldquo", 147, 8220},
    {"rdquo", 148, 8221}, {"bdquo", 132, 8222}, {"dagger", 134, 8224}, {"Dagger", 135, 8225},
    {"bull", 149, 8226}, {"hellip", 133, 8230}, {"permil", 137, 8240}, {"prime", 0, 8242},
    {"Prime", 0, 8243}, {"lsaquo", 139, 8249}, {"rsaquo", 155, 8250}, {"oline", 0, 8254},
    {"frasl", 0, 8260}, {"euro", 128, 8364}, {"image", 0, 8465}, {"weierp", 0, 8472},
    {"real", 0, 8476}, {"trade", 153, 8482}, {"alefsym", 0, 8501}, {"larr", 0, 8592},
    {"uarr", 0, 8593}, {"rarr", 0, 8594}, {"darr", 0, 8595}, {"harr", 0, 8596}, {"crarr", 0, 8629},
    {"lArr", 0, 8656}, {"uArr", 0, 8657}, {"rArr", 0, 8658}, {"dArr", 0, 8659}, {"hArr", 0, 8660},
    {"forall", 0, 8704}, {"part", 0, 8706}, {"exist", 0, 8707}, {"empty", 0, 8709},
    {"nabla", 0, 8711}, {"isin", 0, 8712}, {"notin", 0, 8713}, {"ni", 0, 8715}, {"prod", 0, 8719},
    {"sum", 0, 8721}, {"minus", 0, 8722}, {"lowast", 0, 8727}, {"radic", 0, 8730}, {"prop", 0, 8733},
    {"infin", 0, 8734}, {"ang", 0, 8736}, {"and", 0, 8743}, {"or", 0, 8744}, {"cap", 0, 8745},
    {"cup", 0, 8746}, {"int", 0, 8747}, {"there4", 0, 8756}, {"sim", 0, 8764}, {"cong", 0, 8773},
    {"asymp", 0, 8776}, {"ne", 0, 8800}, {"equiv", 0, 8801}, {"le", 0, 8804}, {"ge", 0, 8805},
    {"sub", 0, 8834}, {"sup", 0, 8835}, {"nsub", 0, 8836}, {"sube", 0, 8838}, {"supe", 0, 8839},
    {"oplus", 0, 8853}, {"otimes", 0, 8855}, {"perp", 0, 8869}, {"sdot", 0, 8901},
    {"lceil", 0, 8968}, {"rceil", 0, 8969}, {"lfloor", 0, 8970}, {"rfloor", 0, 8971},
    {"lang", 0, 9001}, {"rang", 0, 9002}, {"loz", 0, 9674}, {"spades", 0, 9824}, {"clubs", 0, 9827},
    {"hearts", 0, 9829}, {"diams", 0, 9830},
    {nullptr, 0, 0},
};

namespace {

// Both indexes point into HTML_ENTITIES and own none of its entries. That holds because the table
// is constant and lasts as long as the program.
struct EntityIndexes {
  HashTable<const HTML_EncodedChar*, String> by_name;
  HashTable<const char*, int> by_code;
  EntityIndexes() {
    by_name.clear(317);
    by_code.clear(317);
    // The null name ends the loop, so an entry added to the table must go before it.
    for (const HTML_EncodedChar* e = HTML_ENTITIES; e->name; e++) {
      by_name.set(String(e->name), e);
      by_code.set(e->code_point, e->name);
    }
  }
};

// A function-local static is built on the first call, and C++ makes that initialization happen
// once even when several threads arrive together.
EntityIndexes& indexes() {
  static EntityIndexes tables;
  return tables;
}

// Reads one reference starting at pos, just after the '&'. For "#233;" it skips '#', reads 233 and
// leaves pos on the ';', which the caller consumes if it wants to.
template <class Unit>
bool read_entity(const Unit* p, int n, int& pos, int& code) {
  int i = pos;
  if (i < n && p[i] == '#') i++;
  auto digit = [](unsigned c) { return c >= '0' && c <= '9'; };
  // The hex digit after the 'x' is required, so that the entity name "xi" is not taken for a
  // number. The test against 0x80 comes first, which keeps wide units out of the ASCII helpers.
  if (i + 1 < n && (p[i] == 'x' || p[i] == 'X') && p[i + 1] < 0x80 && is_hex_digit(p[i + 1])) {
    unsigned v = 0;
    // Further digits are consumed but no longer added once v reaches 0x10000000. The largest value
    // still multiplied is 0x0FFFFFFF, which gives at most 0xFFFFFFFF, so the unsigned value does
    // not wrap.
    for (i++; i < n && p[i] < 0x80 && is_hex_digit(p[i]); i++)
      if (v < 0x10000000) v = v * 16 + static_cast<unsigned>(hex_char_value(p[i]));
    pos = i;
    code = static_cast<int>(v);
    return true;
  }
  if (i < n && digit(p[i])) {
    unsigned v = 0;
    // The same limit as for hexadecimal: 268435455 * 10 + 9 still fits 32 bits.
    for (; i < n && digit(p[i]); i++)
      if (v < 0x10000000) v = v * 10 + static_cast<unsigned>(p[i] - '0');
    pos = i;
    code = static_cast<int>(v);
    return true;
  }
  // Eight characters and the terminator; the longest name in the table, "thetasym", has exactly
  // eight. A longer name in the table would need a larger buffer and loop limit.
  char name[9];
  int k = 0;
  while (k < 8 && i < n && p[i] < 0x80 && is_alnum_ascii(p[i])) name[k++] = static_cast<char>(p[i++]);
  name[k] = 0;
  // The position moves on even when the name turns out to be unknown, so a caller that wants to
  // keep the text must remember where it started.
  pos = i;
  if (k == 0) {
    code = '?';
    return false;
  }
  return html_entity_by_name(name, code);
}

void put_number_reference(String& out, unsigned unit) {
  // The longest result, "&#4294967295;", is 13 characters and the terminator, so 16 bytes are
  // enough.
  char b[16];
  int n = std::snprintf(b, sizeof b, "&#%u;", unit);
  out.append(b, n);
}

void put_named_or_number(String& out, unsigned unit) {
  // Names are used only below 256: 160 becomes "&nbsp;", but the euro sign, 8364, becomes
  // "&#8364;" although the table has a name for it.
  const char* name = unit < 256 ? html_entity_name(static_cast<int>(unit)) : nullptr;
  if (name) {
    out.append("&", 1);
    out.append(name);
    out.append(";", 1);
  } else {
    put_number_reference(out, unit);
  }
}

// The default test of html_encode_w. It lets '<', '&' and quotes through unchanged, so a caller
// who needs them escaped must pass one of the is_html_safe tests.
bool keep_ascii(unsigned unit) { return unit < 128; }

// Flags 0x20 and 0x80, applied after the encoding.
void finish_html(String& out, int flags) {
  // This pass has to follow the encoding; run earlier, its own "<br>" and "&nbsp;" would be
  // escaped as text.
  if (!(flags & (HTML_ENCODE_LINE_BREAKS | HTML_ENCODE_DOUBLE_SPACES))) return;
  String r;
  r.reserve_empty(out.length + out.length / 8 + 4);
  const char* p = out.data;
  int n = out.length;
  for (int i = 0; i < n; i++) {
    char c = p[i];
    if ((flags & HTML_ENCODE_LINE_BREAKS) && (c == '\r' || c == '\n')) {
      // Two different break characters in a row are one break and two equal ones are two, so
      // "\r\n" gives one "<br>" and "\n\n" gives two.
      if (i + 1 < n && (p[i + 1] == '\r' || p[i + 1] == '\n') && p[i + 1] != c) i++;
      r.append("<br>\r\n", 6);
    } else if ((flags & HTML_ENCODE_DOUBLE_SPACES) && c == '.' && i + 2 < n && p[i + 1] == ' ' &&
               p[i + 2] == ' ') {
      r.append(".&nbsp; ", 8);
      // Both spaces are used up here; a third one is copied as it is by the next round.
      i += 2;
    } else {
      r.append(&c, 1);
    }
  }
  if (r.length == 0) out.clear();
  else out.take(r);
}

}  // namespace

bool html_entity_by_name(const char* name, int& code) {
  if (name && *name) {
    const HTML_EncodedChar** e = indexes().by_name.value_find(String(name));
    if (e) {
      code = (*e)->code_point;
      return true;
    }
  }
  code = '?';
  return false;
}

// The result points into the constant table, so it stays valid and must not be freed.
const char* html_entity_name(int code) {
  const char** name = indexes().by_code.value_find(code);
  return name ? *name : nullptr;
}

bool read_html_entity(const String& text, int& pos, int& code) {
  // The unsigned view matters: a signed byte from 0x80 up would be negative and pass the "< 0x80"
  // tests in read_entity.
  return read_entity(reinterpret_cast<const unsigned char*>(text.data), text.length, pos, code);
}

bool read_html_entity_w(const String& text, int& pos, int& code) {
  return read_entity(reinterpret_cast<const wchar_t*>(text.data), text.length / 2, pos, code);
}

bool is_html_safe(unsigned unit) {
  return unit < 128 && unit != '"' && unit != '&' && unit != '<' && unit != '>';
}

bool is_html_safe_keep_quotes(unsigned unit) {
  return unit < 128 && unit != '&' && unit != '<' && unit != '>';
}

void html_encode_w(String& out, const wchar_t* units, int count, UnitKeepTest keep) {
  if (!keep) keep = keep_ascii;
  // INT_MAX stands for "up to the terminating zero"; a null pointer then counts as empty.
  if (count == INT_MAX) count = units ? static_cast<int>(std::wcslen(units)) : 0;
  String r;
  if (count > 0) r.reserve_empty(count + count / 20 + 2);
  for (int i = 0; i < count; i++) {
    unsigned u = static_cast<unsigned short>(units[i]);
    if (keep(u)) {
      // Only the low byte is stored, so a keep test must accept no unit that does not fit one
      // byte.
      char b = static_cast<char>(u);
      r.append(&b, 1);
    } else {
      put_named_or_number(r, u);
    }
  }
  if (r.length == 0) out.clear();
  else out.take(r);
}

void html_encode_w_flags(String& out, const wchar_t* units, int count, int flags) {
  html_encode_w(out, units, count,
                (flags & HTML_ENCODE_KEEP_QUOTES) ? is_html_safe_keep_quotes : is_html_safe);
  // The line breaks are still there to be found, because both keep tests let '\r' and '\n' pass.
  finish_html(out, flags);
}

void html_encode(String& out, const char* bytes, int count, int flags, int codepage) {
  if (count == INT_MAX) count = bytes ? static_cast<int>(std::strlen(bytes)) : 0;
  // UTF-16 LE needs no conversion; the byte count is halved to units.
  if (codepage == CODEPAGE_UTF16LE) {
    html_encode_w_flags(out, reinterpret_cast<const wchar_t*>(bytes), count / 2, flags);
    return;
  }
  // The text is converted as a whole, so that a character of several bytes
  // (UTF-8, the double-byte code pages, UTF-16 BE) becomes one reference.
  // When the code page cannot convert it, every byte from 0x80 becomes 0.
  String wide;
  // An empty text counts as converted, which leaves wide empty and the loop below without a round.
  bool converted = count <= 0 || multibyte_to_wide(bytes, count, wide, codepage);
  const wchar_t* units = reinterpret_cast<const wchar_t*>(wide.data);
  int unit_count = converted ? wide.length / 2 : count;
  // Hides the two sources from the loop: converted units, or the raw bytes when conversion failed.
  // A byte replaced by 0 is not plain and comes out as "&#0;".
  auto unit_at = [&](int i) -> unsigned {
    if (converted) return static_cast<unsigned short>(units[i]);
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    return c < 0x80 ? c : 0;
  };
  // Stricter than is_html_safe: control characters other than tab, line feed and carriage return
  // become references, so 7 is written as "&#7;".
  auto plain = [&](unsigned u) {
    if (u == '&' || u == '<' || u == '>' || u >= 0x80) return false;
    if (u == '"') return (flags & HTML_ENCODE_KEEP_QUOTES) != 0;
    return u >= 32 || u == 9 || u == 10 || u == 13;
  };
  String r;
  if (count > 0) r.reserve_empty(count + count / 2);
  for (int i = 0; i < unit_count; i++) {
    unsigned u = unit_at(i);
    if (plain(u)) {
      char b = static_cast<char>(u);
      r.append(&b, 1);
    } else if (u >= 256) {
      put_number_reference(r, u);
    } else {
      // In UTF-8 the two bytes C3 A9 have become the single unit 233 by now, giving "&eacute;".
      put_named_or_number(r, u);
    }
  }
  if (r.length == 0) out.clear();
  else out.take(r);
  finish_html(out, flags);
}

bool String::html_encode(int flags, int codepage) {
  // The source is this string's own buffer, which the output may not overlap, so the result goes
  // to r first.
  String r;
  ::html_encode(r, data, length, flags, codepage);
  take(r);
  return true;
}

bool String::html_encode_w(int flags) {
  String r;
  html_encode_w_flags(r, reinterpret_cast<const wchar_t*>(data), length / 2, flags);
  take(r);
  return true;
}

// Whatever the source code page, the string holds UTF-16 afterwards. A reference that cannot be
// read stays in the text with its '&'.
bool String::decode_html_entities(int codepage) {
  String out;
  if (codepage == CODEPAGE_UTF16LE) {
    const wchar_t* p = reinterpret_cast<const wchar_t*>(data);
    int n = length / 2;
    // Enough for the whole result, since a reference takes at least two units and yields one.
    out.reserve_empty(length);
    for (int i = 0; i < n; i++) {
      if (p[i] == L'&') {
        int pos = i + 1, code;
        if (read_html_entity_w(*this, pos, code)) {
          out.append_wchar(static_cast<wchar_t>(code & 0xFFFF));
          if (pos < n && p[pos] == L';') pos++;
          // One back, because the loop's own increment then lands on the first unit after the
          // reference.
          i = pos - 1;
          continue;
        }
      }
      out.append_wchar(p[i]);
    }
  } else {
    resolve_codepage(codepage);
    const char* p = data;
    // The start of the bytes not yet converted. In "a&lt;b" the reference at 1 flushes "a", run
    // moves to 5, and the last flush adds "b", giving "a<b".
    int n = length, run = 0;
    out.reserve_empty(length * 2);
    String piece;
    // Converts a whole stretch between references at once, so that characters of several bytes are
    // not split.
    auto flush = [&](int end) {
      if (end > run) {
        multibyte_to_wide(p + run, end - run, piece, codepage);
        out.append(piece);
      }
    };
    for (int i = 0; i < n; i++) {
      if (p[i] != '&') continue;
      int pos = i + 1, code;
      // On failure run stays where it is, so the '&' is converted later along with the text around
      // it.
      if (!read_html_entity(*this, pos, code)) continue;
      flush(i);
      out.append_wchar(static_cast<wchar_t>(code & 0xFFFF));
      if (pos < n && p[pos] == ';') pos++;
      i = pos - 1;
      run = pos;
    }
    // Adds what follows the last reference, or the entire text when there was none.
    flush(n);
  }
  if (out.length == 0) clear();
  else take(out);
  return true;
}
