// Fixture of the edit box's macro, paragraph-tool and file tests: the
// editbox fixture, a globals INI file in a scratch folder of its own, the
// tool windows' hooks and the message boxes recorded (each box answered
// from a queue, the first button when it is empty).
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "editbox_fixture.h"
#include "qx/forms/qx_config.h"
#include "qx/stdcontrols/editbox_macros.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"
#include "qx/system/ini_profile.h"
#include "qx/system/path_text.h"
#include "tests/support/scratch_folder.h"

inline std::string ascii_of(const String& w) {
  std::string out;
  for (int i = 0; i < w.length_w(); ++i) out += static_cast<char>(w.c_str_w()[i]);
  return out;
}

// One box shown: its caption, its text and its buttons (one a line).
struct ShownBox {
  std::string caption;
  std::string text;
  std::string buttons;
};

class EditboxToolsTest : public EditboxTest {
 protected:
  static inline std::vector<ShownBox> boxes;
  static inline std::deque<int> answers;
  static inline std::vector<std::string> status_texts;
  static inline bool status_bar = true;

  static int box_record(const MessageBoxRequest& r) {
    boxes.push_back(ShownBox{ascii_of(r.caption), ascii_of(r.text), ascii_of(r.buttons)});
    if (answers.empty()) return box_button_first;
    int answer = answers.front();
    answers.pop_front();
    return answer;
  }

  void SetUp() override {
    EditboxTest::SetUp();
    folder_ = std::make_unique<ScratchFolder>();
    globals_w_ = folder_->file_w(L"globals.ini");
    String path_w;
    path_w.assign_w(folder_->path().c_str());
    config_folders_set(path_from_wide(path_w), path_from_wide(path_w));
    boxes.clear();
    answers.clear();
    status_texts.clear();
    status_bar = true;
    editbox_tool_hooks = EditboxToolHooks{};
    editbox_tool_hooks.status_bar_present = [](EditboxControl*) { return status_bar; };
    editbox_tool_hooks.status_text_set = [](EditboxControl*, const char* text) { status_texts.push_back(text); };
    editbox_macro_recording_reset();
    message_box_hook_set(box_record);
  }

  void TearDown() override {
    message_box_hook_set(unexpected_box);
    editbox_macro_recording_reset();
    editbox_tool_hooks = EditboxToolHooks{};
    ini_flush_cache(globals_w_);
    config_folders_set(String(), String());
    folder_.reset();
    EditboxTest::TearDown();
  }

  std::unique_ptr<ScratchFolder> folder_;
  String globals_w_;
};
