// The uninstaller's questions, status line and waits.
#include "installer/uninstaller_ui.h"

#include "installer/installer_globals.h"
#include "installer/installer_services.h"
#include "installer/installer_texts.h"
#include "installer/link_recognize.h"
#include "installer/uninstall_removal.h"
#include "qx/system/message_seam.h"
#include "qx/system/path_text.h"

// Asks the uninstaller's questions, shows its messages and passes status and progress on to the
// hooks of the removal pass. Texts are looked up by number, and an empty caption falls back to the
// program's own. uninstall_status and uninstall_wait share activity_tick: the first stamps it, the
// second waits until enough time has passed since, so a status has to be set before the wait.
UninstallerWindowHooks uninstaller_window_hooks;

namespace {

String caption_text(int caption) {
  String c = installer_text(caption);
  if (c.length_w() == 0 && installer_settings.built()) c = installer_settings->caption_w;
  return c;
}

}  // namespace

bool uninstaller_automatic() { return installer_settings.built() && installer_settings->automatic; }

bool uninstall_ask(int text, int caption, const FormatArgument* arguments, int count) {
  String question = installer_text_format(text, arguments, count);
  String c = caption_text(caption);
  return system_message_box(question.c_str_w(), c.c_str_w(), MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND) == IDYES;
}

void uninstall_message(const String& text_w, int caption, unsigned style) {
  String c = caption_text(caption);
  system_message_box(text_w.c_str_w(), c.c_str_w(), style | MB_SETFOREGROUND);
}

void uninstall_status(int text) {
  // Stamped even when no hook is set, so uninstall_wait keeps its timing without a window.
  activity_tick = GetTickCount();
  if (uninstall_removal_hooks.status) uninstall_removal_hooks.status(installer_text(text));
}

void uninstall_progress(int percent) {
  if (uninstall_removal_hooks.progress) uninstall_removal_hooks.progress(percent);
}

void uninstall_wait() {
  if (uninstaller_automatic()) return;
  // The unsigned subtraction survives the tick counter's wrap: from 0xFFFFFF00 to 0x00000100 it
  // gives 512 ms, still under 700.
  while (GetTickCount() - activity_tick < UNINSTALL_STATUS_MS) {
    MSG m;
    // Waiting messages are handled between the short sleeps, so the windows keep repainting.
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    Sleep(50);
  }
}

bool support_offer_is_link(const String& text) {
  String t = text;
  t.trim_left_whitespace();
  t.trim_right_whitespace();
  if (t.length <= 0) return false;
  // The cast matters: as signed characters, bytes from 0x80 up would be negative and would be
  // refused as blanks.
  for (int i = 0; i < t.length; i++)
    if (static_cast<unsigned char>(t.c_str()[i]) <= ' ') return false;
  return link_recognize_w(path_to_wide(t, CP_ACP), 0);
}
