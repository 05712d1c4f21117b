// Low-resources warning and the creation filter of pens and brushes.
#include "qx/window/low_resources.h"

#include <cstring>

#include "qx/core/codepage.h"
#include "qx/window/error_box.h"

// Shows a one-time warning and passes created GDI handles through an optional hook. Both go
// through replaceable function pointers kept at file level: the box falls back to a system message
// box, the filter to returning the handle unchanged. The shown flag blocks further warnings until
// it is re-armed.
const char* const low_resources_caption = "Potential Problem";
const char* const low_resources_text =
    "Warning:  system resources are low.\r\n\r\nThis can be caused by not enough memory, not enough hard "
    "drive space, the computer has not been rebooted in a long time, or a faulty program is leaking "
    "resources.  Your machine may behave strangely until it is rebooted.";

namespace {

bool warning_shown = false;

// The system's own box, without owner, through the box path.
void system_box(const char* caption, const char* text) {
  MessageBoxRequest r;
  r.kind = box_kind_system;
  multibyte_to_wide(text, static_cast<int>(strlen(text)), r.text, CP_ACP);
  multibyte_to_wide(caption, static_cast<int>(strlen(caption)), r.caption, CP_ACP);
  r.style = MB_OK | MB_ICONWARNING | MB_SYSTEMMODAL;
  message_box_request_run(r);
}

WarningBoxFunction box = system_box;
GdiCreationFilter filter = nullptr;

}  // namespace

void low_resources_warning() {
  if (warning_shown) return;
  // Set before the box opens, because a modal box dispatches messages and a nested call must
  // return at once.
  warning_shown = true;
  box(low_resources_caption, low_resources_text);
}

void low_resources_warning_rearm() { warning_shown = false; }

WarningBoxFunction low_resources_box_set(WarningBoxFunction f) {
  WarningBoxFunction old = box;
  box = f ? f : system_box;
  // The default is reported as null, so handing the result back to this function restores the
  // previous state.
  return old == system_box ? nullptr : old;
}

GdiCreationFilter gdi_creation_filter_set(GdiCreationFilter f) {
  GdiCreationFilter old = filter;
  filter = f;
  return old;
}

HGDIOBJ gdi_creation_filtered(HGDIOBJ created) { return filter ? filter(created) : created; }
