// The built-in state variables: their table, starting values, references
// and the tab stops.
#include <cstdio>

#include "qx/help/nqf_document.h"
#include "qx/system/fatal.h"
#include "qx/window/canvas.h"

namespace {

// The start value of "linkcolor", stored as an integer by state_variables_init.
constexpr int32_t link_color_start = 0x8000;
// The factor between the default font's size and the "fs" variable: a font size of 10 starts "fs"
// at 200.
constexpr double font_size_twentieths = 20.0;
constexpr int32_t fallback_dpi = 96;

// Each row ties a variable's name to the member of NQFStateRefs that will point at its value and
// to the kind of start value. Name and member must stay paired, because state_refs_sound looks the
// value up by name and compares it with the member. The tab stops have no rows here;
// state_variables_init adds them in a loop of its own.
const NQFStateVariable state_rows[] = {
    {"aligny", &NQFStateRefs::aligny, nqf_start_zero},
    {"b", &NQFStateRefs::b, nqf_start_false},
    {"charset", &NQFStateRefs::charset, nqf_start_zero},
    {"cellb", &NQFStateRefs::cellb, nqf_start_no_color},
    {"colorb", &NQFStateRefs::colorb, nqf_start_no_color},
    {"colorf", &NQFStateRefs::colorf, nqf_start_zero},
    {"cx", &NQFStateRefs::cx, nqf_start_zero},
    {"cy", &NQFStateRefs::cy, nqf_start_zero},
    {"face", &NQFStateRefs::face, nqf_start_face},
    {"fs", &NQFStateRefs::fs, nqf_start_font_size},
    {"hide", &NQFStateRefs::hide, nqf_start_false},
    {"ih", &NQFStateRefs::ih, nqf_start_zero},
    {"il", &NQFStateRefs::il, nqf_start_left_indent},
    {"ir", &NQFStateRefs::ir, nqf_start_right_indent},
    {"it", &NQFStateRefs::it, nqf_start_false},
    {"j", &NQFStateRefs::j, nqf_start_zero},
    {"linkcolor", &NQFStateRefs::linkcolor, nqf_start_link_color},
    {"ls", &NQFStateRefs::ls, nqf_start_line_spacing},
    {"printing", &NQFStateRefs::printing, nqf_start_printing},
    {"strike", &NQFStateRefs::strike, nqf_start_false},
    {"tabd", &NQFStateRefs::tabd, nqf_start_tab_distance},
    {"tabi", &NQFStateRefs::tabi, nqf_start_zero},
    {"ul", &NQFStateRefs::ul, nqf_start_false},
    {"doctopic", &NQFStateRefs::doctopic, nqf_start_topic},
    {"docpara", &NQFStateRefs::docpara, nqf_start_zero},
    {"docline", &NQFStateRefs::docline, nqf_start_zero},
    {"docchar", &NQFStateRefs::docchar, nqf_start_zero},
    {"topicpara", &NQFStateRefs::topicpara, nqf_start_zero},
    {"topicline", &NQFStateRefs::topicline, nqf_start_zero},
    {"topicchar", &NQFStateRefs::topicchar, nqf_start_zero},
    {"paraline", &NQFStateRefs::paraline, nqf_start_zero},
    {"parachar", &NQFStateRefs::parachar, nqf_start_zero},
    {"linechar", &NQFStateRefs::linechar, nqf_start_zero},
};
constexpr int state_row_count = static_cast<int>(sizeof state_rows / sizeof state_rows[0]);

String tab_name(int i) {
  // Room for "tab", up to four digits and the terminating zero; snprintf would cut a longer
  // number.
  char name[8];
  snprintf(name, sizeof name, "tab%d", i);
  return String(name);
}

// Half an inch in the canvas's vertical device units.
int32_t tab_distance(Canvas* canvas) {
  double dpi = canvas ? canvas->dpi_y_scaled() : fallback_dpi;
  // The cast drops the fraction: 96 dpi gives 48, 125 dpi gives 62.
  return static_cast<int32_t>(dpi / 2);
}

// Takes 64 bits so that callers can multiply and add first and have the result held to the int32_t
// range afterwards.
int32_t clamp_int(int64_t v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int32_t>(v); }

}  // namespace

const NQFStateVariable* nqf_state_variable_rows(int* count) {
  if (count) *count = state_row_count;
  return state_rows;
}

// Builds the variables and points the references in state at their values. The references are
// plain pointers into the table's entries, so they hold only as long as those entries stay in
// place.
void NQFDocument::state_variables_init(int32_t topic, bool printing) {
  variables.init_capacity(nqf_variable_capacity);
  for (const NQFStateVariable& row : state_rows) {
    auto* entry = variables.bucket_find_or_add(String(row.name));
    if (!entry) continue;  // a table without buckets cannot happen after init_capacity
    Var& v = entry->value;
    state.*row.ref = &v;
    switch (row.start) {
      case nqf_start_zero: v.int_set(0); break;
      case nqf_start_false: v.bool_set(false); break;
      case nqf_start_no_color: v.int_set(-1); break;
      case nqf_start_face: v.string_set(default_font.face); break;
      case nqf_start_font_size: v.double_set(default_font.size * font_size_twentieths); break;
      case nqf_start_left_indent: v.int_set(default_left_indent); break;
      case nqf_start_right_indent: v.int_set(default_right_indent); break;
      case nqf_start_link_color: v.int_set(link_color_start); break;
      case nqf_start_line_spacing: v.double_set(1.0); break;
      case nqf_start_printing: v.bool_set(printing); break;
      case nqf_start_tab_distance: v.int_set(tab_distance(canvas)); break;
      case nqf_start_topic: v.int_set(topic); break;
    }
  }
  // Read back after the table loop, since the tab stops are derived from the start value just
  // stored there.
  int32_t tabd = state.tabd ? state.tabd->to_int() : 0;
  for (int i = 0; i < nqf_tab_stops; ++i) {
    auto* entry = variables.bucket_find_or_add(tab_name(i));
    if (!entry) continue;
    state.tab[i] = &entry->value;
    // Stops are evenly spaced and start one distance in: with tabd 48, tab0 is 48, tab1 is 96 and
    // tab9 is 480.
    entry->value.int_set(clamp_int(static_cast<int64_t>(tabd) * (i + 1)));
  }
  // The layout reads its state only through these references.
  if (!state_refs_sound() || !state.cx || !state.tab[nqf_tab_stops - 1]) internal_fatal_error("qx_help", __LINE__);
}

// Position of any stop, including those past the stored ones, which continue from the last stored
// stop in steps of tabd. With tab9 at 480 and tabd 48, index 12 gives 480 + 48 * 3 = 624. A
// negative index counts as 0, and a missing reference reads as 0.
int32_t NQFDocument::tab_stop_at(int32_t index) {
  if (index < 0) index = 0;
  if (index < nqf_tab_stops) return state.tab[index] ? state.tab[index]->to_int() : 0;
  int64_t last = state.tab[nqf_tab_stops - 1] ? state.tab[nqf_tab_stops - 1]->to_int() : 0;
  int64_t tabd = state.tabd ? state.tabd->to_int() : 0;
  return clamp_int(last + tabd * (index - (nqf_tab_stops - 1)));
}

// Moves cx to the next stop and sets tabi just past it, so a following call starts its search
// there. On false neither variable has been changed.
bool NQFDocument::tab_stop_next() {
  if (!state.cx || !state.tabi || !state.tabd || !state.tab[nqf_tab_stops - 1]) return false;
  int32_t cx = state.cx->to_int();
  int32_t start = state.tabi->to_int();
  if (start < 0) start = 0;
  int32_t found = -1;
  for (int32_t i = start; i < nqf_tab_stops; ++i) {
    // The comparison is strict, so a stop exactly at cx is passed over. The search goes by index,
    // not by distance: if the stops are not ascending, the first index that qualifies wins.
    if (tab_stop_at(i) > cx) {
      found = i;
      break;
    }
  }
  if (found < 0) {
    // Beyond tab9 the stops lie tabd apart: the first one right of cx.
    int64_t tabd = state.tabd->to_int();
    // Without a positive distance no further stop exists, and the division below needs a nonzero
    // tabd.
    if (tabd <= 0) return false;
    int64_t last = state.tab[nqf_tab_stops - 1]->to_int();
    // k counts steps past the last stored stop. With last 480 and tabd 48, cx 500 gives k = 1 and
    // the stop 528; cx 528 gives k = 2 and the stop 576.
    int64_t k = cx >= last ? (cx - last) / tabd + 1 : 1;
    // Keeps the result from falling before tabi: a start of 12 with ten stored stops requires k of
    // at least 3, which is index 12.
    int64_t k_min = (start > nqf_tab_stops ? start : nqf_tab_stops) - (nqf_tab_stops - 1);
    if (k < k_min) k = k_min;
    found = clamp_int(k + (nqf_tab_stops - 1));
  }
  state.cx->int_set(tab_stop_at(found));
  // Adding 1 to INT_MAX would overflow, so the index stays there.
  state.tabi->int_set(found == INT_MAX ? INT_MAX : found + 1);
  return true;
}

// Checks that each reference that is set still points at the value the table finds under its name.
// A null reference passes; state_variables_init tests the ones it insists on separately.
bool NQFDocument::state_refs_sound() {
  for (const NQFStateVariable& row : state_rows) {
    Var* ref = state.*row.ref;
    if (ref && ref != variables.value_find(String(row.name))) return false;
  }
  for (int i = 0; i < nqf_tab_stops; ++i)
    if (state.tab[i] && state.tab[i] != variables.value_find(tab_name(i))) return false;
  return true;
}

// Replaces the whole set of references and leaves the variables themselves untouched.
void NQFDocument::state_refs_drop() { state = NQFStateRefs(); }
