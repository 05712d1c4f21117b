// RFC 2047 encoded words in mail headers: the UTF-16 header encoder.
#include "qx/net/header_words.h"

#include "qx/core/codepage.h"
#include "qx/core/mail_address.h"

namespace {

bool is_blank_w(wchar_t c) { return c == L' ' || c == L'\t'; }

// UTF-16 units to the ANSI code page, '?' for what cannot be mapped.
void plain_append(const wchar_t* p, int n, String& out) {
  if (n <= 0) return;
  String bytes;
  if (!wide_to_multibyte(p, n, bytes, CODEPAGE_ANSI, "?", CODEPAGE_NO_BEST_FIT)) {
    bytes.clear();
    for (int i = 0; i < n; i++) bytes.append(p[i] < 0x80 ? reinterpret_cast<const char*>(&p[i]) : "?", 1);
  }
  out.append(bytes);
}

void display_append(const wchar_t* p, int n, String& out) {
  if (n <= 0) return;
  bool ascii = true;
  for (int i = 0; i < n && ascii; i++) ascii = p[i] < 0x80;
  if (ascii) {
    for (int i = 0; i < n; i++) {
      char c = static_cast<char>(p[i]);
      out.append(&c, 1);
    }
    return;
  }
  String bytes;
  wide_to_multibyte(p, n, bytes, CODEPAGE_UTF8);
  bytes.base64_encode(false);
  out.append("=?UTF-8?B?");
  out.append(bytes);
  out.append("?=");
}

}  // namespace

void header_encode_w(const String& text_w, String& out) {
  out.clear();
  const wchar_t* p = text_w.c_str_w();
  int n = text_w.length_w();
  int d = 0;
  while (d < n) {
    // The next address and the plain stretch it makes.
    int display_end = n, plain_end = n;
    int start = d, end = 0;
    if (find_email_address_w(p, n, start, end, 0) && start < n && start >= d) {
      int a = start, b = end + 1;
      if (a > d && p[a - 1] == L'<') a--;
      if (b < n && p[b] == L'>') b++;
      while (b < n && (is_blank_w(p[b]) || p[b] == L',' || p[b] == L';')) b++;
      display_end = a;
      plain_end = b;
    }
    // A separator or a quote in the display stretch ends it early.
    for (int i = d; i < display_end; i++) {
      if (p[i] == L',' || p[i] == L';' || p[i] == L'"') {
        int j = i;
        while (j < n && (is_blank_w(p[j]) || p[j] == L',' || p[j] == L';' || p[j] == L'"')) j++;
        display_end = i;
        plain_end = j;
        break;
      }
    }
    int plain_start = display_end;
    int ds = d;
    if (ds < display_end && p[ds] == L'(') {
      plain_append(p + ds, 1, out);
      ds++;
      while (plain_start > ds && (is_blank_w(p[plain_start - 1]) || p[plain_start - 1] == L')')) plain_start--;
    }
    // Blanks before the plain stretch are no display text.
    while (plain_start > ds && is_blank_w(p[plain_start - 1])) plain_start--;
    display_append(p + ds, plain_start - ds, out);
    plain_append(p + plain_start, plain_end - plain_start, out);
    if (plain_end <= d) break;
    d = plain_end;
  }
}
