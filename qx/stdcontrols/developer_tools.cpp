// The balloon spell check and the debug window of form windows.
#include "qx/stdcontrols/developer_tools.h"

#include <windows.h>

#include "qx/controls/developer_hooks.h"
#include "qx/controls/form_window.h"
#include "qx/core/inflate.h"
#include "qx/core/memory.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/stdcontrols/spell_checker_open.h"
#include "qx/system/environment.h"
#include "qx/system/os_version.h"
#include "qx/system/process.h"
#include "qx/system/speller.h"
#include "qx/system/system_memory.h"
#include "qx/window/image_file.h"
#include "qx/window/input_hooks.h"
#include "qx/window/window_metrics.h"
#include "qx/window/window_system.h"

namespace {

// The window's own debug lines (debug_window_lines_set).
DebugWindowLines window_lines = nullptr;

}  // namespace

namespace {

String wide_text(const char* text) {
  String out;
  out.assign_widened(text);
  return out;
}

void form_gather(FormWindow* window, BalloonTextList& list, int depth) {
  // Depths 0 to 16 are visited, which bounds the recursion even if windows owned one another in a
  // ring. Owned windows that aren't form windows arrive here as null from the cast and end their
  // branch.
  if (!window || !WindowBase::is_alive(window) || depth > 16) return;
  for (Control* c = window->controls_head; c; c = c->window_next) c->balloon_texts_collect(&list);
  for (WindowBase* owned : window->owned_windows)
    if (WindowBase::is_alive(owned)) form_gather(dynamic_cast<FormWindow*>(owned), list, depth + 1);
}

// The misspelled words of one text, each as a ">word" line.
String misspelled_lines(const String& text) {
  String lines;
  int count = text.length;
  int position = 0;
  while (position < count) {
    int found = position;
    // found goes in as the place to search from and comes back as the word's offset from the start
    // of the text. For "teh cat adn" the first round gives offset 0 and length 3, the next starts
    // at 3 and gives 8 and 3, and the loop ends at 11 with the lines ">teh" and ">adn".
    int length = speller().find_misspelling(text.c_str(), count, &found);
    // Leaving on a length of zero also guarantees that each further round moves forward.
    if (length <= 0) break;
    lines.append(">");
    lines.append(text.c_str() + found, length);
    lines.append("\r\n");
    position = found + length;
  }
  return lines;
}

// ---- the debug report ----

void file_time_text(String& out, const FILETIME& t) {
  // The two halves form one count of 100-nanosecond units, and 10000 of them make a millisecond.
  // 12345678 units give 1234 ms, written "1.234 s"; the rest is cut off, not rounded.
  uint64_t units = (uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  uint64_t ms = units / 10000;
  out.append_format("%u.%03u s", unsigned(ms / 1000), unsigned(ms % 1000));
}

void program_lines(String& out) {
  out.append_format("App built: %s %s\r\n", __DATE__, __TIME__);
  String path;
  program_path(path);
  out.append_format("App location: %s\r\n", path.c_str());
  WIN32_FILE_ATTRIBUTE_DATA data{};
  String path_w;
  program_path_w(path_w);
  // The size stays 0 when the attributes can't be read. The file system gives it in two 32-bit
  // halves, joined here so that sizes above 4 GB come out right.
  uint64_t size = 0;
  if (GetFileAttributesExW(path_w.c_str_w(), GetFileExInfoStandard, &data))
    size = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  out.append_format("App size: %llu (%llu KB)\r\n", static_cast<unsigned long long>(size),
                    static_cast<unsigned long long>(size / 1024));
  String arguments;
  // The command line is fetched as UTF-16 and narrowed, because the report is built as narrow
  // text.
  arguments.assign_narrowed(GetCommandLineW());
  out.append_format("App arguments: %s\r\n", arguments.c_str());
  DWORD priority_class = GetPriorityClass(GetCurrentProcess());
  out.append_format("Process priority: %d %s\r\n", int(priority_class),
                    priority_class == NORMAL_PRIORITY_CLASS ? "normal" : "other");
  int thread_priority = GetThreadPriority(GetCurrentThread());
  out.append_format("Thread priority: %d %s\r\n", thread_priority,
                    thread_priority == THREAD_PRIORITY_NORMAL ? "normal" : "other");
  // The version is packed into one number with two digits each for minor and patch level: 9, 3 and
  // 1 give 90301.
  out.append_format("Compiler: %d\r\n", __GNUC__ * 10000 + __GNUC_MINOR__ * 100 + __GNUC_PATCHLEVEL__);
  // The high byte is the major and the low byte the minor version, so 0x0601 is written as "6.1".
  out.append_format("SDK OS: %d.%d\r\n", _WIN32_WINNT >> 8, _WIN32_WINNT & 0xFF);
  out.append_format("SDK IE: %d.%d\r\n", _WIN32_IE >> 8, _WIN32_IE & 0xFF);
}

void system_lines(String& out) {
  String os;
  os_name_text(os, 0);
  // The low word of GetVersion holds the major version in its low byte and the minor in its high
  // byte, so 6.2 appears as 6 + 2 * 256 = 518.
  out.append_format("OS: %s (%d)\r\n", os.c_str(), int(GetVersion() & 0xFFFF));
  char folder[MAX_PATH] = "";
  GetWindowsDirectoryA(folder, MAX_PATH);
  out.append_format("OS dir: %s\r\n", folder);
  out.append_format("Temp dir: %s\r\n", temp_folder().c_str());
  GetCurrentDirectoryA(MAX_PATH, folder);
  out.append_format("Working dir: %s\r\n", folder);
  FILETIME created{}, exited{}, kernel{}, user{};
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  SYSTEMTIME start{};
  // The creation time is converted without a time zone step, so the start date in the report is
  // UTC.
  FileTimeToSystemTime(&created, &start);
  out.append_format("Start date: %04d-%02d-%02d %02d:%02d:%02d\r\n", start.wYear, start.wMonth, start.wDay,
                    start.wHour, start.wMinute, start.wSecond);
  out.append_format("Startup time: %u ms\r\n", unsigned(startup_time()));
  out.append("User time: ");
  // The user and kernel times are durations and not dates, which is why they can be written
  // directly as seconds.
  file_time_text(out, user);
  out.append("\r\nKernel time: ");
  file_time_text(out, kernel);
  out.append("\r\n");
}

// The standard window sizes in character units and in pixels.
struct StandardSize {
  const char* name;
  int width_chars;
  int height_chars;
};
constexpr StandardSize standard_sizes[] = {
    {"TINY", 40, 10}, {"SMALL", 60, 16}, {"MEDIUM", 80, 24}, {"LARGE", 104, 32}, {"HUGE", 130, 44},
};

void screen_lines(String& out, FormWindow* window) {
  HDC screen = GetDC(nullptr);
  int dpi_x = GetDeviceCaps(screen, LOGPIXELSX);
  int dpi_y = GetDeviceCaps(screen, LOGPIXELSY);
  // The screen's device context is shared and was borrowed for the two DPI values, so it is given
  // back at once.
  ReleaseDC(nullptr, screen);
  out.append_format("Screen DPI: %d,%d\r\n", dpi_x, dpi_y);
  out.append_format("sysmet_border_sizable_x/y: %d,%d\r\n", GetSystemMetrics(SM_CXSIZEFRAME),
                    GetSystemMetrics(SM_CYSIZEFRAME));
  out.append_format("sysmet_border_static_x/y: %d,%d\r\n", GetSystemMetrics(SM_CXFIXEDFRAME),
                    GetSystemMetrics(SM_CYFIXEDFRAME));
  out.append_format("qxs_window_border_thickness_sizable_get: %d\r\n", qxs_window_border_thickness_sizable_get());
  out.append_format("qxs_window_border_thickness_static_get: %d\r\n", qxs_window_border_thickness_static_get());
  // The character cell is estimated from the font height. A font of 16 pixels gives a cell of 9 by
  // 20, so SMALL with 60 by 16 characters is listed as 540x320.
  int char_w = control_font_screen_pixels() / 2 + 1;
  int char_h = control_font_screen_pixels() + 4;
  for (const StandardSize& s : standard_sizes)
    out.append_format("CW_%s/WCW_%s: %dx%d/%dx%d\r\n", s.name, s.name, s.width_chars, s.height_chars,
                      s.width_chars * char_w, s.height_chars * char_h);
  Point mouse;
  input_cursor_pos(&mouse);
  out.append_format("mouse_position_get: %d,%d\r\n", mouse.x, mouse.y);
  // Without a window the focus is null, and the line below shows a zero address and no name.
  Control* focus = window ? window->focus_control : nullptr;
  String focus_text;
  if (focus) focus->focus_debug_append(focus_text);
  // The address is cut to its low 32 bits. The control's name is preferred; the debug text stands
  // in when the name is empty.
  out.append_format("Focus control: %08X %s\r\n", unsigned(reinterpret_cast<uintptr_t>(focus)),
                    focus ? (focus->name.is_empty() ? focus_text.c_str() : focus->name.c_str()) : "");
}

void library_lines(String& out) {
  out.append_format("Zlib version: %s\r\n", zlib_version(nullptr));
  out.append_format("FreeImage version: %s\r\n", image_library_version());
  // The shell library's own version entry.
  int major = 0, minor = 0, build = 0;
  // The fields follow the layout the shell's DllGetVersion fills, and the size must be set before
  // the call because the function uses it to recognise the structure.
  struct ShellVersion {
    DWORD size;
    DWORD major;
    DWORD minor;
    DWORD build;
    DWORD platform;
  } version{sizeof(ShellVersion), 0, 0, 0, 0};
  using GetVersionFn = HRESULT(CALLBACK*)(ShellVersion*);
  // A library that can't be loaded, a missing export or a failed call leaves the version at 0.0.0.
  // The function pointer is used before FreeLibrary, after which it may no longer be valid.
  if (HMODULE shell = LoadLibraryW(L"shell32.dll")) {
    auto get = reinterpret_cast<GetVersionFn>(reinterpret_cast<void*>(GetProcAddress(shell, "DllGetVersion")));
    if (get && SUCCEEDED(get(&version))) {
      major = int(version.major);
      minor = int(version.minor);
      build = int(version.build);
    }
    FreeLibrary(shell);
  }
  // This last line has no line end, so debug_report_text adds one before the window's own lines.
  out.append_format("Shell32.dll: %d.%d.%d", major, minor, build);
}

// The window without its maximised state at the size asked.
void window_resize(FormWindow* window, int width, int height) {
  // A size left at zero, as when the user gave none, changes nothing.
  if (width <= 0 || height <= 0) return;
  // The maximised or docked state is ended first, so the new size applies to a normal window. That
  // can run handlers that destroy the window, hence the test after it.
  if (window->is_maximized_or_docked()) window->maximize_set(false, 0);
  if (!WindowBase::is_alive(window)) return;
  RECT r{};
  GetWindowRect(window->hwnd, &r);
  // The window keeps its top left corner, its place in the stacking order and its activation
  // state.
  SetWindowPos(window->hwnd, nullptr, r.left, r.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The position in this table is the number debug_window_action switches on: 0 is "OK" and does
// nothing, 4 is the spell check. A button that is inserted or moved needs its case number changed
// as well.
const char* const debug_buttons[] = {
    "OK",          "Test Help File", "Show Quillox Greeting", "Raise Exception",  "Spell check balloon help",
    "Resize window", "Compact heap", "Reset dialogs",         "Take screenshots", "Kill focus",
};

}  // namespace

void balloon_texts_gather(FormWindow* window, BalloonTextList& list) { form_gather(window, list, 0); }

String balloon_spell_report(BalloonTextList& list) {
  String report;
  for (int i = 0; i < list.entries.count; ++i) {
    const BalloonTextEntry* entry = list.entries.at(i);
    String lines = misspelled_lines(entry->text);
    // Texts without a misspelled word leave no trace in the report, so a clean list gives an empty
    // string.
    if (lines.is_empty()) continue;
    report.append("\r\n");
    report.append(entry->name);
    report.append("\r\n");
    report.append(lines);
  }
  // Each block starts with a line end to set it apart from the one before, and the trim removes
  // the first one. An entry "Save" with the word "teh" thus reads "Save", then ">teh".
  report.trim_left(" \t\r\n");
  report.trim_right(" \t\r\n");
  return report;
}

void balloon_spell_check_run(FormWindow* window) {
  // The speller is unloaded first, so the check doesn't go on with what it had loaded. If no spell
  // checker can be opened, the check ends without a report.
  speller().unload();
  if (!spell_checker_open(window, -1)) return;
  BalloonTextList list;
  balloon_texts_gather(window, list);
  String report = balloon_spell_report(list);
  // The list can be emptied now because the report holds its own text.
  list.clear();
  dialog_text_view_show(window, String(balloon_spell_caption), report);
}

// There is one function for the whole program. The returned pointer lets a caller put the earlier
// one back, and null switches the extra lines off.
DebugWindowLines debug_window_lines_set(DebugWindowLines lines) {
  DebugWindowLines previous = window_lines;
  window_lines = lines;
  return previous;
}

String debug_report_text(FormWindow* window) {
  String out;
  program_lines(out);
  system_lines(out);
  screen_lines(out, window);
  library_lines(out);
  // The window's own lines, from a line of their own.
  String own;
  // The window's lines are gathered in a string of their own, so the separating line end is added
  // just when there are some.
  if (window && window_lines) window_lines(window, own);
  if (own.length) {
    out.append("\r\n");
    out.append(own);
  }
  return out;
}

void debug_window_action(FormWindow* window, int index) {
  // The debug window has run its course before this call, and the form window may have been closed
  // meanwhile.
  if (!window || !WindowBase::is_alive(window)) return;
  const DeveloperHooks& hooks = developer_hooks();
  switch (index) {
    case 1: window->help_keywords_show(); break;
    case 2:
      if (hooks.first_run_dialog) hooks.first_run_dialog(window);
      break;
    case 3:
      if (hooks.raise_exception_dialog) hooks.raise_exception_dialog(window);
      break;
    case 4: window->balloon_spell_check(); break;
    case 5: {
      int width = 0, height = 0;
      // The resize goes ahead when the hook answers true, and window_resize still turns down a
      // size that isn't positive.
      if (hooks.resize_window_ask && hooks.resize_window_ask(window, width, height))
        window_resize(window, width, height);
      break;
    }
    case 6:
      // The reserves are released before the heaps are compacted, so their blocks can take part.
      release_memory_reserves();
      heap_compact_all();
      break;
    case 7:
      if (hooks.window_positions_reset) hooks.window_positions_reset();
      // The reset comes first, then this window's place is saved again and applied.
      window->position_save();
      window->position_restore();
      break;
    case 8: FormWindow::screenshots_take(window); break;
    case 9: window->control_focus_clear(true); break;
    default: break;
  }
}

void debug_window_run(FormWindow* window) {
  if (!window) return;
  InputBoxWindow box;
  box.prepare(window, debug_window_style);
  // The buttons are added in table order, which is what makes the returned index fit
  // debug_window_action.
  for (const char* caption : debug_buttons) box.button_add(caption);
  // The report is built before the box opens, so the focus control and mouse position in it are
  // those from before the box appeared.
  String report = debug_report_text(window);
  int index = box.run_input_w(window, wide_text(debug_window_caption), wide_text(debug_window_message),
                              wide_text(report.c_str()), debug_window_style);
  debug_window_action(window, index);
}

void developer_tools_install() {
  // The existing hooks are copied and two of them replaced, so hooks set by other layers stay in
  // place.
  DeveloperHooks hooks = developer_hooks();
  hooks.debug_window_show = debug_window_run;
  hooks.balloon_spell_check = balloon_spell_check_run;
  developer_hooks_set(&hooks);
}
