// TreeControl: saving and restoring the tree's options and its whole
// branch structure through a settings store (tree_control.h).
#include "qx/controls/form_window.h"
#include "qx/core/var.h"
#include "qx/stdcontrols/tree_control.h"
#include "qx/stdcontrols/tree_stream.h"
#include "qx/system/settings_store.h"
#include "qx/window/error_box.h"

namespace {

constexpr uint32_t tree_corruption_box_style = 0x1800000;

// One call serves both directions. The key is the tree's name with the suffix added, and on
// reading the option changes only if the exchange succeeds, so a failed one leaves the present
// value.
void tree_exchange_flag(SettingsStore& store, const String& name, const char* suffix, uint8_t& option) {
  String key = name;
  key.append(suffix);
  bool value = option != 0;
  if (store.exchange_bool(key.c_str(), &value) && !store.writing) option = value ? 1 : 0;
}

void tree_corruption_warn(TreeControl& tree) {
  MessageBoxRequest box;
  box.owner = tree.window;
  box.caption.assign_w(L"Warning");
  box.text.assign_w(L"A corruption was detected.  The tree may have been cut off.");
  box.style = tree_corruption_box_style;
  message_box_request_run(box);
}

}  // namespace

// This also runs for a reading store, with store.writing deciding the direction. The name prefixes
// the keys, so a tree without one exchanges nothing.
bool TreeControl::state_save(SettingsStore& store) {
  if (name.is_empty()) return false;
  tree_exchange_flag(store, name, "Alphabetize", alphabetize_main);
  if (tree_flags & tree_drag_option_offered) {
    String key = name;
    key.append("DragMode");
    int mode = drag_mode;
    if (store.exchange_int(key.c_str(), &mode) && !store.writing) drag_mode = mode;
  }
  // The order matters on reading: collapsable is exchanged first, and its new value decides
  // whether the two furl options are exchanged at all.
  if (tree_flags & tree_collapsable_offered) tree_exchange_flag(store, name, "Collapsable", collapsable);
  if (collapsable) {
    tree_exchange_flag(store, name, "AutoFurl", auto_furl);
    tree_exchange_flag(store, name, "AutoUnfurl", auto_unfurl);
  }
  if (!auto_switch_hidden) tree_exchange_flag(store, name, "AutoSwitch", auto_switch);
  return Control::state_save(store);
}

// The structure travels under the tree's name as the saved-state stream,
// escaped: it holds zero bytes.
bool TreeControl::state_load(SettingsStore& store) {
  if (name.is_empty()) return false;
  if (store.writing) {
    Var value;
    String stream;
    tree_state_stream_make(*this, stream);
    value.string_set(stream);
    return store.exchange_escaped(name.c_str(), value);
  }
  Var value;
  if (!store.exchange_escaped(name.c_str(), value)) return false;
  // A value of another type becomes an empty stream, which is too short for the header and so
  // counts as a bad header.
  String stream = value.type == VAR_STRING ? value.str : String();
  int result = tree_state_stream_read(*this, stream);
  // A bad header empties the tree, while damage further on keeps the branches read so far and
  // warns the user.
  if (result == tree_state_bad_header) entries_clear();
  if (result == tree_state_damaged) tree_corruption_warn(*this);
  layout_invalidate();
  return true;
}
