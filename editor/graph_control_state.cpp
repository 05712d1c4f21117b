// GraphControl: the saved state: the switches, the tracked dataset and the
// appearances in the control's own subsection, then the common state.
// Stored values come from a user's file: out-of-range values are replaced.
#include <cstdlib>

#include "editor/graph_control.h"
#include "qx/system/settings_store.h"

namespace {

// Reads "a,b,c" into the appearances: a missing entry keeps its value,
// extra entries are ignored, values outside the table read as "Default".
void graph_appearances_parse(const String& text, int32_t* values) {
  const char* p = text.c_str();
  const char* end = p ? p + text.length : p;
  for (int i = 0; p && p < end && i < graph_dataset_count; ++i) {
    const char* comma = p;
    while (comma < end && *comma != ',') ++comma;
    String part;
    part.append(p, static_cast<int>(comma - p));
    char* stop = nullptr;
    long v = std::strtol(part.c_str(), &stop, 10);
    bool number = stop && stop != part.c_str();
    if (number || comma > p) values[i] = (number && v >= 0 && v < graph_appearance_count) ? static_cast<int32_t>(v) : 0;
    p = comma < end ? comma + 1 : end;
  }
}

}  // namespace

bool GraphControl::state_save(SettingsStore& store) {
  if (name.is_empty()) return false;
  if (!store.enter(name.c_str())) return false;
  store.exchange_bool("DrawLinesX", &draw_lines_x);
  store.exchange_bool("DrawLinesY", &draw_lines_y);
  store.exchange_bool("DrawInnerBox", &draw_inner_box);
  if (tracking_allowed) {
    int tracked = tracked_dataset;
    if (store.exchange_int("MouseTracking", &tracked) && !store.writing)
      tracked_dataset = (tracked >= -1 && tracked < graph_dataset_count) ? tracked : -1;
  }
  if (store.writing) {
    int values[graph_dataset_count];
    for (int i = 0; i < graph_dataset_count; ++i) values[i] = appearances[i];
    store.exchange_int_list("Appearances", values, graph_dataset_count);
  } else {
    String text;
    if (store.exchange_string("Appearances", text)) graph_appearances_parse(text, appearances);
  }
  PlainControl::state_save(store);
  store.go_up();
  if (!store.writing) invalidate();
  return true;
}
