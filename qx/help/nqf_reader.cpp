// The NQF source reader: a body cut into text runs, paragraph breaks, tabs,
// comments and commands; one command with its parameters; numeric literals;
// the numbered reading problems.
#include <cstdio>

#include "qx/help/nqf_document.h"

namespace {

// Reads one command at a time from the source stream and records reading problems with their topic
// and line. command_read finds the name, parameters_read collects values through parameter_read,
// and signature_check compares them with the command's signature. They all move the one cursor of
// the input: peek_at looks without moving, take moves, and a character already taken is passed on
// as an argument. Where another reader must see that character again, the cursor is stepped back
// by one.
constexpr int64_t int_limit_positive = INT_MAX;
// The size of the most negative 32-bit value, one more than INT_MAX, which is why it is held in 64
// bits.
constexpr int64_t int_limit_negative = static_cast<int64_t>(INT_MAX) + 1;

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The byte at the cursor, or -1 at the end.
int peek_at(const StringStream& in) {
  // The unsigned cast makes bytes above 127 come out as 128 to 255, so none can be mistaken for
  // the -1 that marks the end.
  return in.cursor >= 0 && in.cursor < in.text.length ? static_cast<unsigned char>(in.text.data[in.cursor]) : -1;
}

// Takes the byte at the cursor: -1 (nothing taken) at the end.
int take(StringStream& in) {
  int c = peek_at(in);
  if (c >= 0) ++in.cursor;
  return c;
}

}  // namespace

// ---- problems ----

void NQFDocument::compile_error_va(int32_t code, int32_t position, const char* format, va_list args) {
  NQFCompilerWarning* w = compile_errors.add_new();
  // The problem is charged to the latest topic added, or to -1 if there is none yet.
  w->topic = topics.count - 1;
  w->code = code;
  w->position = position;
  w->message.format_set_va(format, args);
  w->file = input_file;
  w->line = input_line_at(position);
  error_position = position;
}

int32_t NQFDocument::input_line_at(int32_t position) const {
  if (!input || position < 0) return 0;
  const String& text = input->text;
  // A position past the end counts the breaks of the whole text. For "a", CR, LF, "b", position 3
  // gives the first line plus 1, while two LFs in a row count as two lines.
  const int32_t end = position < text.length ? position : text.length;
  int32_t line = input_first_line;
  for (int32_t i = 0; i < end; ++i) {
    const char c = text.data[i];
    if (c != '\r' && c != '\n') continue;
    ++line;
    // A pair of unlike breaks is one line break.
    if (i + 1 < end && (text.data[i + 1] == '\r' || text.data[i + 1] == '\n') && text.data[i + 1] != c) ++i;
  }
  return line;
}

void NQFDocument::compile_error(int32_t code, const char* format, ...) {
  va_list args;
  va_start(args, format);
  compile_error_va(code, input ? input->cursor : -1, format, args);
  va_end(args);
}

void NQFDocument::compile_error_at(int32_t code, int32_t position, const char* format, ...) {
  va_list args;
  va_start(args, format);
  compile_error_va(code, position, format, args);
  va_end(args);
}

// ---- records ----

bool NQFDocument::record_emit(NQFCommandCall& call) {
  if (!current_stream) return false;
  if (!nqf_record_write(*current_stream, call)) return false;
  // Changes only after a successful write, so a failed record leaves the previous command's id in
  // place.
  last_command_id = call.id;
  return true;
}

// ---- numbers ----

void NQFDocument::number_read(NQFParameter& param) {
  // Set before anything is read, so missing input or a sign at the very end yields the integer 0.
  param.value.int_set(0);
  param.symbol.clear();
  if (!input) return;
  StringStream& in = *input;
  bool negative = false;
  int c = peek_at(in);
  if (c == '+' || c == '-') {
    negative = c == '-';
    take(in);
    if (peek_at(in) < 0) return;
  }
  // The integer saturates at the 32-bit limits instead of overflowing; the
  // double keeps the digits for a real.
  const int64_t limit = negative ? int_limit_negative : int_limit_positive;
  int64_t whole = 0;
  double whole_real = 0.0;
  // At the end peek_at gives -1, which is no digit as a char either, so the loop stops without a
  // separate test.
  while (is_digit(static_cast<char>(c = peek_at(in)))) {
    take(in);
    // The value is at or below the limit before each step, so a product stays near 2.1e10 and fits
    // 64 bits. The digits 2147483648 become 2147483647 without a minus, but keep their full size
    // with one.
    if (whole < limit) whole = whole * 10 + (c - '0');
    if (whole > limit) whole = limit;
    whole_real = whole_real * 10 + (c - '0');
  }
  // A point alone makes the value real: "5." gives 5.0, and "-1.25" adds 0.2 and 0.05 to 1 before
  // the sign is applied.
  if (c == '.') {
    take(in);
    double fraction = 0.0, step = 0.1;
    while (is_digit(static_cast<char>(c = peek_at(in)))) {
      take(in);
      fraction += (c - '0') * step;
      step /= 10;
    }
    double v = whole_real + fraction;
    param.value.double_set(negative ? -v : v);
    return;
  }
  param.value.int_set(static_cast<int32_t>(negative ? -whole : whole));
}

// ---- one command ----

namespace {

// Reads a string literal whose opening quote has been taken.
bool literal_read(NQFDocument& doc, StringStream& in, NQFParameter& param) {
  const int32_t start = in.cursor;
  // Only the first literal of a command is remembered; command_read resets the position to -1.
  if (doc.command_literal_position < 0) doc.command_literal_position = start;
  String value;
  for (;;) {
    int32_t from = in.cursor;
    int32_t at = from;
    while (at < in.text.length && in.text.data[at] != '"') ++at;
    if (at >= in.text.length) {
      in.cursor = in.text.length;
      doc.compile_error(nqf_err_unterminated_literal, "Unterminated string literal.");
      // compile_error has just stored the cursor, now at the end of the text; this points the
      // error position back to where the literal began.
      doc.error_position = start;
      return false;
    }
    value.append(in.text.data + from, at - from);
    in.cursor = at + 1;
    // A quote right after the closing one stands for a quote inside the text, so a""b" is read as
    // a"b in two passes of the loop.
    if (peek_at(in) != '"') break;
    value.append("\"", 1);
    ++in.cursor;
  }
  param.value.take_string(value);
  return true;
}

// One parameter starting with the taken character c.
bool parameter_read(NQFDocument& doc, StringStream& in, int c, NQFParameter& param) {
  // A sign before a digit or point starts a number. Otherwise it is a value by itself, "+" for
  // true and "-" for false.
  if (c == '+' || c == '-') {
    int next = peek_at(in);
    if (next == '.' || is_digit(static_cast<char>(next))) {
      // Steps back onto the sign, since number_read handles it itself.
      --in.cursor;
      doc.number_read(param);
    } else {
      param.value.bool_set(c == '+');
    }
    return true;
  }
  if (is_digit(static_cast<char>(c))) {
    --in.cursor;
    doc.number_read(param);
    return true;
  }
  if (c == '@') {
    String name;
    if (!in.read_identifier(name) || name.length > nqf_symbol_max) {
      doc.compile_error(nqf_err_symbol_expected, "Symbol name expected after '@' symbol.");
      return false;
    }
    // A known constant is replaced by its value at once and is type-checked like a literal. Other
    // names stay symbols, whose type signature_check does not test.
    if (Var* constant = doc.constant_find(name))
      param.value = *constant;
    else
      param.symbol.take(name);
    return true;
  }
  if (c == '"') return literal_read(doc, in, param);
  doc.compile_error(nqf_err_illegal_character,
                    "Illegal character '%c' (ASCII code %d), expecting a whitepsace or command parameter.", c, c);
  return false;
}

// The parameter list, from the character after the name (c, -1 at the end).
bool parameters_read(NQFDocument& doc, StringStream& in, int c, NQFCommandCall& call) {
  for (;;) {
    // One blank, tab or line break after the command belongs to it and is consumed.
    if (c < 0 || c == ' ' || c == '\t') return true;
    if (c == '\\') {
      // The backslash opens the next command, so it is put back for whoever reads on.
      --in.cursor;
      return true;
    }
    if (c == '\r') {
      in.accept_char('\n');
      return true;
    }
    if (c == '\n') {
      in.accept_char('\r');
      return true;
    }
    // The first parameter follows the name directly and needs no comma; later ones do.
    if (call.count() > 0) {
      if (c != ',') {
        doc.compile_error(nqf_err_comma_expected, "Comma or whitespace expected after parameter.");
        return false;
      }
      c = take(in);
      // A comma at the very end of the text closes the list without a problem.
      if (c < 0) return true;
    }
    if (call.count() >= nqf_params_max) {
      doc.compile_error(nqf_err_parameter_count, "The command \"%s\" received %d parameters, but only %d are allowed.",
                        call.name.c_str(), call.count() + 1, nqf_params_max);
      return false;
    }
    if (!parameter_read(doc, in, c, *call.param_add())) return false;
    c = take(in);
  }
}

// The parameters against the command's signature.
bool signature_check(NQFDocument& doc, const char* signature, NQFCommandCall& call) {
  const char* name = call.name.c_str();
  int position = 0;
  int allowed = 0;
  bool required = false;
  for (const char* p = signature; *p; ++p) {
    char letter = *p;
    // Makes only the next letter mandatory, as the flag is cleared after each one. The signature
    // "rsn" needs a string and allows a number after it.
    if (letter == 'r') {
      required = true;
      continue;
    }
    // Accepts whatever remains, so neither types nor the parameter count are checked from here on.
    if (letter == '*') return true;
    NQFParameter* param = call.param(position);
    int number = position + 1;
    if (!param) {
      if (required) {
        doc.compile_error(nqf_err_parameter_count, "The command \"%s\" requires %d parameter%s.", name, number,
                          number == 1 ? "" : "s");
        return false;
      }
    }
    switch (letter) {
      case 'b':
      case 'n':
      case 's':
      case 'd':
      case 'v':
      case '?':
        break;
      default:
        // An unknown letter is recorded but does not stop the check; it still counts as one
        // allowed parameter.
        doc.compile_error(nqf_err_signature_letter, "Illegal parameter control code: %c (%d)", letter,
                          static_cast<unsigned char>(letter));
        break;
    }
    // A symbol has no value yet, so its type cannot be judged here.
    if (param && !param->is_symbol()) {
      if (letter == 'b' && !param->is_bool()) {
        doc.compile_error(nqf_err_not_boolean, "Parameter #%d of command \"%s\" must be Boolean.", number, name);
        return false;
      }
      if (letter == 'n' && !param->is_number()) {
        doc.compile_error(nqf_err_not_numeric, "Parameter #%d of command \"%s\" must be numeric.", number, name);
        return false;
      }
      if (letter == 's' && !param->is_string()) {
        doc.compile_error(nqf_err_not_string, "Parameter #%d of command \"%s\" must be a string.", number, name);
        return false;
      }
      if (letter == 'd' && !param->is_datetime()) {
        doc.compile_error(nqf_err_not_datetime, "Parameter #%d of command \"%s\" must be a date/time.", number, name);
        return false;
      }
      // Symbols never get this far, so a parameter that already has a value, a replaced constant
      // included, is refused where a variable is wanted.
      if (letter == 'v') {
        doc.compile_error(nqf_err_not_variable, "Parameter #%d of command \"%s\" must be a variable.", number, name);
        return false;
      }
    }
    required = false;
    ++allowed;
    ++position;
  }
  if (call.count() > allowed) {
    doc.compile_error(nqf_err_parameter_count, "The command \"%s\" received %d parameters, but only %d are allowed.",
                      name, call.count(), allowed);
    return false;
  }
  return true;
}

}  // namespace

bool NQFDocument::command_read(NQFCommandCall& call) {
  call.clear();
  if (!input) return false;
  StringStream& in = *input;
  // The backslash has already been taken, so the command's position is one before the cursor.
  command_position = in.cursor - 1;
  command_literal_position = -1;
  int c;
  if (peek_at(in) == '@') {
    // A backslash, "@" and a name: `parse` of that symbol.
    call.name.assign("parse");
    // The "@" is handed to parameters_read as the first character, so the name after it becomes
    // the first parameter of parse.
    c = take(in);
  } else {
    // Names consist of ASCII letters only, so a digit, sign, quote or "@" right after them starts
    // the first parameter.
    int32_t start = in.cursor;
    while (is_ascii_letter(static_cast<char>(peek_at(in)))) ++in.cursor;
    call.name.assign(in.text.data ? in.text.data + start : "", in.cursor - start);
    c = take(in);
    if (call.name.is_empty()) {
      compile_error(nqf_err_command_expected, "Command expected after backslash.");
      return false;
    }
  }
  NQFCommandInfo* info = nqf_command_find(call.name);
  if (!info) {
    compile_error(nqf_err_unknown_command, "Unknown command: %s", call.name.c_str());
    return false;
  }
  call.id = info->id;
  if (!parameters_read(*this, in, c, call)) return false;
  return signature_check(*this, info->signature, call);
}
