// Links the installer may open: whether a text is a link under a set of
// flags, URLs split into their parts, and the test for relative links.
//
// Texts are 8-bit (UTF-8 for what came as UTF-16: the _w entries convert).
// Host names are checked with the framework's is_valid_host_name (flags 0),
// known link starts with is_url_at.
#pragma once

#include "qx/containers/deque.h"
#include "qx/core/string.h"

// link_recognize flags. The first ones share their values with the
// framework's URL_* flags of qx/core/url.h.
inline constexpr int LINK_MAILTO = 0x2;        // "mailto:" links
inline constexpr int LINK_EMAIL = 0x4;         // bare e-mail addresses
inline constexpr int LINK_FILE = 0x8;          // "file:///" links whose path is valid
inline constexpr int LINK_NO_FTP = 0x10;       // "ftp" links are refused
inline constexpr int LINK_WWW = 0x20;          // "www." without a scheme
inline constexpr int LINK_ANY_HOST = 0x80;     // no known start, but a URL with a valid host
inline constexpr int LINK_RELATIVE = 0x100;    // a path without scheme

struct UrlQueryPair {
  String name;
  String value;
};

struct UrlParts {
  String scheme;
  String user;
  String password;
  String host;
  String path;
  int port = 0;  // 0: none
  Deque<UrlQueryPair> query;

  // Splits the trimmed text; true when a scheme or a host was found.
  bool parse(const String& text);
};

// True when the text at pos begins with a link start known under the flags.
bool link_prefix_known(const String& text, int pos, int flags);
// True when the text is a link under the flags.
bool link_recognize(const String& text, int flags);
bool link_recognize_w(const String& text_w, int flags);
// A path without scheme that reads as the path of an absolute URL.
bool relative_link_valid(const String& text);
