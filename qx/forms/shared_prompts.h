// The shared prompts: asking whether to abort an operation, and checking,
// or creating, a folder the user named, each with its message box.
// Paths are UTF-16 texts.
// Main thread only.
#pragma once

#include "qx/core/string.h"

class WindowBase;

// The style of the abort question (question icon, wide text).
constexpr uint32_t prompt_abort_style = 0x2200000;

// True means abort: at once while the session ends, else after the user
// chose "Abort" (the prompt, or "Abort the operation?" when empty).
bool confirm_abort(WindowBase* parent, const String& prompt_w);
// False, after its error box, for a blank path or one of illegal syntax.
bool check_folder_spec(WindowBase* parent, const String& path_w);
// check_folder_spec, then creates the folder and its parents; false after
// "Failed to create folder:" and the system's text.
bool create_folder_or_report(WindowBase* parent, const String& path_w);

// Opens the file with its associated program; on failure, unless
// open_quietly, "Failed to open the file" with the path and the system's
// text. True when it opened.
constexpr uint32_t open_quietly = 0x400000;
bool open_file_or_report(WindowBase* parent, const String& path_w, uint32_t flags);

// ---- the report of an export ----
constexpr int64_t export_no_records = -1;
constexpr double export_no_compression = -1.7e308;
constexpr uint32_t export_report_style = 0x3A01010;
// The report's text: the message (or "The export was successful."), the
// file's name, folder and size, then the records and the compression when
// given.
String export_result_text(const String& path_w, const String& message_w, int64_t size, int64_t records,
                          double compression);
// "The export failed." and false when the file does not exist; else the
// report with OK, Open (the file) and Explore (its folder), and true.
// An empty caption is "Export".
bool report_export_result(WindowBase* parent, const String& path_w, const String& caption_w,
                          const String& message_w, int64_t records, double compression);
