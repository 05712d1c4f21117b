// Running a topic: preparing its state, running its compiled stream record
// by record, the end-of-topic checks, the suppression test, text output and
// run-time errors.
#include "qx/help/nqf_run.h"

#include "qx/help/nqf_blocks.h"
#include "qx/help/nqf_document.h"
#include "qx/window/draw_list.h"

namespace {

bool handlers_installed = false;

// Commands whose variable need not exist yet.
bool takes_new_names(int id) { return id == nqf_cmd_var || id == nqf_cmd_fontsel; }

}  // namespace

void nqf_run_handlers_install() {
  if (handlers_installed) return;
  handlers_installed = true;
  nqf_handlers_attributes_install();
  nqf_handlers_flow_install();
  nqf_handlers_draw_install();
  nqf_handlers_variables_install();
  nqf_links_install();
  nqf_run_conditions_install();
  nqf_tables_install();
  nqf_lists_install();
  nqf_positions_install();
}

// ---- one topic ----

namespace {

// Topic 0 runs first on the first run after a load or reset; what it leaves
// is where topic t starts.
bool preamble_run(NQFDocument& doc, bool printing) {
  if (!doc.topic_run(0, printing)) return false;
  if (doc.state.il) doc.default_left_indent = doc.state.il->to_int();
  if (doc.state.ir) doc.default_right_indent = doc.state.ir->to_int();
  if (doc.state.cx) doc.state.cx->int_set(0);
  if (doc.state.cy) doc.state.cy->int_set(0);
  return true;
}

void topic_reset(NQFDocument& doc, NQFTopic& topic, int32_t t) {
  topic.links.clear();
  topic.anchors.clear(nqf_topic_anchor_buckets);
  doc.current_font = FontSpec();
  doc.current_font.face.clear();  // the first text selects a font again
  doc.rendition = &topic.rendition;
  doc.rendition->clear();
  doc.left_offset = 0;
  doc.right_offset = 0;
  doc.condition_stack.clear();
  doc.position_stack.clear();
  doc.link_stack.clear();
  if (doc.state.paraline) doc.state.paraline->int_set(0);
  doc.pending_text.clear();
  doc.list_stack.clear();
  doc.current_text_color = 0;
  doc.current_back_color = -1;
  doc.running_topic = t;
  doc.source_offset = -1;
  doc.run_section_open.clear();
  doc.carriage_return();
  doc.current_stream = nullptr;
  doc.stream_depth = 0;
}

void end_checks(NQFDocument& doc) {
  if (doc.position_stack.count > 0)
    doc.runtime_error("The \"%s\" command was called more times than the \"%s\" command.", "pushxy", "popxy");
  if (doc.condition_stack.count > 0)
    doc.runtime_error("Error: unclosed \\%s command.  There must be one \\%s tag for every \\%s tag.", "if", "endif",
                      "if");
  if (doc.link_stack.count > 0) doc.runtime_error("Unclosed \\%s command.", "link");
  if (doc.list_stack.count > 0) doc.runtime_error("Unclosed \\%s command.", "list");
}

}  // namespace

bool NQFDocument::topic_run(int32_t t, bool printing) {
  if (available_width <= 0) return false;
  NQFTopic* topic = topic_get(t);
  if (!topic) return false;
  nqf_run_handlers_install();
  const bool first_run = variables.count == 0;
  state_variables_init(t, printing);
  if (first_run) {
    constants.clear();
    if (t != 0 && !preamble_run(*this, printing)) return false;
  }
  topic = topic_get(t);  // topic 0's run leaves the topics as they are, but look again
  if (!topic) return false;
  topic_reset(*this, *topic, t);
  stream_run(topic->code);
  // Whatever stopped the stream, the stacks are checked and the text laid out.
  stream_depth = 1;
  end_checks(*this);
  stream_depth = 0;
  text_flush();
  rendition = nullptr;
  running_topic = -1;
  return true;
}

// ---- streams and records ----

bool NQFDocument::stream_run(StringStream& stream) {
  nqf_run_handlers_install();
  if (stream_depth >= nqf_stream_depth_max) {
    runtime_error("Commands are nested too deeply.");
    return false;
  }
  ++stream_depth;
  StringStream* previous = current_stream;
  const int32_t saved_cursor = stream.cursor;
  current_stream = &stream;
  stream.cursor = 0;
  bool ok = true;
  while (stream.more()) {
    if (!command_step()) {
      ok = false;
      break;
    }
    // A handler never moves the stream elsewhere; a stream made current by
    // it has been given back by now.
    if (current_stream != &stream) break;
  }
  text_flush();
  stream.cursor = saved_cursor;
  current_stream = previous;
  --stream_depth;
  return ok;
}

bool NQFDocument::command_step() {
  NQFCommandCall call;
  if (!command_load(call)) return false;
  NQFCommandInfo* info = nqf_command_by_id(call.id);
  if (!info) return false;
  if (!info->handler) return true;
  return info->handler(*this, call);
}

bool NQFDocument::command_load(NQFCommandCall& call) {
  if (!current_stream || !nqf_record_read(*current_stream, call)) return false;
  if (NQFCommandInfo* info = nqf_command_by_id(call.id)) call.name = info->name;
  for (NQFParameter& p : call.params) {
    if (!p.is_symbol()) continue;
    if (Var* v = variables.value_find(p.symbol)) {
      p.value = *v;
    } else if (!takes_new_names(call.id)) {
      runtime_error("Unknown variable: %s", p.symbol.c_str());
      return false;
    }
  }
  return true;
}

// ---- output ----

bool NQFDocument::output_off() const {
  if (state.hide && state.hide->to_bool()) return true;
  if (condition_stack.count == 0) return false;
  const NQFCondition* top = const_cast<Deque<NQFCondition>&>(condition_stack).last();
  return top && (!top->active || !top->outer_active);
}

void NQFDocument::text_output(const String& text) {
  if (output_off()) return;
  pending_text.append(text);
}

void NQFDocument::runtime_error(const char* format, ...) {
  String message;
  va_list args;
  va_start(args, format);
  message.format_set_va(format, args);
  va_end(args);
  last_runtime_error = message;
  last_runtime_error_position = compile_depth > 0 && input ? input->cursor : 0;
  String marker("<--- NQF ERROR: ");
  marker.append(message);  // formatted once: a "%s" in a name stays as it is
  marker.append(" --->");
  const bool hidden = state.hide && state.hide->to_bool();
  if (hidden) {
    text_flush();
    state.hide->bool_set(false);
  }
  text_output(marker);
  if (hidden) state.hide->bool_set(true);
}
