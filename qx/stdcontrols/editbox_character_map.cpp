// EditboxControl::character_map_open and character_map_insert: the
// character maps of the forms layer, reached through the tool hooks; the
// 8-bit map for 8-bit text, the Unicode map for UTF-16 text (editbox.h,
// editbox_tool_hooks.h).
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"

namespace {

// The 8-bit map starts at the first printable code.
constexpr int character_map_first_code = 32;
// The result the Unicode map closes with after an insertion.
constexpr int character_map_inserted = 1;

}  // namespace

void EditboxControl::character_map_open() {
  if (!is_visible_enabled()) return;
  // The character shown first: the one selected character, else the one
  // at the caret; a password keeps its characters to itself.
  int character = 0;
  if (!layout.password) {
    character = selection_single_char();
    if (character < 0) character = char_at(caret);
  }
  Rect place;
  window_rect_get(place);
  if (text_mode() == editbox_mode_utf16) {
    if (editbox_tool_hooks.unicode_character_map_run)
      editbox_tool_hooks.unicode_character_map_run(this, place, font.face, character);
    return;
  }
  if (editbox_tool_hooks.character_map_run)
    editbox_tool_hooks.character_map_run(this, place, character_map_first_code, character, font.charset);
}

void EditboxControl::character_map_insert(const String& text_w) {
  insert_text(text_w, editbox_insert_wide, editbox_select_none);
  if (editbox_tool_hooks.unicode_character_map_end)
    editbox_tool_hooks.unicode_character_map_end(this, character_map_inserted);
}
