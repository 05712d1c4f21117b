// ToolWindow: the common ground of the framework's small tool windows (the
// calculator and those built on the same habits). A tool window is built
// on the opener's stack, holds its controls as members and has three fixed
// names: its caption, its topic in the framework's help document and its
// section in globals.ini. Its settings are that section: the base window
// options ("AboveAll", "BalloonDisabled", "MinimizeToTray",
// "EdgeGapDisabled", "Transparency"), then the window's own keys. They are
// read once the layout is built and written when the window closes,
// whichever way it closes, so a close by the close box saves what Store or
// OK saves; only the confirmed result differs. A missing section leaves
// every field at its constructor default.
//
// Opened from a cell or a control, the opener names its rectangle on the
// screen (opener_rect_set): the window keeps the size it has when opened
// from the Interface menu and is placed below that rectangle (above it
// when there is no room below), inside the work area.
//
// Opening: tool_open makes the parent's outermost window the owner,
// creates the window with the style given and brings it to the front;
// tool_run runs the message loop until the window closes. The opener then
// reads the result and lets the object go: a tool window is never reused
// after it closed. Main thread only.
#pragma once

#include <cstdint>

#include "qx/controls/form_window.h"
#include "qx/core/geometry.h"
#include "qx/core/string.h"

class SettingsStore;

// The window class every tool window is created with.
constexpr const char* tool_window_class_name = "Quillox Window/W";

class ToolWindow : public FormWindow {
 public:
  // The caption, the help topic (null: none) and the settings section.
  ToolWindow(const char* caption_text, const char* help_topic, const char* section);
  ~ToolWindow() override;

  // Owner = the parent's outermost window (none without a parent), then
  // create_with_style and bring_to_front; false when no window exists
  // afterwards.
  bool tool_open(WindowBase* parent, uint32_t style);
  // The message loop until the window closes (nothing without a window).
  void tool_run();

  // The opener's rectangle in screen coordinates (a cell, a control or a
  // window); an empty one: none.
  void opener_rect_set(const Rect& screen_rect) { opener_rect = screen_rect; }
  // The last step of placing a window that has its size: next to the
  // opener's rectangle when there is one, else centred.
  void opener_place();
  // Whether the window has shown its controls (one of them whole in its
  // client area): only such a window stores its size.
  bool controls_shown() const;

  // Reads (load) or writes the window's section of globals.ini through an
  // INI settings store; true.
  bool settings_load_save(bool load);
  // The base options, then the window's own keys.
  bool options_exchange(SettingsStore& store) override;
  // The window's own keys (none by default).
  virtual void own_options_exchange(SettingsStore& store) {}
  // The closing path saves the settings.
  void closing_hook() override;

  // A script run once the window is open, before its loop (tests drive
  // tool windows through it); null: none.
  static inline void (*opened_script)(ToolWindow& window) = nullptr;

  // ---- fields ----
  String tool_caption;
  String help_topic_name;
  String settings_section;
  Rect opener_rect{0, 0, -1, -1};
  // How many times the settings were read and written (for the checks of
  // the closing path).
  int32_t settings_loads = 0;
  int32_t settings_saves = 0;
};
