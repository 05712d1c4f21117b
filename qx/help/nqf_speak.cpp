// Reading the help view's selection, or its shown topic, aloud
// (nqf_help_view.h).
#include <windows.h>

#include "qx/controls/form_window.h"
#include "qx/forms/speech_window.h"
#include "qx/help/nqf_help_view.h"
#include "qx/system/path_checks.h"

void NQFHelpView::speak() {
  if (!window || !topic_shown()) return;
  String text = has_selection ? selected_text() : document.topic_plain_text(current_topic);
  if (::text_is_blank(text)) return;
  // The text is in the system's code page; the voice takes UTF-16. The
  // speaking window is modal over the help window and stops the voice when
  // it closes.
  String text_w = text;
  if (!text_w.to_wide(CP_ACP)) return;
  speak_text(window, text_w);
}
