// The condition commands: `if`, the comparisons `ifeq` ... `ifne`,
// `elseif`, `else` and `endif`. They run whatever the suppression state and
// select what is drawn, not what is computed.
#include "qx/core/compare_ops.h"
#include "qx/help/nqf_document.h"
#include "qx/help/nqf_run.h"

namespace {

// Keeps one record on condition_stack for each open condition, and output_off reads the top one to
// decide whether text is dropped. cond_if pushes a record, cond_elseif and cond_else rewrite the
// top one, and cond_endif pops it. A tag with no open record reports an error, yet its handler
// returns true, so the stream runs on.
void unexpected(NQFDocument& doc, const char* name) {
  doc.runtime_error("Unexpected \\%s tag encountered.  No matching \\%s statement was found.", name, "if");
}

bool run_if(NQFDocument& doc, NQFCommandCall& call) {
  doc.cond_if(call.param_bool(0));
  return true;
}
bool run_elseif(NQFDocument& doc, NQFCommandCall& call) {
  doc.cond_elseif(call.param_bool(0));
  return true;
}
bool run_else(NQFDocument& doc, NQFCommandCall&) {
  doc.cond_else();
  return true;
}
bool run_endif(NQFDocument& doc, NQFCommandCall&) {
  doc.cond_endif();
  return true;
}

template <int Op>
bool run_compare(NQFDocument& doc, NQFCommandCall& call) {
  doc.cond_compare(Op, call);
  return true;
}

}  // namespace

void NQFDocument::cond_if(bool c) {
  NQFCondition* top = condition_stack.last();
  // Read before the push, while the enclosing record is still on top.
  const bool outer = !top || (top->active && top->outer_active);
  NQFCondition* r = condition_stack.add_new();
  r->active = outer && c;
  // Pending means no branch has been taken yet.
  r->pending = !r->active;
  r->plain = true;
  r->outer_active = outer;
}

void NQFDocument::cond_compare(int op, NQFCommandCall& call) {
  NQFParameter* a = call.param(0);
  NQFParameter* b = call.param(1);
  // A missing operand counts as false, but a record is still pushed so the matching endif has one
  // to pop.
  cond_if(a && b && a->value.compare_op(op, b->value));
}

void NQFDocument::cond_elseif(bool c) {
  NQFCondition* top = condition_stack.last();
  if (!top) {
    unexpected(*this, "elseif");
    return;
  }
  top->plain = false;
  // After a false if, a true elseif becomes active and clears pending; a second true elseif finds
  // active set and turns it off, and a third is refused by pending.
  top->active = top->outer_active && !top->active && top->pending ? c : false;
  if (top->active) top->pending = false;
}

void NQFDocument::cond_else() {
  NQFCondition* top = condition_stack.last();
  if (!top) {
    unexpected(*this, "else");
    return;
  }
  if (top->plain) {
    // Without an elseif, else just flips the branch. This can set active inside a hidden block,
    // but cond_if and output_off also test outer_active.
    top->active = !top->active;
  } else if (top->outer_active && !top->active && top->pending) {
    top->pending = false;
    top->active = true;
  } else {
    top->active = false;
  }
}

void NQFDocument::cond_endif() {
  if (condition_stack.count == 0) {
    unexpected(*this, "endif");
    return;
  }
  condition_stack.remove_last();
}

void nqf_run_conditions_install() {
  nqf_command_handler_set(nqf_cmd_if, run_if);
  nqf_command_handler_set(nqf_cmd_elseif, run_elseif);
  nqf_command_handler_set(nqf_cmd_else, run_else);
  nqf_command_handler_set(nqf_cmd_endif, run_endif);
  nqf_command_handler_set(nqf_cmd_ifeq, run_compare<COMPARE_EQUAL>);
  nqf_command_handler_set(nqf_cmd_ifne, run_compare<COMPARE_NOT_EQUAL>);
  nqf_command_handler_set(nqf_cmd_ifle, run_compare<COMPARE_LESS_EQUAL>);
  nqf_command_handler_set(nqf_cmd_ifge, run_compare<COMPARE_GREATER_EQUAL>);
  nqf_command_handler_set(nqf_cmd_iflt, run_compare<COMPARE_LESS>);
  nqf_command_handler_set(nqf_cmd_ifgt, run_compare<COMPARE_GREATER>);
}
