// InterfaceEditor: change tracking against the snapshots taken when the
// window was built, the close question, saving, restoring and "Undo all
// changes" (interface_editor.h).
#include "qx/forms/qx_config.h"
#include "qx/forms/skins.h"
#include "qx/ifedit/interface_editor.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/window/surface.h"

namespace {

constexpr const wchar_t* ifedit_save_title = L"Save changes?";
constexpr const wchar_t* ifedit_save_text = L"Do you want to save changes to the interface settings?";
constexpr uint32_t ifedit_save_style = 0x2000004;
constexpr const char* ifedit_undo_title = "Undo All";
constexpr const char* ifedit_undo_text =
    "This will restore all settings to the time when the Interface Editor was launched.";
constexpr uint32_t ifedit_undo_style = 0x2200010;
constexpr const char* ifedit_undo_none_text = "No changes have been made.";
constexpr uint32_t ifedit_undo_none_style = 0x1000000;

}  // namespace

// Compares the elements' text forms, not a changed flag, so an element edited and then put back
// counts as unchanged. The loop also stops at the snapshot's size, so before the snapshots are
// taken the answer is false.
bool InterfaceEditor::skin_changed() const {
  for (int i = 0; i < interface_editor_elements && i < static_cast<int>(element_snapshot.size()); ++i) {
    Surface* s = skin_element(i);
    if (!s) continue;
    String text;
    s->to_text(text);
    if (!text.equals(element_snapshot[i])) return true;
  }
  return false;
}

// Checks the settings, then the skin, then the speller position, and stops at the first
// difference. The position is compared on its own, against its stored value, because the snapshots
// do not hold it.
bool InterfaceEditor::has_changes() const {
  int cursor = 0;
  for (Quillox_Setting* s = settings_iterate_first(&cursor); s; s = settings_iterate_next(&cursor)) {
    if (cursor >= static_cast<int>(settings_snapshot.size())) break;
    if (s->value.text_differs(settings_snapshot[cursor])) return true;
  }
  if (skin_changed()) return true;
  return speller_position_shown() != speller_position_stored();
}

bool InterfaceEditor::close_query(int flags) {
  if (!FormWindow::close_query(flags)) return false;
  if (!has_changes()) return true;
  // Yes saves, No restores everything, Cancel (or closing the box) stays.
  String title_w;
  String text_w;
  title_w.assign_w(ifedit_save_title);
  text_w.assign_w(ifedit_save_text);
  // The answer is 1 for Yes and 0 for No; any other value keeps the window open.
  int answer = ::message_box_yes_no_cancel_w(title_w, text_w, ifedit_save_style, this);
  if (answer == 1) {
    save_changes();
    return true;
  }
  if (answer == 0) {
    undo_all_restore();
    return true;
  }
  return false;
}

// Writes the skin, if it differs, and the speller position. The values from the settings table are
// not written here.
void InterfaceEditor::save_changes() {
  if (skin_changed()) {
    save_skin_colors(true, false);
    broadcast_skin_change();
  }
  speller_position_save();
}

// Puts back settings first, then elements, then saves and announces the skin once for all of them.
// It asks nothing itself: undo_all confirms beforehand, and close_query calls it on No.
void InterfaceEditor::undo_all_restore() {
  int cursor = 0;
  for (Quillox_Setting* s = settings_iterate_first(&cursor); s; s = settings_iterate_next(&cursor)) {
    if (cursor >= static_cast<int>(settings_snapshot.size())) break;
    setting_set(cursor, settings_snapshot[cursor], 0);
  }
  for (int i = 0; i < interface_editor_elements && i < static_cast<int>(element_snapshot.size()); ++i) {
    Surface* s = skin_element(i);
    if (!s) continue;
    s->from_text(element_snapshot[i].c_str());
    // The element's description has just been replaced, so its picture is loaded again to match.
    s->picture_load();
  }
  save_skin_colors(true, false);
  skin_name_set(skin_name_at_open.c_str());
  skin_version_set(skin_version_at_open);
  broadcast_skin_change();
  // The controls are brought up to date only while the window stays; during closing there is
  // nothing left to show.
  if (hwnd && !state_has(state_closing)) {
    settings_reload();
    refresh_after_skin_change();
  }
}

void InterfaceEditor::undo_all() {
  if (!has_changes()) {
    ::message_box(ifedit_undo_title, ifedit_undo_none_text, ifedit_undo_none_style, this, nullptr);
    return;
  }
  if (::message_box_ok_cancel(ifedit_undo_title, ifedit_undo_text, ifedit_undo_style, this)) undo_all_restore();
}
