// Attribute commands: bold, italic, underline, strike-out, hidden text,
// character set, colours, face, font sizes, indents, alignment, line
// spacing, link colour, cell background and the source offset. A changing
// attribute first lays out the pending text with the old value; an equal
// value changes nothing.
#include <algorithm>
#include <cmath>

#include "qx/help/nqf_document.h"
#include "qx/help/nqf_run.h"

namespace {

// Converts points to the unit that fs is stored in: 12 points become 240.
constexpr double twentieths = 20.0;
constexpr double percent = 100.0;

// The type test belongs to the comparison: a variable that converts to the same truth value but
// isn't VAR_BOOL is still rewritten, so the attribute ends up as a real boolean. A null v returns
// before the flush, leaving the pending text alone.
void bool_attr(NQFDocument& doc, Var* v, bool value) {
  if (!v || (v->to_bool() == value && v->type == VAR_BOOL)) return;
  doc.text_flush();
  v->bool_set(value);
}

// Works as bool_attr does, but compares the storage: an equal number held in another form is still
// stored again as an integer.
void int_attr(NQFDocument& doc, Var* v, int32_t value) {
  if (!v || (v->to_int() == value && v->storage == VAR_STORE_INTEGER)) return;
  doc.text_flush();
  v->int_set(value);
}

void real_attr(NQFDocument& doc, Var* v, double value) {
  if (!v || (v->to_double() == value && v->storage == VAR_STORE_REAL)) return;
  doc.text_flush();
  v->double_set(value);
}

bool run_b(NQFDocument& doc, NQFCommandCall& call) {
  bool_attr(doc, doc.state.b, call.param_bool(0));
  return true;
}
bool run_it(NQFDocument& doc, NQFCommandCall& call) {
  bool_attr(doc, doc.state.it, call.param_bool(0));
  return true;
}
bool run_ul(NQFDocument& doc, NQFCommandCall& call) {
  bool_attr(doc, doc.state.ul, call.param_bool(0));
  return true;
}
bool run_strike(NQFDocument& doc, NQFCommandCall& call) {
  bool_attr(doc, doc.state.strike, call.param_bool(0));
  return true;
}
// The index and toc handlers read this value too, so hiding text also suppresses their marks.
bool run_hide(NQFDocument& doc, NQFCommandCall& call) {
  bool_attr(doc, doc.state.hide, call.param_bool(0));
  return true;
}
bool run_charset(NQFDocument& doc, NQFCommandCall& call) {
  int_attr(doc, doc.state.charset, call.param_int(0));
  return true;
}
bool run_colorb(NQFDocument& doc, NQFCommandCall& call) {
  int_attr(doc, doc.state.colorb, call.param_color(0, -1));
  return true;
}
bool run_colorf(NQFDocument& doc, NQFCommandCall& call) {
  int_attr(doc, doc.state.colorf, call.param_color(0, 0));
  return true;
}

bool run_face(NQFDocument& doc, NQFCommandCall& call) {
  String face(call.param_cstr(0));
  String blank_test = face;
  // Only the copy is trimmed, to detect a blank name; a name that isn't blank keeps its leading
  // spaces in face.
  blank_test.trim_left_whitespace();
  if (blank_test.is_empty()) face = String(nqf_default_face);
  Var* v = doc.state.face;
  // The comparison ignores case, so going from "Arial" to "ARIAL" neither flushes nor changes the
  // stored spelling.
  if (!v || v->to_string().equals_nocase_str(face)) return true;
  doc.text_flush();
  v->string_set(face);
  return true;
}

// fs in twentieths of a point: 0 is the default size, else 40 ... 4000.
void font_size_set(NQFDocument& doc, double fs) {
  // Zero must be caught before the clamp, which would otherwise turn it into the minimum. The
  // default size isn't clamped. Negative sizes aren't special and end at the minimum: -5 gives 40.
  if (fs == 0) {
    fs = doc.default_font.size * twentieths;
  } else {
    fs = std::clamp(fs, double(nqf_fs_min), double(nqf_fs_max));
  }
  real_attr(doc, doc.state.fs, fs);
}

bool run_fs(NQFDocument& doc, NQFCommandCall& call) {
  font_size_set(doc, call.param_double(0));
  return true;
}
bool run_fsp(NQFDocument& doc, NQFCommandCall& call) {
  // The parameter is in points: 12 gives 240, while 1 gives 20, which font_size_set raises to 40.
  // Zero stays zero and still selects the default.
  font_size_set(doc, call.param_double(0) * twentieths);
  return true;
}
bool run_fsr(NQFDocument& doc, NQFCommandCall& call) {
  // As `fs` with the percentage of the default size (0: the default).
  const int32_t r = std::clamp(call.param_int(0), 0, nqf_fsr_max);
  // With a 12 point default, 50 gives 12 * 20 * 50 / 100 = 120, or 6 points, and 10 gives 24,
  // raised to 40. A negative percentage was clamped to 0 and so selects the default size. The
  // factor twentieths makes the whole product floating point, so the division doesn't truncate.
  font_size_set(doc, doc.default_font.size * twentieths * r / percent);
  return true;
}

// Stores without comparing or flushing; a handler whose value must not affect pending text has to
// flush before calling this.
void attr_put(Var* v, int32_t value) {
  if (v) v->int_set(value);
}

bool run_ih(NQFDocument& doc, NQFCommandCall& call) {
  doc.text_flush();
  attr_put(doc.state.ih, call.param_int(0));
  return true;
}
bool run_il(NQFDocument& doc, NQFCommandCall& call) {
  doc.text_flush();
  // Leaving the parameter out restores the document's default indent, whereas an explicit 0 sets
  // no indent.
  attr_put(doc.state.il, call.count() > 0 ? call.param_int(0) : doc.default_left_indent);
  return true;
}
bool run_ir(NQFDocument& doc, NQFCommandCall& call) {
  doc.text_flush();
  attr_put(doc.state.ir, call.count() > 0 ? call.param_int(0) : doc.default_right_indent);
  return true;
}
bool run_ls(NQFDocument& doc, NQFCommandCall& call) {
  doc.text_flush();
  const double ls = call.param_double(0);
  // Zero, negative and NaN spacings all fail the test and become 1.0, so the stored factor is
  // always positive.
  if (doc.state.ls) doc.state.ls->double_set(ls > 0 ? ls : 1.0);
  return true;
}
bool run_j(NQFDocument& doc, NQFCommandCall& call) {
  // There is no flush here, so pending text stays pending and the new value is already in place
  // when it is laid out.
  attr_put(doc.state.j, call.param_int(0));
  return true;
}
bool run_aligny(NQFDocument& doc, NQFCommandCall& call) {
  attr_put(doc.state.aligny, call.param_int(0));
  return true;
}
bool run_linkcolor(NQFDocument& doc, NQFCommandCall& call) {
  attr_put(doc.state.linkcolor, call.count() > 0 ? call.param_color(0, 0) : nqf_link_color_default);
  return true;
}
bool run_cellb(NQFDocument& doc, NQFCommandCall& call) {
  attr_put(doc.state.cellb, call.param_color(0, -1));
  return true;
}
bool run_source_offset(NQFDocument& doc, NQFCommandCall& call) {
  // This is a plain field of the document, not a Var, so it needs no null test.
  doc.source_offset = call.param_int(0);
  return true;
}

}  // namespace

// The handlers are local to this file and become reachable only through this registration, so a
// new one needs a line here as well. They all return true, so an attribute command never reports
// failure.
void nqf_handlers_attributes_install() {
  nqf_command_handler_set(nqf_cmd_b, run_b);
  nqf_command_handler_set(nqf_cmd_it, run_it);
  nqf_command_handler_set(nqf_cmd_ul, run_ul);
  nqf_command_handler_set(nqf_cmd_strike, run_strike);
  nqf_command_handler_set(nqf_cmd_hide, run_hide);
  nqf_command_handler_set(nqf_cmd_charset, run_charset);
  nqf_command_handler_set(nqf_cmd_colorb, run_colorb);
  nqf_command_handler_set(nqf_cmd_colorf, run_colorf);
  nqf_command_handler_set(nqf_cmd_face, run_face);
  nqf_command_handler_set(nqf_cmd_fs, run_fs);
  nqf_command_handler_set(nqf_cmd_fsp, run_fsp);
  nqf_command_handler_set(nqf_cmd_fsr, run_fsr);
  nqf_command_handler_set(nqf_cmd_ih, run_ih);
  nqf_command_handler_set(nqf_cmd_il, run_il);
  nqf_command_handler_set(nqf_cmd_ir, run_ir);
  nqf_command_handler_set(nqf_cmd_ls, run_ls);
  nqf_command_handler_set(nqf_cmd_j, run_j);
  nqf_command_handler_set(nqf_cmd_aligny, run_aligny);
  nqf_command_handler_set(nqf_cmd_linkcolor, run_linkcolor);
  nqf_command_handler_set(nqf_cmd_cellb, run_cellb);
  nqf_command_handler_set(nqf_cmd_source_offset, run_source_offset);
}
