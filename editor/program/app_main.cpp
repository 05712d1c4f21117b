// The editor's start-up and run.
#include "editor/app_main.h"

#include <windows.h>

#include "editor/editor_pictures.h"
#include "editor/product_identity.h"
#include "editor/product_main_window.h"
#include "editor/program_plugs.h"
#include "editor/startup_request.h"
#include "qx/forms/file_association.h"
#include "qx/help/help_viewer_main.h"
#include "qx/ifedit/skin_browser.h"
#include "qx/net/socket.h"
#include "qx/system/command_line.h"
#include "qx/system/fatal.h"
#include "qx/system/message_pump.h"
#include "qx/system/path_text.h"
#include "qx/system/portable_drive.h"
#include "qx/system/program_entry.h"
#include "qx/system/vendor_info.h"
#include "qx/system/window_wrappers.h"
#include "qx/window/string_messages.h"
#include "qx/window/window_class.h"
#include "qx/window/window_position.h"
#include "qx/window/window_system.h"

namespace {

// Null until app_main_trace_set gives a function; step then does nothing.
AppMainTrace trace_function = nullptr;

void step(const char* name) {
  if (trace_function) trace_function(name);
}

// The program's icon, resource 1: the main window class's icon.
HICON program_icon = nullptr;

// On success GetCurrentDirectoryW returns the length without the terminating null; when the buffer
// is too small it returns the size needed, and 0 on failure. The buffer holds 520 characters, so a
// result of 600 means nothing usable was written. Both bad cases give an empty string.
String current_folder_w() {
  wchar_t buffer[MAX_PATH * 2];
  DWORD n = GetCurrentDirectoryW(MAX_PATH * 2, buffer);
  String folder;
  if (n > 0 && n < MAX_PATH * 2) folder.assign_w(buffer, static_cast<int>(n));
  return folder;
}

// Must run before the main window is created and before another instance is looked for, since both
// use document_window_class.
void main_class_register() {
  program_icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
  window_class_register_w(document_window_class, program_icon, -1);
  framework_class_name_set(document_window_class);
}

// The hand-over of a document to a running instance: true when one took it
// (and was brought to the front).
bool hand_to_running_instance(const StartupRequest& request) {
  String options;
  request.options.write(options);
  String text_w = path_to_wide(request.path);
  // The message is the path, a line break, then the written options. A Windows path cannot contain
  // a line break, so the first one marks where the path ends.
  text_w.append_w(L"\r\n");
  String options_w = path_to_wide(options);
  text_w.append_w(options_w.c_str_w(), options_w.length_w());
  HWND taker = DocumentWindow::send_to_instances(nullptr, text_w, true);
  if (!taker) return false;
  bring_window_to_front(taker, 0);
  return true;
}

// Step 10: true when this process is to go on.
bool this_process_runs(const StartupRequest& request) {
  // Only a normal run gives way to a running instance; the associate and uninstall runs go on
  // beside it. Without a path an existing window is simply activated and this process ends. With a
  // path this process goes on only when no instance takes the document.
  if (request.run_mode != run_mode_normal) return true;
  if (request.path.is_empty()) return !find_window_and_activate(document_window_class, nullptr, 0);
  return !hand_to_running_instance(request);
}

void window_show_as_asked(ProductMainWindow& window, const StartupRequest& request) {
  // A request to start minimised wins over a maximised show command. With neither, the window
  // stays as it was created.
  if (request.start_minimised) {
    step("minimise");
    window.minimize_set(true, 0);
  } else if (start_show_command_get() == SW_SHOWMAXIMIZED) {
    step("maximise");
    window.maximize_set(true, maximize_plain);
  }
}

void document_open_as_asked(ProductMainWindow& window, StartupRequest& request) {
  // The first start of a new version reopens the last document and leaves a given path unopened.
  if (request.new_version) {
    step("reopen last");
    window.reopen_last_document();
  } else if (!request.path.is_empty()) {
    step("open document");
    pump_messages_no_input();
    // A document that is already open makes room for the requested one.
    if (window.document_count() > 0) window.document_close();
    request.options.path = request.path;
    window.open_with_remembered_properties(request.options);
  }
}

void first_run_or_association(ProductMainWindow& window, const StartupRequest& request) {
  // After a new version's start there is neither greeting nor offer, and no association is made.
  if (request.new_version) return;
  if (request.run_mode == run_mode_normal) {
    step("first run");
    first_run_greeting(window);
    // Not offered when the files already open with this program (Setup
    // associated them).
    std::wstring extension = L".";
    // first_run_extension has no dot, while the check below is given one: "csv" becomes ".csv".
    // Widening character by character is right only for ASCII text.
    for (const char* c = first_run_extension; *c; c++) extension += static_cast<wchar_t>(*c);
    if (window.first_run && !vendor_info.portable && !extension_opens_with_this_program(extension))
      window.first_run_offer();
  } else if (request.run_mode == run_mode_associate) {
    step("associate");
    // True keeps the window open for the Associate dialog. Otherwise the window has done its work
    // and closes without asking, and control still returns to app_main's remaining steps.
    if (window.associate_extension(request.association_extension, request.association_flags)) {
      window.associate_dialog();
    } else {
      pump_messages_no_input();
      window.close(close_no_ask);
    }
  }
}

}  // namespace

void app_main_trace_set(AppMainTrace trace) { trace_function = trace; }

int app_main(const char*) {
  step("identity");
  // Comes first because later steps read the vendor record, among them the window's caption and
  // the name used in its menus.
  product_identity_set();
  step("portable");
  vendor_info.portable = program_on_removable_drive();
  step("window system");
  window_system_start();
  step("sockets");
  sockets_startup();
  step("plug points");
  program_plugs_install();
  step("main class");
  main_class_register();
  step("pictures");
  product_pictures_bind();
  step("help viewer");
  // A process that served as the help viewer ends here, before the command line is parsed or
  // another instance is looked for.
  if (help_viewer_main()) return 0;

  step("options");
  StartupRequest request;
  request.init(start_show_command_get());
  step("command line");
  String failure_w;
  if (!startup_request_parse(command_line_arguments(), current_folder_w(), request, failure_w))
    fatal_exit_w(failure_w.c_str_w());
  step("instances");
  if (!this_process_runs(request)) return 0;

  step("holder");
  // The reference is good only until holder_reset, on the uninstall path as well as at the end.
  ProductMainWindow& window = *ProductMainWindow::holder_create();
  // Has to be the class registered by main_class_register, which is also the one this_process_runs
  // searches for.
  window.class_name.assign(document_window_class);
  window.caption_w.assign_w(vendor_info.product_name_w);
  // Set before the window is created, for the starts that bring their own document or only
  // uninstall.
  if (!request.path.is_empty() || request.new_version || request.run_mode == run_mode_uninstall) {
    step("auto-open block");
    window.auto_open_block = auto_open_blocked;
  }
  step("create window");
  window.create_window(vendor_info.product_name_w, request.creation_flags);

  // The uninstall run needs the window for disassociate_all but no document, greeting or loop, so
  // it empties the holder itself and leaves early.
  if (request.run_mode == run_mode_uninstall) {
    step("uninstall");
    window.disassociate_all(true);
    pump_messages_no_input();
    window.close(close_no_ask);
    ProductMainWindow::holder_reset();
    return 0;
  }
  window_show_as_asked(window, request);
  document_open_as_asked(window, request);
  first_run_or_association(window, request);

  step("string messages");
  string_messages_register();
  step("loop");
  window.message_loop();
  step("holder reset");
  ProductMainWindow::holder_reset();
  pump_messages_no_input();
  return 0;
}
