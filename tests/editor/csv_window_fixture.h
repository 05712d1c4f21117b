// Fixture of the CSV main-window tests: the window system's classes and
// message tables registered once, fixed settings (font size 10, gap 1),
// message boxes recorded with queued answers, sounds recorded, and a real
// CSV_MainWindow of the test's own class, created with its document bar.
//
//   class MyTest : public CsvWindowTest<MyWindow> { ... };
//
// A test that must not see an unplanned box sets strict_boxes (an unplanned
// box then fails the test and answers Cancel); otherwise it answers with
// the first button.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <string>
#include <vector>

#include "editor/csv_main_window.h"
#include "qx/system/main_thread.h"
#include "qx/system/path_text.h"
#include "qx/system/sound.h"
#include "qx/window/error_box.h"
#include "qx/window/message_handlers.h"
#include "qx/window/window_class.h"
#include "qx/window/window_settings.h"
#include "tests/editor/editor_test_settings.h"
#include "tests/support/messages_drain.h"

inline std::wstring csv_wide_of(const String& s) { return std::wstring(s.c_str_w(), s.length_w()); }

// The pixels of a bitmap read back through GDI, top row first, each as a
// COLORREF; empty when the read fails.
inline std::vector<uint32_t> csv_bitmap_colors(HBITMAP bitmap, int width, int height) {
  BITMAPINFO header{};
  header.bmiHeader.biSize = sizeof header.bmiHeader;
  header.bmiHeader.biWidth = width;
  header.bmiHeader.biHeight = -height;
  header.bmiHeader.biPlanes = 1;
  header.bmiHeader.biBitCount = 32;
  header.bmiHeader.biCompression = BI_RGB;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  HDC screen = GetDC(nullptr);
  int rows = GetDIBits(screen, bitmap, 0, height, pixels.data(), &header, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (rows != height) return {};
  for (uint32_t& p : pixels) p = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);  // from 0x00RRGGBB
  return pixels;
}

// The data columns' names, joined by commas.
inline std::string csv_column_names(CSV_TableControl& t) {
  std::string out;
  for (int c = 1; c < t.column_count(); ++c) out += (c > 1 ? "," : "") + std::string(t.column_name_cstr(c));
  return out;
}

// A data column's cells, joined by BETWEEN.
inline std::string csv_column_cells(CSV_TableControl& t, int column, const char* between) {
  std::string out;
  for (int r = 0; r < t.row_count(); ++r) {
    String cell = t.cell_text(r, column);
    out += (r ? between : "") + std::string(cell.c_str(), cell.length);
  }
  return out;
}

// The newest undo record's description (ASCII), empty when there is none.
inline std::string csv_newest_description(CSV_MainWindow& w) {
  CSV_UndoList* r = w.newest_record();
  if (!r) return "";
  std::wstring d(r->description.c_str_w(), r->description.length_w());
  return std::string(d.begin(), d.end());
}

// A box as the window asked for it.
struct CsvSeenBox {
  int kind = 0;
  std::wstring caption;
  std::wstring text;
  std::wstring buttons;
  Picture* picture = nullptr;
};

// Everything but the window: registration, settings, boxes, sounds, pump.
class CsvWindowFixtureBase : public ::testing::Test {
 protected:
  CsvWindowFixtureBase() { strict_boxes = false; }

  static void SetUpTestSuite() {
    window_class_register_w(window_class_framework, nullptr, -1);
    window_class_register(window_class_menu, nullptr, 0x20023);
    message_handlers_install(RegisteredMessages{});
    main_thread_id_record();
  }


  static int box_hook(const MessageBoxRequest& r) {
    boxes.push_back({r.kind, csv_wide_of(r.caption), csv_wide_of(r.text), csv_wide_of(r.buttons), r.picture});
    if (box_answers.empty()) {
      if (!strict_boxes) return box_button_first;
      ADD_FAILURE() << "unexpected box";
      return box_cancelled;
    }
    int answer = box_answers.front();
    box_answers.pop_front();
    return answer;
  }
  static void sound_record(const char* event) { sounds.push_back(event); }

  void SetUp() override {
    old_settings_ = EditorTestSettings::install();
    boxes.clear();
    box_answers.clear();
    sounds.clear();
    old_box_ = message_box_hook_set(box_hook);
    old_sound_ = sound_event_recorder_set(sound_record);
  }

  void TearDown() override {
    pump();
    sound_event_recorder_set(old_sound_);
    message_box_hook_set(old_box_);
    window_settings_access_set(old_settings_.int_get ? &old_settings_ : nullptr);
  }

  static void pump() { messages_drain(); }

  static inline std::vector<CsvSeenBox> boxes;
  static inline std::deque<int> box_answers;
  static inline std::vector<std::string> sounds;
  // Set by a fixture's constructor: an unplanned box fails the test.
  static inline bool strict_boxes = false;

 private:
  MessageBoxRunner old_box_ = nullptr;
  SoundEventRecorder old_sound_ = nullptr;
  WindowSettingsAccess old_settings_{};
};

// The base with a window W (a CSV_MainWindow) created at 640 x 480 with its
// document bar; shown when show_window is set (a hidden window defers its
// layout until it shows). before_create runs after the hooks are in place.
template <class W>
class CsvWindowTest : public CsvWindowFixtureBase {
 protected:
  void SetUp() override {
    CsvWindowFixtureBase::SetUp();
    w.new_file_launches_create_column = false;
    w.new_file_launches_properties = false;
    before_create();
    ASSERT_TRUE(w.create_with_style(0x3F | creation_unicode));
    w.document_bar_create();
    UINT flags = SWP_NOZORDER | SWP_NOMOVE | (show_window ? SWP_NOACTIVATE | SWP_SHOWWINDOW : 0);
    SetWindowPos(w.hwnd, nullptr, 0, 0, 640, 480, flags);
    pump();
  }

  void TearDown() override {
    if (w.hwnd) DestroyWindow(w.hwnd);
    CsvWindowFixtureBase::TearDown();
  }

  virtual void before_create() {}

  // A new document with data columns named "c" and empty rows.
  CSV_TableControl& table_with(int data_columns, int rows) {
    w.document_new();
    pump();
    CSV_TableControl& t = *w.current_table();
    for (int c = 0; c < data_columns; ++c) t.column_add("c", 0, 1.0);
    t.add_rows(rows, 0);
    return t;
  }

  bool show_window = false;
  W w;
};
