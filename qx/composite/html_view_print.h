// Printing an HTML file through an HTML view: a view is made in the host
// window, navigated to the file, waited for until its document is loaded
// and printed with the engine's print dialog (no header, no footer), then
// destroyed. The wait ends early, with nothing printed, when the engine
// reports a failed navigation, when the abort query answers true, or after
// html_print_wait_limit_ms. The wait pumps messages every
// html_print_poll_ms; it reads the tick count and sleeps through the
// system layer's seams (ticks.h, process.h).
#pragma once

#include <windows.h>

#include <functional>

// no_engine: the system has no HTML engine that shows the file (the view
// cannot be made, or it cannot open the local file it was just given).
enum class HtmlPrintResult { printed, failed, aborted, no_engine };

constexpr DWORD html_print_poll_ms = 50;
constexpr DWORD html_print_wait_limit_ms = 30000;

// abort_query may be empty (never aborted).
HtmlPrintResult html_view_print_file(HWND host, const wchar_t* path_w, const std::function<bool()>& abort_query);
