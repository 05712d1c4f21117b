// Fixture of the table tests that need nothing but a table in a shown
// window: the table made for each test and gone before the window, and
// placed in the window 300 pixels wide by table_place(). WINDOW is the
// window kind (a FormWindow, or one recording what the table tells it);
// with kControlsInstalled the framework's standard controls are installed
// first (cell editors made from the control factory) and the edit-box row
// of the factory is left empty again afterwards, as the program starts.
#pragma once

#include <memory>

#include "editbox_fixture.h"
#include "qx/controls/control_factory.h"
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/stdcontrols_install.h"
#include "qx/stdcontrols/table_control.h"

template <class WINDOW = FormWindow, bool kControlsInstalled = false>
class TableInWindowFixture : public EditboxTest {
 protected:
  void SetUp() override {
    EditboxTest::SetUp();
    if (kControlsInstalled) stdcontrols_install();
    open(w);
    table = std::make_unique<TableControl>();
  }
  void TearDown() override {
    table.reset();
    if (kControlsInstalled) control_factory_set(control_kind_editbox, nullptr, nullptr);
    EditboxTest::TearDown();
  }
  // The table in the window at r (300 pixels wide unless told), shown.
  void table_place(const Rect& r = Rect(10, 10, 309, 229)) {
    table->window_set(&w);
    table->rect_set(r);
    table->shown_set(true);
  }
  WINDOW w;
  std::unique_ptr<TableControl> table;
};

// A table in a plain form window.
using TableInWindowTest = TableInWindowFixture<>;
// A table in a form window of its own kind, the standard controls installed.
template <class WINDOW>
using TableWithControlsTest = TableInWindowFixture<WINDOW, true>;
