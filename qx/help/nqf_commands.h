// The NQF command table and the three property tables.
//
// Every backslash command has one row: name, id (1-87, rows in id order),
// run-time handler, compile-time handler and parameter signature. Rows whose
// run-time handler is null do nothing when a topic runs (the compiler's own
// commands and the table cell markers); a row without a compile-time handler
// is written into the topic stream as it was read. The property tables map
// the names of the `topic`, `list` and `table` property texts to setters.
//
// Signature letters: r (the next position is required), b Boolean, n number,
// s string, d date/time, v variable (an `@` name that is no constant), ? any
// kind, * any number of further parameters of any kind.
#pragma once

#include <cstdint>

#include "qx/containers/hashtable.h"
#include "qx/core/string.h"
#include "qx/core/var.h"

class NQFDocument;
struct NQFCommandCall;
struct NQFTopic;
struct NQFListRecord;
struct NQFTable;
class NameValueList;

// Runs a command; false stops the running stream.
using NQFCommandHandler = bool (*)(NQFDocument& doc, NQFCommandCall& call);
// Handles a command while source is read. False fails the reading; `store`
// (true on entry) set to false keeps the command out of the topic stream.
using NQFCompileHandler = bool (*)(NQFDocument& doc, NQFCommandCall& call, bool& store);

struct NQFCommandInfo {
  String name;
  uint8_t id = 0;
  NQFCommandHandler handler = nullptr;
  const char* signature = "";
  NQFCompileHandler compile_handler = nullptr;
};

// Command ids the reader, compiler and text flow name.
enum NQFCommandId : uint8_t {
  nqf_cmd_b = 1,
  nqf_cmd_it = 2,
  nqf_cmd_ul = 3,
  nqf_cmd_charset = 4,
  nqf_cmd_colorb = 5,
  nqf_cmd_colorf = 6,
  nqf_cmd_face = 7,
  nqf_cmd_fs = 8,
  nqf_cmd_fsp = 9,
  nqf_cmd_fsr = 10,
  nqf_cmd_strike = 11,
  nqf_cmd_hide = 12,
  nqf_cmd_adjx = 13,
  nqf_cmd_adjxy = 14,
  nqf_cmd_adjy = 15,
  nqf_cmd_cr = 16,
  nqf_cmd_ff = 17,
  nqf_cmd_lb = 18,
  nqf_cmd_popxy = 19,
  nqf_cmd_pushxy = 20,
  nqf_cmd_setx = 21,
  nqf_cmd_setxy = 22,
  nqf_cmd_sety = 23,
  nqf_cmd_tab = 24,
  nqf_cmd_ih = 25,
  nqf_cmd_il = 26,
  nqf_cmd_ir = 27,
  nqf_cmd_j = 28,
  nqf_cmd_ls = 29,
  nqf_cmd_para = 30,
  nqf_cmd_index = 31,
  nqf_cmd_link = 32,
  nqf_cmd_topic = 33,
  nqf_cmd_section = 34,
  nqf_cmd_toc = 35,
  nqf_cmd_table = 36,
  nqf_cmd_tc = 37,
  nqf_cmd_tr = 38,
  nqf_cmd_tend = 39,
  nqf_cmd_add = 40,
  nqf_cmd_and = 41,
  nqf_cmd_div = 42,
  nqf_cmd_get = 43,
  nqf_cmd_kill = 44,
  nqf_cmd_mul = 45,
  nqf_cmd_neg = 46,
  nqf_cmd_or = 47,
  nqf_cmd_set = 48,
  nqf_cmd_str = 49,
  nqf_cmd_sub = 50,
  nqf_cmd_xor = 51,
  nqf_cmd_var = 52,
  nqf_cmd_else = 53,
  nqf_cmd_elseif = 54,
  nqf_cmd_endif = 55,
  nqf_cmd_if = 56,
  nqf_cmd_ifeq = 57,
  nqf_cmd_ifge = 58,
  nqf_cmd_ifgt = 59,
  nqf_cmd_ifle = 60,
  nqf_cmd_iflt = 61,
  nqf_cmd_ifne = 62,
  nqf_cmd_flush = 63,
  nqf_cmd_parse = 64,
  nqf_cmd_bitmap = 65,
  nqf_cmd_brush = 66,
  nqf_cmd_block = 67,
  nqf_cmd_circle = 68,
  nqf_cmd_disk = 69,
  nqf_cmd_ellipse = 70,
  nqf_cmd_line = 71,
  nqf_cmd_oval = 72,
  nqf_cmd_pen = 73,
  nqf_cmd_rect = 74,
  nqf_cmd_list = 75,
  nqf_cmd_li = 76,
  nqf_cmd_th = 77,
  nqf_cmd_tf = 78,
  nqf_cmd_num = 79,
  nqf_cmd_const = 80,
  nqf_cmd_load = 81,
  nqf_cmd_linkcolor = 82,
  nqf_cmd_keep = 83,
  nqf_cmd_cellb = 84,
  nqf_cmd_source_offset = 85,  // the command with the empty name
  nqf_cmd_fontsel = 86,
  nqf_cmd_aligny = 87,
};
constexpr int32_t nqf_command_count = 87;

// Bucket counts of the four registered tables.
constexpr int32_t nqf_command_buckets = 110;
constexpr int32_t nqf_table_property_buckets = 52;
constexpr int32_t nqf_list_property_buckets = 3;
constexpr int32_t nqf_topic_property_buckets = 7;

// The rows in id order followed by the end row (null signature, empty name).
NQFCommandInfo* nqf_command_rows();

// Fills the four name tables; a table that already holds entries is left
// alone, so this runs once per process however often it is called.
void nqf_tables_register();
// Exact, case-sensitive; null for an unknown name.
NQFCommandInfo* nqf_command_find(const String& name);
NQFCommandInfo* nqf_command_find(const char* name);
// Null outside 1-87.
NQFCommandInfo* nqf_command_by_id(int id);

// Plug points: the run-time and compile-time handler of a command id; false
// for an id outside 1-87.
bool nqf_command_handler_set(int id, NQFCommandHandler handler);
bool nqf_command_compile_handler_set(int id, NQFCompileHandler handler);

// ---- property tables ----
struct NQFTopicProperty {
  String name;
  void (*setter)(NQFTopic& topic, const Var& value) = nullptr;
};
struct NQFListProperty {
  String name;
  void (*setter)(NQFListRecord& list, const Var& value) = nullptr;
};
struct NQFTableProperty {
  String name;
  void (*setter)(NQFTable& table, const Var& value) = nullptr;
};

constexpr int32_t nqf_topic_property_count = 5;
constexpr int32_t nqf_list_property_count = 2;
constexpr int32_t nqf_table_property_count = 41;

const NQFTopicProperty* nqf_topic_property_find(const String& name);
const NQFListProperty* nqf_list_property_find(const String& name);
const NQFTableProperty* nqf_table_property_find(const String& name);
// The rows of each table in table order (count rows each).
const NQFTopicProperty* nqf_topic_property_rows();
const NQFListProperty* nqf_list_property_rows();
const NQFTableProperty* nqf_table_property_rows();

// Applies every known name of a parsed property list to the record; unknown
// names are ignored.
void nqf_topic_properties_apply(NQFTopic& topic, NameValueList& list);
void nqf_list_properties_apply(NQFListRecord& list_record, NameValueList& list);
void nqf_table_properties_apply(NQFTable& table, NameValueList& list);
