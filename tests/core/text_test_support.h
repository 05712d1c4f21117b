// Helpers for the text tests: building Strings from literals and reading them
// back, widening ASCII cases so one table runs through both widths.
#pragma once

#include <string>
#include <vector>

#include "qx/core/string.h"

namespace text_test {

inline std::wstring widen(const std::string& s) {
  std::wstring w;
  for (char c : s) w += static_cast<wchar_t>(static_cast<unsigned char>(c));
  return w;
}

inline String make(const std::string& s) {
  String r;
  r.assign(s.data(), static_cast<int>(s.size()));
  return r;
}

inline String make_w(const std::wstring& s) {
  String r;
  r.assign_w(s.data(), static_cast<int>(s.size()));
  return r;
}

inline String make_w(const std::string& s) { return make_w(widen(s)); }

inline std::string text(const String& s) { return std::string(s.c_str(), static_cast<size_t>(s.length)); }

inline std::wstring text_w(const String& s) {
  return std::wstring(s.c_str_w(), static_cast<size_t>(s.length / 2));
}

// A narrow view of UTF-16 text that holds only ASCII (for comparing twins).
inline std::string narrow(const String& s) {
  std::string r;
  for (wchar_t c : text_w(s)) r += static_cast<char>(c);
  return r;
}

// The least a split target needs: add and add_copy of a collection of String.
struct PieceList {
  std::vector<std::string> pieces;
  std::vector<std::wstring> pieces_w;
  String* add(const String& s) {
    pieces.push_back(text(s));
    pieces_w.push_back(text_w(s));
    return nullptr;
  }
  String* add_copy(const String* s) {
    if (s) return add(*s);
    pieces.emplace_back();
    pieces_w.emplace_back();
    return nullptr;
  }
};

}  // namespace text_test
