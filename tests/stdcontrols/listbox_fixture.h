// Fixture of the list tests: the editbox fixture's window classes and
// settings, a list that records its events, and a window that records the
// list hooks and may refuse.
#pragma once

#include <string>
#include <vector>

#include "editbox_fixture.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/system/main_thread.h"
#include "qx/system/sound.h"

// Supplies what the list tests share: a list and a window that write the events they receive into
// one static log, and a fixture that empties the log before each test and turns entries and log
// into strings to compare. Since both write to the same log in call order, one string shows how
// the list's events and the window's hooks follow each other. The fixture also saves and restores
// the sound recorder and the main thread id.
struct ListEvents {
  static inline std::vector<std::string> log;
  static inline std::vector<std::string> sounds;
  static void add(const std::string& s) { log.push_back(s); }
};

// A list recording its before- and after-events and deletions; it may
// refuse a deletion by index.
class RecordingList : public ListboxControl {
 public:
  RecordingList() = default;
  explicit RecordingList(CheckList c) : ListboxControl(c) {}
  void change_notify(Control* source, int code) override { ListEvents::add("before " + std::to_string(code)); }
  bool subcontrol_message(ControlArg, ControlArg code) override {
    ListEvents::add("after " + std::to_string(code));
    // After false the window's hook is still called, as in "before 7; after 7; hook 7".
    return false;
  }
  bool entry_delete_notify(ControlArg, ControlArg index) override {
    // True refuses the deletion. The index is the one at the time of the question, after earlier
    // deletions have shifted it; the default -1 refuses nothing.
    return static_cast<int>(index) == refuse_index;
  }
  void entry_deleted(ControlArg, ControlArg index) override {
    ListEvents::add("deleted " + std::to_string(index));
  }
  int refuse_index = -1;
};

// A window recording the list hooks.
class ListWindow : public FormWindow {
 public:
  bool list_changed_hook(Control*, int code) override {
    ListEvents::add("hook " + std::to_string(code));
    return false;
  }
  void entry_inserted(Control*, int index) override { ListEvents::add("inserted " + std::to_string(index)); }
  bool entry_move_query(Control*, int from, int to) override {
    ListEvents::add("move " + std::to_string(from) + ">" + std::to_string(to));
    // True refuses the move; the line is logged either way.
    return refuse_moves;
  }
  bool entry_rename_query(Control*, int index) override { return refuse_rename; }
  bool entry_rename_end_query(Control*, int index, const String& text, bool wide, bool& cancel) override {
    ListEvents::add("rename end " + std::to_string(index));
    return false;
  }
  void entry_renamed(Control*, int index, int flag) override {
    ListEvents::add("renamed " + std::to_string(index) + " " + std::to_string(flag));
  }
  bool refuse_moves = false;
  bool refuse_rename = false;
};

class ListboxTest : public EditboxTest {
 protected:
  void SetUp() override {
    EditboxTest::SetUp();
    ListEvents::log.clear();
    ListEvents::sounds.clear();
    previous_recorder_ = sound_event_recorder_set([](const char* e) { ListEvents::sounds.push_back(e); });
    // Saved before the next call changes it, since TearDown has to put it back.
    previous_thread_ = main_thread_id;
    main_thread_id_record();
  }
  void TearDown() override {
    main_thread_id = previous_thread_;
    sound_event_recorder_set(previous_recorder_);
    EditboxTest::TearDown();
  }

  // Puts the list into the shown window at r and shows it.
  static void host_list(FormWindow& w, ListboxControl& list, const Rect& r) {
    list.window_set(&w);
    list.rect_set(r);
    list.shown_set(true);
  }

  static void fill(ListboxControl& list, std::initializer_list<const char*> texts) {
    for (const char* t : texts) list.entry_add(t);
  }

  // Reads the narrow texts, so a character outside the code page shows as a question mark. An
  // empty list and a list with one empty entry both give an empty string.
  static std::string texts(ListboxControl& list) {
    std::string out;
    for (int i = 0; i < list.count(); ++i) {
      if (i) out += ",";
      out += narrow(list.entry_text(i));
    }
    return out;
  }

  uint32_t previous_thread_ = 0;
  SoundEventRecorder previous_recorder_ = nullptr;

  // Reading does not empty the log; a test that wants only later events clears it first.
  static std::string log_text() {
    std::string out;
    for (auto& s : ListEvents::log) {
      if (!out.empty()) out += "; ";
      out += s;
    }
    return out;
  }
};
