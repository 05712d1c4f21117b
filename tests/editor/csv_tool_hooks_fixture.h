// Fixture of the CSV main-window tests of the commands that hand over to a
// tool window (the focused cell editor's, else the Interface menu's): a
// shown window, combo boxes from the control factory and as the table's list
// editors, the Interface menu's command handler registered, and the edit
// boxes' tool hooks and the Interface menu's command entries kept and
// restored around each test. A test class fills its scripts into them in
// tools_script, before the window is made.
#pragma once

#include <string>
#include <vector>

#include "editor/csv_main_window.h"
#include "qx/controls/control_factory.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"
#include "qx/stdcontrols/table_list_editor.h"
#include "qx/window/interface_commands.h"
#include "tests/editor/csv_window_fixture.h"

class CsvToolHooksTest : public CsvWindowTest<CSV_MainWindow> {
 protected:
  CsvToolHooksTest() { show_window = true; }

  static void SetUpTestSuite() {
    CsvWindowFixtureBase::SetUpTestSuite();
    control_factory_set(control_kind_combobox, control_maker<ComboboxControl>, control_copier<ComboboxControl>);
    // As the window-system start enters it.
    interface_command_handler_register();
  }

  // Puts the test's scripts into the hooks and the entries (both as they
  // were before the test) and starts them afresh.
  virtual void tools_script(EditboxToolHooks& tools, InterfaceCommandEntries& entries) = 0;

  void before_create() override {
    old_list_editors_ = table_list_editor_hooks();
    combobox_table_hooks_install();
    saved_tools_ = editbox_tool_hooks;
    saved_entries_ = interface_command_entries_set(nullptr);
    InterfaceCommandEntries entries = saved_entries_;
    tools_script(editbox_tool_hooks, entries);
    interface_command_entries_set(&entries);
  }

  void TearDown() override {
    CsvWindowTest<CSV_MainWindow>::TearDown();
    editbox_tool_hooks = saved_tools_;
    interface_command_entries_set(&saved_entries_);
    table_list_editor_hooks_set(old_list_editors_);
  }

  // A new document of one 8-bit column NAME whose rows hold CELLS, its
  // first cell focused and not being edited.
  CSV_TableControl& document_of(const char* name, const std::vector<std::string>& cells) {
    w.document_new();
    pump();
    CSV_TableControl& t = *w.current_table();
    t.column_add(name, csv_column_flags_8bit, 1.0);
    const int rows = static_cast<int>(cells.size());
    t.add_rows(rows, 0);
    for (int r = 0; r < rows; ++r) t.cell_text_set(r, 1, cells[r].c_str());
    w.renumber_rows(0, rows - 1);
    w.arrange();
    pump();
    t.focus_cell_set_guarded(0, 1, 0);
    t.end_edit(false);
    return t;
  }

 private:
  EditboxToolHooks saved_tools_{};
  InterfaceCommandEntries saved_entries_{};
  TableListEditorHooks old_list_editors_{};
};
