// The one-time low-resources warning of pen and brush creation, the filter
// through which every pen and brush creation passes (tests inject failures
// there), and the release of a GDI handle held in a holder.
//
// The warning is a system-modal box without owner, shown at most once per
// run; the box itself is a replaceable function because a message box
// blocks for ever without a display.
#pragma once

#include <windows.h>

extern const char* const low_resources_caption;  // "Potential Problem"
extern const char* const low_resources_text;

// Shows the warning unless it was shown before in this run.
void low_resources_warning();
// Re-arms the once-per-run flag (start-up and tests).
void low_resources_warning_rearm();

using WarningBoxFunction = void (*)(const char* caption, const char* text);
// Installs the box (null restores the system's box, system-modal, through
// the window system's box path); returns the one installed before.
WarningBoxFunction low_resources_box_set(WarningBoxFunction f);

// Every created pen and brush handle passes through the filter before it is
// used; a filter may delete it and answer null (with a last error) to
// simulate a failure. Null restores the pass-through.
using GdiCreationFilter = HGDIOBJ (*)(HGDIOBJ created);
GdiCreationFilter gdi_creation_filter_set(GdiCreationFilter f);
HGDIOBJ gdi_creation_filtered(HGDIOBJ created);

// DeleteObject of the held handle (skipped for null); the holder is zeroed.
template <class Handle>
void gdi_handle_delete(Handle& handle) {
  if (handle) DeleteObject(handle);
  handle = nullptr;
}
