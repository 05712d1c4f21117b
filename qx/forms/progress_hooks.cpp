// The progress window and the busy spinner in the standard controls'
// dialog hooks (dialog_hooks.h).
#include "qx/forms/busy_spinner.h"
#include "qx/forms/dialogs_install.h"
#include "qx/forms/progress_window.h"
#include "qx/stdcontrols/dialog_hooks.h"

namespace {

// DialogProgress is only an opaque handle to the hook users. The pointer behind it is always a
// ProgressWindow made by progress_hook_show, which is what makes the cast back valid.
ProgressWindow* progress_of(DialogProgress* progress) { return reinterpret_cast<ProgressWindow*>(progress); }

DialogProgress* progress_hook_show(FormWindow* owner, const wchar_t* caption, const wchar_t* text, uint32_t flags) {
  auto* window = new ProgressWindow();
  window->show(owner, caption, text, flags, nullptr);
  // A window that could not be created is deleted here and reported as null, so the caller has
  // nothing to close. The set and hide hooks use their handle unchecked and need a non-null one.
  if (!window->hwnd) {
    delete window;
    return nullptr;
  }
  return reinterpret_cast<DialogProgress*>(window);
}

bool progress_hook_set(DialogProgress* progress, double fraction) {
  return progress_of(progress)->progress_set(fraction);
}

void progress_hook_hide(DialogProgress* progress) { progress_of(progress)->hide(); }

void progress_hook_close(DialogProgress* progress) { delete progress_of(progress); }

DialogSpinner* spinner_hook_start(FormWindow* window) {
  // Without a native window there is no spinner; the null returned may be passed to the stop hook,
  // where deleting it does nothing.
  if (!window || !window->hwnd) return nullptr;
  return reinterpret_cast<DialogSpinner*>(new BusySpinner(window));
}

void spinner_hook_stop(DialogSpinner* spinner) { delete reinterpret_cast<BusySpinner*>(spinner); }

}  // namespace

// Sets only these six entries and leaves the rest of the table as it was.
void progress_dialogs_fill(DialogHooks& hooks) {
  hooks.progress_show = progress_hook_show;
  hooks.progress_set = progress_hook_set;
  hooks.progress_hide = progress_hook_hide;
  hooks.progress_close = progress_hook_close;
  hooks.busy_spinner_start = spinner_hook_start;
  hooks.busy_spinner_stop = spinner_hook_stop;
}

void progress_dialogs_install() { progress_dialogs_fill(dialog_hooks); }
