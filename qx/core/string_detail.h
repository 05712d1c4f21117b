// Helpers shared by the String implementation files (not a public header).
#pragma once

#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "qx/core/memory.h"

class String;

namespace string_detail {

// Length of a C string; null counts as empty.
inline int measure(const char* p) {
  if (!p) return 0;
  size_t n = std::strlen(p);
  return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

inline int measure_w(const wchar_t* p) {
  if (!p) return 0;
  size_t n = std::wcslen(p);
  return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

// A source length: INT_MAX measures, negative counts as empty.
inline int source_length(const char* p, int len) {
  if (!p) return 0;
  if (len == INT_MAX) return measure(p);
  return len < 0 ? 0 : len;
}

// A source count of UTF-16 units, turned into bytes.
inline int source_bytes_w(const wchar_t* p, int count) {
  if (!p) return 0;
  long long units = count == INT_MAX ? measure_w(p) : count;
  if (units <= 0) return 0;
  return units > INT_MAX / 2 ? INT_MAX - 1 : static_cast<int>(units * 2);
}

// A position or count in UTF-16 units turned into bytes: INT_MAX stays
// INT_MAX, values beyond the int range saturate.
inline int units_to_bytes(int n) {
  if (n == INT_MAX || n > INT_MAX / 2) return INT_MAX;
  if (n < INT_MIN / 2) return INT_MIN;
  return n * 2;
}

inline void copy(void* dst, const void* src, int n) {
  if (n > 0) std::memmove(dst, src, static_cast<size_t>(n));
}

struct Piece {
  const char* p;
  int len;
};

// A short list of pieces on the stack, spilling to the heap when long.
class PieceList {
 public:
  PieceList() = default;
  PieceList(const PieceList&) = delete;
  PieceList& operator=(const PieceList&) = delete;
  ~PieceList() {
    if (items != inline_items) std::free(items);
  }
  void add(const char* p, int len) {
    if (count == room) {
      int grown = room * 2;
      void* block = items == inline_items ? nullptr : items;
      void* q = realloc_retry(block, sizeof(Piece) * grown);
      if (!q) throw_out_of_memory(sizeof(Piece) * grown);
      if (items == inline_items) std::memcpy(q, inline_items, sizeof inline_items);
      items = static_cast<Piece*>(q);
      room = grown;
    }
    items[count++] = Piece{p, len};
  }
  // The C strings of a null-terminated list.
  void add_list(const char* const* list) {
    if (list)
      for (; *list; ++list) add(*list, measure(*list));
  }
  void add_list_w(const wchar_t* const* list) {
    if (list)
      for (; *list; ++list) add(reinterpret_cast<const char*>(*list), measure_w(*list) * 2);
  }
  void add_args(const char* first, va_list rest) {
    for (const char* p = first; p; p = va_arg(rest, const char*)) add(p, measure(p));
  }
  void add_args_w(const wchar_t* first, va_list rest) {
    for (const wchar_t* p = first; p; p = va_arg(rest, const wchar_t*))
      add(reinterpret_cast<const char*>(p), measure_w(p) * 2);
  }
  long long total() const {
    long long sum = 0;
    for (int i = 0; i < count; ++i) sum += items[i].len;
    return sum;
  }
  Piece* items = inline_items;
  int count = 0;

 private:
  Piece inline_items[16];
  int room = 16;
};

// Reallocates the block of s to size bytes; false (block kept) on failure,
// or, when throwing, the out-of-memory path.
bool resize_block(String& s, long long size, bool throwing);

// p lies anywhere inside the block of s (text or spare room).
bool in_block(const String& s, const void* p);

// Writes the pieces at byte offset `at` (at most s.length) with one growth:
// length_set to the total, or length_with_slack_set when slack > 0. Pieces
// inside the String's own text are allowed.
void append_pieces(String& s, Piece* pieces, int count, int at, int slack);

}  // namespace string_detail
