// Fixture of the table tests that need nothing but a table in a shown form
// window: the table made for each test and gone before the window, and
// placed in the window 300 pixels wide by table_place().
#pragma once

#include <memory>

#include "editbox_fixture.h"
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/table_control.h"

class TableInWindowTest : public EditboxTest {
 protected:
  void SetUp() override {
    EditboxTest::SetUp();
    open(w);
    table = std::make_unique<TableControl>();
  }
  void TearDown() override {
    table.reset();
    EditboxTest::TearDown();
  }
  // The table in the window, 300 pixels wide, shown.
  void table_place() {
    table->window_set(&w);
    table->rect_set(Rect(10, 10, 309, 229));
    table->shown_set(true);
  }
  FormWindow w;
  std::unique_ptr<TableControl> table;
};
