// Registry of the live drawing, window and drag-data objects.
//
// Constructors of Canvas, WindowBase and DataObject enter their object's
// address with their kind; destructors take it out again. `live_object_is`
// answers whether an address currently holds a live object of a kind
// without reading the object's memory, so a stale pointer (to a deleted
// object, or to memory that now holds something else) is recognised before
// any field is read.
//
// One address can hold several kinds at once (a WindowBase is a Canvas at the
// same address). Main thread only, no locks. The registry is built on first
// use and never destroyed, so global canvases (screen_canvas, paint_buffer)
// can leave it during the program's exit.
#pragma once

#include <cstdint>

enum LiveKind : uint32_t {
  live_kind_canvas = 0x1,
  live_kind_window = 0x2,
  live_kind_control = 0x4,      // entered by the controls layer
  live_kind_data_object = 0x8,  // the drag and drop data objects (ole_drag_drop.h)
};

void live_object_enter(const void* object, uint32_t kind);
void live_object_leave(const void* object, uint32_t kind);
bool live_object_is(const void* object, uint32_t kind);
// Number of addresses registered (for tests).
int live_object_count();
