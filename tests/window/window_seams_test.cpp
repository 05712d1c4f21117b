// The system answers behind the window layer's seams: the cursor loader
// asks the system once per predefined cursor and keeps its handle.
#include "qx/window/window_seams.h"

#include <gtest/gtest.h>

namespace {

struct SystemCursorCase {
  const char* id;
  bool loads;  // the system has such a cursor
};

}  // namespace

TEST(WindowSeams, SystemCursorsKeepTheSystemsHandles) {
  LoadCursorFunction saved = window_cursor_load_set(nullptr);  // the system's loader
  const SystemCursorCase cases[] = {
      {reinterpret_cast<const char*>(IDC_ARROW), true}, {reinterpret_cast<const char*>(IDC_IBEAM), true},
      {reinterpret_cast<const char*>(IDC_HAND), true},  {reinterpret_cast<const char*>(IDC_SIZEWE), true},
      {reinterpret_cast<const char*>(IDC_NO), true},    {MAKEINTRESOURCEA(32767), false},
      {MAKEINTRESOURCEA(1), false},                     {"NoSuchCursor", false},
  };
  for (const SystemCursorCase& k : cases) {
    SCOPED_TRACE(reinterpret_cast<uintptr_t>(k.id));
    HCURSOR system = LoadCursorA(nullptr, k.id);
    HCURSOR first = window_cursor_load(k.id);
    HCURSOR again = window_cursor_load(k.id);
    EXPECT_EQ(first, system);
    EXPECT_EQ(again, system);
    EXPECT_EQ(first != nullptr, k.loads);
  }
  // Distinct ids keep distinct handles.
  EXPECT_NE(window_cursor_load(reinterpret_cast<const char*>(IDC_ARROW)),
            window_cursor_load(reinterpret_cast<const char*>(IDC_IBEAM)));
  window_cursor_load_set(saved);
}
