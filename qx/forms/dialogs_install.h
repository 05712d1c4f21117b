// The forms layer's dialogs in the hooks of the layers below: the input
// dialog for the standard controls' prompts (input_dialog.cpp).
//
// Each `*_install` puts its module's entries into the program's tables
// (the forms start-up runs it); its `*_fill` puts the same entries into
// the tables given, so that the program's start-up test can compare each
// installed entry with its filler.
#pragma once

struct DialogHooks;
struct EditboxToolHooks;

void input_dialogs_install();
void input_dialogs_fill(DialogHooks& hooks);
// The progress window and the busy spinner (progress_hooks.cpp).
void progress_dialogs_install();
void progress_dialogs_fill(DialogHooks& hooks);
// The search engine and the Search and Replace window in the table's
// column search and the edit boxes' search (search_dialogs.cpp).
void search_dialogs_install();
void search_dialogs_fill(DialogHooks& table, EditboxToolHooks& box);
// The engine's stop code of a prompting run in a cell as the table reads
// it.
int search_table_stop_code(int code, bool replace_all);
