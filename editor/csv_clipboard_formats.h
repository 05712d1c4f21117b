// The CSV editor's private clipboard formats, registered by the start-up
// list: cells ("Quillox CSV Data") and whole rows ("Quillox CSV Editor Row").
// 0 while not registered or when registration failed.
#pragma once

#include <cstdint>

extern uint32_t csv_clipboard_format;
extern uint32_t csv_row_clipboard_format;

void csv_clipboard_formats_register();
