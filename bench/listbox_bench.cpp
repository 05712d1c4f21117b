// A shown list of 100,000 entries (fixed seed, texts of 5 to 40 characters,
// a tenth of them UTF-16): bulk adding with repeats skipped, alphabetised
// adds one by one, sorting, painting a page at the top, middle and end, the
// moving keys, the selection value of 60,000 names read and written, 50,000
// selected entries deleted, 100,000 lines pasted, the duplicates report, and
// the memory the entries hold beyond their texts.
//
//   scripts/wine-run build/x86_64/bench/listbox_bench.exe [entries]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/system/clipboard.h"
#include "qx/window/canvas.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/message_handlers.h"
#include "qx/window/window_class.h"
#include "qx/window/window_globals.h"

namespace {

using bench_report::commit_mb;
using bench_report::Lcg;
using bench_report::now_seconds;
using bench_report::thread_seconds;

// The texts: UTF-8 with a non-ASCII letter for every tenth, 5 to 40
// characters.
std::vector<std::string> make_texts(int n) {
  Lcg random;
  std::vector<std::string> texts;
  texts.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    int length = 5 + random.below(36);
    std::string t;
    for (int k = 0; k < length; ++k) t.push_back(static_cast<char>('a' + random.below(26)));
    // Swaps one byte for two, so the text gains a byte but keeps its character count. bulk_add and
    // adds_and_sort pick these texts out again by the same i % 10 test, so the three places must
    // change together.
    if (i % 10 == 0) t.replace(0, 1, "\xC4\x81");  // a letter outside the 8-bit code page
    texts.push_back(t);
  }
  return texts;
}

// Thread processor time at the start of the current phase. It has to be set afresh before each
// report, or the figure would include earlier work.
double cpu_mark = 0;

// The clock time comes from the caller, but processor time is taken here, up to this call. SLOW is
// only printed; it does not change the exit code.
void report(const char* what, double seconds, double goal) {
  double cpu = thread_seconds() - cpu_mark;
  std::printf("%-44s %8.3f s, processor %6.3f s  (goal %.3f s)%s\n", what, seconds, cpu, goal,
              seconds > goal ? "  SLOW" : "");
}

// Adds the texts in bulk: the 8-bit ones, then the UTF-16 ones.
void bulk_add(ListboxControl& list, const std::vector<std::string>& texts, uint32_t add_flags) {
  // The flags apply to a whole call, so the texts are split in two: of 100,000, 90,000 go in first
  // and 10,000 UTF-8 ones after them. The pointers borrow from texts, which must stay unchanged
  // until both calls return.
  std::vector<const char*> narrow, wide;
  for (size_t i = 0; i < texts.size(); ++i) (i % 10 == 0 ? wide : narrow).push_back(texts[i].c_str());
  list.entries_add(narrow.data(), static_cast<int>(narrow.size()), add_flags);
  list.entries_add(wide.data(), static_cast<int>(wide.size()), add_flags | list_add_utf8);
}

// Moves the top entry before the clock starts, so only the drawing is timed.
double paint_page(ListboxControl& list, Canvas& canvas, int top) {
  list.top_entry_set(top);
  double t = now_seconds();
  list.draw(canvas);
  return now_seconds() - t;
}

double key_time(ListboxControl& list, int key, int modifiers) {
  double t = now_seconds();
  list.key_down(key, modifiers);
  return now_seconds() - t;
}

// Times one phase: the clock and the thread's processor time.
template <typename Phase>
void timed(const char* what, double goal, Phase phase) {
  double t = now_seconds();
  cpu_mark = thread_seconds();
  phase();
  // The elapsed time is worked out as an argument, before report runs, so printing is not part of
  // it.
  report(what, now_seconds() - t, goal);
}

void adds_and_sort(ListboxControl& list, const std::vector<std::string>& texts) {
  double before = commit_mb();
  timed("bulk add with repeats skipped", 0.3, [&] { bulk_add(list, texts, list_add_unique_text); });
  int64_t text_bytes = 0;
  // Only lengths are summed, so whatever the strings allocate beyond them counts as memory of the
  // entries.
  for (ListboxEntry& e : list.entries) text_bytes += e.text.length + e.text_w.length + e.data.length;
  double texts_mb = static_cast<double>(text_bytes) / (1024.0 * 1024.0);
  std::printf("%-44s %8.1f MB beyond %0.1f MB of texts (goal 25 MB)\n", "memory of the entries",
              commit_mb() - before - texts_mb, texts_mb);
  timed("sort", 0.3, [&] { list.sort(); });
  // A second list, never given a window, so the first one stays as sorted for the later phases.
  ListboxControl sorted;
  sorted.sorted_set(true);
  timed("alphabetised adds one by one", 1.0, [&] {
    for (size_t i = 0; i < texts.size(); ++i) {
      if (i % 10 == 0)
        sorted.entry_add(String(texts[i].c_str()), 0, String(), list_add_utf8);
      else
        sorted.entry_add(texts[i].c_str());
    }
  });
}

void painting_and_keys(FormWindow& window, ListboxControl& list, int n) {
  HDC dc = GetDC(window.hwnd);
  Canvas canvas;
  canvas.dc_attach(dc);
  double worst = 0;
  // Set by hand because timed is not used here: the clock figure is the worst single page, while
  // the processor figure covers all three.
  cpu_mark = thread_seconds();
  for (int top : {0, n / 2, n}) worst = std::max(worst, paint_page(list, canvas, top));
  // The canvas lets go of the device context before it is handed back to the window.
  canvas.dc_release();
  ReleaseDC(window.hwnd, dc);
  report("a page painted (worst of top, middle, end)", worst, 0.005);
  list.current_entry_set(0, list_change_plain);
  worst = 0;
  cpu_mark = thread_seconds();
  // Each key starts from where the one before left the list, so the order matters.
  for (int key : {key_arrow_down, key_page_down, key_end, int{'q'}}) worst = std::max(worst, key_time(list, key, 0));
  report("Down, Page Down, End, a letter (worst)", worst, 0.002);
}

void selection_deletion_paste(ListboxControl& list, const std::vector<std::string>& texts) {
  list.list_flags |= list_multiple;
  list.value_kind = list_value_selection;
  // Sets the flags directly, outside the timed phase, and stops early when the list holds fewer
  // than 60,000 entries.
  for (int i = 0; i < 60000 && i < list.count(); ++i) list.entry_get(i)->flags |= list_entry_selected;
  Var value;
  timed("selection value of 60,000 read", 0.5, [&] { list.value_get(value); });
  // Clears the selection so that writing the value has to build it again.
  list.deselect_all(true);
  timed("selection value of 60,000 written", 0.5, [&] { list.value_set(value); });
  list.deselect_all(true);
  // Selects entries 0, 2, 4 and so on: 50,000 of 100,000, fewer if repeats were skipped.
  for (int i = 0; i < list.count(); i += 2) list.entry_get(i)->flags |= list_entry_selected;
  timed("50,000 selected entries deleted", 0.5, [&] { list.selection_delete(); });
  String paste;
  for (const std::string& t : texts) {
    paste.append(t.c_str());
    paste.append("\r\n", 2);
  }
  clipboard_set_text(paste, 0);
  list.list_flags &= ~list_multiple;
  list.list_flags |= list_paste_allowed;
  list.current_entry_set(list.count() / 2, list_change_plain);
  timed("100,000 lines pasted", 0.5, [&] { list.paste_clipboard(); });
  String duplicates;
  timed("duplicates", 0.5, [&] { duplicates = list.duplicates_text(); });
  std::printf("(%d entries, %d bytes of duplicates report)\n", list.count(), duplicates.length);
}

void run(FormWindow& window, int n) {
  std::vector<std::string> texts = make_texts(n);
  ListboxControl list;
  list.window_set(&window);
  list.rect_set(Rect(10, 10, 400, 400));
  list.shown_set(true);
  adds_and_sort(list, texts);
  painting_and_keys(window, list, n);
  selection_deletion_paste(list, texts);
  // Detaches the list before it is destroyed here, since the window lives on in main.
  list.window_set(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  // The printed labels and goals stay those for 100,000 entries, whatever count is given.
  int n = argc > 1 ? std::atoi(argv[1]) : 100000;
  // The class and handlers come before the window, because creating it needs a registered class
  // and already sends messages.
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
