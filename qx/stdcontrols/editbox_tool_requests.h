// The records the edit box hands to the search window and engine and to the
// statistics table dialog through EditboxToolHooks.
#pragma once

#include <cstdint>
#include <vector>

#include "qx/core/geometry.h"
#include "qx/core/string.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"
#include "qx/stdcontrols/table_control.h"

// Search modes of the shared settings that cannot search backwards.
constexpr int editbox_search_mode_wildcard = 2;
constexpr int editbox_search_mode_wildcard_any = 3;
constexpr int editbox_search_mode_regex = 4;

// Flags of the search window.
constexpr uint32_t editbox_search_window_replace = 0x1;
constexpr uint32_t editbox_search_window_read_only = 0x2;
constexpr uint32_t editbox_search_window_utf16 = 0x80;

// The engine's answer that asks for the search window again.
constexpr int editbox_search_reopen = 7;

struct EditboxToolHooks::SearchState {
  String text;              // the search text (UTF-16 when wide)
  bool wide = false;
  int mode = 0;             // 2 and 3 asterisk wildcards, 4 regular expressions
  bool replace = false;     // the replace flag
  bool line_breaks = false; // the line-break option
};

struct EditboxToolHooks::SearchWindowRequest {
  bool replace_picture = false;  // the Search-and-replace picture, else the Search one
  uint32_t flags = 0;            // editbox_search_window_*
  bool multi_line_fields = false;
  bool keep_crlf = false;        // multi-line fields keep CR LF (else LF)
  String initial;                // the box's encoding (UTF-16 with editbox_search_window_utf16)
};

struct EditboxToolHooks::ReplaceRequest {
  String text;     // the box's encoding
  int option = 0;  // the record's option byte
};

struct EditboxToolHooks::StatisticsDialog {
  String caption_w;
  const char* place_name = "EditboxStats";  // its place in the globals INI file
  double width_units = 104;
  double height_units = 31.0;
  struct Column {
    const wchar_t* title;
    uint32_t flags;
    double width;
  };
  Column columns[2] = {{L"Statistic", COLUMN_READ_ONLY, 3.5},
                       {L"Value", COLUMN_READ_ONLY | COLUMN_NUMERIC_SORT, 3.5}};
  int sort_column = 0;  // ascending
  bool menu_button = true;
  const wchar_t* copy_caption = L"Copy";
  const wchar_t* copy_balloon = L"Copy the report text to the clipboard.";
  const wchar_t* close_caption = L"Close";
  // One row a report line that holds a tab: name (final ':' removed), value.
  std::vector<std::pair<String, String>> rows;
};

class WindowBase;

struct EditboxToolHooks::CalculatorRequest {
  Rect over{0, 0, 0, 0};            // the box's outer window rectangle
  const char* caption = "Calculator";
  double start = 0;                 // the first value
  bool insert_allowed = false;      // the box is writable and enabled
  WindowBase* parent = nullptr;     // the outermost parent window
  double value = 0;                 // out: the value to insert
};

struct EditboxToolHooks::CalendarRequest {
  Rect over{0, 0, 0, 0};
  bool read_only = false;
  int year = 0, month = 0, day = 0;  // in: the date shown first; out: the chosen one
};
