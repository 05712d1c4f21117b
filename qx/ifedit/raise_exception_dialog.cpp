// The "Raise Exception" dialog and the failures it raises
// (raise_exception_dialog.h).
#include "qx/ifedit/raise_exception_dialog.h"

#include <windows.h>

#include <cstdint>
#include <cstdlib>

#include "qx/containers/list.h"
#include "qx/controls/developer_hooks.h"
#include "qx/controls/form_window.h"
#include "qx/core/memory.h"
#include "qx/core/string.h"
#include "qx/forms/list_choice_dialog.h"
#include "qx/system/crash_reporter.h"
#include "qx/system/fatal.h"
#include "qx/system/message_pump.h"
#include "qx/window/window_appearance.h"

// Lets a developer pick a kind of failure from a list and then brings that failure about on
// purpose. show_raise_exception_dialog gets an index from raise_exception_choose, pumps waiting
// messages and hands the index to raise_chosen_failure, whose switch picks the matching helper.
// Many of the failures are not really committed: the helpers raise the system exception code that
// the real mistake would give. The order of these texts must follow the raise_choice_ values,
// because a text's position in the list becomes the switch value.
const char* const raise_choice_texts[raise_choice_count] = {
    "Access violation/read",
    "Access violation/write",
    "Divide by zero/integer",
    "Divide by zero/float",
    "Fatal error",
    "Privileged instruction",
    "Stack overflow",
    "Out of memory (malloc)",
    "Out of memory (new)",
    "Out of memory (exhaustion_raise)",
    "Call null",
    "Bad delete",
    "Direct call of the exception handler",
};

namespace {

// Shared by every run of the dialog; null means that no start function is called.
RaiseDialogStart raise_start = nullptr;

class RaiseChoiceDialog : public ListChoiceDialog {
 public:
  void on_modal_start() override {
    if (raise_start) raise_start(*this);
  }
};

// A system exception that nobody may continue from.
void raise_fault(uint32_t code) { raise_exception(code, false, 0, nullptr); }

// The two values follow the system's layout for an access violation: first the kind of access,
// then the address it went to. No memory is touched at that address.
void raise_access_fault(uintptr_t kind, uintptr_t address) {
  const ULONG_PTR information[2] = {kind, address};
  raise_exception(raise_access_violation, false, 2, information);
}

// Kept where the optimiser cannot see it go unused, so the allocation and
// its release both happen.
void* volatile raise_granted_block = nullptr;

// The framework's reallocation path; it ends in the out-of-memory report.
void raise_memory_malloc() {
  // A null block makes the reallocation a fresh allocation.
  void* block = realloc_or_throw(nullptr, raise_ungrantable_size(raise_malloc_size_32));
  raise_granted_block = block;
  std::free(raise_granted_block);
  raise_granted_block = nullptr;
}

// The run time's array allocation; it ends in the out-of-memory report.
void raise_memory_new() {
  // Volatile keeps the compiler from treating the count as a known constant, so the request is
  // really made at run time.
  volatile size_t count = raise_ungrantable_size(raise_new_size_32);
  char* block = new char[count];
  raise_granted_block = block;
  delete[] static_cast<char*>(raise_granted_block);
  raise_granted_block = nullptr;
}

// The crash handler with a record of no system exception; its report
// walks the stack from here.
void raise_handler_direct() {
  // The record is static, so it does not take stack space, and it is cleared on each call because
  // an earlier call may have left values in it. The context is captured after the clearing, which
  // would otherwise wipe it.
  static CrashRecord record;
  record = CrashRecord();
  record.code = CRASH_FATAL_ERROR;
  RtlCaptureContext(&record.context);
  crash_handler(&record);
}

}  // namespace

// Gives the largest request, PTRDIFF_MAX, less the amount by which size_32 falls short of
// raise_malloc_size_32. A size 16 below that constant gives PTRDIFF_MAX - 16. A size equal to it
// or above gives PTRDIFF_MAX, because the shortfall is held at 0 and cannot wrap round.
size_t raise_ungrantable_size(size_t size_32) {
  const size_t top = static_cast<size_t>(PTRDIFF_MAX);
  const size_t distance = raise_malloc_size_32 - (size_32 < raise_malloc_size_32 ? size_32 : raise_malloc_size_32);
  return top - distance;
}

void raise_stack_overflow() { raise_fault(raise_stack_overflow_code); }

void raise_chosen_failure(int index) {
  switch (index) {
    case raise_choice_access_read: raise_access_fault(raise_access_read_kind, 1); break;
    case raise_choice_access_write: raise_access_fault(raise_access_write_kind, 0); break;
    case raise_choice_divide_integer: raise_fault(raise_integer_divide_by_zero); break;
    case raise_choice_divide_float:
      fp_exception_control(raise_float_divide_by_zero, true);
      raise_fault(raise_float_divide_by_zero);
      break;
    // There is no break here: the case relies on fatal_exit not returning, or control would run on
    // into the next case.
    case raise_choice_fatal_error: fatal_exit(raise_fatal_text);
    case raise_choice_privileged: raise_fault(raise_privileged_instruction); break;
    case raise_choice_stack_overflow: raise_stack_overflow(); break;
    case raise_choice_memory_malloc: raise_memory_malloc(); break;
    case raise_choice_memory_new: raise_memory_new(); break;
    case raise_choice_memory_exhaustion: throw_out_of_memory(raise_exhaustion_size);
    // A call through null is shown as an execute access at address 0; no null pointer is called.
    case raise_choice_call_null: raise_access_fault(raise_access_execute_kind, 0); break;
    case raise_choice_bad_delete: raise_fault(raise_heap_corruption); break;
    case raise_choice_handler_direct: raise_handler_direct(); break;
    default: break;
  }
}

// Returns -1 when the dialog is cancelled or the index lies outside the choices, so a caller needs
// just one test.
int raise_exception_choose(FormWindow* window) {
  List<String> entries;
  for (const char* text : raise_choice_texts) entries.add(String(text));
  RaiseChoiceDialog dialog;
  // The window is checked for being alive before its icon fields are read, since the pointer may
  // outlast the window.
  if (window && WindowBase::is_alive(window) && window->icon_kind == icon_kind_picture)
    dialog.icon_set(window->icon_picture);
  dialog.size_chars_set(raise_dialog_width_chars, raise_dialog_height_chars);
  int index = -1;
  if (!dialog.run(window, raise_dialog_caption, raise_dialog_message, entries, index, raise_dialog_flags)) return -1;
  return index >= 0 && index < raise_choice_count ? index : -1;
}

void show_raise_exception_dialog(FormWindow* window) {
  int index = raise_exception_choose(window);
  if (index < 0) return;
  pump_messages_no_input();
  raise_chosen_failure(index);
}

// Copies the current hooks, changes one and sets them again, so that the other hooks keep their
// values.
void raise_exception_dialog_install() {
  DeveloperHooks hooks = developer_hooks();
  hooks.raise_exception_dialog = show_raise_exception_dialog;
  developer_hooks_set(&hooks);
}

// Returns the former function so that the caller can put it back later.
RaiseDialogStart raise_exception_dialog_start_set(RaiseDialogStart start) {
  RaiseDialogStart previous = raise_start;
  raise_start = start;
  return previous;
}
