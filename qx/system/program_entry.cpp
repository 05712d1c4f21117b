// The entry's steps around the product's start-up, and exit deletions.
#include "qx/system/program_entry.h"

#include "qx/containers/list.h"
#include "qx/core/string.h"
#include "qx/system/crash_reporter.h"
#include "qx/system/fatal.h"
#include "qx/system/file_transfer.h"
#include "qx/system/sound.h"

namespace {

// Milliseconds from GetTickCount, which wraps after about 49.7 days; take differences in unsigned
// arithmetic.
uint32_t start_tick = 0;
int start_show_command = 0;
// Indexed by ExitHook; a null slot is a step that run_hook passes over.
ExitHookFunction exit_hooks[EXIT_HOOK_COUNT] = {};

// A file that cannot go now (in use) goes at the next restart.
void delete_file(const String& path, bool wide) {
  if (wide) file_delete_w(path, DELETE_NOW_OR_AT_RESTART);
  else file_delete(path, DELETE_NOW_OR_AT_RESTART);
}

// Kept non-null by exit_delete_function_set, so delete_list calls it unchecked.
ExitDeleteFunction exit_delete = delete_file;

List<String> exit_deletions;
List<String> exit_deletions_w;

void run_hook(ExitHook step) {
  if (ExitHookFunction f = exit_hooks[step]) f();
}

// Hands every path of the list to delete_one in insertion order, then
// empties the list. A path registered while deleting waits for the next run.
void delete_list(List<String>& list, bool wide) {
  // The whole chain moves out by swapping head, tail and count, which must stay together. With A
  // and B listed, if deleting A registers C, the loop still walks A and B, and the list then holds
  // C with a count of 1.
  List<String> taken;
  std::swap(taken.head, list.head);
  std::swap(taken.tail, list.tail);
  std::swap(taken.count, list.count);
  for (List<String>::Node* n = taken.head; n; n = n->next) exit_delete(n->payload, wide);
}

}  // namespace

int program_entry_run(AppMain app_main, HINSTANCE instance, const char* command_line,
                      int show_command) {
  // Both values are stored before app_main runs, so the getters already answer during start-up.
  start_tick = GetTickCount();
  start_show_command = show_command;
  // Without an app_main the exit code is 0 and the exit steps still run. They are reached only
  // when app_main returns: an exception leaving it skips them.
  int exit_code = app_main ? app_main(command_line ? command_line : "") : 0;
  worker_stop();
  wait_for_worker();
  run_hook(EXIT_HOOK_BALLOON_TIMER_STOP);
  run_hook(EXIT_HOOK_BALLOON_HIDE);
  run_hook(EXIT_HOOK_POPUP_MENU_CLOSE);
  // Runs after the worker has ended and before the window system is shut down, so an exit_delete
  // replacement still finds the window system up.
  exit_delete_all();
  run_hook(EXIT_HOOK_WINDOW_SYSTEM_SHUTDOWN);
  run_hook(EXIT_HOOK_CRASH_HANDLER_REMOVE);
  crash_handler_set(nullptr);  // from here on the filter declines everything
  app_is_running_set(false);
  return exit_code;
}

uint32_t start_tick_get() { return start_tick; }

int start_show_command_get() { return start_show_command; }

ExitHookFunction exit_hook_set(ExitHook step, ExitHookFunction function) {
  // A step out of range, EXIT_HOOK_COUNT included, changes nothing and returns null, just as an
  // empty slot does.
  if (step < 0 || step >= EXIT_HOOK_COUNT) return nullptr;
  ExitHookFunction previous = exit_hooks[step];
  exit_hooks[step] = function;
  return previous;
}

void exit_delete_register(const char* path) {
  if (path && *path) exit_deletions.add_new_node()->assign(path);
}

void exit_delete_register(const String& path) {
  if (!path.is_empty()) *exit_deletions.add_new_node() = path;
}

void exit_delete_register_w(const wchar_t* path) {
  if (path && *path) exit_deletions_w.add_new_node()->assign_w(path);
}

void exit_delete_register_w(const String& path) {
  if (path.length_w() > 0) *exit_deletions_w.add_new_node() = path;
}

// A UTF-16 path registered while the 8-bit list is being deleted still goes in this call. An 8-bit
// path registered during either pass waits for the next call.
void exit_delete_all() {
  delete_list(exit_deletions, false);
  delete_list(exit_deletions_w, true);
}

ExitDeleteFunction exit_delete_function_set(ExitDeleteFunction function) {
  ExitDeleteFunction previous = exit_delete;
  exit_delete = function ? function : delete_file;
  return previous;
}

int exit_delete_count() { return exit_deletions.count; }

int exit_delete_count_w() { return exit_deletions_w.count; }

// Forgets the waiting paths without deleting their files, so it belongs after exit_delete_all.
void exit_delete_lists_free() {
  exit_deletions.clear();
  exit_deletions_w.clear();
}
