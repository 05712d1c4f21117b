// TableControl's cell editors with the real combo boxes: a text column's
// list editor opened over the cell (its drop-down button only with entries
// or as a drop-down list, a chosen entry stored at once), the glyph editor
// of a glyph column, the editor's margins and line spacing, Enter and Escape
// coming through the window's key route with the table as their target,
// and the table's highlight and enable changes.
#include <memory>
#include <string>
#include <vector>

#include "qx/controls/control_factory.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/window/live_objects.h"
#include "table_window_fixture.h"

namespace {

// A window recording the cell-edited notifications.
class CellEditorsWindow : public FormWindow {
 public:
  void cell_edited(Control*, int row, int column, const String& old_text) override {
    std::string old = old_text.length ? std::string(old_text.c_str(), old_text.length) : std::string();
    log.push_back(std::to_string(row) + "," + std::to_string(column) + " was '" + old + "'");
  }
  std::vector<std::string> log;
};

class TableCellEditors : public TableWithControlsTest<CellEditorsWindow> {
 protected:
  // A text column with the list editor, a glyph column and `rows` rows.
  void host(int rows) {
    text = table->column_insert(0, "text", 0, 1.0);
    glyphs = table->column_add_glyph("glyph", 0, 1.0);
    for (int c = 0; c < table->column_count(); ++c) table->column(c)->width = 80;
    table->add_rows(rows, TABLE_ROWS_NO_WINDOW);
    table_place();
  }
  ComboboxControl* list_editor() { return static_cast<ComboboxControl*>(table->column(text)->column_editor.get()); }
  ComboboxControl* combo() { return static_cast<ComboboxControl*>(table->cell_editor()); }
  GlyphComboboxControl* glyph_box() { return static_cast<GlyphComboboxControl*>(table->glyph_editor()); }
  int text = 0, glyphs = 0;
};

TEST_F(TableCellEditors, TextColumnEditsWithACloneOfItsListEditor) {
  host(3);
  ASSERT_NE(list_editor(), nullptr);
  ASSERT_EQ(list_editor()->kind, control_kind_combobox);
  table->cell_text_set(1, text, "before");
  ASSERT_TRUE(table->begin_edit(1, text));
  ASSERT_NE(combo(), nullptr);
  EXPECT_NE(combo(), list_editor());
  EXPECT_EQ(combo()->kind, control_kind_combobox);
  EXPECT_EQ(table->glyph_editor(), nullptr);
  EXPECT_EQ(narrow(combo()->text()), "before");
  EXPECT_TRUE(combo()->has_focus());
  // Without entries the drop-down part does not show.
  EXPECT_FALSE(combo()->dropdown_button_wanted());
  combo()->text_set_fresh("after");
  EXPECT_TRUE(table->end_edit(false));
  EXPECT_EQ(narrow(table->cell_text(1, text)), "after");
  ASSERT_EQ(w.log.size(), 1u);
  EXPECT_EQ(w.log[0], "1,0 was 'before'");
}

TEST_F(TableCellEditors, ColumnInsertMakesTheRealListEditor) {
  struct Case {
    uint32_t flags;
    bool editor;
    bool list_only;
    bool password;
  };
  const Case cases[] = {
      {0x0, true, false, false},     {0x10, true, true, false},  {0x40, true, false, true},
      {0x100, false, false, false},  {0x10000, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    table = std::make_unique<TableControl>();
    text = table->column_insert(0, "text", c.flags, 1.0);
    ASSERT_GE(text, 0);
    EXPECT_EQ(table->column(text)->flags & 0x10u, 0u);  // list-only is not stored
    ComboboxControl* box = list_editor();
    EXPECT_EQ(box != nullptr, c.editor);
    if (!box) continue;
    EXPECT_EQ(box->kind, control_kind_combobox);
    EXPECT_EQ(table->column(text)->editor_prototype, box);
    EXPECT_NE(box->options2 & 0x1000u, 0u);
    EXPECT_EQ(box->is_static(), c.list_only);
    EXPECT_EQ(box->layout.password, c.password);
  }
}

// A plain text column makes no control for its list editor until one of its
// cells is edited: adding such columns costs what read-only ones (which
// have no editor) cost, but for one editor the table may keep to read an
// unedited editor's buttons and list.
TEST_F(TableCellEditors, PlainListEditorIsMadeWhenItsColumnIsFirstEdited) {
  const int columns = 40;
  int at_start = live_object_count();
  for (int c = 0; c < columns; ++c) table->column_add("read only", 0x100, 1.0);
  int after_read_only = live_object_count();
  for (int c = 0; c < columns; ++c) table->column_add("plain", 0, 1.0);
  int after_plain = live_object_count();
  table->column_insert(0, "list only", 0x10, 1.0);
  int one_editor = live_object_count() - after_plain - (after_read_only - at_start) / columns;
  ASSERT_GT(one_editor, 0);
  EXPECT_LE(after_plain - after_read_only, after_read_only - at_start + one_editor);
  // The first edit of a plain column makes its editor: a combo box as
  // before, with its column's settings.
  int plain = table->column_count() - 1;
  EXPECT_EQ(table->column(plain)->column_editor.made(), nullptr);
  for (int c = 0; c < table->column_count(); ++c) table->column(c)->width = 20;
  table->add_rows(3, TABLE_ROWS_NO_WINDOW);
  table_place();
  table->cell_text_set(1, plain, "before");
  table->scroll_to_column(plain, 0);
  ASSERT_TRUE(table->begin_edit(1, plain));
  ComboboxControl* box = static_cast<ComboboxControl*>(table->column(plain)->column_editor.made());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(table->column(plain)->editor_prototype, box);
  EXPECT_NE(box->options2 & 0x1000u, 0u);
  EXPECT_FALSE(box->is_static());
  ASSERT_NE(combo(), nullptr);
  EXPECT_EQ(narrow(combo()->text()), "before");
  combo()->text_set_fresh("after");
  EXPECT_TRUE(table->end_edit(false));
  EXPECT_EQ(narrow(table->cell_text(1, plain)), "after");
  // The other plain columns still have none.
  EXPECT_EQ(table->column(plain - 1)->column_editor.made(), nullptr);
  EXPECT_TRUE(table->column(plain - 1)->column_editor.present());
}

TEST_F(TableCellEditors, DropDownPartShowsWithEntriesOrAsAList) {
  struct Case {
    const char* name;
    int entries;
    bool list_only;
    bool wanted;
  };
  const Case cases[] = {
      {"plain, empty", 0, false, false},
      {"plain, two entries", 2, false, true},
      {"drop-down list, empty", 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    table = std::make_unique<TableControl>();
    text = table->column_insert(0, "text", c.list_only ? static_cast<uint32_t>(COLUMN_LIST_ONLY) : 0u, 1.0);
    table->add_rows(2, TABLE_ROWS_NO_WINDOW);
    table_place();
    for (int i = 0; i < c.entries; ++i) list_editor()->entry_add(i ? "beta" : "alpha");
    ASSERT_TRUE(table->begin_edit(0, text));
    ASSERT_NE(combo(), nullptr);
    EXPECT_EQ(combo()->list.count(), c.entries);
    EXPECT_EQ(combo()->dropdown_button_wanted(), c.wanted);
    if (c.wanted) {
      // The button lies inside the editor over the cell.
      Rect button = combo()->dropdown_button.rect;
      EXPECT_FALSE(button.is_empty());
      EXPECT_GE(button.left, combo()->rect.left);
      EXPECT_LE(button.right, combo()->rect.right);
      EXPECT_LE(button.bottom, combo()->rect.bottom);
    }
    table->end_edit(true);
  }
}

TEST_F(TableCellEditors, AnEntryChosenFromTheListIsStoredAtOnce) {
  host(3);
  list_editor()->entry_add("alpha");
  list_editor()->entry_add("beta");
  table->cell_text_set(0, text, "alpha");
  table->table_flags |= TABLE_EDITOR_KEYS;
  ASSERT_TRUE(table->begin_edit(0, text));
  ASSERT_TRUE(combo()->select_index_notify(1, combo_reason_list));
  EXPECT_EQ(narrow(table->cell_text(0, text)), "beta");
  ASSERT_EQ(w.log.size(), 1u);
  EXPECT_EQ(w.log[0], "0,0 was 'alpha'");
  // A later Escape cancels the edit, not the choice.
  EXPECT_TRUE(table->subcontrol_key(reinterpret_cast<ControlArg>(combo()), 27, 0));
  EXPECT_EQ(combo(), nullptr);
  EXPECT_EQ(narrow(table->cell_text(0, text)), "beta");
  EXPECT_EQ(w.log.size(), 1u);
}

TEST_F(TableCellEditors, WhileTheEditorsListIsOpenTheBarsOnlyRefresh) {
  host(60);
  list_editor()->entry_add("alpha");
  list_editor()->entry_add("beta");
  ASSERT_TRUE(table->begin_edit(0, text));
  ASSERT_TRUE(combo()->dropdown_open());
  ASSERT_TRUE(table->editor_list_open());
  auto bar = reinterpret_cast<ControlArg>(table->vertical_bar());
  table->scroll_notify(bar, 5);
  EXPECT_EQ(table->top_row, 0);
  EXPECT_EQ(combo()->list.count(), 2);
  ASSERT_TRUE(combo()->dropdown_close());
  EXPECT_FALSE(table->editor_list_open());
  table->scroll_notify(bar, 5);
  EXPECT_EQ(table->top_row, 5);
}

TEST_F(TableCellEditors, TheWheelGoesToTheFocusedEditorUnderThePoint) {
  host(60);
  ASSERT_TRUE(table->begin_edit(0, text));
  Rect r = combo()->rect;
  table->wheel((r.left + r.right) / 2, (r.top + r.bottom) / 2, 1.0);
  EXPECT_EQ(table->top_row, 0);
  // Away from the editor it scrolls the rows.
  Point below(table->inner_rect.left + 5, table->rows_top() + 4 * table->row_height + 2);
  EXPECT_TRUE(table->wheel(below.x, below.y, 1.0));
  EXPECT_GT(table->top_row, 0);
}

TEST_F(TableCellEditors, EditorMarginsAreTheCellMarginAndLinesSingleSpaced) {
  EditboxSettings::values[setting_line_spacing] = 1.5;
  host(3);
  table->cell_margin = 0.3;
  table->column(text)->flags |= COLUMN_MULTI_LINE;
  ASSERT_TRUE(table->begin_edit(0, text));
  ASSERT_NE(combo(), nullptr);
  EXPECT_DOUBLE_EQ(combo()->layout.margins.left, 0.3);
  EXPECT_DOUBLE_EQ(combo()->layout.margins.right, 0.3);
  EXPECT_DOUBLE_EQ(combo()->layout.margins.top, 0.0);
  EXPECT_DOUBLE_EQ(combo()->layout.margins.bottom, 0.0);
  EXPECT_DOUBLE_EQ(combo()->layout.line_spacing, 1.0);
}

TEST_F(TableCellEditors, GlyphCellsEditWithTheGlyphComboBox) {
  host(3);
  table->cell_text_set(2, glyphs, "5");
  ASSERT_TRUE(table->begin_edit(2, glyphs));
  ASSERT_NE(glyph_box(), nullptr);
  EXPECT_EQ(table->cell_editor(), nullptr);
  EXPECT_EQ(glyph_box()->kind, control_kind_glyph_combobox);
  EXPECT_TRUE(table->is_editing_cell(2, glyphs));
  EXPECT_EQ(glyph_box()->selected_value(), 5);
  EXPECT_TRUE(glyph_box()->has_focus());
  EXPECT_EQ(glyph_box()->owner(), table.get());
  // Placed over the cell.
  Rect cell = table->cell_rect(2, glyphs);
  EXPECT_EQ(glyph_box()->rect.left, cell.left);
  EXPECT_EQ(glyph_box()->rect.top, cell.top);
  int row = -1, column = -1;
  EXPECT_TRUE(table->control_cell_find(glyph_box(), row, column));
  EXPECT_EQ(row, 2);
  EXPECT_EQ(column, glyphs);
  // Unchanged: nothing sent; a chosen glyph is stored at once.
  table->commit_edit();
  EXPECT_TRUE(w.log.empty());
  ASSERT_TRUE(glyph_box()->select_index_notify(7, combo_reason_list));
  EXPECT_EQ(narrow(table->cell_text(2, glyphs)), "7");
  ASSERT_EQ(w.log.size(), 1u);
  EXPECT_EQ(w.log[0], "2,1 was '5'");
  // The table taking the focus passes it on to the glyph editor.
  table->focus_set(true);
  EXPECT_TRUE(glyph_box()->has_focus());
  EXPECT_TRUE(table->end_edit(false));
  EXPECT_EQ(table->glyph_editor(), nullptr);
  EXPECT_FALSE(table->end_edit(false));
  EXPECT_EQ(w.log.size(), 1u);
  // Opening another cell's editor closes the glyph editor first.
  ASSERT_TRUE(table->begin_edit(0, glyphs));
  ASSERT_TRUE(table->begin_edit(0, text));
  EXPECT_EQ(table->glyph_editor(), nullptr);
  EXPECT_NE(table->cell_editor(), nullptr);
}

TEST_F(TableCellEditors, DestroyedWhileAGlyphIsEditedCommitsFirst) {
  host(2);
  table->cell_text_set(1, glyphs, "3");
  ASSERT_TRUE(table->begin_edit(1, glyphs));
  glyph_box()->select_index(9);
  table.reset();
  ASSERT_EQ(w.log.size(), 1u);
  EXPECT_EQ(w.log[0], "1,1 was '3'");
}

TEST_F(TableCellEditors, EnterAndEscapeThroughTheWindowsKeyRoute) {
  host(3);
  table->cell_text_set(0, text, "kept");
  table->table_flags |= TABLE_EDITOR_KEYS;
  struct Case {
    int key;
    const char* stored;
    bool committed;
  };
  const Case cases[] = {{27, "kept", false}, {13, "typed", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ASSERT_TRUE(table->begin_edit(0, text));
    combo()->text_set_fresh("typed");
    // The window names the control holding its focus (the table) as the
    // key's target; the focus inside it lies in the editor.
    EXPECT_TRUE(table->subcontrol_key(reinterpret_cast<ControlArg>(table.get()), c.key, 0));
    EXPECT_EQ(combo(), nullptr);
    EXPECT_EQ(narrow(table->cell_text(0, text)), c.stored);
    EXPECT_EQ((table->table_flags & 0x20000000u) != 0, c.committed);
  }
  // A key aimed at the table while its focus is not in the editor is not
  // the editor's.
  ASSERT_TRUE(table->begin_edit(1, text));
  EditboxControl other;
  other.window_set(&w);
  other.rect_set(Rect(320, 10, 390, 30));
  other.shown_set(true);
  other.focus_set(true);
  EXPECT_FALSE(table->subcontrol_key(reinterpret_cast<ControlArg>(&other), 27, 0));
  EXPECT_NE(combo(), nullptr);
  table->end_edit(true);
  other.window_set(nullptr);
}

TEST_F(TableCellEditors, HighlightReachesTheHeaders) {
  host(2);
  EXPECT_FALSE(table->highlight_set(true, 0));
  EXPECT_NE(table->flags & control_highlighted, 0u);
  for (int c = 0; c < table->column_count(); ++c)
    EXPECT_NE(table->header_button(c)->flags & control_highlighted, 0u) << c;
  EXPECT_TRUE(table->highlight_set(false, highlight_no_repaint));
  EXPECT_EQ(table->flags & control_highlighted, 0u);
  for (int c = 0; c < table->column_count(); ++c)
    EXPECT_EQ(table->header_button(c)->flags & control_highlighted, 0u) << c;
}

TEST_F(TableCellEditors, EnablingUpdatesTheHeaderScales) {
  host(2);
  ASSERT_TRUE(table->focus_cell_set(0, text, TABLE_FOCUS_NO_EDITOR));
  EXPECT_DOUBLE_EQ(table->header_button(text)->font_scale, TABLE_FOCUS_HEADER_SCALE);
  table->enable(false);
  EXPECT_DOUBLE_EQ(table->header_button(text)->font_scale, 1.0);
  table->enable(true);
  EXPECT_DOUBLE_EQ(table->header_button(text)->font_scale, TABLE_FOCUS_HEADER_SCALE);
}

}  // namespace
