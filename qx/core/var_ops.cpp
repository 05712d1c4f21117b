// Var: conversion between types, arithmetic, logic and comparison.
//
// Integer arithmetic is 64-bit two's complement (wrapping, never trapping);
// a zero divisor leaves the value as it was.
#include <cstring>

#include "qx/core/compare_ops.h"
#include "qx/core/var.h"

// Each conversion reads the old value through a getter, which finishes before the setter
// overwrites type and storage, so the Var can be its own source.
void Var::convert(VarType target) {
  if (type == target || target > VAR_TYPE_LAST) return;
  switch (target) {
    case VAR_NULL: clear(); break;
    case VAR_BOOL: bool_set(to_bool()); break;
    case VAR_CHAR: char_set(to_char()); break;
    case VAR_BYTE: byte_set(to_byte()); break;
    case VAR_INT16: int16_set(to_int16()); break;
    case VAR_UINT16: set_uint16(to_int16()); break;
    case VAR_INT: int_set(to_int()); break;
    case VAR_UINT32: uint32_set(to_uint32()); break;
    case VAR_INT64: int64_set(to_int64()); break;
    case VAR_UINT64: break;  // keeps its type and value
    case VAR_FLOAT: float_set(to_float()); break;
    case VAR_DOUBLE: double_set(to_double()); break;
    case VAR_STRING:
      // The text form is built while type and storage still describe the old value; setting them
      // first would make text_get take the stale cache in str for the text.
      text_get(str);
      type = VAR_STRING;
      storage = VAR_STORE_TEXT;
      break;
    case VAR_DATE: date_set(to_date()); break;
    case VAR_DATETIME: datetime_set(to_datetime()); break;
    case VAR_TIME: time_set(to_time()); break;
    case VAR_IP_ADDRESS: ip_address_set(to_ip_address()); break;
    case VAR_TERNARY: {
      int v = to_int();
      // Only 0 and 2 keep their meaning; any other number, such as 1, 7 or -5, becomes 1,
      // undetermined.
      ternary_set(v == 0 ? 0 : v == 2 ? 2 : 1);
      break;
    }
    default: break;
  }
}

namespace {

// Signed overflow is undefined in C++, so the wrap_ helpers calculate in unsigned: INT64_MAX plus
// 1 gives INT64_MIN.
inline int64_t wrap_add(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
inline int64_t wrap_sub(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
inline int64_t wrap_mul(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}
inline int64_t wrap_neg(int64_t a) { return static_cast<int64_t>(0 - static_cast<uint64_t>(a)); }

// Date arithmetic takes a real or a non-boolean integer as a day count.
bool day_count_of(const Var& other, int* days) {
  // Text, dates, null and booleans give no day count; add and subtract then answer false and leave
  // the date alone.
  if (other.storage == VAR_STORE_REAL ||
      (other.storage == VAR_STORE_INTEGER && other.type != VAR_BOOL)) {
    *days = other.to_int();
    return true;
  }
  return false;
}

// The three logical operations share one shape: 0 and, 1 or, 2 xor.
bool logical(Var& v, const Var& other, int kind) {
  // Both operands are read before v is written, so v and other may be the same Var. The result is
  // stored in v's own form: a text becomes "1" or "0", a real 1.0 or 0.0.
  bool a = v.to_bool(), b = other.to_bool();
  bool r = kind == 0 ? (a && b) : kind == 1 ? (a || b) : (a != b);
  switch (v.storage) {
    case VAR_STORE_INTEGER: v.integer = r ? 1 : 0; return true;
    case VAR_STORE_REAL: v.real = r ? 1.0 : 0.0; return true;
    case VAR_STORE_TEXT: v.str.assign(r ? "1" : "0", 1); return true;
    default: return false;
  }
}

}  // namespace

bool Var::add(const Var& other) {
  switch (storage) {
    case VAR_STORE_NONE:
      // Adding to a null Var takes over the other operand with its type, the one case in which add
      // changes the type.
      if (&other != this) *this = other;
      return true;
    case VAR_STORE_INTEGER:
      if (type == VAR_BOOL) return false;
      integer = wrap_add(integer, other.to_int64());
      return true;
    case VAR_STORE_REAL:
      real += other.to_double();
      return true;
    case VAR_STORE_TEXT: {
      // A separate copy, because other may be this very Var and str would then be appended to
      // itself while its block grows.
      String s = other.to_string();
      str.append(s);
      return true;
    }
    case VAR_STORE_DATETIME: {
      int days;
      if (!day_count_of(other, &days)) return false;
      datetime.add_days(days);
      return true;
    }
    default: return false;
  }
}

bool Var::subtract(const Var& other) {
  switch (storage) {
    case VAR_STORE_INTEGER:
      if (type == VAR_BOOL) return false;
      integer = wrap_sub(integer, other.to_int64());
      return true;
    case VAR_STORE_REAL:
      real -= other.to_double();
      return true;
    case VAR_STORE_DATETIME: {
      int days;
      if (!day_count_of(other, &days)) return false;
      // INT32_MIN has no positive counterpart in an int, so it goes to the nearest possible count,
      // INT32_MAX, one day less.
      datetime.add_days(days == INT32_MIN ? INT32_MAX : -days);
      return true;
    }
    default: return false;
  }
}

bool Var::multiply(const Var& other) {
  switch (storage) {
    case VAR_STORE_INTEGER:
      integer = wrap_mul(integer, other.to_int64());
      return true;
    case VAR_STORE_REAL:
      real *= other.to_double();
      return true;
    case VAR_STORE_TEXT: {
      // Text is multiplied as a number and written back as text; one that holds no number counts
      // as 0. The product is complete before str is overwritten, so other may be this Var.
      double r = to_double() * other.to_double();
      str.double_set(r, -1);
      return true;
    }
    default: return false;
  }
}

bool Var::divide(const Var& other) {
  switch (storage) {
    case VAR_STORE_INTEGER: {
      if (type == VAR_BOOL) return false;
      // Dividing by zero still answers true: 7 divided by 0 stays 7. False is kept for types that
      // can't be divided at all.
      int64_t d = other.to_int64();
      if (d == -1)
        integer = wrap_neg(integer);  // INT64_MIN / -1 must not trap
      else if (d != 0)
        integer /= d;
      return true;
    }
    case VAR_STORE_REAL: {
      double d = other.to_double();
      if (d != 0.0) real /= d;
      return true;
    }
    case VAR_STORE_TEXT: {
      double d = other.to_double();
      // With a zero divisor the text isn't even rewritten, so "007" stays "007" and does not take
      // on the number format.
      if (d != 0.0) {
        double r = to_double() / d;
        str.double_set(r, -1);
      }
      return true;
    }
    default: return false;
  }
}

bool Var::logical_and(const Var& other) { return logical(*this, other, 0); }
bool Var::logical_or(const Var& other) { return logical(*this, other, 1); }
bool Var::logical_xor(const Var& other) { return logical(*this, other, 2); }

// Only a boolean is inverted; a number changes its sign instead, so 5 becomes -5 and not 0.
bool Var::logical_not() {
  if (type == VAR_BOOL) {
    integer = integer == 0 ? 1 : 0;
    return true;
  }
  return negate();
}

bool Var::negate() {
  // The test is on the type, not the storage: boolean, IP address and ternary are integers too but
  // are refused here.
  if (type >= VAR_CHAR && type <= VAR_UINT64) {
    integer = wrap_neg(integer);
    return true;
  }
  if (type == VAR_FLOAT || type == VAR_DOUBLE) {
    uint64_t bits;
    std::memcpy(&bits, &real, sizeof bits);
    // Flipping the sign bit also turns 0.0 into -0.0, which subtracting from zero would not do.
    bits ^= 0x8000000000000000ull;
    std::memcpy(&real, &bits, sizeof bits);
    return true;
  }
  return false;
}

// This Var's storage decides how both sides are compared, and the other is converted to it.
// Swapping the operands can therefore change the result: integer 9 against text "10" compares
// numbers, text "10" against integer 9 compares texts.
bool Var::compare_op(int op, const Var& other) const {
  switch (storage) {
    case VAR_STORE_NONE:
      // Null equals only null. Against any other type both less and greater answer true, so these
      // operators give null no fixed place in a sort order.
      switch (op) {
        case COMPARE_EQUAL:
        case COMPARE_LESS_EQUAL:
        case COMPARE_GREATER_EQUAL:
          return other.type == VAR_NULL;
        case COMPARE_NOT_EQUAL:
        case COMPARE_LESS:
        case COMPARE_GREATER:
          return other.type != VAR_NULL;
        default:
          return false;
      }
    case VAR_STORE_INTEGER:
      return compare_op_int64(op, integer, other.to_int64());
    case VAR_STORE_REAL: {
      double d = other.to_double();
      // The leading :: is required, since inside the class the member compare_op hides the free
      // function of that name.
      return ::compare_op(op, &real, &d);
    }
    case VAR_STORE_DATETIME: {
      DateTime dt = other.to_datetime();
      return compare_op_datetime(op, &datetime, &dt);
    }
    case VAR_STORE_TEXT: {
      String s = other.to_string();
      return compare_op_string(op, &str, &s);
    }
    default:
      return false;
  }
}
