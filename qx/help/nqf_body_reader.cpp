// Reading a body of NQF source: text runs, paragraph breaks, tabs, doubled
// backslashes, comments and commands, written as records into the current
// topic stream.
#include "qx/help/nqf_document.h"

namespace {

// One body being read: the text run collected so far and the progress marks.
struct BodyReader {
  NQFDocument& doc;
  StringStream& in;
  bool with_progress;
  String run;
  int32_t run_start = 0;
  int32_t next_mark = 0;  // next progress position to ask about

  // Writes the run as a text record (preceded by its source offset when the
  // document keeps them) and starts a new one.
  bool flush() {
    if (run.is_empty()) return true;
    bool ok = true;
    if (doc.source_positions) {
      NQFCommandCall offset;
      offset.id = nqf_cmd_source_offset;
      offset.param_add()->value.int_set(run_start);
      ok = doc.record_emit(offset);
    }
    NQFCommandCall get;
    get.id = nqf_cmd_get;
    get.param_add()->value.take_string(run);
    run.clear();
    return doc.record_emit(get) && ok;
  }

  bool emit_plain(uint8_t id) {
    NQFCommandCall call;
    call.id = id;
    return doc.record_emit(call);
  }

  // Asks the progress callback about every multiple of the step reached;
  // true when it aborts.
  bool progress_aborts() {
    if (!with_progress || !doc.progress) return false;
    while (next_mark <= in.cursor && next_mark < in.text.length) {
      int32_t mark = next_mark;
      next_mark += nqf_progress_step;
      if (doc.progress(doc.progress_user, mark, in.text.length)) return true;
    }
    return false;
  }

  // Ordinary bytes up to the next construct or progress mark.
  void text_take() {
    int32_t end = in.cursor;
    int32_t stop = with_progress && doc.progress && next_mark > in.cursor ? next_mark : in.text.length;
    if (stop > in.text.length) stop = in.text.length;
    while (end < stop) {
      char c = in.text.data[end];
      if (c == '\r' || c == '\n' || c == '\t' || c == '\\') break;
      ++end;
    }
    if (end == in.cursor) end = in.cursor + 1;
    if (run.is_empty()) run_start = in.cursor;
    run.append(in.text.data + in.cursor, end - in.cursor);
    in.cursor = end;
  }

  // A command whose backslash has been taken.
  bool command() {
    NQFCommandCall call;
    if (!doc.command_read(call)) return false;
    bool store = true;
    NQFCommandInfo* info = nqf_command_by_id(call.id);
    if (info && info->compile_handler && !info->compile_handler(doc, call, store)) return false;
    return !store || doc.record_emit(call);
  }

  // Just after the backslash of a pair "\*": skips to after the next "*\";
  // without one only the two characters are dropped.
  void comment_skip() { in.read_until("*\\", nullptr, 0); }

  bool step() {
    char c = in.text.data[in.cursor];
    if (c == '\r' || c == '\n') {
      in.match_line_break();
      return flush() && emit_plain(nqf_cmd_para);
    }
    if (c == '\t') {
      ++in.cursor;
      return flush() && emit_plain(nqf_cmd_tab);
    }
    if (c != '\\') {
      text_take();
      return true;
    }
    char next = in.cursor + 1 < in.text.length ? in.text.data[in.cursor + 1] : '\0';
    if (next == '\\') {
      if (run.is_empty()) run_start = in.cursor;
      run.append("\\", 1);
      in.cursor += 2;
      return true;
    }
    if (next == '*') {
      // A comment is no construct of the text: the run goes on after it, so
      // a word with a comment inside stays one word.
      in.cursor += 2;
      comment_skip();
      return true;
    }
    if (!flush()) return false;
    ++in.cursor;
    return command();
  }
};

}  // namespace

bool NQFDocument::body_read(StringStream& text, bool with_progress) {
  StringStream* saved_input = input;
  Throng<int32_t>* saved_links = compile_links;
  Throng<int32_t> links;
  input = &text;
  compile_links = &links;
  BodyReader reader{*this, text, with_progress};
  reader.next_mark = (text.cursor + nqf_progress_step - 1) / nqf_progress_step * nqf_progress_step;
  bool ok = true;
  while (ok && text.cursor < text.text.length) {
    if (reader.progress_aborts()) {
      aborted = true;
      current_stream = nullptr;
      topics.clear();
      ok = false;
      break;
    }
    ok = reader.step();
  }
  if (ok) ok = reader.flush();
  if (ok && links.count > 0) {
    compile_error_at(nqf_err_link_open, *links.last(), "Unexpected \\%s command.", "link");
    ok = false;
  }
  input = saved_input;
  compile_links = saved_links;
  return ok;
}
