// Saved positions: `pushxy` saves (cx, cy) and may move to a new one,
// `popxy` goes back to the last position saved.
#include "qx/help/nqf_blocks.h"
#include "qx/help/nqf_document.h"
#include "qx/help/nqf_run.h"

namespace saved_positions {

int32_t var_int(const Var* v) { return v ? v->to_int() : 0; }

// Saves the position after the pending text is laid out; then, without a
// flush, cx := parameter 1 and cy := parameter 2 when given.
bool run_pushxy(NQFDocument& doc, NQFCommandCall& call) {
  doc.text_flush();
  NQFSavedPosition* saved = doc.position_stack.add_new();
  saved->x = var_int(doc.state.cx);
  saved->y = var_int(doc.state.cy);
  if (call.param(0) && doc.state.cx) doc.state.cx->int_set(call.param_int(0));
  if (call.param(1) && doc.state.cy) doc.state.cy->int_set(call.param_int(1));
  return true;
}

bool run_popxy(NQFDocument& doc, NQFCommandCall&) {
  doc.text_flush();
  if (doc.position_stack.count == 0) {
    doc.runtime_error("The \"%s\" command was called more times than the \"%s\" command.", "popxy", "pushxy");
    return true;
  }
  const NQFSavedPosition saved = *doc.position_stack.last();
  doc.position_stack.remove_last();
  if (doc.state.cx) doc.state.cx->int_set(saved.x);
  if (doc.state.cy) doc.state.cy->int_set(saved.y);
  return true;
}

}  // namespace saved_positions

void nqf_positions_install() {
  nqf_command_handler_set(nqf_cmd_pushxy, saved_positions::run_pushxy);
  nqf_command_handler_set(nqf_cmd_popxy, saved_positions::run_popxy);
}
