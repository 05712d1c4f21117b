// The NQF command table, its registration and look-ups.
#include "qx/help/nqf_commands.h"

namespace {

// Run-time handlers are plugged in by the interpreter; compile-time
// handlers by the compiler. Both start null.
NQFCommandInfo command_rows[nqf_command_count + 1] = {
    {String("b"), nqf_cmd_b, nullptr, "b"},
    {String("it"), nqf_cmd_it, nullptr, "b"},
    {String("ul"), nqf_cmd_ul, nullptr, "b"},
    {String("charset"), nqf_cmd_charset, nullptr, "n"},
    {String("colorb"), nqf_cmd_colorb, nullptr, "s"},
    {String("colorf"), nqf_cmd_colorf, nullptr, "s"},
    {String("face"), nqf_cmd_face, nullptr, "s"},
    {String("fs"), nqf_cmd_fs, nullptr, "n"},
    {String("fsp"), nqf_cmd_fsp, nullptr, "n"},
    {String("fsr"), nqf_cmd_fsr, nullptr, "n"},
    {String("strike"), nqf_cmd_strike, nullptr, "b"},
    {String("hide"), nqf_cmd_hide, nullptr, "b"},
    {String("adjx"), nqf_cmd_adjx, nullptr, "rn"},
    {String("adjxy"), nqf_cmd_adjxy, nullptr, "rnrn"},
    {String("adjy"), nqf_cmd_adjy, nullptr, "rn"},
    {String("cr"), nqf_cmd_cr, nullptr, ""},
    {String("ff"), nqf_cmd_ff, nullptr, ""},
    {String("lb"), nqf_cmd_lb, nullptr, ""},
    {String("popxy"), nqf_cmd_popxy, nullptr, ""},
    {String("pushxy"), nqf_cmd_pushxy, nullptr, "nn"},
    {String("setx"), nqf_cmd_setx, nullptr, "rn"},
    {String("setxy"), nqf_cmd_setxy, nullptr, "rnrn"},
    {String("sety"), nqf_cmd_sety, nullptr, "rn"},
    {String("tab"), nqf_cmd_tab, nullptr, ""},
    {String("ih"), nqf_cmd_ih, nullptr, "n"},
    {String("il"), nqf_cmd_il, nullptr, "n"},
    {String("ir"), nqf_cmd_ir, nullptr, "n"},
    {String("j"), nqf_cmd_j, nullptr, "n"},
    {String("ls"), nqf_cmd_ls, nullptr, "n"},
    {String("para"), nqf_cmd_para, nullptr, ""},
    {String("index"), nqf_cmd_index, nullptr, "rs"},
    {String("link"), nqf_cmd_link, nullptr, "s"},
    {String("topic"), nqf_cmd_topic, nullptr, "s"},
    {String("section"), nqf_cmd_section, nullptr, "s"},
    {String("toc"), nqf_cmd_toc, nullptr, "rs"},
    {String("table"), nqf_cmd_table, nullptr, "s*"},
    {String("tc"), nqf_cmd_tc, nullptr, ""},
    {String("tr"), nqf_cmd_tr, nullptr, ""},
    {String("tend"), nqf_cmd_tend, nullptr, ""},
    {String("add"), nqf_cmd_add, nullptr, "v?"},
    {String("and"), nqf_cmd_and, nullptr, "vb"},
    {String("div"), nqf_cmd_div, nullptr, "v?"},
    {String("get"), nqf_cmd_get, nullptr, "?"},
    {String("kill"), nqf_cmd_kill, nullptr, "v"},
    {String("mul"), nqf_cmd_mul, nullptr, "v?"},
    {String("neg"), nqf_cmd_neg, nullptr, "v"},
    {String("or"), nqf_cmd_or, nullptr, "vb"},
    {String("set"), nqf_cmd_set, nullptr, "v?"},
    {String("str"), nqf_cmd_str, nullptr, "v"},
    {String("sub"), nqf_cmd_sub, nullptr, "v?"},
    {String("xor"), nqf_cmd_xor, nullptr, "vb"},
    {String("var"), nqf_cmd_var, nullptr, "v?"},
    {String("else"), nqf_cmd_else, nullptr, ""},
    {String("elseif"), nqf_cmd_elseif, nullptr, "b"},
    {String("endif"), nqf_cmd_endif, nullptr, ""},
    {String("if"), nqf_cmd_if, nullptr, "b"},
    {String("ifeq"), nqf_cmd_ifeq, nullptr, "??"},
    {String("ifge"), nqf_cmd_ifge, nullptr, "??"},
    {String("ifgt"), nqf_cmd_ifgt, nullptr, "??"},
    {String("ifle"), nqf_cmd_ifle, nullptr, "??"},
    {String("iflt"), nqf_cmd_iflt, nullptr, "??"},
    {String("ifne"), nqf_cmd_ifne, nullptr, "??"},
    {String("flush"), nqf_cmd_flush, nullptr, ""},
    {String("parse"), nqf_cmd_parse, nullptr, "rs"},
    {String("bitmap"), nqf_cmd_bitmap, nullptr, "rnrnrnrs"},
    {String("brush"), nqf_cmd_brush, nullptr, "ns"},
    {String("block"), nqf_cmd_block, nullptr, "rnrnnn"},
    {String("circle"), nqf_cmd_circle, nullptr, "rnnn"},
    {String("disk"), nqf_cmd_disk, nullptr, "rnnn"},
    {String("ellipse"), nqf_cmd_ellipse, nullptr, "rnrnnn"},
    {String("line"), nqf_cmd_line, nullptr, "rnrnnn"},
    {String("oval"), nqf_cmd_oval, nullptr, "rnrnnn"},
    {String("pen"), nqf_cmd_pen, nullptr, "n?n"},
    {String("rect"), nqf_cmd_rect, nullptr, "rnrnnn"},
    {String("list"), nqf_cmd_list, nullptr, "ns"},
    {String("li"), nqf_cmd_li, nullptr, ""},
    {String("th"), nqf_cmd_th, nullptr, ""},
    {String("tf"), nqf_cmd_tf, nullptr, ""},
    {String("num"), nqf_cmd_num, nullptr, "v"},
    {String("const"), nqf_cmd_const, nullptr, "v?"},
    {String("load"), nqf_cmd_load, nullptr, "s"},
    {String("linkcolor"), nqf_cmd_linkcolor, nullptr, "s"},
    {String("keep"), nqf_cmd_keep, nullptr, "b"},
    {String("cellb"), nqf_cmd_cellb, nullptr, "s"},
    {String(""), nqf_cmd_source_offset, nullptr, "n"},
    {String("fontsel"), nqf_cmd_fontsel, nullptr, "vs*"},
    {String("aligny"), nqf_cmd_aligny, nullptr, "n"},
    {String(), 0, nullptr, nullptr},  // end row
};

// Maps each name to a pointer into command_rows, not to a copy, so a handler plugged in by id
// later is also seen by a look-up by name.
HashTable<NQFCommandInfo*, String> command_table;

}  // namespace

// The property tables register themselves through these (nqf_properties.cpp).
void nqf_property_tables_register();

// Hands out the live rows, so a change made through this pointer affects every later look-up in
// the process.
NQFCommandInfo* nqf_command_rows() { return command_rows; }

// Must run before the first look-up by name, as nothing else here fills command_table. Look-ups by
// id and the handler setters index the rows directly and work without it.
void nqf_tables_register() {
  if (command_table.count == 0) {
    command_table.clear(nqf_command_buckets);
    // The null signature pointer marks the end row. The name could not serve as the mark, because
    // the source offset command at id 85 has an empty name as well and the loop would stop before
    // the last two commands.
    for (NQFCommandInfo* row = command_rows; row->signature; ++row) command_table.set(row->name, row);
  }
  // Stands outside the count test, so each call reaches the property tables even when the command
  // names are already in place.
  nqf_property_tables_register();
}

// The table stores row pointers, so value_find answers with a pointer to a pointer; it is null for
// an unknown name and must be tested before it is followed.
NQFCommandInfo* nqf_command_find(const String& name) {
  NQFCommandInfo** row = command_table.value_find(name);
  return row ? *row : nullptr;
}

// A null name is looked up as an empty one, so String is never built from a null pointer.
NQFCommandInfo* nqf_command_find(const char* name) { return nqf_command_find(String(name ? name : "")); }

// Relies on the rows standing in id order without gaps: id 24 is row 23, the tab command. A row
// inserted or moved without matching ids would make this return the wrong command.
NQFCommandInfo* nqf_command_by_id(int id) {
  // Id 0, which a cleared NQFCommandCall carries, is refused here, and so is 88, which would
  // otherwise reach the end row.
  if (id < 1 || id > nqf_command_count) return nullptr;
  return &command_rows[id - 1];
}

// Replaces whatever handler the row had; null is accepted and leaves the command without a
// run-time effect. The rows are shared by all documents in the process, so the change is not
// limited to one of them.
bool nqf_command_handler_set(int id, NQFCommandHandler handler) {
  NQFCommandInfo* row = nqf_command_by_id(id);
  if (!row) return false;
  row->handler = handler;
  return true;
}

// The body reader fetches the row for each command it reads, so a new handler takes effect from
// the next command on. With null the command is written to the topic stream as it was read.
bool nqf_command_compile_handler_set(int id, NQFCompileHandler handler) {
  NQFCommandInfo* row = nqf_command_by_id(id);
  if (!row) return false;
  row->compile_handler = handler;
  return true;
}
