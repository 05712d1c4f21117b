// The choosers as the standard controls make them through their seams: the
// editor of a table's file-path cells and the path box of the capture
// dialog. composite_install puts them in.
// Main thread only.
#pragma once

#include "qx/core/string.h"

class Control;
class EditboxControl;
class TableControl;

// A file chooser for a cell of the column: padding off, the column's
// filter (open form), the Browse button without caption showing its
// picture even while button pictures are off, balloon title "Browse", no
// caption margins.
Control* chooser_table_file_editor_make(TableControl* table, int column);
// The capture dialog's "Filepath:" box: a file chooser in save form for
// image files, default extension "jpg".
EditboxControl* chooser_capture_path_box_make();
// The capture dialog's path: a file chooser's resolved path (path), else
// the box's text.
String chooser_capture_path_read(EditboxControl& box);
// Puts the makers and the reader in (table_file_editor_factory_set,
// capture_path_box_maker_set, capture_path_reader_set); calling it again
// changes nothing.
void chooser_makers_install();
