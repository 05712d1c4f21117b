// Fixture of the chart control's tests: the window system's classes and
// message tables set up once, fixed settings (control font 10 points), a
// form window shown on the null driver that hosts one GraphControl, pixels
// read back from the window's own DC, texts and their font rotation read
// from a metafile the chart is drawn on, and a settings store with
// sections.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "editor/graph_control.h"
#include "qx/controls/form_window.h"
#include "qx/core/var.h"
#include "qx/system/main_thread.h"
#include "qx/system/settings_store.h"
#include "qx/window/canvas.h"
#include "qx/window/error_box.h"
#include "qx/window/key_tables.h"
#include "qx/window/message_handlers.h"
#include "qx/window/window_class.h"
#include "qx/window/window_globals.h"
#include "qx/window/window_settings.h"
#include "tests/editor/editor_test_settings.h"
#include "tests/support/messages_drain.h"
#include "tests/support/window_pixel.h"

// One text the chart wrote, with the escapement (tenths of a degree) of the
// font it was written in and its reference point.
struct GraphDrawnText {
  std::wstring text;
  int escapement = 0;
  int x = 0, y = 0;
};

namespace graph_test_detail {

struct Collector {
  std::map<DWORD, int> font_escapement;  // object index -> escapement
  int current = 0;
  std::vector<GraphDrawnText> texts;
};

inline int CALLBACK collect(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data) {
  auto* c = reinterpret_cast<Collector*>(data);
  if (record->iType == EMR_EXTCREATEFONTINDIRECTW) {
    auto* r = reinterpret_cast<const EMREXTCREATEFONTINDIRECTW*>(record);
    c->font_escapement[r->ihFont] = r->elfw.elfLogFont.lfEscapement;
  } else if (record->iType == EMR_SELECTOBJECT) {
    auto* r = reinterpret_cast<const EMRSELECTOBJECT*>(record);
    auto it = c->font_escapement.find(r->ihObject);
    if (it != c->font_escapement.end()) c->current = it->second;
  } else if (record->iType == EMR_EXTTEXTOUTW || record->iType == EMR_EXTTEXTOUTA) {
    auto* r = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
    GraphDrawnText t;
    const char* base = reinterpret_cast<const char*>(r) + r->emrtext.offString;
    if (record->iType == EMR_EXTTEXTOUTW)
      t.text.assign(reinterpret_cast<const wchar_t*>(base), r->emrtext.nChars);
    else
      for (DWORD i = 0; i < r->emrtext.nChars; ++i) t.text.push_back(static_cast<unsigned char>(base[i]));
    t.escapement = c->current;
    t.x = r->emrtext.ptlReference.x;
    t.y = r->emrtext.ptlReference.y;
    c->texts.push_back(t);
  }
  return 1;
}

}  // namespace graph_test_detail

// The texts the control writes when drawn on a metafile.
inline std::vector<GraphDrawnText> graph_drawn_texts(GraphControl& control) {
  HDC emf = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
  Canvas canvas;
  canvas.dc_attach(emf);
  canvas.pixels_per_point_from_dc();
  control.draw(canvas);
  canvas.dc_release();
  HENHMETAFILE file = CloseEnhMetaFile(emf);
  graph_test_detail::Collector c;
  EnumEnhMetaFile(nullptr, file, graph_test_detail::collect, &c, nullptr);
  DeleteEnhMetaFile(file);
  return c.texts;
}

inline std::vector<std::wstring> graph_texts_of(const std::vector<GraphDrawnText>& texts, int escapement) {
  std::vector<std::wstring> out;
  for (const auto& t : texts)
    if (t.escapement == escapement) out.push_back(t.text);
  return out;
}

// A settings store of named values in sections ("Section\Name").
class GraphMapStore : public SettingsStore {
 public:
  bool exchange(const char* name, Var& value) override {
    std::string key = prefix_ + name;
    if (writing) {
      values[key] = value;
      return true;
    }
    auto it = values.find(key);
    if (it == values.end()) return false;
    value = it->second;
    return true;
  }
  bool enter(const char* name) override {
    sections_.push_back(prefix_);
    prefix_ += std::string(name) + "\\";
    return true;
  }
  void go_up() override {
    if (sections_.empty()) return;
    prefix_ = sections_.back();
    sections_.pop_back();
  }
  std::string text(const std::string& key) {
    auto it = values.find(key);
    if (it == values.end()) return "<missing>";
    return std::string(it->second.to_string().c_str());
  }
  void text_set(const std::string& key, const char* text) {
    Var v;
    v.string_set(String(text));
    values[key] = v;
  }
  std::map<std::string, Var> values;

 private:
  std::string prefix_;
  std::vector<std::string> sections_;
};

class GraphTest : public ::testing::Test {
 protected:
  static int unexpected_box(const MessageBoxRequest& r) {
    ADD_FAILURE() << "unexpected box of kind " << r.kind;
    return box_cancelled;
  }

  static void SetUpTestSuite() {
    window_class_register_w(window_class_framework, nullptr, -1);
    window_class_register(window_class_menu, nullptr, 0x20023);
    message_handlers_install(RegisteredMessages{});
    key_tables_fill();
    main_thread_id_record();
    message_box_hook_set(unexpected_box);
  }

  void SetUp() override {
    previous_ = EditorTestSettings::install();
    EditorTestSettings::values[setting_focus_brightness] = 1.0;
  }
  void TearDown() override {
    if (window_.hwnd) window_.close(close_no_ask);
    pump();
    window_settings_access_set(previous_.int_get ? &previous_ : nullptr);
  }

  static void pump() { messages_drain(); }

  // The window shown (400 x 300) with the chart over RECT.
  void open(GraphControl& g, const Rect& r = Rect(0, 0, 399, 299)) {
    ASSERT_TRUE(window_.create_with_style(0x3F));
    ShowWindow(window_.hwnd, SW_SHOWNA);
    SetWindowPos(window_.hwnd, nullptr, 0, 0, 440, 360, SWP_NOZORDER | SWP_NOACTIVATE);
    pump();
    g.window_set(&window_);
    g.rect_set(r);
    g.shown_set(true);
    repaint();
  }
  void repaint() {
    InvalidateRect(window_.hwnd, nullptr, FALSE);
    UpdateWindow(window_.hwnd);
  }
  uint32_t pixel(int x, int y) { return window_client_pixel(window_.hwnd, x, y); }
  // The logical point of the chart as a client point of the window.
  POINT client_point(int x, int y) {
    Point p(x, y);
    window_.point_logical_to_client(p);
    return POINT{p.x, p.y};
  }

  FormWindow window_;

 private:
  WindowSettingsAccess previous_{};
};

// A chart of one dataset with the points given as {x, y} pairs.
inline GraphDataSet* graph_fill(GraphControl& g, int index, std::initializer_list<std::pair<float, float>> points) {
  GraphDataSet* ds = g.dataset_get(index);
  ds->points.clear();
  for (const auto& p : points) ds->point_add(p.first, p.second);
  ds->recompute();
  return ds;
}
