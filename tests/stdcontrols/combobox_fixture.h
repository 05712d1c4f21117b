// Fixture of the combo box tests: the list fixture's window classes,
// settings and recorders, a combo box recording the notices its owners and
// window get, injected work areas and a recorded pause.
#pragma once

#include <string>
#include <vector>

#include "listbox_fixture.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/system/process.h"

// Shared static state, because the seams take plain function pointers that can't carry a fixture
// object. ComboboxTest::SetUp resets it before each test.
struct ComboEvents {
  static inline std::vector<std::string> log;
  static inline std::vector<uint32_t> pauses;
  static inline Rect work_area{0, 0, 1023, 767};
  static void add(const std::string& s) { log.push_back(s); }
  static void pause(uint32_t ms) { pauses.push_back(ms); }
  // Ignores the rectangle asked about and returns work_area, so a test sets the available space by
  // assigning that field.
  static Rect work(const Rect&) { return work_area; }
};

// A window recording the notifications and the combo hooks.
class ComboWindow : public FormWindow {
 public:
  void selection_changed_hook(Control*, int code) override { ComboEvents::add("selection " + std::to_string(code)); }
  void edit_changed_hook(Control*, int code) override { ComboEvents::add("text " + std::to_string(code)); }
  void dropdown_changed_hook(Control*, int code) override { ComboEvents::add("dropdown " + std::to_string(code)); }
  bool combo_entry_delete_query(Control*, int code) override {
    ComboEvents::add("delete query");
    // The answer is fixed; tests look only at whether and when the query arrived.
    return false;
  }
  void combo_entry_deleted(Control*, int code) override { ComboEvents::add("entry deleted"); }
  bool command_hook(Control*, int command) override {
    ComboEvents::add("command " + std::to_string(command));
    return true;
  }
};

class ComboboxTest : public ListboxTest {
 protected:
  // Keeps the previous work area source and sleep function so that TearDown can put them back,
  // which it does before the base fixture is taken down.
  void SetUp() override {
    ListboxTest::SetUp();
    ComboEvents::log.clear();
    ComboEvents::pauses.clear();
    ComboEvents::work_area = Rect(0, 0, 1023, 767);
    EditboxSettings::values[setting_ba_dropdown_editable] = 25;
    EditboxSettings::values[setting_ba_dropdown_static] = 25;
    previous_source_ = combobox_work_area_source_set(ComboEvents::work);
    previous_sleep_ = sleep_function_set(ComboEvents::pause);
  }
  void TearDown() override {
    sleep_function_set(previous_sleep_);
    combobox_work_area_source_set(previous_source_);
    ListboxTest::TearDown();
  }

  // Numbers the entries 10, 20, 30 and so on, so a value can't be mistaken for an index.
  static void fill(ComboboxControl& box, std::initializer_list<const char*> texts) {
    int n = 0;
    for (const char* t : texts) box.entry_add(t, ++n * 10);
  }

  // Joins the log in order of arrival, so one string comparison checks the notices, their codes
  // and their sequence.
  static std::string events() {
    std::string out;
    for (auto& s : ComboEvents::log) {
      if (!out.empty()) out += "; ";
      out += s;
    }
    return out;
  }

  // Reads the value through Var and turns it into text, so numbers and joined lists compare alike.
  static std::string value_text(Control& c) {
    Var v;
    c.value_get(v);
    String t;
    v.text_get(t);
    return narrow(t);
  }

  ComboWorkAreaSource previous_source_ = nullptr;
  SleepFunction previous_sleep_ = nullptr;
};
