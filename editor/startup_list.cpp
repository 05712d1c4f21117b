// The start-up list. Steps of objects that do not exist yet in this program
// (pictures, window-system objects, settings, network caches, image library)
// are added at their place by the modules that bring them.
#include "editor/startup_list.h"

#include "editor/csv_clipboard_formats.h"
#include "editor/editor_pictures.h"
#include "qx/core/dynamic_library.h"
#include "qx/core/memory.h"
#include "qx/core/memory_releaser_registry.h"
#include "qx/system/fatal.h"
#include "qx/system/image_library.h"
#include "qx/system/main_thread.h"
#include "qx/system/program_entry.h"
#include "qx/system/sound.h"
#include "qx/system/startup_steps.h"
#include "qx/system/system_lookups.h"
#include "qx/system/timer_callbacks.h"
#include "qx/system/vendor_info.h"

namespace {

StartupTrace trace = nullptr;
bool list_ran = false;

void nothing() {}

// ---- steps ----

// The registry is built on first use in storage that is never destroyed, so
// that releasers destroyed at exit can still leave it.
void releaser_registry_build() { memory_releaser_registry_count(); }

// The run time's new-handler mode (1 would make malloc failures call the
// handler too). The C run-time library exports the setter under its C++ name
// only, so it is looked up.
void run_time_new_mode_set(int mode) {
  int(__cdecl * set_new_mode)(int) = nullptr;
  if (proc_get(module_handle("msvcrt.dll"), "?_set_new_mode@@YAHH@Z", &set_new_mode))
    set_new_mode(mode);
}

void out_of_memory_hook() {
  install_core_out_of_memory_handler();
  run_time_new_mode_set(0);
  out_of_memory_advice_set("Make sure the hard drive is not full.");
}

void out_of_memory_hook_remove() { new_handler_set(nullptr); }

void move_file_lookup_release() { system_lookups.move_file_ex_w = nullptr; }

void fatal_callbacks_install() {
  fatal_callback_set(fatal_message_box);
  set_fatal_callback_w(fatal_message_box_w);
}

void main_thread_start() {
  main_thread_id_record();
  system_lookups_try_enter();
}

void main_thread_end() { system_lookups.try_enter_critical_section = nullptr; }

void sound_worker_make() { sound_worker(); }

constexpr StartupStep steps[] = {
    {"releaser registry", releaser_registry_build, nothing},
    {"vendor record", vendor_info_init, nothing},
    {"out-of-memory hook", out_of_memory_hook, out_of_memory_hook_remove},
    {"clipboard formats", csv_clipboard_formats_register, nothing},
    {"editor pictures binding", editor_pictures_bind, nothing},
    {"MoveFileExW lookup", system_lookups_move_file, move_file_lookup_release},
    {"image library", image_library_start, image_library_stop},
    {"timer table", nothing, timer_callbacks_free},
    {"kernel32 and ntdll lookups", system_lookups_kernel32_ntdll,
     system_lookups_kernel32_ntdll_release},
    {"fatal-message callbacks", fatal_callbacks_install, nothing},
    {"user32, dwmapi and shcore lookups", system_lookups_user32_dwm_shcore,
     system_lookups_user32_dwm_shcore_release},
    {"main thread", main_thread_start, main_thread_end},
    {"exit-deletion lists", nothing, exit_delete_lists_free},
    {"sound worker", sound_worker_make, sound_worker_destroy},
};

constexpr int step_count = sizeof steps / sizeof steps[0];

}  // namespace

void startup_list_run() {
  if (list_ran) return;
  list_ran = true;
  StartupSteps<steps, step_count, &trace>::run();
}

void startup_trace_set(StartupTrace t) { trace = t; }
