// Comparison by operator code.
#include "qx/core/compare_ops.h"

#include <cstring>

#include "qx/core/date.h"
#include "qx/core/string.h"

namespace {

// Maps written operators to codes and applies a code to two values. compare_op_code reads the
// operator, and the typed functions then evaluate it: integers, dates and ordered texts are
// reduced to a three-way sign for compare_op_sign, while reals are compared directly. The typed
// functions dereference their pointers unchecked, so operands must not be null.
struct CompareOpForm {
  const char* text;
  int op;
};
// The two-character forms first, so that "<=" is not read as "<".
constexpr CompareOpForm compare_op_forms[] = {
    {"==", COMPARE_EQUAL},         {"<>", COMPARE_NOT_EQUAL},     {"!=", COMPARE_NOT_EQUAL},
    {"<=", COMPARE_LESS_EQUAL},    {"=<", COMPARE_LESS_EQUAL},    {">=", COMPARE_GREATER_EQUAL},
    {"=>", COMPARE_GREATER_EQUAL}, {"=", COMPARE_EQUAL},          {"<", COMPARE_LESS},
    {">", COMPARE_GREATER},
};

}  // namespace

int compare_op_code(const char* text, int& used) {
  used = 0;
  if (!text) return 0;
  // The first match wins: "<=5" stops at "<=" with used = 2, while "<5" passes the longer forms
  // and matches "<" with used = 1.
  for (const CompareOpForm& f : compare_op_forms) {
    const size_t n = std::strlen(f.text);
    // strncmp stops at the terminator of text, so a text shorter than the form is not read past
    // its end.
    if (std::strncmp(text, f.text, n) != 0) continue;
    used = static_cast<int>(n);
    return f.op;
  }
  return 0;
}

bool compare_op_sign(int op, int c) {
  switch (op) {
    case COMPARE_EQUAL: return c == 0;
    case COMPARE_NOT_EQUAL: return c != 0;
    case COMPARE_LESS_EQUAL: return c <= 0;
    case COMPARE_GREATER_EQUAL: return c >= 0;
    case COMPARE_LESS: return c < 0;
    case COMPARE_GREATER: return c > 0;
    default: return false;
  }
}

bool compare_op_int64(int op, int64_t a, int64_t b) {
  // Compares instead of subtracting, because a - b can overflow for operands far apart.
  return compare_op_sign(op, a < b ? -1 : a > b ? 1 : 0);
}

bool compare_op_int(int op, const int& a, const int& b) { return compare_op_int64(op, a, b); }

bool compare_op(int op, const double* a, const double* b) {
  // Not reduced to a sign: a NaN is neither less nor greater, so it would come out as 0 and count
  // as equal.
  switch (op) {
    case COMPARE_EQUAL: return *a == *b;
    case COMPARE_NOT_EQUAL: return *a != *b;
    case COMPARE_LESS_EQUAL: return *a <= *b;
    case COMPARE_GREATER_EQUAL: return *a >= *b;
    case COMPARE_LESS: return *a < *b;
    case COMPARE_GREATER: return *a > *b;
    default: return false;
  }
}

bool compare_op_date(int op, const Date* a, const Date* b) { return compare_op_sign(op, a->compare(*b)); }

bool compare_op_datetime(int op, const DateTime* a, const DateTime* b) {
  return compare_op_sign(op, a->compare(*b));
}

bool compare_op_string(int op, const String* a, const String* b) {
  if (op == COMPARE_EQUAL) return *a == *b;
  if (op == COMPARE_NOT_EQUAL) return *a != *b;
  return compare_op_sign(op, a->compare(*b));
}
