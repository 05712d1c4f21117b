// String: capacity rules, length and block management, construction and
// ownership transfer.
#include <cstdlib>
#include <cstring>

#include "qx/core/memory.h"
#include "qx/core/string.h"
#include "qx/core/string_detail.h"
#include "qx/system/fatal.h"

using namespace string_detail;

namespace {

// The line the invariant report of length_in_block_set names.
constexpr int STRING_LENGTH_OUTSIDE_BLOCK_LINE = 20402;

// Two zero bytes (four, so that it is also an aligned empty UTF-16 text).
alignas(4) const char shared_empty_text[4] = {0, 0, 0, 0};

// Block size for n bytes of text; the smallest addition, 2, is just the terminator. 50 gives 52,
// 100 gives 140 and 20000 gives 21024.
long long growth_capacity(long long n) {
  if (n < 64) return n + 2;
  if (n < 16384) return n + 40;
  return n + 1024;
}

long long growth_capacity_fine(long long n) {
  if (n < 128) return n + 14;
  if (n < 4096) return n + 48;
  if (n < 16384) return n + 96;
  return n + 2048;
}

// The sums are made in long long, so a length near INT_MAX gives INT_MAX here instead of wrapping.
int clamp_int(long long n) { return n > INT_MAX ? INT_MAX : static_cast<int>(n); }

}  // namespace

int string_growth_capacity(int n) { return clamp_int(growth_capacity(n)); }

int string_growth_capacity_fine(int n) { return clamp_int(growth_capacity_fine(n)); }

const char* String::empty_text() { return shared_empty_text; }

const char* String::c_str() const { return data ? data : shared_empty_text; }

const wchar_t* String::c_str_w() const {
  return reinterpret_cast<const wchar_t*>(data ? data : shared_empty_text);
}

// data and capacity change only after the reallocation has succeeded, so a failure leaves the
// String as it was. length is not adjusted and no terminator is written: both are left to the
// caller.
bool string_detail::resize_block(String& s, long long size, bool throwing) {
  // Callers pass sums such as n + 1024 in long long; one beyond INT_MAX is refused here, since
  // capacity is an int.
  if (size <= 0 || size > INT_MAX) {
    if (throwing) throw_out_of_memory(size > 0 ? static_cast<size_t>(size) : 0);
    return false;
  }
  void* p = realloc_retry(s.data, static_cast<size_t>(size));
  if (!p) {
    if (throwing) throw_out_of_memory(static_cast<size_t>(size));
    return false;
  }
  s.data = static_cast<char*>(p);
  s.capacity = static_cast<int>(size);
  return true;
}

void String::terminate() {
  // Two zero bytes end the text both as bytes and as UTF-16. A block without room for both is left
  // untouched.
  if (data && length + 2 <= capacity) {
    data[length] = 0;
    data[length + 1] = 0;
  }
}

void String::length_outside_block() {
  internal_fatal_error("qx_core", STRING_LENGTH_OUTSIDE_BLOCK_LINE);
}

// Keeps the block for reuse, unlike clear. The two tests cover a missing block and one of a single
// byte.
void String::reset() {
  length = 0;
  if (capacity >= 1) data[0] = 0;
  if (capacity >= 2) data[1] = 0;
}

void String::clear() {
  std::free(data);
  data = nullptr;
  length = 0;
  capacity = 0;
}

// A length of 0 or less frees the block and returns null.
char* String::length_set(int n) {
  if (n <= 0) {
    clear();
    return nullptr;
  }
  if (n == length) return data;
  // Two bytes stay reserved for the terminator: with capacity 52, length 50 fits and 51 grows the
  // block. Shrinking is tried only when n is more than 1024 below the capacity, so small changes
  // of length do not reallocate.
  bool grow = n > capacity - 2;
  // Growth throws on failure; a block that fails to shrink is kept as it is.
  if (grow || n < capacity - 1024) resize_block(*this, growth_capacity(n), grow);
  length = n;
  terminate();
  return data;
}

char* String::length_with_slack_set(int n, int slack) {
  if (n <= 0) {
    clear();
    return nullptr;
  }
  if (n == length) return data;
  // This variant never shrinks the block. The slack is at least 2, which leaves room for the
  // terminator.
  if (n > capacity - 2) resize_block(*this, static_cast<long long>(n) + (slack > 2 ? slack : 2), true);
  length = n;
  terminate();
  return data;
}

char* String::length_exact_set(int n) {
  if (n < 1) {
    clear();
    return nullptr;
  }
  long long size = static_cast<long long>(n) + 2;
  // Only growth may throw: when shrinking fails, the larger old block still holds n bytes and the
  // terminator.
  if (size != capacity) resize_block(*this, size, size > capacity);
  length = n;
  terminate();
  return data;
}

char* String::length_exact_set_w(int n) {
  return length_exact_set(n < 1 ? 0 : units_to_bytes(n));
}

// An empty String loses its block here, since length 0 leads to clear.
char* String::compact() { return length_exact_set(length); }

// Null has two meanings: n <= 0, where the String was cleared, or failed growth, where text and
// length are unchanged.
char* String::try_set_length(int n) {
  if (n <= 0) {
    clear();
    return nullptr;
  }
  if (n == length) return data;
  bool grow = n > capacity - 2;
  if (grow || n < capacity - 1024) {
    // After a failed shrink the work goes on in the old block, which is large enough.
    if (!resize_block(*this, growth_capacity(n), false) && grow) return nullptr;
  }
  length = n;
  terminate();
  return data;
}

char* String::try_set_length_w(int n) { return try_set_length(n <= 0 ? 0 : units_to_bytes(n)); }

char* String::try_set_length_exact(int n) {
  if (n <= 0) {
    clear();
    return nullptr;
  }
  if (n == length) return data;
  bool grow = n > capacity - 2;
  if (grow || n < capacity - 1024) {
    if (!resize_block(*this, static_cast<long long>(n) + 2, false) && grow) return nullptr;
  }
  length = n;
  terminate();
  return data;
}

// n is a block size in bytes, terminator included, although the result is a wide pointer. It is
// raised to length + 2 so the present text fits: with length 10, reserve(5) asks for 12.
wchar_t* String::reserve(int n) {
  long long want = static_cast<long long>(length) + 2;
  if (n > want) want = n;
  if (capacity < want) resize_block(*this, want, true);
  // A fresh block holds undefined bytes, so an empty text needs its terminator written.
  if (length == 0) {
    data[0] = 0;
    data[1] = 0;
  }
  return reinterpret_cast<wchar_t*>(data);
}

char* String::reserve_empty(int n) {
  long long size = static_cast<long long>(n < 0 ? 0 : n) + 2;
  // Also shrinks a larger block. After a failure the old block, or null, is returned, so capacity
  // tells what is really there.
  if (size != capacity) resize_block(*this, size, false);  // a failure is ignored
  reset();
  return data;
}

// n is the size of the whole block, with nothing added for the terminator. A text that no longer
// fits is cut: n = 10 leaves at most 8 bytes of text and two zeros.
char* String::realloc_buffer(int n) {
  if (n <= 0) return nullptr;
  resize_block(*this, n, true);
  if (length > capacity - 2) {
    length = capacity >= 2 ? capacity - 2 : 0;
    // terminate writes nothing into a one-byte block, so the single zero is set here.
    if (capacity >= 1) data[length] = 0;
    terminate();
  }
  return data;
}

char* String::try_realloc_buffer(int n) {
  if (n <= 0) return nullptr;
  if (n == capacity) return data;
  if (!resize_block(*this, n, false)) return nullptr;
  if (length > capacity - 2) {
    length = capacity >= 2 ? capacity - 2 : 0;
    if (capacity >= 1) data[length] = 0;
    terminate();
  }
  return data;
}

// For use after the block was filled directly: the length becomes the position of the first zero
// byte. Without one it is capacity - 2, which keeps room for the terminator.
char* String::sync_length() {
  if (!data) {
    length = 0;
    return nullptr;
  }
  int limit = capacity >= 2 ? capacity - 2 : 0;
  const void* zero = std::memchr(data, 0, static_cast<size_t>(limit));
  length = zero ? static_cast<int>(static_cast<const char*>(zero) - data) : limit;
  terminate();
  return data;
}

int String::sync_length_w() {
  if (!data) {
    length = 0;
    return 0;
  }
  // Counted in whole units: a capacity of 9 allows 3.
  int limit = capacity >= 2 ? (capacity - 2) / 2 : 0;
  const wchar_t* text = reinterpret_cast<const wchar_t*>(data);
  int units = 0;
  while (units < limit && text[units] != 0) ++units;
  length = units * 2;
  terminate();
  return units;
}

// ---- construction and ownership ----

String::String(const char* text) : String() { assign(text, INT_MAX); }

String::String(const String& other) : String() { assign(other); }

String::String(String&& other) noexcept
    : data(other.data), length(other.length), capacity(other.capacity) {
  // Without this both Strings would own the same block.
  other.data = nullptr;
  other.length = 0;
  other.capacity = 0;
}

String& String::operator=(const String& other) {
  assign(other);
  return *this;
}

String& String::operator=(String&& other) noexcept {
  if (this != &other) take(other);
  return *this;
}

String String::from_cstr(const char* text) { return String(text); }

String String::from_concat(const char* first, ...) {
  String s;
  va_list rest;
  va_start(rest, first);
  s.concat_set_v(first, rest);
  va_end(rest);
  return s;
}

String String::from_concat_w(const wchar_t* first, ...) {
  String s;
  va_list rest;
  va_start(rest, first);
  s.concat_w_v_set(first, rest);
  va_end(rest);
  return s;
}

String String::from_concat2(const char* a, const String& b) {
  String s;
  s.concat2_set(a, b);
  return s;
}

// The caller becomes the owner of the block and has to release it with std::free, as clear does.
char* String::release_buffer() {
  char* p = data;
  data = nullptr;
  length = 0;
  capacity = 0;
  return p;
}

// p must come from the malloc family and is consumed in every case, also when n <= 0 or an
// exception is thrown. The old block is freed first, so p must not be this String's own data.
void String::adopt_buffer(char* p, int n) {
  clear();
  if (!p) return;
  if (n <= 0) {
    std::free(p);
    return;
  }
  if (n > INT_MAX - 2) {  // the terminator would not fit the int capacity
    std::free(p);
    throw_out_of_memory(static_cast<size_t>(n) + 2);
  }
  void* block;
  try {
    // The block is resized to make room for the terminator and may move, so p is not used after
    // success.
    block = realloc_or_throw(p, static_cast<size_t>(n) + 2);
  } catch (...) {
    std::free(p);  // the block was handed over: do not leak it
    throw;
  }
  data = static_cast<char*>(block);
  length = n;
  capacity = n + 2;
  terminate();
}

void String::adopt_buffer_w(wchar_t* p, int n) {
  adopt_buffer(reinterpret_cast<char*>(p), n <= 0 ? 0 : units_to_bytes(n));
}

void String::take(String& other) {
  if (&other == this) return;  // taking from itself is ignored
  clear();
  data = other.data;
  length = other.length;
  capacity = other.capacity;
  other.data = nullptr;
  other.length = 0;
  other.capacity = 0;
}

// Only the three fields change hands, so no text is copied. t is empty again after the last take.
void String::swap(String& a, String& b) {
  if (&a == &b) return;
  String t;
  t.take(a);
  a.take(b);
  b.take(t);
}
