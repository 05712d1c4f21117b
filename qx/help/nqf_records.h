// The records of an NQF help document held in memory: topics, sections,
// contents entries, index keywords, compile warnings, laid-out links, history
// items, and the records of the layout stacks (conditions, open links,
// tables, lists, saved positions).
//
// Keyword, section and contents tables are keyed by their text with A-Z
// lower-cased (nqf_key_lower); every other byte is kept as it is.
#pragma once

#include <climits>
#include <cstdint>

#include "qx/containers/deque.h"
#include "qx/containers/hashtable.h"
#include "qx/containers/throng.h"
#include "qx/core/string.h"
#include "qx/core/string_stream.h"
#include "qx/window/draw_list.h"

// A table key: the text with A-Z lower-cased, other bytes unchanged.
String nqf_key_lower(const String& text);
String nqf_key_lower(const char* text);

// Vertical placement of a topic's rendition in the view (NQFTopic::jy).
constexpr int32_t nqf_topic_jy_top = 0;
constexpr int32_t nqf_topic_jy_centre = 1;
constexpr int32_t nqf_topic_jy_bottom = 2;
// Buckets of a topic's anchor table.
constexpr int32_t nqf_topic_anchor_buckets = 63;

// One laid-out hyperlink of a topic.
struct NQFLink {
  String target;              // the link's parameter
  String text;                // for the target "i": the visible text (the keyword)
  int32_t hard_link_item = -1;  // rendition index of the printed page reference
  int32_t first_item = -1;
  int32_t last_item = -1;
};

// One topic: its compiled stream, its properties and, once run, its rendition.
struct NQFTopic {
  int32_t first_page = 0;
  int32_t jy = nqf_topic_jy_top;
  bool suppress = false;
  bool noprint = false;
  bool ofptoc = false;
  StringStream code;
  DrawList rendition;
  int32_t bgcolor = 0xFFFFFF;
  Deque<NQFLink> links;
  String title;
  HashTable<int32_t, String> anchors;  // lower-cased prefixed name -> y
  Throng<int32_t> page_breaks;
  StringStream properties;
  int32_t print_value = 0;

  NQFTopic() = default;
  // Copies every field except the rendition, which cannot be copied and is
  // left empty (a rendition is rebuilt by running the topic).
  NQFTopic(const NQFTopic& other);
  NQFTopic& operator=(const NQFTopic& other);

  // Anchor prefix + text (lower-cased) := y; a later mark replaces the value.
  void anchor_add(const char* prefix, const String& text, int32_t y);
  // The y of an anchor by its full lower-cased name, or null.
  int32_t* anchor_find(const String& name);
};

// A named section: from the `section` mark in its first topic to the end
// mark in its last.
struct NQFSection {
  String name;
  int32_t start_position = 0;
  int32_t first_topic = INT_MAX;
  int32_t end_position = 0;
  int32_t last_topic = INT_MAX;
};

// A table-of-contents entry.
struct NQFTOCKeyword {
  int32_t position = 0;
  int32_t topic = 0;
  String text;
  String view_text;  // kept for the viewer's contents pane
};

// An index keyword.
struct NQFIndexKeyword {
  int32_t position = 0;
  int32_t topic = 0;
  String keyword;
  String view_text;  // kept for the viewer's index pane
};

// One problem found while reading or compiling source.
struct NQFCompilerWarning {
  int32_t topic = -1;     // number of topics at the time - 1
  int32_t code = 0;       // 1-18
  int32_t position = -1;  // input position, -1 without input
  String message;
  // Where the problem stands for the writer of the source: the file of a
  // `load`ed text (empty: the document itself) and the 1-based line in that
  // file (0 when no input was being read). Errors inside a `parse` literal
  // count the lines of the text holding the literal.
  String file;
  int32_t line = 0;
};

// One Back/Forward entry of a help view.
struct NQFHistoryItem {
  int32_t scroll_position = 0;  // layout units
  int32_t topic = 0;
  String document_file;
};

// ---- layout stacks ----

// One open `if`.
struct NQFCondition {
  bool active = false;
  bool outer_active = false;
  bool plain = true;
  bool pending = true;
};

// One open `link` while a topic is laid out.
struct NQFOpenLink {
  int32_t first_item = -1;
  String target;
  String text;  // collected only for the target "i"
  bool saved_underline = false;
  int32_t saved_color = 0;
};

// A saved position of `pushxy`.
struct NQFSavedPosition {
  int32_t x = 0;
  int32_t y = 0;
};

// A width specification of a table or a column.
struct NQFWidth {
  int32_t min_units = 0;
  int32_t max_units = INT_MAX;
  int32_t min_percent = 0;
  int32_t max_percent = 100;
  int32_t share = 100;
  int32_t min_chars = 0;  // 0 = no limit
  int32_t max_chars = 0;  // 0 = no limit

  // Reads items separated by ";" (n, -n, n%, nc, n-m, n-m%, n-mc, n-, n-%,
  // n-c); an item that does not start with a number ends the reading.
  void parse(const char* text);
};

// Sides of the table record's four-sided fields.
enum NQFSide : int32_t {
  nqf_side_left = 0,
  nqf_side_top = 1,
  nqf_side_right = 2,
  nqf_side_bottom = 3,
};

struct NQFCell {
  StringStream content;
  int32_t background = -1;
};

struct NQFRow {
  int32_t height = 0;
  Deque<NQFCell> cells;
};

struct NQFColumn {
  int32_t width = 0;
  int32_t min_width = 0;
  int32_t max_width = INT_MAX;
  NQFWidth width_spec;
  StringStream default_markup;
  StringStream header;
  StringStream footer;
};

// One `table` being laid out.
struct NQFTable {
  NQFWidth width;
  int32_t margin[4] = {0, 0, 0, 0};
  int32_t spacing[4] = {0, 0, 0, 0};
  int32_t padding[4] = {0, 0, 0, 0};
  int32_t divider_x = 0;  // between columns
  int32_t divider_y = 0;  // between rows
  int32_t border[4] = {0, 0, 0, 0};
  int32_t border_color[4] = {0, 0, 0, 0};
  int32_t column_count = -1;  // negative: not given
  bool has_header = false;
  bool has_footer = false;
  Deque<NQFRow> rows;
  Deque<NQFColumn> columns;
};

// Most column width texts that `widths` takes.
constexpr int32_t nqf_widths_max = 1024;

// List types of `list`.
constexpr int32_t nqf_list_bullets = 1;
constexpr int32_t nqf_list_numbers = 2;
constexpr int32_t nqf_list_spacing_default = 30;

// One open list.
struct NQFListRecord {
  int32_t type = nqf_list_bullets;
  int32_t bullet_width = -1;  // unset until computed
  int32_t line_height = 0;
  int32_t saved_left_indent = 0;
  int32_t counter = 1;
  int32_t marker_x = 0;
  int32_t spacing = nqf_list_spacing_default;
};
