// The forms layer's dialogs in the hooks of the layers below: the input
// dialog for the standard controls' prompts (input_dialog.cpp).
#pragma once

void input_dialogs_install();
// The progress window and the busy spinner (progress_hooks.cpp).
void progress_dialogs_install();
// The search engine and the Search and Replace window in the table's
// column search and the edit boxes' search (search_dialogs.cpp).
void search_dialogs_install();
// The engine's stop code of a prompting run in a cell as the table reads
// it.
int search_table_stop_code(int code, bool replace_all);
