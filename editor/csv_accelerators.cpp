// The main window's own keystrokes (besides the document window's and the
// product's): the global find, bookmarks, row clipboard and insertion,
// Preferences, Undo, the multiline mode and row deletion.
#include "editor/csv_main_window.h"

#include "qx/window/keyboard_input.h"
#include "qx/window/key_tables.h"

namespace {

constexpr int32_t key_f2 = key_code_base + 0xC;
constexpr int32_t key_enter = '\r';

const CSV_Accelerator accelerator_table[] = {
    {key_f2, input_ctrl, 16169},                             // Global Find
    {key_f2, input_alt, 16170},                              // Global Find/Replace
    {key_f2, 0, 16171},                                      // Global Find/Next
    {key_f2, input_shift, 16209},                            // Global Find/Previous
    {key_f4, 0, 16221},                                      // Bookmark/Return
    {key_f4, input_shift, 16222},                            // Bookmark/Set
    {key_insert, input_alt, 16157},                          // Insert Row After
    {key_insert, input_alt | input_shift, 16156},            // Insert Row Before
    {'C', input_ctrl | input_shift, 16194},                  // Copy Row(s)
    {'O', input_ctrl | input_shift, 16196},                  // Open Nonstandard File
    {'X', input_ctrl | input_shift, 16193},                  // Cut Row(s)
    {'V', input_ctrl | input_shift, 16195},                  // Paste Row(s)
    {'V', input_ctrl | input_alt | input_shift, 16217},      // Destructive Paste
    {'P', input_alt, 16150},                                 // Preferences
    {'Z', input_ctrl | input_shift, command_undo},           // Undo
    {key_enter, input_ctrl, 16161},                          // Multiline Editing Mode
    {key_delete, input_alt, 16160},                          // Delete Row(s)
};

}  // namespace

const CSV_Accelerator* csv_accelerators(int& count) {
  count = static_cast<int>(sizeof accelerator_table / sizeof accelerator_table[0]);
  return accelerator_table;
}

void CSV_MainWindow::accelerators_add() {
  int count = 0;
  const CSV_Accelerator* table = csv_accelerators(count);
  for (int i = 0; i < count; ++i) accelerator_add(table[i].key, table[i].modifiers, table[i].command);
}
