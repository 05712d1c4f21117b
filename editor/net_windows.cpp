// The network layer's progress display over ProgressWindow and its failure
// window over the framework's message box (net_windows.h).
#include "editor/net_windows.h"

#include <string>

#include "qx/forms/progress_window.h"
#include "qx/net/progress_display.h"
#include "qx/stdcontrols/text_window.h"
#include "qx/window/error_box.h"
#include "qx/window/window_class.h"

namespace {

// The failure box's buttons: OK, then Details (the transcript).
constexpr int net_failure_details_button = 1;

class NetProgressDisplay : public ProgressDisplay {
 public:
  // The wait's own status goes below the message the window opened with.
  void text_set(const char* text) override { window.detail_set(text); }
  void fraction_set(int64_t done, int64_t total) override { window.progress_set_ratio(done, total); }
  // Refreshes the times and pumps (so Abort is seen) at most every 200 ms.
  bool abort_pressed() override { return window.tick(); }

  ProgressWindow window;
};

String net_wide(const char* text) {
  String s(text ? text : "");
  s.to_wide(CP_ACP);
  return s;
}

}  // namespace

ProgressDisplay* net_progress_open(HWND owner, const char* caption, const char* text, Picture* icon, int style) {
  auto* display = new NetProgressDisplay();
  display->window.icon_set(icon);
  display->window.show_ansi(owner ? window_from_hwnd(owner) : nullptr, caption, text, 0, nullptr);
  return display;
}

void net_failure_show(HWND owner, const char* caption, const char* text, const char* details, Picture* icon) {
  WindowBase* owner_window = owner ? window_from_hwnd(owner) : nullptr;
  MessageBoxRequest request;
  request.kind = box_kind_choice;
  request.owner = owner_window;
  request.text = net_wide(text);
  request.caption = net_wide(caption);
  request.picture = icon;
  bool has_details = details && *details;
  request.buttons = net_wide(has_details ? "OK\n`Details" : "OK");
  if (message_box_request_run(request) != net_failure_details_button || !has_details) return;
  text_view_show(owner_window, "Details", String(details), icon, 0);
}

void net_windows_install() {
  progress_display_factory_set(net_progress_open);
  failure_window_set(net_failure_show);
}
