// The main window's command catalogue: every command the toolbar can show
// (in toolbar order, with its group label, name, short label, shortcut,
// default visibility and tooltip), the pictures of the entries, and the
// building of the toolbar from it with the filter controls and the help
// button.
#include "editor/csv_main_window.h"

#include <algorithm>

#include "editor/editor_pictures.h"
#include "qx/controls/checkbox.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/system/path_text.h"
#include "qx/window/stock_pictures.h"

namespace {

// The fields run: group label, command, name, short label, shortcut, shown by default, tooltip,
// ends a group. Row order is toolbar order. A label starts a section, and one section may hold
// several groups: "Cell:" closes one at Redo, one at Continue Search and one at Visit Hyperlink.
// Two rows may share a name and differ only by command, as Print does with 11467 for the file and
// 11012 for the cell, so look rows up by number. A new row also needs a row in tool_pictures,
// unless toolbar_entries_add gives it a glyph.
const CSV_ToolEntry tool_entries[] = {
    {nullptr, 11373, "New File", "New", nullptr, true, "Create a new CSV file.", false},
    {nullptr, 11374, "Open File", "Open", "Ctrl+O", true, "Open an existing CSV file of your choosing.", false},
    {nullptr, 16196, "Open Nonstandard File", "Open\nNonstandard", "Ctrl+Shift+O", false, "Open a CSV file that is in a nonstandard format.", false},
    {nullptr, 11375, "Save File", "Save", "Ctrl+S", true, "Save the CSV data back to its file.", false},
    {nullptr, 11158, "Save File As", "Save As", nullptr, true, "Save the CSV data to a different file of your choosing.", false},
    {nullptr, 11376, "Close File", "Close", nullptr, true, "Close the CSV file.", true},
    {nullptr, 16205, "File Properties", "File\nProperties", nullptr, false, "Edit the properties for the CSV file.", false},
    {nullptr, 16210, "Explore Folder", "Explore\nFolder", nullptr, false, "Open the folder where the CSV file is located in File Explorer.", false},
    {nullptr, 11347, "Export Select Columns", "Export Sel-\nect Columns", nullptr, false, "Export chosen columns to a CSV file.", false},
    {nullptr, 16215, "Export to HTML", "Export\nTo HTML", nullptr, false, "Export the entire table to HTML code.", false},
    {nullptr, 11297, "Import From CSV File", "Import\nCSV", nullptr, false, "Import a CSV file into the table.", false},
    {nullptr, 11467, "Print", nullptr, nullptr, false, "Print the CSV file.", true},
    {nullptr, 16233, "Undo", nullptr, "Ctrl+Shift+Z", true, "Undo the last change.", false},
    {nullptr, 16161, "Multiline Editing Mode", "Multiline\nEditing", nullptr, true, "Toggle multiline editing mode.  This allows you to edit a cell that contains more than one line of text.", false},
    {nullptr, 16163, "Warnings Visible", "Warnings", nullptr, true, "Toggle the visibility of the warnings.", false},
    {nullptr, 16150, "Preferences", nullptr, "Alt+P", false, "Edit the program's global settings.", true},
    {"Cell:", 11221, "Cut", nullptr, "Ctrl+X", false, "Cut the currently selected text to the clipboard.", false},
    {nullptr, 11219, "Copy", nullptr, "Ctrl+C", false, "Copy the currently selected text to the clipboard.", false},
    {nullptr, 11196, "Paste", nullptr, "Ctrl+V", false, "Paste the text in the clipboard.", false},
    {nullptr, 11184, "Select All", "Select\nAll", "Ctrl+A", false, "Select the entire document.", false},
    {nullptr, 11222, "Undo", nullptr, "Ctrl+Z", false, "Undo the last change.", false},
    {nullptr, 11132, "Redo", nullptr, "Ctrl+Y", false, "Redo the last undone change.", true},
    {nullptr, 11182, "Search", nullptr, "Ctrl+F", false, "Search the document for text.", false},
    {nullptr, 11224, "Search and Replace", "Search &\nReplace", "Ctrl+R", false, "Search and replace one piece of text with another.", false},
    {nullptr, 11173, "Continue Search", "Continue\nSearch", "F3", false, "Continue the search for the next occurrence.", true},
    {nullptr, 11245, "Alphabetize Paragraphs", "Alphabetize\nParagraphs", nullptr, false, "Alphabetize the document's paragraphs.", false},
    {nullptr, 11185, "Bookmark Retrieve", "Bookmark\nRetrieve", "Ctrl+B", false, "Move the caret to the bookmark.", false},
    {nullptr, 11186, "Bookmark Set", "Bookmark\nSet", "Ctrl+Shift+B", false, "Set a bookmark at the current caret position.", false},
    {nullptr, 11155, "Calculator", nullptr, "Ctrl+L", false, "Display the calculator.", false},
    {nullptr, 11156, "Calendar", nullptr, "Ctrl+D", false, "Display the calendar.", false},
    {nullptr, 11161, "Character Map", "Character\nMap", "Ctrl+M", false, "Display the entire set of characters.", false},
    {nullptr, 11400, "Delete Current Line", "Delete\nLine", "Ctrl+Q", false, "Delete the line that the caret is on.", false},
    {nullptr, 11470, "Discard Duplicate Paragraphs", "Dedup\nParagraphs", nullptr, false, "Discard duplicate paragraphs, so that every paragraph is unique.", false},
    {nullptr, 11411, "Discard Paragraphs Containing", "Discard\nParagraphs", nullptr, false, "Discard paragraphs that contain a piece of specified text.", false},
    {nullptr, 11256, "Indent/Space", "Indent\n(Space)", nullptr, false, "Indent the selection with a space.", false},
    {nullptr, 11249, "Indent/Tab", "Indent\n(Tab)", nullptr, false, "Indent the selection with a tab.", false},
    {nullptr, 11448, "Insert Date/Time", "Insert\nDate", "Ctrl+Shift+D", false, "Insert the current date/time.", false},
    {nullptr, 11057, "Integer/Increment", "Integer\nIncrement", "Alt+Plus", false, "Increment the integer at the caret.", false},
    {nullptr, 11056, "Integer/Decrement", "Integer\nDecrement", "Alt+Minus", false, "Decrement the integer at the caret.", false},
    {nullptr, 11281, "Jump to Line", "Jump To\nLine", "Ctrl+J", false, "Move the caret to a line of your choosing.", false},
    {nullptr, 11283, "Jump to Character Offset", "Jump To\nOffset", "Ctrl+Shift+J", false, "Move the caret to a character index of your choosing.", false},
    {nullptr, 11120, "Macro Manager", "Macro\nManager", "Ctrl+Shift+M", false, "Manage all keyboard macros.", false},
    {nullptr, 11284, "Macro Record", "Macro\nRecord", "Ctrl+Shift+R", false, "Start/stop recording a keyboard macro.", false},
    {nullptr, 11286, "Macro Play", "Macro\nPlay", "Ctrl+Shift+P", false, "Play the recorded keyboard macro.", false},
    {nullptr, 11250, "Normalize Spaces", "Normalize\nSpaces", nullptr, false, "Reduce multiple spaces into a single space.  Two spaces will follow a period.", false},
    {nullptr, 11012, "Print", nullptr, nullptr, false, "Print the cell contents.", false},
    {nullptr, 11478, "Randomize Paragraphs", "Randomize\nParagraphs", nullptr, false, "Randomize the order of the document's paragraphs.", false},
    {nullptr, 11265, "Reverse Paragraphs", "Reverse\nParagraphs", nullptr, false, "Reverse the order of the document's paragraphs.", false},
    {nullptr, 11480, "Reverse Characters", "Reverse\nCharacters", nullptr, false, "Reverse the order of the document's characters.", false},
    {nullptr, 11407, "Speak", nullptr, "Alt+Shift+S", false, "Use the operating system's text-to-speech feature to recite the document/selection.", false},
    {nullptr, 11257, "Spell Check", "Spell\nCheck", "Ctrl+E", false, "Begin a spell-check.", false},
    {nullptr, 11380, "Statistics", nullptr, nullptr, false, "Display various statistics about the document.", false},
    {nullptr, 11479, "Trim Trailing Spaces", "Trim\nSpaces", nullptr, false, "Discard all spaces and tabs from the end of each line.", false},
    {nullptr, 11251, "Unindent", nullptr, nullptr, false, "Unindent the current selection.", false},
    {nullptr, 11228, "Visit Hyperlink", "Visit\nHyperlink", "Ctrl+H", false, "Open, in a web browser, the hyperlink that is at the caret.", true},
    {"Column:", 16207, "Combine Columns", "Combine\nColumns", nullptr, false, "Combine two columns into one.", false},
    {nullptr, 16198, "Copy Column", "Copy\nColumn", nullptr, false, "Copy the current column to the clipboard.", false},
    {nullptr, 16152, "Create Column", "Create\nColumn", nullptr, true, "Add a new column to the table.", false},
    {nullptr, 16204, "Cut Column", "Cut\nColumn", nullptr, false, "Cut the current column to the clipboard.", false},
    {nullptr, 16159, "Delete Column", "Delete\nColumn", nullptr, false, "Delete the current column.", false},
    {nullptr, 16154, "Insert Column After", "Ins. Column\nAfter", nullptr, false, "Create a new column to the right of the current column.", false},
    {nullptr, 16153, "Insert Column Before", "Ins. Column\nBefore", nullptr, false, "Create a new column to the left of the current column.", false},
    {nullptr, 16177, "Move Column Left", "Move Column\nLeft", nullptr, false, "Move the current column to the left of the preceding column.", false},
    {nullptr, 16178, "Move Column Right", "Move Column\nRight", nullptr, false, "Move the current column to the right of the next column.", false},
    {nullptr, 16197, "Paste Column", "Paste\nColumn", nullptr, false, "Insert the column in the clipboard into the table.", false},
    {nullptr, 16162, "Rename Column", "Rename\nColumn", nullptr, false, "Change the name of the current column.", false},
    {nullptr, 16181, "Search Column", "Search\nColumn", "Ctrl+Shift+N", true, "Search the current column for a piece of text.", false},
    {nullptr, 16182, "Search Column/Continue", "Search\nContinue", "Ctrl+N", true, "Search the current column for the next occurrence.", false},
    {nullptr, 16183, "Set Entire Column", "Set Entire\nColumn", nullptr, false, "Set the text of every cell in the column.", false},
    {nullptr, 16211, "Split Column", "Split\nColumn", nullptr, false, "Split a column into two columns.", false},
    {nullptr, 16192, "Trim Column Whitespace", "Trim\nColumn", nullptr, false, "Remove whitespace (spaces and tabs) from the beginning and end of every cell in the column.", true},
    {"Row:", 16194, "Copy Row(s)", "Copy\nRow(s)", "Ctrl+Shift+C", false, "Copy the selected row(s) to the clipboard.", false},
    {nullptr, 16155, "Create Row", "Create\nRow", nullptr, true, "Add a new row to the table.", false},
    {nullptr, 16193, "Cut Row(s)", "Cut\nRow(s)", "Ctrl+Shift+X", false, "Cut the selected row(s) to the clipboard.", false},
    {nullptr, 16160, "Delete Row(s)", "Delete\nRow(s)", "Alt+Delete", true, "Delete the selected rows.", false},
    {nullptr, 16158, "Duplicate Row(s)", "Duplicate\nRow", nullptr, true, "Create a copy of the selected rows.", false},
    {nullptr, 16156, "Insert Row Before", "Insert Row\nBefore", "Alt+Shift+Insert", true, "Create a new row above the current row.", false},
    {nullptr, 16157, "Insert Row After", "Insert Row\nAfter", "Alt+Insert", true, "Create a new row below the current row.", false},
    {nullptr, 11299, "Move Row Up", "Move Row\nUp", "Alt+PageUp", true, "Move the current row up one row.", false},
    {nullptr, 11300, "Move Row Down", "Move Row\nDown", "Alt+PageDown", true, "Move the current row down one row.", false},
    {nullptr, 16195, "Paste Row(s)", "Paste\nRow(s)", "Ctrl+Shift+V", false, "Insert the row(s) in the clipboard into the table.", false},
    {nullptr, 16217, "Destructive Paste", "Destructive\nPaste", "Ctrl+Alt+Shift+V", false, "Paste rows from the clipboard, without inserting.  Cells will be overwritten.", false},
    {nullptr, 16166, "Shift Cells Left/Right", "Shift\nCells", nullptr, false, "Shift the row's cells to the left or right by one column.", true},
    {"Table:", 16221, "Bookmark/Return", "Bookmark\nReturn", "F4", false, "Return to the bookmarked position.", false},
    {nullptr, 16222, "Bookmark/Set", "Bookmark\nSet", "Shift+F4", false, "Set the bookmark to the current cell.", false},
    {nullptr, 16232, "Column Settings", "Column\nSettings", nullptr, false, "Edit the settings for all columns.", false},
    {nullptr, 11152, "Deselect All Rows", "Deselect\nAll Rows", nullptr, false, "Deselect all rows in the table.", false},
    {nullptr, 11303, "Jump To Row", "Jump\nTo Row", nullptr, false, "Move cell focus to a row of your choosing.", false},
    {nullptr, 11456, "Maximize All Column Widths", "Maximize\nColumns", nullptr, false, "Make each column wide enough to show all content.", false},
    {nullptr, 11145, "Minimize All Column Widths", "Minimize\nColumns", nullptr, false, "Make each column just wide enough for the title.", false},
    {nullptr, 11212, "Select All Rows", "Select\nAll Rows", nullptr, false, "Select all rows in the table.", false},
    {nullptr, 11151, "Table Statistics", "Table\nStats", nullptr, false, "Display various statistics about the table's contents.", true},
    {"Tools:", 16229, "Cell Copy Mode", "Cell Copy\nMode", nullptr, false, "Enter \"Cell Copy Mode\".  Click on the cell you wish to copy, then click on the target cell.  Repeat as desired, then press Escape.", false},
    {nullptr, 16228, "Cell Move Mode", "Cell Move\nMode", nullptr, false, "Enter \"Cell Move Mode\".  Click on the cell you wish to move, then click on the target cell.  Repeat as desired, then press Escape.", false},
    {nullptr, 16235, "Cell Swap Mode", "Cell Swap\nMode", nullptr, false, "Enter \"Cell Swap Mode\".  Click on the two cells you wish to swap.  Repeat as desired, then press Escape.", false},
    {nullptr, 16174, "Deduplicate Rows", "Dedup\nRows", nullptr, false, "If any rows are duplicates of other rows, delete them.", false},
    {nullptr, 16169, "Global Find", "Find", "Ctrl+F2", false, "Search the enitre table for a piece of text.", false},
    {nullptr, 16170, "Global Find/Replace", "Find &\nReplace", "Alt+F2", false, "Search the table for a piece of text, and replace it with another piece of text.", false},
    {nullptr, 16171, "Global Find/Next", "Find\nNext", "F2", false, "Continue the search.", false},
    {nullptr, 16209, "Global Find/Previous", "Find\nPrevious", "Shift+F2", false, "Continue the search, in reverse.", false},
    {nullptr, 16214, "Graph", nullptr, nullptr, false, "Display a graph of the CSV data.", false},
    {nullptr, 16216, "Shuffle Rows", "Shuffle\nRows", nullptr, false, "Randomly rearrange the order of rows.", false},
    {nullptr, 16167, "Spell Check Table", "Spell\nCheck", nullptr, false, "Spell check multiple cells in the table.", false},
    {nullptr, 16168, "Trim Whitespace", "Trim", nullptr, false, "Trim all whitespace characters from the beginning and end of cells.", true},
};

// The picture of an entry: a stock picture by name, else one of the
// editor's own by resource.
struct ToolPicture {
  // The key that joins this row to its tool_entries row. Nothing checks the match when the program
  // is built, so a number changed in one table must be changed in the other.
  int32_t command;
  // Null sends the lookup to editor_resource. When a name is given it wins, and the resource
  // number is not read.
  const char* stock;
  // Used only when stock is null; rows with a stock name carry 0 here.
  int32_t editor_resource;
};

// The lookup goes by command, so the order of rows has no effect, though it follows the toolbar
// for easy comparison. 11373 gives the stock picture "New", while 16196 has no stock name and
// gives editor resource 5001. Several commands may share one picture, as 11347 and 16215 do with
// "Export". 11057 and 11056 have no row because their buttons are drawn from glyphs.
const ToolPicture tool_pictures[] = {
    {11373, "New", 0}, {11374, "Open", 0}, {16196, nullptr, 5001}, {11375, "Save", 0},
    {11158, "Save As", 0}, {11376, "Close", 0}, {16205, "Table Properties", 0}, {16210, "Folder", 0},
    {11347, "Export", 0}, {16215, "Export", 0}, {11297, "Import", 0}, {11467, "Print", 0},
    {16233, "Undo", 0}, {16161, "Edit Element", 0}, {16163, nullptr, 2915}, {16150, "Settings", 0},
    {11221, "Cut", 0}, {11219, "Copy", 0}, {11196, "Paste", 0}, {11184, "Select All", 0},
    {11222, "Undo", 0}, {11132, "Redo", 0}, {11182, "Find", 0}, {11224, "Replace", 0},
    {11173, "Find Next", 0}, {11245, "Alphabetize Paragraphs", 0}, {11185, "Bookmark/Retrieve", 0},
    {11186, "Bookmark/Set", 0}, {11155, "Calculator", 0}, {11156, "Calendar", 0},
    {11161, "Character Map (ASCII)", 0}, {11400, "Delete Line", 0}, {11470, "Dedup Paragraphs", 0},
    {11411, "Discard Paragraphs Containing", 0}, {11256, "Indent/Space", 0}, {11249, "Indent/Tab", 0},
    {11448, "Now", 0}, {11281, "Jump/Line", 0}, {11283, "Jump/Offset", 0}, {11120, "Macro Manager", 0},
    {11284, "Macro/Record", 0}, {11286, "Macro/Play", 0}, {11250, "Normalize Spaces", 0},
    {11012, "Print", 0}, {11478, "Shuffle", 0}, {11265, "Reverse Paragraphs", 0},
    {11480, "Reverse Characters", 0}, {11407, "Speak", 0}, {11257, "Spell Check", 0},
    {11380, "Statistics", 0}, {11479, "Trim Whitespace", 0}, {11251, "Unindent", 0},
    {11228, "Hyperlink", 0}, {16207, nullptr, 2916}, {16198, "Copy Column", 0}, {16152, "Insert", 0},
    {16204, "Cut", 0}, {16159, "Delete Column", 0}, {16154, nullptr, 2906}, {16153, nullptr, 2905},
    {16177, nullptr, 2907}, {16178, nullptr, 2908}, {16197, "Paste", 0}, {16162, nullptr, 2921},
    {16181, "Find", 0}, {16182, "Find Next", 0}, {16183, "Set Entire Column", 0}, {16211, nullptr, 2922},
    {16192, "Trim Whitespace", 0}, {16194, "Copy", 0}, {16155, "Insert Table Row", 0}, {16193, "Cut", 0},
    {16160, "Delete Row", 0}, {16158, "Duplicate Row", 0}, {16156, nullptr, 2901}, {16157, nullptr, 2902},
    {11299, "Move Row Up", 0}, {11300, "Move Row Down", 0}, {16195, "Paste Rows", 0},
    {16217, nullptr, 2911}, {16166, nullptr, 2903}, {16221, "Bookmark/Retrieve", 0},
    {16222, "Bookmark/Set", 0}, {16232, nullptr, 2926}, {11152, "Deselect", 0}, {11303, "Jump", 0},
    {11456, "Columns: Maximize", 0}, {11145, "Columns: Minimize", 0}, {11212, "Select All", 0},
    {11151, "Statistics", 0}, {16229, nullptr, 2925}, {16228, nullptr, 2924}, {16235, nullptr, 2927},
    {16174, nullptr, 2909}, {16169, "Find", 0}, {16170, "Replace", 0}, {16171, "Find Next", 0},
    {16209, "Find Previous", 0}, {16214, nullptr, 2918}, {16216, "Shuffle", 0}, {16167, "Spell Check", 0},
    {16168, "Trim Whitespace", 0},
};

// The titles head the balloons of the two filter controls. The matching texts are passed
// separately, when each control is added to the toolbar.
const char* const filter_check_title = "Filter Enabled";
const char* const filter_check_text = "If checked, any row that doesn't contain the specified text is hidden.";
const char* const filter_box_title = "Filter Text";
const char* const filter_box_text =
    "Any row that doesn't contain this text is hidden.  Press Enter to make the filter take effect.";
// Belongs to the small button inside the filter's text box, not to the box itself.
const char* const filter_settings_balloon = "Edit the filter settings.";
// The feature button's flags: picture only.
constexpr uint32_t filter_button_flags = 512;
constexpr int32_t filter_picture_resource = 2923;
// Used twice in toolbar_create: for the help button itself and as the description of its toolbar
// item.
const char* const help_button_text = "Open the help file.";

}  // namespace

// Hands out the table itself, not a copy. It has static storage, so the pointer stays good for the
// whole run and the caller must not free it. The table has no end marker; a caller has to stop at
// `count`.
const CSV_ToolEntry* csv_tool_entries(int& count) {
  // Worked out from the array's size, so rows can be added or removed without a number to keep in
  // step. This works only where the array itself is visible, since a pointer would give the wrong
  // size.
  count = static_cast<int>(sizeof tool_entries / sizeof tool_entries[0]);
  return tool_entries;
}

// Walks tool_pictures from the top and takes the first row with this command. Besides the toolbar,
// the column tools use it for their dialog icons and for the picture they pass to
// require_document, so a changed row shows up there too.
Picture* csv_command_picture(int32_t command) {
  for (const ToolPicture& p : tool_pictures) {
    if (p.command != command) continue;
    return p.stock ? stock_picture_named(p.stock) : editor_picture(p.editor_resource);
  }
  // A command without a row ends here, for instance 11057 or 11056. Callers get null rather than a
  // substitute picture.
  return nullptr;
}

// Sends the filter settings command, raised by the button inside the filter box, to the owner
// window instead of the toolbar's own handling. The id and source are passed on unchanged, and the
// owner's result becomes the result here.
bool CSV_Toolbar::on_command(int id, LPARAM source) {
  // Without an owner the command falls through to the base toolbar like any other id.
  if (id == command_filter_settings && owner) return owner->on_command(id, source);
  return Toolbar::on_command(id, source);
}

// Items appear in the order they are added, so the calls below fix the layout: catalogue entries,
// then the filter controls, then the help button. The toolbar has to be created before anything is
// added to it.
void CSV_MainWindow::toolbar_create() {
  toolbar.create(this, 0);
  // The toolbar gets the address of the window's own flag, not its value, so both work on one
  // setting. toolbar_arrange reads the same flag to decide between showing and hiding.
  toolbar.shown_flag = &toolbar_shown;
  toolbar.appearance = toolbar_icons_and_label;
  toolbar.appearance_persisted = true;
  toolbar_entries_add();
  filter_controls_add();
  toolbar.help_button_add(0, help_button_text);
  // The item is addressed by its command, so this has to follow the call that adds the help
  // button.
  toolbar.item_description_set(toolbar_command_help, help_button_text);
  toolbar.end_group();
  // A toolbar switched off in the settings is still fully built, only not activated.
  // toolbar_arrange can then bring it up later without building it again.
  if (toolbar_shown) toolbar.activate();
}

// Adds one button per catalogue row. A row that is not shown by default is added too, with the
// hidden flag, so the item exists and can still be reached by its command.
void CSV_MainWindow::toolbar_entries_add() {
  int count = 0;
  const CSV_ToolEntry* entries = csv_tool_entries(count);
  for (int i = 0; i < count; ++i) {
    const CSV_ToolEntry& e = entries[i];
    // The table stores "shown" while the toolbar wants a "hidden" flag, so the sense is turned
    // round here: New File gets 0, Open Nonstandard File gets tool_hidden.
    uint32_t flags = e.shown ? 0u : static_cast<uint32_t>(tool_hidden);
    // The label goes in ahead of its section's first button. It gets the hidden flag whatever the
    // row's own default is, so "Column:" starts hidden even though Create Column in that section
    // is shown.
    if (e.group) toolbar.label_add(e.group, tool_hidden);
    // Rows such as Undo and Preferences have no short label; they pass an empty string here, so
    // the toolbar is not handed a null caption.
    const char* caption = e.caption ? e.caption : "";
    ToolItem* item = nullptr;
    // These two buttons are drawn from a glyph number instead of a picture. They have no row in
    // tool_pictures, so the branch below would pass a null picture for them.
    if (e.command == 11057 || e.command == 11056) {
      int32_t glyph = e.command == 11057 ? glyph_integer_increment : glyph_integer_decrement;
      item = toolbar.button_add_glyph(glyph, e.command, tool_group_push, e.tooltip, e.name, flags, caption,
                                      e.shortcut);
    } else {
      item = toolbar.button_add(csv_command_picture(e.command), e.command, tool_group_push, e.tooltip, e.name,
                                flags, caption, e.shortcut);
    }
    // Only Move Row Up (11299) and Move Row Down (11300) get a repeat interval, so that a row can
    // be moved several places by holding the button. The item is tested first because adding a
    // button may yield none.
    if (item && (e.command == 11299 || e.command == 11300)) item->repeat_interval = move_row_repeat_ms;
    // Comes after the button, so the marked row is the last one inside its group. The final row,
    // 16168, is marked as well, which keeps the filter controls out of the Tools group.
    if (e.group_end) toolbar.end_group();
  }
}

// Both controls are kept in members that later code reads, and either may be null if the toolbar
// did not supply it. Code that uses them, here and in filter_enabled_tick and start_page_build,
// tests the pointer first.
void CSV_MainWindow::filter_controls_add() {
  filter_enabled_box = toolbar.checkbox_add("Filter:", command_filter_enabled, filter_check_text, "Filter Enabled");
  if (filter_enabled_box) filter_enabled_box->balloon_title = String(filter_check_title);
  // The width comes from the window's setting. When that setting changes later,
  // toolbar_settings_apply finds this item again through the same command and updates its width.
  filter_text_box = toolbar.combobox_add(filter_width, command_filter_text, filter_box_text, "Filter", tool_enter_runs);
  if (filter_text_box) {
    HistoryComboboxControl& box = *filter_text_box;
    box.balloon_title = String(filter_box_title);
    box.name = String("Filter");
    box.max_length_set(filter_text_max);
    box.history_limit = filter_history_max;
    // Enter in the box raises the same command the item was registered under, so the filter text
    // has one command to handle.
    box.enter_command = command_filter_text;
    box.unicode_enable(1);
    box.auto_complete = false;
    // The button's command is the one CSV_Toolbar::on_command passes to the owner window. It has
    // no picture of its own in tool_pictures, so the editor resource is named directly.
    box.feature_button_append(nullptr, command_filter_settings, filter_settings_balloon, filter_button_flags,
                              editor_picture(filter_picture_resource), nullptr);
  }
  // Stands outside the test above, so the group is closed even when the text box could not be
  // added, and the help button starts a new one.
  toolbar.end_group();
}

// Brings the toolbar in line with toolbar_shown and the window's present width. It can be called
// at any time: before either window exists it does nothing.
void CSV_MainWindow::toolbar_arrange() {
  if (!hwnd || !toolbar.hwnd) return;
  // A hidden toolbar is not laid out. The next call with the flag set does both steps, so no width
  // has to be remembered meanwhile.
  if (!toolbar_shown) {
    toolbar.hide();
    return;
  }
  toolbar.activate();
  // Zeroed first, so that if GetClientRect fails the width passed on is 0 and not a leftover
  // value.
  RECT client{};
  GetClientRect(hwnd, &client);
  // A client rectangle starts at 0,0, so its right edge is the full width available to the
  // toolbar.
  toolbar.arrange(client.right);
}

// Carries a changed filter width over to the existing toolbar item. It only marks the layout as
// out of date; no arranging happens here.
void CSV_MainWindow::toolbar_settings_apply() {
  // The clamped value is written back to the setting itself, so a width outside the range is
  // corrected for later readers too, not just for this item.
  filter_width = std::clamp(filter_width, filter_width_min, filter_width_max);
  // The item can be missing, for instance before the toolbar has been filled. The setting is still
  // corrected then, and filter_controls_add will use it.
  if (ToolItem* item = toolbar.item_by_command(command_filter_text)) item->width_chars = filter_width;
  toolbar.layout_dirty = true;
}

// Sets the pressed look of the toggle entries from the current document. The buttons keep no state
// of their own that counts, so this has to run after a change of document, of editing mode or of
// the warnings' visibility.
void CSV_MainWindow::toolbar_states_update() {
  CSV_Instance* d = current_document();
  // -1 stands for "no document", so the loop below needs no separate case for it.
  int32_t mode = d ? d->edit_mode : -1;
  const struct {
    int command;
    int32_t mode;
  } modes[] = {{16161, csv_mode_multiline}, {16228, csv_mode_cell_move}, {16229, csv_mode_cell_copy},
               {16235, csv_mode_cell_swap}};
  // Each entry is set both ways, not only pressed. Going from cell move to cell copy thus releases
  // 16228 and presses 16229 in the same pass.
  for (const auto& m : modes) toolbar.item_down_set(m.command, mode == m.mode);
  // Pressed means the warnings are visible, although the command is named for hiding them. With no
  // document the entry is released.
  toolbar.item_down_set(command_warnings_hide, d && d->warnings_visible);
}

bool CSV_MainWindow::toolbar_customize_run() { return toolbar.customize(); }

// Makes sure the filter's check box is ticked. True means the box exists and is now ticked,
// whether or not this call changed it; false means only that there is no box.
bool CSV_MainWindow::filter_enabled_tick() {
  if (!filter_enabled_box) return false;
  // A box already ticked is left alone, so check_set runs only for a real change.
  if (!filter_enabled_box->is_checked()) filter_enabled_box->check_set(true, 0);
  return true;
}

// Unticks the filter before the recent files panel is built. Only the check box is reset; the text
// in the filter box stays as it was.
void CSV_MainWindow::start_page_build() {
  if (filter_enabled_box) filter_enabled_box->check_set(false, 0);
  build_recent_panel();
}

// ---- the Undo entry ----

bool CSV_MainWindow::idle() {
  // The Undo entry is refreshed on each idle pass, so commands that change the undo list need not
  // update the toolbar themselves. The base class still does its idle work afterwards, and its
  // answer is the one returned.
  undo_state_update();
  return DocumentWindow::idle();
}

// Runs on every idle pass, so it should stay cheap. It sets whether Undo can be used and then,
// with a document open, renews its description.
void CSV_MainWindow::undo_state_update() {
  // Idle passes can come before the toolbar's window exists, and there is no item to update then.
  if (!toolbar.hwnd) return;
  toolbar.item_enabled_set(command_undo, undo_available());
  // Leaves only after the enabled state has been set, so Undo is still updated when the last
  // document closes. Its old description stays until a document is current again.
  if (!current_document()) return;
  // Must come before the conversion below, which reads undo_tooltip; in the other order the
  // toolbar would show the description from the previous pass.
  update_undo_tooltip();
  // The tooltip is kept as wide text, while the toolbar's descriptions are passed as 8-bit
  // strings. The local keeps the converted bytes alive for the call that follows.
  String text = path_from_wide(undo_tooltip);
  toolbar.item_description_set(command_undo, text.c_str());
}
