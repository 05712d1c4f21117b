// Text output and the commands that move the position or call the text
// flow: `get`, `adjx`, `adjy`, `adjxy`, `setx`, `sety`, `setxy`, `cr`,
// `ff`, `lb`, `para`, `tab`, `flush`; the index and contents marks; and
// `parse`, which compiles a text at run time and runs it.
#include "qx/help/nqf_document.h"
#include "qx/help/nqf_run.h"

namespace {

// Adds in unsigned arithmetic because signed overflow is undefined: a sum past INT_MAX wraps round
// to a negative position. Negative offsets work as expected, 100 and -30 giving 70.
void pos_add(Var* v, int32_t n) {
  if (v) v->int_set(static_cast<int32_t>(static_cast<uint32_t>(v->to_int()) + static_cast<uint32_t>(n)));
}
void pos_put(Var* v, int32_t n) {
  if (v) v->int_set(n);
}

bool run_get(NQFDocument& doc, NQFCommandCall& call) {
  NQFParameter* p = call.param(0);
  if (!p) return false;
  // The value is converted to a string first, so numbers and booleans can be output as well. A
  // missing parameter fails the command.
  doc.text_output(p->value.to_string());
  return true;
}

bool run_adjx(NQFDocument& doc, NQFCommandCall& call) {
  // The flush must come first: pending text belongs at the old position, and the offset is then
  // added to the position the flush leaves behind. The other adj and set handlers keep the same
  // order.
  doc.text_flush();
  pos_add(doc.state.cx, call.param_int(0));
  return true;
}
bool run_adjy(NQFDocument& doc, NQFCommandCall& call) {
  doc.text_flush();
  pos_add(doc.state.cy, call.param_int(0));
  return true;
}
bool run_adjxy(NQFDocument& doc, NQFCommandCall& call) {
  doc.text_flush();
  pos_add(doc.state.cx, call.param_int(0));
  pos_add(doc.state.cy, call.param_int(1));
  return true;
}
bool run_setx(NQFDocument& doc, NQFCommandCall& call) {
  doc.text_flush();
  pos_put(doc.state.cx, call.param_int(0));
  return true;
}
bool run_sety(NQFDocument& doc, NQFCommandCall& call) {
  doc.text_flush();
  pos_put(doc.state.cy, call.param_int(0));
  return true;
}
bool run_setxy(NQFDocument& doc, NQFCommandCall& call) {
  doc.text_flush();
  pos_put(doc.state.cx, call.param_int(0));
  pos_put(doc.state.cy, call.param_int(1));
  return true;
}

bool run_cr(NQFDocument& doc, NQFCommandCall&) {
  doc.text_flush();
  doc.carriage_return();
  return true;
}
bool run_ff(NQFDocument& doc, NQFCommandCall&) {
  doc.text_flush();
  // The height is read after the flush, so it reflects the line with the pending text already laid
  // out.
  doc.line_feed(doc.line_height());
  return true;
}
bool run_lb(NQFDocument& doc, NQFCommandCall&) {
  doc.text_flush();
  doc.line_end();
  return true;
}
bool run_para(NQFDocument& doc, NQFCommandCall&) {
  // Unlike cr, ff and lb, this doesn't flush here but leaves the pending text to paragraph_end.
  doc.paragraph_end();
  return true;
}
bool run_tab(NQFDocument& doc, NQFCommandCall&) {
  if (!doc.output_off()) doc.tab_next();
  return true;
}
bool run_flush(NQFDocument& doc, NQFCommandCall&) {
  doc.text_flush();
  return true;
}

int32_t mark_y(NQFDocument& doc) { return doc.state.cy ? doc.state.cy->to_int() : 0; }
// A missing hide variable counts as visible.
bool text_hidden(NQFDocument& doc) { return doc.state.hide && doc.state.hide->to_bool(); }

// `index` and `toc` are left out only by hidden text, not by conditions.
bool run_index(NQFDocument& doc, NQFCommandCall& call) {
  // The count test also guards the unchecked use of param(0) below. Both early exits come before
  // the flush, so a skipped mark leaves the pending text untouched.
  if (text_hidden(doc) || call.count() == 0) return true;
  // Laying out the pending text may move cy, so it has to happen before mark_y is read; otherwise
  // the mark could point above its place.
  doc.text_flush();
  String text = call.param(0)->value.to_string();
  // When no keyword comes back, only the position is skipped; the anchor below is still added.
  if (NQFIndexKeyword* k = doc.index_keyword_add(text, doc.running_topic)) k->position = mark_y(doc);
  doc.topic_anchor_add("i:", text, mark_y(doc));
  return true;
}
bool run_toc(NQFDocument& doc, NQFCommandCall& call) {
  if (text_hidden(doc) || call.count() == 0) return true;
  doc.text_flush();
  String text = call.param(0)->value.to_string();
  if (NQFTOCKeyword* k = doc.toc_entry_add(text, doc.running_topic)) k->position = mark_y(doc);
  // The prefix differs from the "i:" of run_index, so the same text can be marked in both the
  // index and the contents without the anchor names colliding.
  doc.topic_anchor_add("toc:", text, mark_y(doc));
  return true;
}

// Compiles the text into a scratch stream and runs it; either failing
// fails the command.
bool run_parse(NQFDocument& doc, NQFCommandCall& call) {
  NQFParameter* p = call.param(0);
  if (!p) return false;
  // The stream is local to this call, so nested parse commands each get their own, and it lives
  // until stream_run has returned. The code runs on the same document, so changes it makes to
  // state and variables remain afterwards.
  StringStream scratch;
  if (!doc.compile_text(p->value.to_string(), &scratch)) return false;
  return doc.stream_run(scratch);
}

}  // namespace

void nqf_handlers_flow_install() {
  nqf_command_handler_set(nqf_cmd_get, run_get);
  nqf_command_handler_set(nqf_cmd_adjx, run_adjx);
  nqf_command_handler_set(nqf_cmd_adjy, run_adjy);
  nqf_command_handler_set(nqf_cmd_adjxy, run_adjxy);
  nqf_command_handler_set(nqf_cmd_setx, run_setx);
  nqf_command_handler_set(nqf_cmd_sety, run_sety);
  nqf_command_handler_set(nqf_cmd_setxy, run_setxy);
  nqf_command_handler_set(nqf_cmd_cr, run_cr);
  nqf_command_handler_set(nqf_cmd_ff, run_ff);
  nqf_command_handler_set(nqf_cmd_lb, run_lb);
  nqf_command_handler_set(nqf_cmd_para, run_para);
  nqf_command_handler_set(nqf_cmd_tab, run_tab);
  nqf_command_handler_set(nqf_cmd_flush, run_flush);
  nqf_command_handler_set(nqf_cmd_index, run_index);
  nqf_command_handler_set(nqf_cmd_toc, run_toc);
  nqf_command_handler_set(nqf_cmd_parse, run_parse);
}
