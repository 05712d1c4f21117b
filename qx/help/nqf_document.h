// NQFDocument: one NQF help document in memory and the interpreter state
// that reads its source, holds its topics and keyword tables, and runs one
// topic at a time.
//
// This header offers the document's fields, its construction and reset, the
// topic and table look-ups, the source reader (nqf_reader.cpp: body_read,
// command_read, number_read and the numbered reading problems) and the
// built-in state variables (nqf_variables.cpp).
//
// Invariants: the built-in state references (`state`) point at values of
// the `variables` table while they are set, and are all null after a reset;
// the table's nodes never move, so growth keeps them valid (state_refs_sound
// checks it).
#pragma once

#include <climits>
#include <cstdarg>
#include <cstdint>

#include "qx/containers/deque.h"
#include "qx/containers/hashtable.h"
#include "qx/containers/throng.h"
#include "qx/core/string.h"
#include "qx/core/string_stream.h"
#include "qx/core/var.h"
#include "qx/help/nqf_command_call.h"
#include "qx/help/nqf_commands.h"
#include "qx/help/nqf_records.h"
#include "qx/window/font_spec.h"

class Canvas;
class DrawList;

// Asked while source is read: true aborts.
using NQFProgress = bool (*)(void* user, int32_t position, int32_t total);

// The progress callback is asked at cursor positions that are multiples of
// this.
constexpr int32_t nqf_progress_step = 64;
// Starting values after a reset.
constexpr int32_t nqf_default_indent = 30;
constexpr double nqf_default_font_size = 10.0;
extern const char* const nqf_default_face;  // "Arial"
// Available width of a new document: no topic runs until it is set.
constexpr int32_t nqf_width_unset = INT_MIN;
// Buckets of the keyword, contents and section tables while compiling, and
// of the constants table.
constexpr int32_t nqf_keyword_buckets = 251;
constexpr int32_t nqf_constant_buckets = 126;
// Room of the variable table.
constexpr int32_t nqf_variable_capacity = 64;
// Number of tab stop variables (tab0 ... tab9).
constexpr int32_t nqf_tab_stops = 10;

// Reading problems (code of NQFCompilerWarning).
enum NQFCompileError : int32_t {
  nqf_err_command_expected = 1,
  nqf_err_unknown_command = 2,
  nqf_err_comma_expected = 3,
  nqf_err_symbol_expected = 4,
  nqf_err_unterminated_literal = 5,
  nqf_err_illegal_character = 6,
  nqf_err_parameter_count = 7,
  nqf_err_not_numeric = 8,
  nqf_err_not_string = 9,
  nqf_err_not_boolean = 10,
  nqf_err_not_datetime = 11,
  nqf_err_not_variable = 12,
  nqf_err_signature_letter = 13,
  nqf_err_topic_properties = 14,
  nqf_err_link_termination = 15,
  nqf_err_link_open = 16,
  nqf_err_bitmap_open = 17,
  nqf_err_bitmap_convert = 18,
  nqf_err_nesting = 19,
};

// Direct references to the built-in state variables in the variable table.
struct NQFStateRefs {
  Var* aligny = nullptr;
  Var* b = nullptr;
  Var* charset = nullptr;
  Var* cellb = nullptr;
  Var* colorb = nullptr;
  Var* colorf = nullptr;
  Var* cx = nullptr;
  Var* cy = nullptr;
  Var* face = nullptr;
  Var* fs = nullptr;
  Var* hide = nullptr;
  Var* ih = nullptr;
  Var* il = nullptr;
  Var* ir = nullptr;
  Var* it = nullptr;
  Var* j = nullptr;
  Var* linkcolor = nullptr;
  Var* ls = nullptr;
  Var* printing = nullptr;
  Var* strike = nullptr;
  Var* tabd = nullptr;
  Var* tabi = nullptr;
  Var* tab[nqf_tab_stops] = {};
  Var* ul = nullptr;
  Var* doctopic = nullptr;
  Var* docpara = nullptr;
  Var* docline = nullptr;
  Var* docchar = nullptr;
  Var* topicpara = nullptr;
  Var* topicline = nullptr;
  Var* topicchar = nullptr;
  Var* paraline = nullptr;
  Var* parachar = nullptr;
  Var* linechar = nullptr;
};

// How a built-in state variable starts.
enum NQFStateStart : int32_t {
  nqf_start_zero = 0,         // integer 0
  nqf_start_false,            // Boolean false
  nqf_start_no_color,         // integer -1
  nqf_start_face,             // the default font's face
  nqf_start_font_size,        // real: default size x 20
  nqf_start_left_indent,      // integer: default left indent
  nqf_start_right_indent,     // integer: default right indent
  nqf_start_link_color,       // integer 0x8000
  nqf_start_line_spacing,     // real 1.0
  nqf_start_printing,         // Boolean: the printing flag
  nqf_start_tab_distance,     // integer: half an inch in device units
  nqf_start_topic,            // integer: the topic being run
};

// One built-in state variable: its name, where its reference lives and how
// it starts (nqf_variables.cpp).
struct NQFStateVariable {
  const char* name;
  Var* NQFStateRefs::*ref;
  NQFStateStart start;
};
// The built-ins in their order of creation (tab stops excluded: they are
// set last, from tabd); count rows.
const NQFStateVariable* nqf_state_variable_rows(int* count);

class NQFDocument {
 public:
  NQFDocument();
  ~NQFDocument();
  NQFDocument(const NQFDocument&) = delete;
  NQFDocument& operator=(const NQFDocument&) = delete;

  // ---- fields ----
  bool empty = true;
  DrawList* rendition = nullptr;
  Canvas* canvas = nullptr;
  StringStream* source = nullptr;
  int32_t source_offset = -1;
  StringStream* current_stream = nullptr;
  Deque<NQFCompilerWarning> compile_errors;
  StringStream* input = nullptr;
  Deque<NQFTopic> topics;
  NQFProgress progress = nullptr;
  void* progress_user = nullptr;
  int32_t last_command_id = -1;
  bool aborted = false;
  String pending_text;
  FontSpec current_font;
  int32_t current_text_color = 0;
  int32_t current_back_color = -1;
  int32_t last_runtime_error_position = 0;
  String last_runtime_error;
  int32_t default_left_indent = nqf_default_indent;
  int32_t default_right_indent = nqf_default_indent;
  FontSpec default_font;
  HashTable<NQFIndexKeyword, String> index_keywords;
  HashTable<NQFTOCKeyword, String> toc_entries;
  HashTable<NQFSection, String> sections;
  bool after_break_char = false;
  bool list_item_pending = false;
  int32_t running_topic = -1;
  int32_t available_width = nqf_width_unset;
  int32_t line_start_item = -1;
  int32_t kept_item = -1;
  int32_t keep_limit = -1;
  bool justify_pending = false;
  int32_t left_offset = 0;
  int32_t right_offset = 0;
  bool line_start = true;
  String hard_link_text;
  Deque<NQFSavedPosition> position_stack;
  Deque<NQFCondition> condition_stack;
  Deque<NQFOpenLink> link_stack;
  Deque<NQFTable> table_stack;
  Deque<NQFListRecord> list_stack;
  HashTable<Var, String> variables;
  HashTable<Var, String> constants;
  NQFStateRefs state;

  // ---- reader state ----
  // Each text run is preceded by the source-offset command (id 85) holding
  // the run's start.
  bool source_positions = false;
  // Position of the last reading problem; for an unterminated literal the
  // position just after its opening quote.
  int32_t error_position = -1;
  // Input positions of the `link` starts still open in the text being read
  // (filled by the compile-time `link`); checked at the end of each text.
  Throng<int32_t>* compile_links = nullptr;
  // The section last added while compiling (its end is set by `section`
  // without a name).
  NQFSection* last_section = nullptr;
  // Where the input's text stands in its file, for the lines of reading
  // problems: the file (empty: the document) and the line of its first
  // byte. A `load`ed file starts at line 1 of itself, a `parse` literal at
  // the line of its opening quote.
  String input_file;
  int32_t input_first_line = 1;
  // The command being read: the input position of its backslash, and of
  // the first byte of its first string literal (-1: none).
  int32_t command_position = -1;
  int32_t command_literal_position = -1;

  // ---- life cycle ----
  // Empty flag true; no source or current stream; indents 30 and 30; font
  // "Arial" 10 points; topics, keyword tables, link stack, variables and
  // constants cleared (and the state references dropped).
  void reset();
  void canvas_set(Canvas* c) { canvas = c; }

  // ---- topics ----
  // Null outside 0 ... count - 1.
  StringStream* topic_stream(int i);
  Deque<NQFLink>* topic_links(int i);
  NQFTopic* topic_get(int i) { return i >= 0 && i < topics.count ? topics.get(i) : nullptr; }
  // In the running topic: anchor prefix + text (lower-cased) := y. False
  // when no topic runs.
  bool topic_anchor_add(const char* prefix, const String& text, int32_t y);

  // ---- keyword, contents and section tables (keys lower-cased) ----
  NQFIndexKeyword* index_keyword_find(const String& keyword);
  NQFTOCKeyword* toc_entry_find(const String& text);
  NQFSection* section_find(const String& name);
  // Find or add; a new entry takes the text and the topic (a section its
  // first topic). Null only when the table has no buckets.
  NQFIndexKeyword* index_keyword_add(const String& keyword, int32_t topic);
  NQFTOCKeyword* toc_entry_add(const String& text, int32_t topic);
  NQFSection* section_add(const String& name, int32_t first_topic);
  // Gives the three tables their buckets (dropping the entries).
  void keyword_tables_prepare();

  // ---- constants (names compared exactly) ----
  Var* constant_find(const String& name);
  void constant_set(const String& name, const Var& value);

  // ---- source reader (nqf_reader.cpp) ----
  // Reads a whole body (the document, or a `parse` or `load` text) into the
  // current topic stream; asks the progress callback when with_progress.
  // False on the first reading problem that fails it, or when aborted.
  bool body_read(StringStream& text, bool with_progress);
  // Called just past a backslash that starts a command.
  bool command_read(NQFCommandCall& call);
  void number_read(NQFParameter& param);
  // Writes a call as one record into the current topic stream (last command
  // id := its id); false without a current stream.
  bool record_emit(NQFCommandCall& call);
  // Appends a reading problem: topic = topics - 1, position = the input's
  // cursor (-1 without input). The message is printf-formatted.
  void compile_error(int32_t code, const char* format, ...) __attribute__((format(gnu_printf, 3, 4)));
  // The same at a given position.
  void compile_error_at(int32_t code, int32_t position, const char* format, ...)
      __attribute__((format(gnu_printf, 4, 5)));
  void compile_error_va(int32_t code, int32_t position, const char* format, va_list args);
  // The line of an input position in the input's file (line breaks as the
  // reader counts them: CR LF and LF CR once, a lone CR or LF); 0 without
  // input or for a negative position.
  int32_t input_line_at(int32_t position) const;

  // ---- built-in state variables (nqf_variables.cpp) ----
  // Sizes the variable table for 64 entries and creates or resets every
  // built-in, keeping references; tab stops last.
  void state_variables_init(int32_t topic, bool printing);
  // Moves cx to the next tab stop right of it from index max(tabi, 0);
  // tabi := that stop's index + 1. False without state variables.
  bool tab_stop_next();
  // The value of a tab stop index (tab0 ... tab9, then tab9 + tabd x k).
  int32_t tab_stop_at(int32_t index);
  // Every set reference points at the variable of its name.
  bool state_refs_sound();
  // Drops the references (before the variables are cleared).
  void state_refs_drop();

  // ---- compiling and compiled files (nqf_compile*.cpp, nqf_compiled_file.cpp) ----
  // Texts being compiled inside one another (the document counts as one).
  int32_t compile_depth = 0;
  // Texts compiled inside the outermost one so far (compile_texts_max at
  // most).
  int32_t compile_texts = 0;
  // A text is being compiled into a scratch stream: the document's topics
  // and contents, index and section tables are left alone.
  bool compiling_scratch = false;
  // Compiles the whole source into topic 0 (the preamble) and one topic per
  // `topic` command. True without doing anything when the canvas or the
  // source is missing; false when the compile failed or was aborted (the
  // topics are then cleared).
  bool compile();
  // Compiles a text in place into the current topic stream, or into the
  // scratch stream when one is given; no progress callback. A text nested
  // deeper than the compiler allows adds nothing (true).
  bool compile_text(const String& text, StringStream* scratch = nullptr);
  // compile_text for a text that stands in a file of its own or elsewhere
  // in the input: reading problems inside it name that file and line.
  bool compile_text_at(const String& text, const String& file, int32_t first_line);
  // Reads a compiled document from the start of the stream; false for a
  // damaged or truncated one (what was read stays until a reset).
  bool compiled_read(ByteStream& in);
  // compiled_read; the empty flag becomes false on success, the document
  // is reset on failure.
  bool compiled_load(ByteStream& in);
  // Writes the document in the layout compiled_read reads. False when a
  // write fails, or, before anything is written, when a text, a count or an
  // entry's topic does not fit that layout.
  bool compiled_write(ByteSink& out);

  // ---- text flow (nqf_text_flow.cpp): block of the text flow ----
  // Positions are layout units of `canvas`; the layout state is the fields
  // above (pending text, line start flag, after-break and justify-pending
  // flags, line start item, kept item, keep limit, offsets, available
  // width, current font and colours). Nothing happens without a running
  // topic, a rendition, a canvas and the state variables.
  bool flow_ready() const;
  // Lays the pending text out in text runs, breaking lines at the right
  // limit; empties it.
  void text_flush();
  // The font of the attribute variables (face, charset, fs, b, it, ul,
  // strike).
  FontSpec font_build() const;
  // Records a font, text-colour and background-colour item for what differs
  // from the current ones.
  void font_apply();
  // Before the first item of a line: the line-start indent (the stored flag
  // of that name is `line_start`).
  void line_start_apply();
  // Aligns the current line (j, aligny), then carriage return and line feed
  // by its height.
  void line_end();
  void carriage_return();
  void line_feed(int32_t height);
  int32_t line_height();
  void paragraph_end();
  // The list items' variant: nothing when no text is pending and the
  // paragraph holds no character.
  void paragraph_end_list();
  void tab_next();
  void chars_count(int32_t n);
  // Available width - ir - right offset - 1.
  int32_t right_limit() const;
  // Right limit - il - left offset.
  int32_t text_width() const;
  // Left offset + il, + ih on a paragraph's first line.
  int32_t line_indent() const;
  // Whether paragraph marks and tabs are left out: hidden output, or a
  // condition that is not met (output_off).
  bool output_suppressed() const;
  // Draws a list marker waiting for its line (nqf_lists.cpp).
  void list_marker_pending_draw();

  // ---- running topics (nqf_run*.cpp, nqf_handlers*.cpp, nqf_links.cpp): block of the interpreter ----
  // Streams running inside one another (a topic counts as one).
  int32_t stream_depth = 0;
  // Whether a face is installed, for `fontsel` (null: the system's answer).
  bool (*face_installed)(const char* name) = nullptr;
  // The section a named `section` mark last started in a run, while its
  // end is still open (empty: none).
  String run_section_open;
  // Lays topic t out into its rendition (nqf_run.cpp). False when the
  // available width is not above 0, t is no topic, or the first run of
  // topic 0 failed; true otherwise, also after a failing command.
  bool topic_run(int32_t t, bool printing);
  // Runs a compiled stream from its start until its end or a failing
  // command, flushes, and makes the previous stream current again. Streams
  // nest at most nqf_stream_depth_max deep.
  bool stream_run(StringStream& stream);
  // Reads and runs one record of the current stream; false stops it.
  bool command_step();
  // Reads one record of the current stream, resolving its symbol
  // references against the variables.
  bool command_load(NQFCommandCall& call);
  // Hidden text is on, or the innermost condition is not active.
  bool output_off() const;
  // Appends text to the pending text unless output is off.
  void text_output(const String& text);
  // Draws "<--- NQF ERROR: " + the formatted message + " --->" like text
  // output (hidden text is switched off for it); remembers the message.
  void runtime_error(const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));
  // Conditions (nqf_run_conditions.cpp).
  void cond_if(bool c);
  void cond_compare(int op, NQFCommandCall& call);
  void cond_elseif(bool c);
  void cond_else();
  void cond_endif();
  // Variables (nqf_handlers_variables.cpp): find draws "Unknown variable"
  // and gives null for a missing name.
  Var* variable_find(const String& name);
  void variable_define(const String& name, const Var& value);
  void variable_assign(const String& name, const Var& value);
  void variable_kill(const String& name);
  // Links (nqf_links.cpp).
  void link_begin(const String& target);
  void link_end();
  // The first link of topic t with a drawn item (code 100 or above) whose
  // rectangle holds the layout point; null when none.
  NQFLink* link_at(int32_t t, const Point& point);

  // ---- searching and plain text (nqf_topic_text.cpp): block of the search ----
  // Both read topic t's compiled stream from its start, record by record; a
  // damaged record ends the text there. Empty for no topic.
  // The searched text: the string of every text-output record (`get`),
  // each followed by LF; no other record adds text.
  String topic_search_text(int32_t t);
  // The spoken text: the text-output strings as they are, CR LF for each
  // `cr`, `ff`, `lb`, `tab`, `para`, `tc` and `li`; nothing else.
  String topic_plain_text(int32_t t);
  // Appends "toc:" + title for every topic with a title that is not blank
  // whose searched text satisfies the expression, in topic order. Without
  // topics the document is compiled first; a failed compile or an
  // expression without terms adds nothing. Answers how many were added.
  int32_t search(const String& expression, Deque<String>& results);
};
