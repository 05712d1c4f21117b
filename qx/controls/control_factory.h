// The control factories: making and copying controls by kind number, for
// code that stores controls by kind (the table's cells) without naming their
// classes. The table holds one row of makers per kind that can be made:
// the control framework fills its own kinds (button, check box, radio
// button, scroll bar); each higher layer fills its kinds from its start-up
// install function, since this layer may not name those classes. A kind
// without a filled row gives null.
// Main thread only.
#pragma once

#include <new>

#include "qx/controls/control.h"

// Makes a control of the row's class by its default constructor.
using ControlMaker = Control* (*)();
// Copies a control of the row's class by its copy constructor; null when the
// source is not of that class.
using ControlCopier = Control* (*)(const Control& source);

// The generic row functions of a class.
template <class T>
Control* control_maker() {
  return new (std::nothrow) T();
}
template <class T>
Control* control_copier(const Control& source) {
  const T* typed = dynamic_cast<const T*>(&source);
  return typed ? new (std::nothrow) T(*typed) : nullptr;
}

// True for the kinds the factories make: button 1, check box 2, radio 3,
// edit box 4, list box 5, combo box 6, scroll bar 7, text 8, table 9,
// glyph combo box 23 and path bar 30.
bool control_factory_kind_known(int kind);

// Fills (or with nulls empties) the row of a known kind; false for any other
// kind.
bool control_factory_set(int kind, ControlMaker maker, ControlCopier copier);

// A new control of the class of that kind, not in a window and not shown;
// null for a kind without a row and when the allocation fails.
Control* control_create(int kind);

// A new, detached control of the source's class copied from it (by the
// source's kind): in no window, not shown, without owner and subcontrols,
// with the next serial. Null for a null source, a kind without a row, a
// source that is not of its kind's class, and when the allocation fails.
Control* control_clone(const Control* control);
