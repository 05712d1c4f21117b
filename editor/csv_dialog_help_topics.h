// The help topics of the CSV editor's dialogs: the index keywords of the
// program's help document that each dialog's Help button and F1 open. The
// document holds one topic per dialog (the help documents' test reads this
// list back).
#pragma once

constexpr const char* csv_help_file_properties = "File Properties";  // also the New File review
constexpr const char* csv_help_open_nonstandard = "Open Nonstandard File";
constexpr const char* csv_help_create_column = "create column";
constexpr const char* csv_help_delete_column = "Delete Column";
constexpr const char* csv_help_copy_column = "copy column";
constexpr const char* csv_help_paste_column = "paste column";
constexpr const char* csv_help_rename_column = "Rename Column";
constexpr const char* csv_help_combine_columns = "Combine Columns";
constexpr const char* csv_help_split_column = "Split Column";
constexpr const char* csv_help_search_column = "Search Column";
constexpr const char* csv_help_column_settings = "Column Settings";
constexpr const char* csv_help_shift_cells = "shift cells";
constexpr const char* csv_help_spell_check_table = "spell check table";
constexpr const char* csv_help_trim_whitespace = "Trim Whitespace";

constexpr const char* csv_dialog_help_topics[] = {
    csv_help_file_properties, csv_help_open_nonstandard, csv_help_create_column,   csv_help_delete_column,
    csv_help_copy_column,     csv_help_paste_column,     csv_help_rename_column,   csv_help_combine_columns,
    csv_help_split_column,    csv_help_search_column,    csv_help_column_settings, csv_help_shift_cells,
    csv_help_spell_check_table, csv_help_trim_whitespace,
};
