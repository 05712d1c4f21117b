// Printing an HTML file through an HTML view (html_view_print.h).
#include "qx/composite/html_view_print.h"

#include "qx/composite/html_view.h"
#include "qx/system/message_pump.h"
#include "qx/system/process.h"
#include "qx/system/ticks.h"

namespace {

// Here "failed" means that the time ran out, while "not_shown" means that the engine reported a
// navigation error.
enum class WaitEnd { loaded, failed, aborted, not_shown };

// Pumping comes first in each round because the engine loads through this thread's messages. An
// empty abort query is tested before the call, since calling an empty std::function throws.
WaitEnd print_wait_for_document(HTML_View& view, const std::function<bool()>& abort_query) {
  uint32_t start = tick_now();
  for (;;) {
    pump_messages();
    // The user's Abort stands over what the engine did meanwhile.
    if (abort_query && abort_query()) return WaitEnd::aborted;
    if (view.ready_state() == html_ready_complete) return WaitEnd::loaded;
    if (view.navigate_failed()) return WaitEnd::not_shown;
    // Tested before the sleep, so with 50 ms polls and a 30000 ms limit the wait takes about 600
    // rounds at most.
    if (tick_distance(start, tick_now()) >= html_print_wait_limit_ms) return WaitEnd::failed;
    sleep_ms(html_print_poll_ms);
  }
}

}  // namespace

HtmlPrintResult html_view_print_file(HWND host, const wchar_t* path_w, const std::function<bool()>& abort_query) {
  // The view is a local, so every return below destroys it, including an abort in mid-load.
  HTML_View view;
  if (!view.create(host)) return HtmlPrintResult::no_engine;
  if (FAILED(view.navigate_file(path_w, nullptr))) return HtmlPrintResult::no_engine;
  switch (print_wait_for_document(view, abort_query)) {
    case WaitEnd::aborted: return HtmlPrintResult::aborted;
    case WaitEnd::failed: return HtmlPrintResult::failed;
    case WaitEnd::not_shown: return HtmlPrintResult::no_engine;
    case WaitEnd::loaded: break;
  }
  return SUCCEEDED(view.print(nullptr, nullptr, 0)) ? HtmlPrintResult::printed : HtmlPrintResult::failed;
}
