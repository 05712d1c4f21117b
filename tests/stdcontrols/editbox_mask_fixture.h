// The masks of the mask tests: the amount (a sign, fifteen optional digits
// grouped by three with ",", the pivot at ".", ten optional fraction digits)
// and a telephone number without pivot.
#pragma once

#include <string>

#include "qx/stdcontrols/editbox_mask.h"

// Indices in the amount mask.
constexpr int amount_sign = 0;
constexpr int amount_pivot = 20;
constexpr int amount_count = 31;

inline void amount_mask_build(EditboxMask& m) {
  m.reset();
  m.sign_add('-');
  for (int i = 0; i < 15; ++i) {
    if (i > 0 && i % 3 == 0) m.literal_add(',', true);
    m.placeholder_add('#', true);
  }
  m.pivot_here();
  m.literal_add('.');
  for (int i = 0; i < 10; ++i) m.placeholder_add('#', true);
}

// "(###) ###-####", every digit required.
inline void phone_mask_build(EditboxMask& m) {
  m.reset();
  for (const char* p = "(###) ###-####"; *p; ++p) {
    if (*p == '#')
      m.placeholder_add('#');
    else
      m.literal_add(*p);
  }
}

// The text without its spaces (what a reader of the field sees).
inline std::string mask_shown(const String& text) {
  std::string s;
  for (int i = 0; i < text.length; ++i)
    if (text.data[i] != ' ') s += text.data[i];
  return s;
}
