// A shown multi-line editbox with 100,000 lines (about 5 MB of 8-bit text,
// then its UTF-16 twin): the first layout with the caret sent to the end,
// 1,000 characters typed in the middle with undo on, 100 Undo and 100 Redo,
// a 1 MB paste with CR LF breaks, the memory the undo list holds, and a
// column selection over every line: one character put into it line by
// line, then the column deleted again; on the text as loaded, upper-casing,
// BASE64 encoding and reversing the paragraphs through the command
// dispatcher, each one undo snapshot.
//
//   scripts/wine-run build/x86_64/bench/editbox_bench.exe [lines]
//
// EDITBOX_BENCH_CPU=1 times with the thread's processor time instead of the
// clock (coarse, but steadier on a loaded machine).
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "bench/bench_report.h"
#include "qx/controls/form_window.h"
#include "qx/core/compare_ops.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_commands.h"
#include "qx/window/error_box.h"
#include "qx/window/message_handlers.h"
#include "qx/window/window_class.h"
#include "qx/window/window_globals.h"

namespace {

// The clock, or the thread's processor time with EDITBOX_BENCH_CPU.
double now_seconds() {
  static const bool cpu = std::getenv("EDITBOX_BENCH_CPU") != nullptr;
  return cpu ? bench_report::thread_seconds() : bench_report::now_seconds();
}

String lines_text(int count) {
  String text;
  char line[96];
  for (int i = 0; i < count; ++i) {
    int n = std::snprintf(line, sizeof line, "%6d the quick brown fox jumps over the lazy dog\n", i);
    text.append(line, n);
  }
  return text;
}

int64_t undo_bytes(EditboxControl& box) { return box.undo_memory(); }

// Times the parts of a typed character (snapshot, insertion, scroll bars,
// caret) when EDITBOX_BENCH_PARTS is set.
void time_parts(EditboxControl& box) {
  if (!std::getenv("EDITBOX_BENCH_PARTS")) return;
  double push = 0, insert = 0, refresh = 0, caret = 0;
  for (int i = 0; i < 20; ++i) {
    double a = now_seconds();
    box.undo_push();
    double b = now_seconds();
    box.layout.char_insert('x', box.caret);
    double c = now_seconds();
    box.scrollbars_refresh();
    double d = now_seconds();
    box.caret_set(box.caret + 1, true);
    double e = now_seconds();
    push += b - a;
    insert += c - b;
    refresh += d - c;
    caret += e - d;
  }
  std::printf("  parts per character: snapshot %.4f, insert %.4f, scroll bars %.4f, caret %.4f s\n", push / 20,
              insert / 20, refresh / 20, caret / 20);
}

void time_typing(EditboxControl& box, int64_t text_bytes) {
  double first = 0, last = 0, worst = 0;
  int64_t runs = box.layout.breaker_runs;
  for (int i = 0; i < 1000; ++i) {
    double t0 = now_seconds();
    box.type_char('a' + i % 26);
    double t = now_seconds() - t0;
    if (t > worst) worst = t;
    if (i < 100) first += t;
    if (i >= 900) last += t;
  }
  std::printf("  1000 typed: worst %.4f s, first hundred %.4f s, last hundred %.4f s, %lld lines broken\n", worst,
              first, last, static_cast<long long>(box.layout.breaker_runs - runs));
  std::printf("  undo memory %lld bytes = %.1f x the text\n", static_cast<long long>(undo_bytes(box)),
              static_cast<double>(undo_bytes(box)) / static_cast<double>(text_bytes));
}

void time_undo_redo(EditboxControl& box) {
  for (int redo = 0; redo < 2; ++redo) {
    double worst = 0;
    int worst_at = 0;
    for (int i = 0; i < 100; ++i) {
      double t0 = now_seconds();
      if (redo)
        box.redo();
      else
        box.undo();
      double t = now_seconds() - t0;
      if (t > worst) {
        worst = t;
        worst_at = i;
      }
    }
    std::printf("  100 %s: worst %.4f s (step %d)\n", redo ? "Redo" : "Undo", worst, worst_at + 1);
  }
}

void time_paste(EditboxControl& box, bool wide) {
  String paste;
  while (paste.length < (1 << 20)) paste.append("pasted line of text\r\n");
  double t0 = now_seconds();
  if (wide) {
    String w;
    box.to_wide(paste, w);
    box.paste_text_w(w);
  } else {
    box.paste_text(paste);
  }
  box.caret_set(box.caret, true);
  std::printf("  1 MB CR LF paste %.3f s\n", now_seconds() - t0);
}

// Times the parts of a second paste (normalising, snapshot, the text's
// replacement, the relayout around it, scroll bars and caret) when
// EDITBOX_BENCH_PARTS is set.
void time_paste_parts(EditboxControl& box, bool wide) {
  if (!std::getenv("EDITBOX_BENCH_PARTS")) return;
  String paste;
  while (paste.length < (1 << 20)) paste.append("pasted line of text\r\n");
  double t0 = now_seconds();
  if (wide) {
    String w;
    box.to_wide(paste, w);
    paste.take(w);
    box.inserted_text_normalize_w(paste);
  } else {
    box.inserted_text_normalize(paste);
  }
  double t1 = now_seconds();
  box.undo_push();
  double t2 = now_seconds();
  int at = box.caret;
  int n = wide ? paste.length_w() : paste.length;
  if (wide)
    box.layout.text.replace_w(at, 0, paste.c_str_w(), n);
  else
    box.layout.text.replace(at, 0, paste.c_str(), n);
  double t3 = now_seconds();
  box.layout.edit_relayout(at, at + n, n);
  double t4 = now_seconds();
  box.scrollbars_refresh();
  box.caret_set(at + n, true);
  double t5 = now_seconds();
  std::printf("  paste parts: normalise %.4f, snapshot %.4f, text %.4f, relayout %.4f, scroll bars and caret %.4f s\n",
              t1 - t0, t2 - t1, t3 - t2, t4 - t3, t5 - t4);
}

// A column over every line, from the x of one character to that of another
// (the text's columns line up: every line starts with the same digits).
void block_over_all_lines(EditboxControl& box, int first_column, int last_column) {
  int lh = box.layout.line_height();
  box.deselect();
  box.selection_state = editbox_selection_block;
  box.block_start = Point(box.layout.char_x(first_column, 0), 0);
  box.block_end = Point(box.layout.char_x(last_column, 0), (box.layout.line_count() - 1) * lh);
}

void time_block(EditboxControl& box) {
  block_over_all_lines(box, 2, 3);
  String one("x");
  double t0 = now_seconds();
  box.insert_text(one, 0, editbox_select_none);
  double typed = now_seconds() - t0;
  block_over_all_lines(box, 2, 3);
  t0 = now_seconds();
  box.delete_selection();
  double deleted = now_seconds() - t0;
  std::printf("  column over %d lines: one character in %.3f s, deleted again %.3f s\n", box.layout.line_count(), typed,
              deleted);
}

// The whole-text tools, each on the text loaded afresh with an empty undo
// list: the time and the snapshots each recorded.
void time_transforms(EditboxControl& box, const String& text, bool wide) {
  struct Tool {
    const char* name;
    int command;
  } tools[] = {
      {"upper case", editbox_command_upper},
      {"BASE64 encode", editbox_command_base64_encode},
      {"reverse paragraphs", editbox_command_reverse_paragraphs},
  };
  for (const Tool& tool : tools) {
    if (wide) {
      String w;
      box.to_wide(text, w);
      box.text_set_w(w.c_str_w());
    } else {
      box.text_set(text.c_str());
    }
    box.undo_clear();
    box.caret_set(0, true);
    double t0 = now_seconds();
    box.menu_command(tool.command);
    double t = now_seconds() - t0;
    std::printf("  %s of the whole text %.3f s, %d snapshot(s)\n", tool.name, t, box.undo_list.count);
  }
}

void time_statistics(EditboxControl& box) {
  box.caret_set(box.text_length() / 2, true);
  double t0 = now_seconds();
  String report;
  box.statistics_report(report);
  std::printf("  statistics report (%d characters of report) %.3f s\n", report.length_w(), now_seconds() - t0);
}

void run(FormWindow& window, const String& text, bool wide) {
  EditboxControl box;
  box.multi_line_set(true);
  box.window_set(&window);
  box.rect_set(Rect(0, 0, 599, 399));
  box.shown_set(true);
  double t0 = now_seconds();
  if (wide) {
    String w;
    box.to_wide(text, w);
    box.text_set_w(w.c_str_w());
  } else {
    box.text_set(text.c_str());
  }
  box.caret_set(box.text_length(), true);
  std::printf("%s: %d characters, first layout and caret to the end %.3f s\n", wide ? "UTF-16" : "8-bit",
              box.text_length(), now_seconds() - t0);
  time_statistics(box);
  box.caret_set(box.text_length() / 2, true);
  time_parts(box);
  time_typing(box, wide ? 2LL * text.length : text.length);
  time_undo_redo(box);
  time_paste(box, wide);
  time_paste_parts(box, wide);
  time_block(box);
  time_transforms(box, text, wide);
  box.window_set(nullptr);
}

// The paragraph tools over count lines, every other one empty; each tool
// starts from the same text.
void time_paragraph_tools(FormWindow& window, int count) {
  String text;
  char line[96];
  for (int i = 0; i < count / 2; ++i) {
    int n = std::snprintf(line, sizeof line, "%6d the quick brown fox jumps over the lazy dog\n\n", (i * 7919) % count);
    text.append(line, n);
  }
  // The duplicates' report box answers at once.
  message_box_hook_set([](const MessageBoxRequest&) { return box_button_first; });
  EditboxControl box;
  box.multi_line_set(true);
  box.window_set(&window);
  box.rect_set(Rect(0, 0, 599, 399));
  box.shown_set(true);
  for (int tool = 0; tool < 3; ++tool) {
    box.text_set(text.c_str());
    box.undo_clear();
    double t0 = now_seconds();
    if (tool == 0) box.paragraphs_alphabetize(false);
    if (tool == 1) box.duplicate_paragraphs_discard();
    if (tool == 2) box.paragraphs_discard_by_length(COMPARE_LESS, 1);
    static const char* const names[] = {"alphabetize", "discard duplicates", "discard empty lines"};
    std::printf("paragraph tools, %d lines: %s %.3f s (%d characters left)\n", count, names[tool], now_seconds() - t0,
                box.text_length());
  }
  message_box_hook_set(nullptr);
  box.window_set(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  int count = argc > 1 ? std::atoi(argv[1]) : 100000;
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
  String text = lines_text(count);
  run(window, text, false);
  run(window, text, true);
  // Doubling the text: each figure should at most double.
  String twice = lines_text(count * 2);
  run(window, twice, false);
  time_paragraph_tools(window, count);
  return 0;
}
