// A shown combo box of 100,000 entries (fixed seed, texts of 5 to 40
// letters): opening the drop-down, an arrow step in the open list, auto-
// completion per typed character, the preferred width by the widest entry
// once measured, and a 20,000-entry history with duplicates loaded.
//
//   scripts/wine-run build/x86_64/bench/combobox_bench.exe [entries]
// Goals: opening <= 30 ms; an arrow step <= 2 ms; auto-completion <= 3 ms a
// character; the measured preferred width <= 1 ms; the history <= 0.1 s.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/system/settings_store.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/message_handlers.h"
#include "qx/window/window_class.h"
#include "qx/window/window_globals.h"

namespace {

using bench_report::Lcg;
using bench_report::now_seconds;

std::string random_text(Lcg& random) {
  int length = 5 + random.below(36);
  std::string t;
  for (int k = 0; k < length; ++k) t.push_back(static_cast<char>('a' + random.below(26)));
  return t;
}

// A store that keeps one value in memory: the history's text.
class MemoryStore : public SettingsStore {
 public:
  bool exchange(const char* name, Var& value) override {
    if (writing) {
      kept = value;
      return true;
    }
    value = kept;
    return true;
  }
  Var kept;
};

void report(const char* what, double ms, double goal) {
  std::printf("%-44s %9.3f ms (goal %g ms)%s\n", what, ms, goal, ms > goal ? "  OVER" : "");
}

void run(FormWindow& window, int n) {
  Lcg random;
  ComboboxControl box;
  box.window_set(&window);
  box.rect_set(Rect(10, 10, 300, 35));
  box.shown_set(true);
  for (int i = 0; i < n; ++i) box.list.entry_add(random_text(random).c_str(), i);
  box.dropdown_button_update();
  box.text_set(box.list.entry_text(n / 2).c_str());

  double t0 = now_seconds();
  box.dropdown_open();
  report("opening the drop-down", (now_seconds() - t0) * 1000, 30);
  const int steps = 200;
  t0 = now_seconds();
  int before = box.list.current;
  for (int i = 0; i < steps; ++i) box.key_down(key_arrow_down, 0);
  report("an arrow step in the open list", (now_seconds() - t0) * 1000 / steps, 2);
  std::printf("open: %d, moved from %d to %d\n", box.is_dropped() ? 1 : 0, before, box.list.current);
  box.dropdown_close();

  box.text_set("");
  box.auto_complete = true;
  const char* typed = "qzxw";
  t0 = now_seconds();
  for (const char* p = typed; *p; ++p) box.key_down(*p, 0);
  report("auto-completion per character", (now_seconds() - t0) * 1000 / 4, 3);

  box.combo_flags |= combo_width_by_entries;
  box.width_preferred_get();
  t0 = now_seconds();
  for (int i = 0; i < 10; ++i) box.width_preferred_get();
  report("preferred width, measured before", (now_seconds() - t0) * 1000 / 10, 1);
  box.shown_set(false);

  ComboboxControl source;
  source.list.list_flags |= list_text_case_sensitive;
  Lcg history_random;
  std::vector<std::string> pool;
  for (int i = 0; i < 5000; ++i) pool.push_back(random_text(history_random));
  for (int i = 0; i < 20000; ++i) source.list.entry_add(pool[static_cast<size_t>(history_random.below(5000))].c_str());
  MemoryStore store;
  store.writing = true;
  source.history_state_exchange(store, "History");
  ComboboxControl back;
  back.list.list_flags |= list_text_case_sensitive | list_value_adds;
  store.writing = false;
  t0 = now_seconds();
  back.history_state_exchange(store, "History");
  report("20,000-entry history loaded", (now_seconds() - t0) * 1000, 100);
  std::printf("history entries kept: %d\n", back.list.count());
}

}  // namespace

int main(int argc, char** argv) {
  int n = argc > 1 ? std::atoi(argv[1]) : 100000;
  window_class_register_w(window_class_framework, nullptr, -1);
  message_handlers_install(RegisteredMessages{});
  FormWindow window;
  if (!window.create_with_style(0x3F)) {
    std::printf("no window\n");
    return 1;
  }
  window_main_handle_set(window.hwnd);
  ShowWindow(window.hwnd, SW_SHOWNA);
  SetWindowPos(window.hwnd, nullptr, 0, 0, 640, 480, SWP_NOZORDER | SWP_NOACTIVATE);
  run(window, n);
  return 0;
}
