// InterfaceEditor's "Skin" page: the element list and sample, editing one
// element (surface editor or colour picker), the element clipboard form,
// reload, match, copy-from and the one-step undo (skin_element_page.h).
#include "qx/ifedit/skin_element_page.h"

#include "qx/forms/color_picker.h"
#include "qx/forms/qx_config.h"
#include "qx/forms/skins.h"
#include "qx/ifedit/interface_editor.h"
#include "qx/ifedit/surface_editor.h"
#include "qx/ifedit/texture_usage.h"
#include "qx/system/clipboard.h"
#include "qx/system/sound.h"
#include "qx/window/color.h"
#include "qx/window/skin_colors.h"
#include "qx/window/window_seams.h"
#include "qx/window/window_system.h"

namespace {

// Shows the skin's elements in a list with a sample and applies every change straight to the live
// skin. Changes from text, from another element or from undo pass through element_set_surface,
// which lets only background elements keep a full surface and reduces the others to one colour;
// element_refresh then updates the sample and the windows. last_element_change and
// last_element_surface hold a single undo step, the element's number and its former surface. The
// list's entry values are element numbers, so sorting does not disturb the link to the skin.
ElementColorChooser element_chooser = nullptr;

bool element_is_background(int e) {
  const SkinColorElement* info = skin_element_info(e);
  return info && (info->flags & skin_element_background);
}

// A valid element that the list may show (not hidden; its setting on).
bool element_listable(int e) {
  const SkinColorElement* info = skin_element_info(e);
  if (!info || (info->flags & skin_element_hidden) || !info->display_name) return false;
  // A negative setting number means that the element depends on no setting; otherwise that setting
  // must be on.
  return info->setting < 0 || setting_bool(info->setting);
}

// The colour picker titled with the element's name, on its colour; true
// with the colour for Accept.
bool element_color_choose(WindowBase* parent, const char* name, uint32_t& colour) {
  // The colour passed in is written only after Accept, so a failed setup or a cancel leaves the
  // caller's value alone.
  ColorPicker picker;
  picker.subject.assign(name ? name : "");
  if (!picker.setup(parent, 0)) return false;
  picker.color_set(colour, color_picker_no_history);
  if (!picker.picker_run()) return false;
  colour = picker.color;
  return true;
}

// The display name with its first ASCII letter upper-cased.
String element_entry_text(int e) {
  String text(skin_element_display_name(e));
  // In ASCII a capital lies 32 below its small letter: 'b' is 98 and becomes 66, 'B'. Other first
  // characters stay as they are.
  if (text.length > 0 && text.data[0] >= 'a' && text.data[0] <= 'z') text.data[0] = static_cast<char>(text.data[0] - 32);
  return text;
}

}  // namespace

// Replaces the built-in colour picker in element_edit; null brings the picker back. The former
// chooser is returned so that the caller can restore it.
ElementColorChooser element_color_chooser_set(ElementColorChooser chooser) {
  ElementColorChooser before = element_chooser;
  element_chooser = chooser;
  return before;
}

String element_clipboard_form(const String& surface_text) {
  String out(element_clipboard_prefix);
  out.append(surface_text.c_str());
  return out;
}

// Accepts two forms: text with the element prefix, which is passed on without it, or a plain
// colour, which is turned into the text of a one-colour surface. Empty text, text over the limit
// and colours that cannot be drawn are refused.
bool element_surface_text_from_clipboard(const String& clipboard, String& out) {
  if (clipboard.length <= 0 || clipboard.length > element_clipboard_limit) return false;
  String prefix(element_clipboard_prefix);
  // The length test comes first, so that the view never reaches past the end of a short text.
  if (clipboard.length >= prefix.length && std::string_view(clipboard.data, prefix.length) == prefix.c_str()) {
    out.assign(clipboard.c_str() + prefix.length);
    return true;
  }
  Color colour;
  if (!colour.parse(clipboard.c_str()) || !colour.is_drawable()) return false;
  Surface plain;
  plain.color_set(colour.value);
  out = String();
  plain.to_text(out);
  return true;
}

// ---- building ----

void InterfaceEditor::element_page_build() {
  element_list.watermark.assign(element_list_watermark);
  element_list.sorted_set(true);
  element_list.feature_button_add("Edit", element_command_edit, "Edit the currently selected element's surface or color.",
                                  0, nullptr);
  element_list.feature_button_add("Copy", element_command_copy, "Copy the current element to the clipboard.", 0,
                                  nullptr);
  element_list.feature_button_add("Paste", element_command_paste, "Paste the clipboard over the current element.", 0,
                                  nullptr);
  element_sample.height_factor = element_sample_scale;
  // The hand: a double click on the sample edits the element.
  HCURSOR hand = stock_cursor(cursor_hand);
  element_sample.cursor_set(hand ? hand : window_cursor_load(reinterpret_cast<const char*>(IDC_HAND)));
  element_sample.help_topic.assign(element_list.help_topic.c_str());
  // -1 is no element, so there is nothing to undo until a change is recorded.
  last_element_change = -1;
  element_list_fill();
}

// ---- the list and the sample ----

void InterfaceEditor::element_list_fill() {
  // The current element and the scroll position are read before the list is emptied, which would
  // lose them.
  int32_t current = current_element_index();
  int32_t top = element_list.top;
  element_list.all_delete();
  for (int e = 0; e < interface_editor_elements; ++e)
    if (element_listable(e)) element_list.entry_add(element_entry_text(e), e);
  element_list.sort();
  // The old scroll position is kept only if it still exists: with 30 entries a top of 40 becomes
  // 0.
  element_list.top_entry_set(top < element_list.count() ? top : 0);
  // The selection is found again by element number, since its row may have moved. If that element
  // is no longer listed, the first entry takes its place.
  int at = current >= 0 ? element_list.find_value(current) : -1;
  if (at < 0 && element_list.count() > 0) at = 0;
  if (at >= 0) element_list.current_entry_set(at, 0);
  if (at >= 0) element_list.select(at);
  element_sample_update();
}

int InterfaceEditor::current_element_index() {
  if (!element_list.has_current()) return -1;
  int32_t e = element_list.entry_value(element_list.selection_index_get());
  // The range test protects callers that use the result as an index; -1 stands for no usable
  // selection.
  return e >= 0 && e < interface_editor_elements ? e : -1;
}

Surface* InterfaceEditor::current_element() {
  int e = current_element_index();
  return e >= 0 ? skin_element(e) : nullptr;
}

void InterfaceEditor::element_sample_update() {
  int e = current_element_index();
  Surface* s = e >= 0 ? skin_element(e) : nullptr;
  if (!s) {
    Surface plain;
    plain.color_set(0);
    element_sample.surface_set(plain);
    return;
  }
  // An element that is not a background is reduced to its first colour here. This acts on the
  // skin's own element, not on a copy.
  if (!element_is_background(e)) s->color_set(s->color1);
  element_sample.surface_set(*s);
}

// ---- changes ----

void InterfaceEditor::element_refresh(bool broadcast) {
  // Dependencies are updated and the picture is loaded before the sample is drawn, since the
  // sample takes its surface from the element. Without a window there is nothing to invalidate, so
  // that step is skipped.
  control_dependencies_update();
  if (Surface* s = current_element()) s->picture_load();
  element_sample_update();
  if (hwnd) {
    invalidate();
    frame_invalidate();
  }
  if (broadcast) broadcast_post(BROADCAST_LOOK_CHANGED, 0);
}

void InterfaceEditor::element_color_set(uint32_t colour) {
  if (colour > color_max_drawable) return;
  int e = current_element_index();
  int now = -1;
  // An unchanged colour returns early, which saves a redraw and a broadcast to the other windows.
  if (e < 0 || !skin_color(now, e) || static_cast<uint32_t>(now) == colour) return;
  skin_color_set(e, colour);
  element_refresh(true);
}

void InterfaceEditor::element_set_surface(int e, const Surface& surface) {
  Surface* target = skin_element(e);
  if (!target) return;
  if (element_is_background(e)) {
    *target = surface;
  } else {
    // Everything but the first colour is dropped, so a gradient or picture pasted onto a plain
    // element leaves just that colour.
    target->reset_all();
    target->color_set(surface.color1);
  }
}

bool InterfaceEditor::element_set_from_text(const char* text) {
  int e = current_element_index();
  Surface* s = e >= 0 ? skin_element(e) : nullptr;
  if (!s) return false;
  // The undo record must be taken before the element is overwritten.
  last_element_surface = *s;
  last_element_change = e;
  Surface read;
  read.from_outside_text(text);
  // The picture is loaded into the new surface before that surface is copied into the skin.
  if (read.itype != 0) read.picture_load();
  element_set_surface(e, read);
  element_refresh(true);
  return true;
}

void InterfaceEditor::element_edit() {
  int e = current_element_index();
  Surface* s = e >= 0 ? skin_element(e) : nullptr;
  if (!s) return;
  const char* name = skin_element_display_name(e);
  if (element_is_background(e)) {
    // The surface editor works on the skin's element itself, so the backup is taken beforehand. It
    // becomes the undo record only after acceptance; a cancelled edit leaves the earlier undo step
    // in place.
    Surface backup = *s;
    SurfaceEditor editor;
    if (!editor.run(this, *s, name)) return;
    last_element_change = e;
    last_element_surface = backup;
    element_refresh(true);
    return;
  }
  uint32_t colour = s->color1;
  bool accepted = element_chooser ? element_chooser(this, name, colour) : element_color_choose(this, name, colour);
  if (!accepted) return;
  Surface backup;
  backup.color_set(s->color1);
  last_element_change = e;
  // The record is filled before element_color_set changes the colour, as that function keeps no
  // backup.
  last_element_surface = backup;
  element_color_set(colour);
}

void InterfaceEditor::element_copy() {
  Surface* s = current_element();
  if (!s) {
    sound_play_error();
    return;
  }
  String text;
  s->to_text(text);
  clipboard_set_text(element_clipboard_form(text), 0);
}

void InterfaceEditor::element_paste() {
  String clipboard, text;
  // The checks run from left to right and stop at the first failure, so the clipboard is not read
  // when no element is selected.
  if (!current_element() || !clipboard_get_text(clipboard) || !element_surface_text_from_clipboard(clipboard, text)) {
    sound_play_error();
    return;
  }
  element_set_from_text(text.c_str());
}

void InterfaceEditor::element_reload() {
  int e = current_element_index();
  if (e < 0 || e >= static_cast<int>(element_snapshot.size())) return;
  // The snapshot holds each element's text by element number. Going through element_set_from_text
  // makes a reload undoable like a paste.
  String text = element_snapshot[e];
  element_set_from_text(text.c_str());
}

void InterfaceEditor::element_match_color(int command) {
  int e = current_element_index();
  if (e < 0) return;
  int colour = -1;
  bool known = command == element_command_match_default ? skin_element_default(colour, e)
                                                          : skin_element_system_color(colour, e);
  // The colour starts at -1 and must be non-negative before the cast, which would turn a negative
  // value into a huge unsigned one.
  if (!known || colour < 0) return;
  element_color_set(static_cast<uint32_t>(colour));
}

void InterfaceEditor::element_copy_from(int source) {
  int e = current_element_index();
  Surface* s = e >= 0 ? skin_element(e) : nullptr;
  Surface* from = skin_element(source);
  if (!s || !from) return;
  last_element_surface = *s;
  last_element_change = e;
  // Working on a copy matters when the source is the selected element itself: element_set_surface
  // resets its target before it reads the colour.
  Surface copy = *from;
  if (!element_is_background(e)) copy.color_set(from->color1);
  element_set_surface(e, copy);
  element_refresh(true);
}

// Acts on the element changed last, which need not be the selected one. An element that is no
// longer listed gives the error sound and no change.
void InterfaceEditor::undo_last_element_change() {
  int e = last_element_change;
  Surface* s = skin_element(e);
  if (!s || !element_listable(e)) {
    sound_play_error();
    return;
  }
  // The two surfaces are swapped, so a second undo brings the change back. If the element is blue
  // and the record red, the element becomes red and the record blue; the local copy keeps red from
  // being lost on the way.
  Surface restored = last_element_surface;
  last_element_surface = *s;
  element_set_surface(e, restored);
  element_refresh(true);
}

// The leading :: reaches the free function; the bare name would find this member instead.
void InterfaceEditor::texture_usage_show(int32_t texture) { ::texture_usage_show(this, texture); }
