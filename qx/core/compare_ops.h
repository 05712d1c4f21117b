// Comparison by operator code, as the expression evaluators and Var use it.
//
// Operator codes: 1 "=" (also "=="), 2 "<>" ("!="), 3 "<=" ("=<"), 4 ">="
// ("=>"), 5 "<", 6 ">" (compare_op_code reads them). Any other
// code answers false. Reals compare by IEEE rules (so every comparison with
// a NaN but "<>" is false); dates by Date::compare, dates with times by
// DateTime::compare; texts by
// String::compare (bytes, a text that is a prefix of the other sorting
// first).
#pragma once

#include <cstdint>

class Date;
class DateTime;
class String;

enum CompareOp : int {
  COMPARE_EQUAL = 1,
  COMPARE_NOT_EQUAL = 2,
  COMPARE_LESS_EQUAL = 3,
  COMPARE_GREATER_EQUAL = 4,
  COMPARE_LESS = 5,
  COMPARE_GREATER = 6,
};

// The sign c of a three-way comparison (negative, 0, positive) tested by op.
// The operator code of the written form at the start of text (the longest
// form that fits), 0 for none; used gets the characters read.
int compare_op_code(const char* text, int& used);
bool compare_op_sign(int op, int c);
bool compare_op_int64(int op, int64_t a, int64_t b);
bool compare_op_int(int op, const int& a, const int& b);
bool compare_op(int op, const double* a, const double* b);
bool compare_op_date(int op, const Date* a, const Date* b);
bool compare_op_datetime(int op, const DateTime* a, const DateTime* b);
bool compare_op_string(int op, const String* a, const String* b);
