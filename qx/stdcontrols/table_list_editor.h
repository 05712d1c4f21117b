// What a table needs of its columns' list editors: making the list editor of
// a text column (a combo box with its list of entries) and reading that
// list. The combo box and the list box fill the hooks from their start-up;
// until then a text column gets no list editor and list look-ups find
// nothing. Tests fill them with doubles.
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/controls/control.h"
#include "qx/core/string.h"

// The list storage modes of a column's list (how a cell exchanges its value).
enum TableListMode : int32_t {
  table_list_index = 0,
  table_list_value = 1,
  table_list_text = 2,
  table_list_data = 3,
};

// The entries of a list editor: each has a text (8-bit and/or UTF-16), a
// value and a data text. Look-ups answer an entry index or -1.
class TableEntryList {
 public:
  virtual ~TableEntryList() = default;
  virtual int count() = 0;
  virtual int storage_mode() = 0;
  virtual int find_text(const String& text) = 0;    // 8-bit text
  virtual int find_text_w(const String& text) = 0;  // UTF-16 text
  virtual int find_value(int value) = 0;
  virtual int find_data(const String& data) = 0;
  // Entry fields; empty or 0 for a bad index. has_text / has_text_w: the
  // entry keeps that form of its text.
  virtual bool has_text(int index) = 0;
  virtual bool has_text_w(int index) = 0;
  virtual String text(int index) = 0;
  virtual String text_w(int index) = 0;
  virtual int value(int index) = 0;
  virtual String data(int index) = 0;
};

struct TableListEditorHooks {
  // A new list editor with option2 bits set in its second option word;
  // null when list editors cannot be made.
  Control* (*create)(uint32_t option2) = nullptr;
  // The drop-down-list-only option.
  void (*list_only_set)(Control* editor, bool on) = nullptr;
  // The pixel width the editor's buttons take beside its text (0 when it
  // has none).
  int (*buttons_width)(Control* editor) = nullptr;
  // The editor's list, null when it has none.
  TableEntryList* (*list_get)(Control* editor) = nullptr;
  // A combo box held in a cell: its selected entry's value, and selecting
  // by value or by UTF-16 text (false when no entry matches).
  int (*selected_value)(Control* combo) = nullptr;
  bool (*select_by_value)(Control* combo, int value) = nullptr;
  bool (*select_by_text_w)(Control* combo, const String& text) = nullptr;
  // Whether the editor's drop-down list is open.
  bool (*dropdown_open)(Control* editor) = nullptr;
};

// The hooks in force; setting answers the hooks before.
TableListEditorHooks table_list_editor_hooks_set(const TableListEditorHooks& hooks);
const TableListEditorHooks& table_list_editor_hooks();
// The second-option bit of a column's list editor: inserted line breaks
// are kept as they are.
constexpr uint32_t TABLE_LIST_EDITOR_OPTION2 = 0x1000;
