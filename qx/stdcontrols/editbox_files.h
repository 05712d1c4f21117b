// The names of the edit box's opening, saving and dropped files: the flags
// of EditboxControl::file_insert and the drop modes (a "what" part plus a
// "where" part; editbox_drop_ask asks with the file-drop dialog).
#pragma once

#include <cstdint>

// Flags of EditboxControl::file_insert.
constexpr uint32_t editbox_file_quiet = 0x1;         // no error message
constexpr uint32_t editbox_file_replace = 0x2;       // replace all (else insert at the caret)
constexpr uint32_t editbox_file_mark_decides = 0x4;  // the byte-order mark sets the text mode

// Drop modes: what, plus where.
constexpr int32_t editbox_drop_contents = 0;
constexpr int32_t editbox_drop_paths = 3;
constexpr int32_t editbox_drop_names = 6;
constexpr int32_t editbox_drop_links = 10;
constexpr int32_t editbox_drop_at_caret = 0;
constexpr int32_t editbox_drop_at_end = 1;
constexpr int32_t editbox_drop_replace = 2;
constexpr int32_t editbox_drop_ask = 9;

// The drop mode's parts; false for a value that is no drop mode.
bool editbox_drop_mode_split(int32_t mode, int32_t& what, int32_t& where);

// Writes the saved bytes into the new file beside the target; tests put a
// failing writer in (null restores the file's own write). Returns the one
// before.
class File;
class String;
using EditboxSaveWriter = bool (*)(File& file, const String& bytes);
EditboxSaveWriter editbox_save_writer_set(EditboxSaveWriter writer);
