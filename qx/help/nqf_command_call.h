// One NQF command as read from source or from a compiled topic stream
// (NQFCommandCall with its NQFParameters), the tolerant parameter accessors
// that the command handlers use, colour values, and the byte form of one
// command record in a topic stream.
//
// Record form: the command id (one byte), the parameter count (one byte),
// then per parameter either 0xFF, an 8-bit name length and the name (a symbol
// reference), or the value in the binary form of Var.
#pragma once

#include <cstdint>

#include "qx/containers/deque.h"
#include "qx/core/geometry.h"
#include "qx/core/string.h"
#include "qx/core/var.h"

class ByteSink;
class ByteStream;

// The byte that starts a symbol reference in a record.
constexpr uint8_t nqf_symbol_tag = 0xFF;
// Most parameters one record can hold, and the longest symbol name.
constexpr int32_t nqf_params_max = 255;
constexpr int32_t nqf_symbol_max = 255;

struct NQFParameter {
  Var value;
  String symbol;  // non-empty: an `@` name resolved when the command runs

  bool is_symbol() const { return !symbol.is_empty(); }
  bool is_number() const { return value.storage == VAR_STORE_INTEGER || value.storage == VAR_STORE_REAL; }
  bool is_string() const { return value.storage == VAR_STORE_TEXT; }
  bool is_datetime() const { return value.storage == VAR_STORE_DATETIME; }
  bool is_bool() const { return value.type == VAR_BOOL; }
};

// A colour from a value: an integer or real up to 0xFFFFFF is that colour,
// above it -1; a blank text -1, another text the colour text ("r,g,b" or up
// to six hexadecimal digits with an optional "#"), -1 when it is none; any
// other kind the default.
int32_t color_from_value(const Var& value, int32_t default_color);

struct NQFCommandCall {
  String name;
  uint8_t id = 0;
  Deque<NQFParameter> params;

  int count() const { return params.count; }
  void clear();
  NQFParameter* param_add();

  // ---- accessors; a missing position gives the stated default ----
  NQFParameter* param(int i);             // null
  bool param_bool(int i);                 // false
  int32_t param_int(int i);               // 0; reals truncated, text parsed
  double param_double(int i);             // 0
  const char* param_cstr(int i);          // ""
  String* param_text(int i);              // null; the value's text form
  const char* param_symbol(int i);        // the `@` name, or ""
  void param_set(int i, const Var& v);    // overwrites an existing position
  int32_t param_color(int i, int32_t default_color);
  Rect param_rect();                      // positions 0-3, missing = 0
};

// Writes one record; false when the call holds more than 255 parameters or
// a symbol name longer than 255 bytes (nothing is then written), or a write
// fails.
bool nqf_record_write(ByteSink& sink, NQFCommandCall& call);
// Reads one record into call (id, parameters; the name is left empty);
// false at the end of the stream or on a truncated or unreadable record.
bool nqf_record_read(ByteStream& stream, NQFCommandCall& call);
