/*
 * Registers two named clipboard formats; Windows gives the same number to every program
 * registering the same name.
 */
#include "editor/csv_clipboard_formats.h"

#include <windows.h>

uint32_t csv_clipboard_format = 0;
uint32_t csv_row_clipboard_format = 0;

void csv_clipboard_formats_register() {
  csv_clipboard_format = RegisterClipboardFormatA("Quillox CSV Data");
  csv_row_clipboard_format = RegisterClipboardFormatA("Quillox CSV Editor Row");
}
