// The variable commands: `var`, `set`, `kill`, the arithmetic and logic on
// a variable (`add`, `sub`, `mul`, `div`, `neg`, `and`, `or`, `xor`), the
// conversions `num` and `str`, and `fontsel`. Each names its variable
// through the `@` reference of its first parameter; a value that is
// missing does nothing, except for `var`, which then fails.
#include "qx/help/nqf_document.h"
#include "qx/help/nqf_run.h"
#include "qx/window/font_faces.h"

namespace {

// The variable name of the first parameter ("" when it is no reference).
String name_of(NQFCommandCall& call) {
  NQFParameter* p = call.param(0);
  return p ? p->symbol : String();
}

bool is_builtin(NQFDocument& doc, const String& name) {
  Var* v = doc.variables.value_find(name);
  if (!v) return false;
  int count = 0;
  const NQFStateVariable* rows = nqf_state_variable_rows(&count);
  for (int i = 0; i < count; ++i)
    if (doc.state.*rows[i].ref == v) return true;
  for (Var* tab : doc.state.tab)
    if (tab == v) return true;
  return false;
}

bool run_var(NQFDocument& doc, NQFCommandCall& call) {
  NQFParameter* value = call.param(1);
  if (!value) return false;
  const String name = name_of(call);
  if (!name.is_empty()) doc.variable_define(name, value->value);
  return true;
}

bool run_set(NQFDocument& doc, NQFCommandCall& call) {
  NQFParameter* value = call.param(1);
  if (value) doc.variable_assign(name_of(call), value->value);
  return true;
}

bool run_kill(NQFDocument& doc, NQFCommandCall& call) {
  doc.variable_kill(name_of(call));
  return true;
}

using VarOp = bool (Var::*)(const Var&);

template <VarOp Op>
bool run_op(NQFDocument& doc, NQFCommandCall& call) {
  NQFParameter* value = call.param(1);
  if (!value) return true;
  if (Var* v = doc.variable_find(name_of(call))) (v->*Op)(value->value);
  return true;
}

bool run_neg(NQFDocument& doc, NQFCommandCall& call) {
  Var* v = doc.variable_find(name_of(call));
  if (!v) return true;
  if (v->type == VAR_BOOL) {
    v->logical_not();
  } else {
    v->negate();
  }
  return true;
}

template <VarType Type>
bool run_convert(NQFDocument& doc, NQFCommandCall& call) {
  if (Var* v = doc.variable_find(name_of(call))) v->convert(Type);
  return true;
}

// The variable := the first installed of faces 1 ... n - 1, else the last
// face as it is.
bool run_fontsel(NQFDocument& doc, NQFCommandCall& call) {
  const String name = name_of(call);
  const int n = call.count();
  if (name.is_empty() || n < 2) return true;
  String chosen = call.param(n - 1)->value.to_string();
  for (int i = 1; i < n - 1; ++i) {
    String face = call.param(i)->value.to_string();
    const bool installed = doc.face_installed ? doc.face_installed(face.c_str()) : font_face_installed(face.c_str());
    if (installed) {
      chosen = face;
      break;
    }
  }
  doc.variable_define(name, Var(chosen));
  return true;
}

}  // namespace

Var* NQFDocument::variable_find(const String& name) {
  Var* v = variables.value_find(name);
  if (!v) runtime_error("Unknown variable: %s", name.c_str());
  return v;
}

void NQFDocument::variable_define(const String& name, const Var& value) {
  if (Var* v = variables.value_find(name)) {
    *v = value;  // in place: the references to built-ins stay valid
    return;
  }
  if (variables.bucket_count() == 0) variables.init_capacity(nqf_variable_capacity);
  variables.set(name, value);
}

void NQFDocument::variable_assign(const String& name, const Var& value) {
  Var* v = variable_find(name);
  if (!v) return;
  if (v->type != value.type) {
    runtime_error("Only %s values can be assigned to the variable \"%s\", not %s values.", var_type_name(v->type),
                  name.c_str(), var_type_name(value.type));
    return;
  }
  *v = value;
}

void NQFDocument::variable_kill(const String& name) {
  auto* entry = variables.bucket_find(name);
  if (!entry) {
    runtime_error("Unable to kill nonexistent variable \"%s\"", name.c_str());
    return;
  }
  // The layout keeps references to the built-ins: they are never removed.
  if (is_builtin(*this, name)) return;
  variables.remove_bucket(entry);
}

void nqf_handlers_variables_install() {
  nqf_command_handler_set(nqf_cmd_var, run_var);
  nqf_command_handler_set(nqf_cmd_set, run_set);
  nqf_command_handler_set(nqf_cmd_kill, run_kill);
  nqf_command_handler_set(nqf_cmd_add, run_op<&Var::add>);
  nqf_command_handler_set(nqf_cmd_sub, run_op<&Var::subtract>);
  nqf_command_handler_set(nqf_cmd_mul, run_op<&Var::multiply>);
  nqf_command_handler_set(nqf_cmd_div, run_op<&Var::divide>);
  nqf_command_handler_set(nqf_cmd_and, run_op<&Var::logical_and>);
  nqf_command_handler_set(nqf_cmd_or, run_op<&Var::logical_or>);
  nqf_command_handler_set(nqf_cmd_xor, run_op<&Var::logical_xor>);
  nqf_command_handler_set(nqf_cmd_neg, run_neg);
  nqf_command_handler_set(nqf_cmd_num, run_convert<VAR_DOUBLE>);
  nqf_command_handler_set(nqf_cmd_str, run_convert<VAR_STRING>);
  nqf_command_handler_set(nqf_cmd_fontsel, run_fontsel);
}
