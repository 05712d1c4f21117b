// CSV_Instance: one open CSV document (one tab of the main window): the
// options it was read with, the file it keeps open for its lock, its table
// and the controls around it (splitter, multiline cell editor, warnings
// list, mode notice and its picture), its load warnings, its comment texts,
// its undo records and the state of its edit modes.
//
// The main window keeps its documents in a vector in the order of its
// document bar; the controls are placed into the window when the document's
// view is made.
// Main thread only.
#pragma once

#include <cstdint>

#include "editor/csv_format.h"
#include "editor/csv_table_control.h"
#include "editor/csv_undo.h"
#include "qx/containers/throng.h"
#include "qx/composite/banner_control.h"
#include "qx/controls/plain_control.h"
#include "qx/controls/slider.h"
#include "qx/core/string.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/image_control.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/system/file.h"

class Picture;

// A load warning: the table row it refers to (-1: the header).
struct CSV_Warning {
  int32_t row = -1;
};

// Cell edit modes.
enum : int32_t {
  csv_mode_table = 0,
  csv_mode_multiline = 1,
  csv_mode_cell_move = 2,
  csv_mode_cell_copy = 3,
  csv_mode_cell_swap = 4,
};

struct CSV_Instance {
  CSV_Instance();
  CSV_Instance(const CSV_Instance&) = delete;
  CSV_Instance& operator=(const CSV_Instance&) = delete;

  int32_t edit_mode = csv_mode_table;
  Throng<CSV_Warning> warnings;
  bool warnings_visible = false;
  // The cell the multiline editor shows; also the focus cell saved when an
  // undoable change begins.
  int32_t editor_row = -1;
  int32_t editor_column = -1;
  bool editor_updating = false;
  bool change_pending = false;
  bool global_search_done = false;
  bool global_search_backward = false;
  String trailing_comments;
  String leading_comments;
  uint8_t return_mode = 0;
  uint8_t first_cell_picked = 0;
  int32_t picked_column = -1;
  int32_t picked_row = -1;
  int32_t bookmark_row = -1;
  int32_t bookmark_column = -1;
  // The undo records, oldest first.
  CSV_UndoHistory undo;
  CSV_FormatOptions options;
  // The separator in use as a one-character text.
  char separator[2] = {',', 0};
  int32_t open_ms = 0;
  int32_t save_ms = 0;
  File file;
  CSV_TableControl table;
  SliderControl splitter;
  EditboxControl editor;
  ListboxControl warnings_list;
  BannerControl mode_notice;
  // The mode notice's picture: the cell mode's command picture (borrowed),
  // placed at the notice's left end with its aspect kept.
  PictureImageControl image;
};
