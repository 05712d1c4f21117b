// Progress display factory, its progress callback and the failure window seam.
#include "qx/net/progress_display.h"

#include "qx/system/message_seam.h"

namespace {

// Keeps two process-wide hooks, one that creates progress displays and one that shows failures,
// and falls back to no display or a message box while they are null.
ProgressDisplayFactory g_factory = nullptr;
FailureWindowShow g_failure = nullptr;

}  // namespace

ProgressDisplayFactory progress_display_factory_set(ProgressDisplayFactory factory) {
  // Returning the old hook lets a caller put it back later.
  ProgressDisplayFactory old = g_factory;
  g_factory = factory;
  return old;
}

ProgressDisplay* progress_display_open(HWND owner, const char* caption, const char* text, Picture* icon,
                                       int style) {
  return g_factory ? g_factory(owner, caption, text, icon, style) : nullptr;
}

bool progress_display_callback(int64_t done, int64_t total, const char* text, void* user) {
  // The void pointer must have been made from a ProgressDisplay pointer, since this cast adjusts
  // nothing.
  ProgressDisplay* display = static_cast<ProgressDisplay*>(user);
  // Without a display nobody can press abort, so the work goes on.
  if (!display) return false;
  if (text && *text) display->text_set(text);
  if (total > 0) display->fraction_set(done, total);
  return display->abort_pressed();
}

FailureWindowShow failure_window_set(FailureWindowShow show) {
  FailureWindowShow old = g_failure;
  g_failure = show;
  return old;
}

void failure_window_show(HWND owner, const char* caption, const char* text, const char* details, Picture* icon) {
  if (g_failure) {
    g_failure(owner, caption, text, details, icon);
    return;
  }
  system_message_box(owner, text, caption, MB_OK | MB_ICONERROR);
}
