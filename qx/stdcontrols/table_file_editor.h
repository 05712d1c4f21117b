// The editor of a file-path column: a file chooser made by a higher layer,
// which installs the factory at start-up. Without a factory a file-path
// cell opens no editor (the focus moves to it, nothing is edited).
// Main thread only.
#pragma once

class Control;
class TableControl;

// Makes the file chooser for a cell of `column`, null when it cannot.
using TableFileEditorFactory = Control* (*)(TableControl* table, int column);

// Sets the factory in force; answers the one before.
TableFileEditorFactory table_file_editor_factory_set(TableFileEditorFactory factory);
TableFileEditorFactory table_file_editor_factory();
