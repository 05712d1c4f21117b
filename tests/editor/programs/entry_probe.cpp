// A program with its own app_main around the framework's entry, started by
// the entry tests as a child process. It writes what it sees to standard
// output, one fact a line; the first word of the command line picks the run.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "editor/app_main.h"
#include "editor/csv_clipboard_formats.h"
#include "editor/editor_pictures.h"
#include "editor/product_identity.h"
#include "editor/startup_list.h"
#include "qx/core/date.h"
#include "qx/core/dynamic_library.h"
#include "qx/core/memory.h"
#include "qx/core/string.h"
#include "qx/system/fatal.h"
#include "qx/system/image_library.h"
#include "qx/system/main_thread.h"
#include "qx/system/os_version.h"
#include "qx/system/path_text.h"
#include "qx/system/program_entry.h"
#include "qx/system/sound.h"
#include "qx/system/system_lookups.h"
#include "qx/system/vendor_info.h"

namespace {

// The run time's new-handler mode, exported under its C++ name only.
int run_time_new_mode() {
  int(__cdecl * query_new_mode)() = nullptr;
  // The mangled name stands for int __cdecl _query_new_mode(void), so the pointer's type must keep
  // that signature and calling convention. A failed lookup gives -1.
  if (!proc_get(module_handle("msvcrt.dll"), "?_query_new_mode@@YAHXZ", &query_new_mode))
    return -1;
  return query_new_mode();
}

void say(const std::string& line) {
  // WriteFile goes straight to the handle without a C run-time buffer, so lines keep their order
  // and those written during exit need no later flush.
  std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()),
            &written, nullptr);
}

// Building a std::string from a null pointer is undefined, so a field that is not set is spelled
// out instead.
std::string text(const char* p) { return p ? p : "(null)"; }

std::string narrow(const wchar_t* p) {
  if (!p) return "(null)";
  char buffer[1024];
  // The length -1 makes the conversion include the terminator, so the buffer can be read as a C
  // string. A text needing more than 1024 bytes with its terminator fails with 0 and comes out
  // empty.
  int n = WideCharToMultiByte(CP_UTF8, 0, p, -1, buffer, sizeof buffer, nullptr, nullptr);
  return n > 0 ? std::string(buffer) : std::string();
}

void trace_step(const char* step, bool constructing) {
  say(std::string(constructing ? "+" : "-") + step);
}

// The constructor runs during static initialisation, which puts the trace in place before app_main
// is entered.
struct InstallTrace {
  InstallTrace() { startup_trace_set(trace_step); }
} install_trace;

int print_fatal(const char* message) {
  say(std::string("fatal: ") + message);
  return 0;
}

std::string running() { return app_is_running() ? "running" : "stopped"; }

std::string worker_state() {
  // Existence is asked first, so sound_worker() is reached only when there is a worker. Finished
  // is tested before the handle, because a thread that has ended may still have its handle open.
  if (!sound_worker_exists()) return "none";
  Thread& w = sound_worker();
  if (w.is_finished()) return "finished";
  return w.handle() ? "running" : "never started";
}

// Has PlaySoundW's parameters but only prints them; TRUE tells the caller that the sound was
// played.
BOOL print_sound(const wchar_t* sound, HMODULE, DWORD flags) {
  say("sound " + narrow(sound) + " " + std::to_string(flags));
  return TRUE;
}

// Each hook prints the running state at its own step, so the output shows both the order of the
// steps and when the state changes.
void hook_balloon_timer() { say("step 6 " + running() + " worker " + worker_state()); }
void hook_balloon_hide() { say("step 7 " + running()); }
void hook_popup_menu() { say("step 8 " + running()); }
void hook_window_system() { say("step 10 " + running()); }
void hook_crash_handler() { say("step 11 " + running()); }

void observe_delete(const String& path, bool wide) {
  // The flag tells which form the path is read in: UTF-16 text for wide entries, plain characters
  // otherwise.
  say(std::string(wide ? "delete16 " : "delete8 ") +
      (wide ? narrow(path.c_str_w()) : std::string(path.c_str())));
}

// Runs through atexit, after app_main has returned, and shows what is left in the two delete lists
// by then.
void after_entry() {
  say("after entry " + running() + " " + std::to_string(exit_delete_count()) + " " +
      std::to_string(exit_delete_count_w()));
}

std::string module_path(const DynamicLibrary& library) {
  if (!library.module) return "(not loaded)";
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(library.module, path, MAX_PATH);
  return narrow(path);
}

// The prefix keeps the two sets of lines apart: facts() calls this on both sides of
// product_identity_set().
void vendor_facts(const char* when) {
  const VendorInfo& v = vendor_info;
  std::string w = when;
  say(w + " maker_name " + text(v.maker_name));
  say(w + " maker_name_w " + narrow(v.maker_name_w));
  say(w + " maker_company_name " + text(v.maker_company_name));
  say(w + " edition_text " + text(v.edition_text));
  say(w + " crash_report_header " + text(v.crash_report_header));
  say(w + " feedback_header " + text(v.feedback_header));
  say(w + " assistance_text " + text(v.assistance_text));
  say(w + " update keys " + text(v.update_key_current_version) + "/" +
      text(v.update_key_installer) + "/" + text(v.update_key_history));
  say(w + " product_name " + text(v.product_name));
  say(w + " product_name_w " + narrow(v.product_name_w));
  say(w + " version_text " + text(v.version_text));
  say(w + " catalogue_number " + std::to_string(v.catalogue_number));
  say(w + " history_file_name " + text(v.history_file_name));
  say(w + " help_in_program " + std::to_string(v.help_in_program));
  say(w + " portable " + std::to_string(v.portable));
  // The call below is given no length, so the array has to be sized by the framework's own
  // constant.
  char caption[fatal_caption_size];
  fatal_caption_text(caption);
  say(w + " caption " + caption);
}

DWORD WINAPI main_thread_elsewhere(void* out) {
  *static_cast<bool*>(out) = is_main_thread();
  return 0;
}

void facts() {
  vendor_facts("before");
  product_identity_set();
  vendor_facts("after");
  say("main thread " + std::to_string(main_thread_id == GetCurrentThreadId()) + " " +
      std::to_string(is_main_thread()));
  // Starts as true, so a printed 0 can only come from the thread having written its answer.
  bool elsewhere = true;
  HANDLE thread = CreateThread(nullptr, 0, main_thread_elsewhere, &elsewhere, 0, nullptr);
  // The thread writes into a local variable of this function, so it must have ended before the
  // value is read or the function returns.
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  say("main thread elsewhere " + std::to_string(elsewhere));
  say("csv_clipboard_format " + std::to_string(csv_clipboard_format));
  say("csv_row_clipboard_format " + std::to_string(csv_row_clipboard_format));
  say(std::string("default_date_format ") + default_date_format.c_str());
  say(std::string("default_datetime_format ") + default_datetime_format.c_str());
  say(std::string("advice ") + out_of_memory_advice_get());
  say("new mode " + std::to_string(run_time_new_mode()));
  say("new handler " + std::to_string(new_handler_get() == core_out_of_memory_handler));
  say("wine version " + std::to_string(wine_version() != nullptr));
  say("move_file_ex_w " + std::to_string(system_lookups.move_file_ex_w != nullptr));
  say("image formats " + std::to_string(image_library_format_count() > 0));
  for (int resource : {2901, 2911, 2918}) {
    const Picture* p = editor_picture(resource);
    say("editor picture " + std::to_string(resource) + " " + std::to_string(p->pending_resource) +
        " " + std::to_string(p->pending_kind));
  }
  say("try_enter " + std::to_string(system_lookups.try_enter_critical_section != nullptr));
  say("dwmapi " + module_path(dwmapi_library));
  say("shcore " + module_path(shcore_library));
  // Printed so that the two library paths above can be compared with the system folder.
  wchar_t system_folder[MAX_PATH];
  GetSystemDirectoryW(system_folder, MAX_PATH);
  say("system folder " + narrow(system_folder));
}

// Registers files of the folder given on the command line whose names lie
// outside the ANSI code page: one as a UTF-16 path, one as path text.
void register_real(const char* folder) {
  String folder_w = path_to_wide(folder);
  // Works on a copy, since the bare folder is needed again for the second name.
  String wide = folder_w;
  wide.append_w(L"\\\x03c9\x6f22-wide.txt");
  exit_delete_register_w(wide);
  String marked_w = folder_w;
  marked_w.append_w(L"\\\x03c9\x6f22-marked.txt");
  // The same kind of name goes through path text here, so it lands in the other list than the
  // UTF-16 path above.
  exit_delete_register(path_from_wide(marked_w));
  say("registered " + std::to_string(exit_delete_count()) + " " +
      std::to_string(exit_delete_count_w()));
}

}  // namespace

int app_main(const char* command_line) {
  std::string line = command_line;
  // Splits at the first space only: "delete-real C:\a b" gives the mode "delete-real" and the rest
  // "C:\a b". Without a space, find returns npos, the whole line is the mode and the rest stays
  // empty. An unknown mode just returns 0 at the end.
  std::string mode = line.substr(0, line.find(' '));
  std::string rest = line.size() > mode.size() ? line.substr(mode.size() + 1) : std::string();
  say("app_main " + mode + " " + running());
  if (mode == "exit42") {
    // Exit handlers run in reverse order of registration, so this one runs before the destructors
    // of static objects that were complete by now.
    std::atexit(after_entry);
    exit_hook_set(EXIT_HOOK_BALLOON_TIMER_STOP, hook_balloon_timer);
    return 42;
  }
  if (mode == "show") {
    say("show " + std::to_string(start_show_command_get()));
    return 0;
  }
  if (mode == "facts") {
    facts();
    return 0;
  }
  if (mode == "fatal") {
    // Has to be set before the error is raised, so that the message goes to standard output.
    fatal_callback_set(print_fatal);
    fatal_error("stopped in %s", "app_main");
  }
  if (mode == "exit-order") {
    std::atexit(after_entry);
    exit_hook_set(EXIT_HOOK_BALLOON_TIMER_STOP, hook_balloon_timer);
    exit_hook_set(EXIT_HOOK_BALLOON_HIDE, hook_balloon_hide);
    exit_hook_set(EXIT_HOOK_POPUP_MENU_CLOSE, hook_popup_menu);
    exit_hook_set(EXIT_HOOK_WINDOW_SYSTEM_SHUTDOWN, hook_window_system);
    exit_hook_set(EXIT_HOOK_CRASH_HANDLER_REMOVE, hook_crash_handler);
    // From here on deletions and sounds are only printed, so this must come before the sound event
    // below and before the exit.
    exit_delete_function_set(observe_delete);
    play_sound_function_set(print_sound);
    say(std::string("sound event ") + (sound_play_error() ? "posted" : "refused"));
    // The casts give the null a definite character type. Null and empty names come first, so the
    // count printed below shows whether they were taken.
    exit_delete_register(static_cast<const char*>(nullptr));
    exit_delete_register("");
    exit_delete_register_w(static_cast<const wchar_t*>(nullptr));
    exit_delete_register_w(L"");
    // Narrow and wide names alternate and some repeat: three narrow calls name two files, two wide
    // calls name one. The counts show whether repeats are kept, and the delete lines show the
    // order across both lists.
    exit_delete_register("first.txt");
    exit_delete_register_w(L"third.txt");
    exit_delete_register("second.txt");
    exit_delete_register_w(L"third.txt");
    exit_delete_register("first.txt");
    say("registered " + std::to_string(exit_delete_count()) + " " +
        std::to_string(exit_delete_count_w()));
    return 7;
  }
  if (mode == "delete-real") {
    std::atexit(after_entry);
    // Unlike in the run above, no observing function is set, so the framework's own delete
    // function handles these files.
    register_real(rest.c_str());
    return 0;
  }
  return 0;
}
