// NQFCommandCall: parameter accessors, colour values and the record form.
#include "qx/help/nqf_command_call.h"

#include "qx/core/byte_stream.h"
#include "qx/window/color.h"

// ---- colour values ----

namespace {

// An empty text counts as blank too, since the loop then meets no character to reject.
bool text_is_blank(const String& s) {
  for (int i = 0; i < s.length; ++i) {
    char c = s.data[i];
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

}  // namespace

int32_t color_from_value(const Var& value, int32_t default_color) {
  switch (value.storage) {
    case VAR_STORE_INTEGER: {
      // Booleans share the integer storage, so without this test true would come out as colour 1
      // instead of the default.
      if (value.type == VAR_BOOL) return default_color;
      int64_t v = value.integer;
      return v >= 0 && v <= static_cast<int64_t>(color_max_drawable) ? static_cast<int32_t>(v) : -1;
    }
    case VAR_STORE_REAL: {
      double v = value.real;
      // The range test is negated so that NaN, which fails both comparisons, gives -1 and never
      // reaches the cast.
      if (!(v >= 0.0 && v <= static_cast<double>(color_max_drawable))) return -1;
      // The fraction is dropped: 255.9 gives 255.
      return static_cast<int32_t>(v);
    }
    case VAR_STORE_TEXT: {
      if (text_is_blank(value.str)) return -1;
      Color c;
      if (!c.parse(value.str.c_str())) return -1;
      return static_cast<int32_t>(c.value);
    }
    default:
      return default_color;
  }
}

// ---- NQFCommandCall ----

void NQFCommandCall::clear() {
  name.clear();
  id = 0;
  params.clear();
}

NQFParameter* NQFCommandCall::param_add() { return params.add_new(); }

NQFParameter* NQFCommandCall::param(int i) { return params.get(i); }

bool NQFCommandCall::param_bool(int i) {
  NQFParameter* p = param(i);
  return p ? p->value.to_bool() : false;
}

int32_t NQFCommandCall::param_int(int i) {
  NQFParameter* p = param(i);
  return p ? p->value.to_int() : 0;
}

double NQFCommandCall::param_double(int i) {
  NQFParameter* p = param(i);
  return p ? p->value.to_double() : 0.0;
}

const char* NQFCommandCall::param_cstr(int i) {
  NQFParameter* p = param(i);
  return p ? p->value.c_str() : "";
}

String* NQFCommandCall::param_text(int i) {
  NQFParameter* p = param(i);
  return p ? &p->value.text() : nullptr;
}

const char* NQFCommandCall::param_symbol(int i) {
  NQFParameter* p = param(i);
  return p ? p->symbol.c_str() : "";
}

void NQFCommandCall::param_set(int i, const Var& v) {
  NQFParameter* p = param(i);
  if (p) p->value = v;
}

// A missing position and a value of an unsuited kind both give the default, while a number out of
// range or an unreadable text gives -1, so a caller can tell the two cases apart.
int32_t NQFCommandCall::param_color(int i, int32_t default_color) {
  NQFParameter* p = param(i);
  return p ? color_from_value(p->value, default_color) : default_color;
}

Rect NQFCommandCall::param_rect() { return Rect(param_int(0), param_int(1), param_int(2), param_int(3)); }

// ---- record form ----

bool nqf_record_write(ByteSink& sink, NQFCommandCall& call) {
  // Both limits are checked before the first byte goes out, so a refused call leaves the sink
  // untouched. The count is stored in one byte, where 256 parameters would read back as 0.
  if (call.params.count > nqf_params_max) return false;
  for (NQFParameter& p : call.params)
    if (p.symbol.length > nqf_symbol_max) return false;
  uint8_t head[2] = {call.id, static_cast<uint8_t>(call.params.count)};
  if (!sink.write(head, 2)) return false;
  for (NQFParameter& p : call.params) {
    // A symbol is written in place of the value, so a value held beside it is not stored.
    if (p.is_symbol()) {
      uint8_t tag = nqf_symbol_tag;
      if (!sink.write(&tag, 1) || !sink.write_string8(p.symbol.data, p.symbol.length)) return false;
    } else if (!p.value.write_binary(sink)) {
      return false;
    }
  }
  return true;
}

bool nqf_record_read(ByteStream& stream, NQFCommandCall& call) {
  // Clearing first keeps parameters of an earlier record out of a reused call. After a failure the
  // call may still hold the parameters read so far.
  call.clear();
  uint8_t head[2];
  if (!stream.read_exact(head, 2)) return false;
  call.id = head[0];
  for (int i = 0; i < head[1]; ++i) {
    NQFParameter* p = call.param_add();
    uint8_t tag = 0;
    // The byte is only peeked at, because for a plain value it is the first byte that read_binary
    // itself must read; just the symbol branch moves past it.
    if (!stream.peek_byte_to(tag)) return false;
    if (tag == nqf_symbol_tag) {
      stream.move(1);
      if (!stream.read_string8(p->symbol)) return false;
    } else if (!p->value.read_binary(stream)) {
      return false;
    }
  }
  return true;
}
