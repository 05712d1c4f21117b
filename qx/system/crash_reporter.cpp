// Crash reporter (see crash_reporter.h).
#include "qx/system/crash_reporter.h"

#include "qx/system/crash_dialog.h"

#include <dbghelp.h>
#include <float.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qx/core/date.h"
#include "qx/core/locale.h"
#include "qx/core/memory.h"
#include "qx/system/busy_state.h"
#include "qx/system/fatal.h"
#include "qx/system/file_associations.h"
#include "qx/system/main_thread.h"
#include "qx/system/os_version.h"
#include "qx/system/sound.h"
#include "qx/system/system_report.h"
#include "qx/system/thread.h"
#include "qx/system/ticks.h"
#include "qx/system/vendor_info.h"
#include "qx/system/version_text.h"

#ifndef QX_CRASH_ADDRESS_ECHO_PAGE
#define QX_CRASH_ADDRESS_ECHO_PAGE ""
#endif

namespace {

struct CodeName {
  uint32_t code;
  const char* text;
};
// Searched from the top by exception_code_name. The entry 0xFFFFFFFF with a null text must stay
// last, because the search stops there.
const CodeName kCodeNames[] = {
    {0xC0000005, "Illegal memory access."},
    {0xC000008C, "Array element is out of bounds."},
    {0x80000003, "Breakpoint encountered."},
    {0x80000002, "Misaligned memory access."},
    {0xC000008D, "One of the operands in a floating-point operation is denormal (too small to represent)."},
    {0xC000008E, "Floating-point division by zero."},
    {0xC000008F, "Floating-point operation cannot be represented exactly as a decimal fraction."},
    {0xC0000090, "Invalid floating point operation."},
    {0xC0000091, "The exponent of a floating-point operation is greater than the magnitude allowed by the "
                 "corresponding type."},
    {0xC0000092, "The stack overflowed or underflowed as the result of a floating-point operation."},
    {0xC0000093, "The exponent of a floating-point operation is less than the magnitude allowed by the "
                 "corresponding type."},
    {0xC000001D, "Invalid instruction executed."},
    {0xC0000006, "Failed to load page into physical memory."},
    {0xC0000094, "Integer divide by zero."},
    {0xC0000095, "Integer overflow."},
    {0xC0000026, "An exception handler returned an invalid disposition."},
    {0xC0000025, "Cannot continue after a noncontinuable exception occurred."},
    {0xC0000096, "Attempt to execute a privileged instruction."},
    {0x80000004, "Single step."},
    {0xC00000FD, "Stack overflow."},
    {0xC000013A, "Ctrl+C pressed."},
    {0x80000001, "Memory Allocated as PAGE_GUARD by VirtualAlloc() was accessed."},
    {0xC0000017, "Called by HeapAlloc() if you specify HEAP_GENERATE_EXCEPTIONS and there is no memory or heap "
                 "corruption."},
    {0xC015000F, "The activation context being deactivated is not the most recently activated one."},
    {0xC0000374, "A heap has been corrupted."},
    {0xE06D7363, "Visual C++ structured exception handling."},
    {0xFFFFFFFF, nullptr},
};

constexpr uint32_t kAccessViolation = 0xC0000005;
constexpr uint32_t kStackOverflow = 0xC00000FD;

// Null means that the filter passes exceptions on without a report.
CrashHandler installed_handler = nullptr;
// True while the filter is on the call stack; in_exception_filter gives it to other code.
volatile bool filter_running = false;
// Set while a handler works, so that a crash inside the report code does not start a second
// report.
volatile bool handler_running = false;
// Static, so the record with its whole CONTEXT needs no room on the faulting stack and can be read
// by the report thread of a stack overflow.
CrashRecord filter_record;
// Points at the system's own record, so it is meaningful only while the filter runs.
EXCEPTION_RECORD* filtered_exception = nullptr;
// May be set to null: crash_handler then builds the report but shows and sends nothing.
CrashDialogRun dialog_run = crash_dialog_run_modal;
// Only the pointer is kept, so the transport object must live as long as it is installed.
const CrashTransport* transport = nullptr;
const wchar_t* debug_help_name = nullptr;

void put(StringStream& s, const char* text) { s.write(text, static_cast<int>(strlen(text))); }

// The report's word for what an access violation tried: a call or jump
// through a bad pointer is an execution, not a write.
const char* access_word(uint32_t access) {
  if (access == CRASH_ACCESS_EXECUTE) return "execute";
  return access == CRASH_ACCESS_WRITE ? "write" : "read";
}
void put(StringStream& s, const String& text) { s.write(text.c_str(), text.length); }

// Pointer-sized addresses; 8 digits for codes, flags and segments.
void put_address(StringStream& s, uintptr_t value) {
  char buffer[24];
  // The width comes from the argument, two digits for each byte of a pointer: in a 64-bit program
  // 0x1000 prints as 0000000000001000.
  snprintf(buffer, sizeof buffer, "%0*llX", static_cast<int>(sizeof(void*) * 2),
           static_cast<unsigned long long>(value));
  put(s, buffer);
}
void put_hex8(StringStream& s, uint32_t value) {
  char buffer[12];
  snprintf(buffer, sizeof buffer, "%08X", value);
  put(s, buffer);
}

#if defined(_M_X64) || defined(__x86_64__)
// These three accessors and kMachine hide the register names, so code below can be shared by both
// processor types.
uintptr_t context_ip(const CONTEXT& c) { return c.Rip; }
uintptr_t context_fp(const CONTEXT& c) { return c.Rbp; }
uintptr_t context_sp(const CONTEXT& c) { return c.Rsp; }
constexpr DWORD kMachine = IMAGE_FILE_MACHINE_AMD64;
#else
uintptr_t context_ip(const CONTEXT& c) { return c.Eip; }
uintptr_t context_fp(const CONTEXT& c) { return c.Ebp; }
uintptr_t context_sp(const CONTEXT& c) { return c.Esp; }
constexpr DWORD kMachine = IMAGE_FILE_MACHINE_I386;
#endif

#if !(defined(_M_X64) || defined(__x86_64__))
// Only the 32-bit walk changes a context through setters; the 64-bit walk writes Rip and Rsp
// directly.
void set_context_ip(CONTEXT& c, uintptr_t v) { c.Eip = static_cast<DWORD>(v); }
void set_context_fp(CONTEXT& c, uintptr_t v) { c.Ebp = static_cast<DWORD>(v); }
#endif

// Writes the flags, then the general registers at pointer width, then the segment registers with 8
// digits. Both lists use the same Reg pair, so the segment values are widened on the way in and
// cut back when printed.
void put_registers(StringStream& s, const CONTEXT& c) {
  put(s, "\r\nCPU Registers:\r\nFlags: ");
  put_hex8(s, c.EFlags);
  struct Reg {
    const char* name;
    uintptr_t value;
  };
#if defined(_M_X64) || defined(__x86_64__)
  const Reg regs[] = {{"RAX: ", c.Rax}, {"RBX: ", c.Rbx}, {"RCX: ", c.Rcx}, {"RDX: ", c.Rdx}, {"RDI: ", c.Rdi},
                      {"RSI: ", c.Rsi}, {"R8: ", c.R8},   {"R9: ", c.R9},   {"R10: ", c.R10}, {"R11: ", c.R11},
                      {"R12: ", c.R12}, {"R13: ", c.R13}, {"R14: ", c.R14}, {"R15: ", c.R15}, {"RIP: ", c.Rip},
                      {"RBP: ", c.Rbp}, {"RSP: ", c.Rsp}};
#else
  const Reg regs[] = {{"EAX: ", c.Eax}, {"EBX: ", c.Ebx}, {"ECX: ", c.Ecx}, {"EDX: ", c.Edx}, {"EDI: ", c.Edi},
                      {"ESI: ", c.Esi}, {"EIP: ", c.Eip}, {"EBP: ", c.Ebp}, {"ESP: ", c.Esp}};
#endif
  for (const Reg& r : regs) {
    put(s, "\r\n  ");
    put(s, r.name);
    put_address(s, r.value);
  }
  const Reg segments[] = {{"CS: ", c.SegCs}, {"DS: ", c.SegDs}, {"ES: ", c.SegEs},
                          {"FS: ", c.SegFs}, {"GS: ", c.SegGs}, {"SS: ", c.SegSs}};
  for (const Reg& r : segments) {
    put(s, "\r\n   ");
    put(s, r.name);
    put_hex8(s, static_cast<uint32_t>(r.value));
  }
}

// Filled by the filter for the report thread of a stack overflow.
struct OverflowCall {
  CrashHandler handler;
  CrashRecord* record;
};
DWORD WINAPI overflow_report_thread(void* p) {
  OverflowCall* call = static_cast<OverflowCall*>(p);
  call->handler(call->record);
  return 0;
}

// Runs the handler on a new thread with a 1 MB stack and waits without limit until it is done. The
// call data is static, which keeps it off the exhausted stack; handler_running, set by the filter,
// keeps a second report from overwriting it. If the thread cannot be made, there is no report and
// the filter goes on to end the process.
LONG run_handler_on_fresh_thread(CrashHandler handler, CrashRecord* record) {
  static OverflowCall call;
  call = {handler, record};
  HANDLE thread = CreateThread(nullptr, 1 << 20, overflow_report_thread, &call, 0, nullptr);
  if (thread) {
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
  return 0;
}

}  // namespace

// ---- the filter ----

void crash_handler_set(CrashHandler handler) {
  // Null does not remove the filter from the system. It stays registered and answers
  // continue-search for lack of a handler.
  installed_handler = handler;
  SetUnhandledExceptionFilter(crash_exception_filter);
}

CrashHandler crash_handler_get() { return installed_handler; }
bool in_exception_filter() { return filter_running; }

// Called by Windows for an exception nobody caught. It copies what the system supplies into
// filter_record, runs the installed handler and returns the handler's number as its own answer. A
// stack overflow takes a separate path that ends the process.
LONG WINAPI crash_exception_filter(EXCEPTION_POINTERS* pointers) {
  bool previous = filter_running;
  filter_running = true;
  // The destructor puts the flag back on every return below. The earlier value is restored instead
  // of false, so a nested filter call does not clear the flag for the outer one.
  struct Restore {
    bool value;
    ~Restore() { filter_running = value; }
  } restore{previous};
  if (!pointers || !pointers->ExceptionRecord) return CRASH_CONTINUE_SEARCH;
  filtered_exception = pointers->ExceptionRecord;
  uint32_t code = filtered_exception->ExceptionCode;
  // By the table above these are a continuation after a noncontinuable exception, a breakpoint, a
  // single step and a Visual C++ throw. They go on to the next handler unreported.
  if (code == 0xC0000025 || code == 0x80000003 || code == 0x80000004 || code == 0xE06D7363)
    return CRASH_CONTINUE_SEARCH;
  // An exception on a framework thread gets the execute-handler answer at once, with no record and
  // no report.
  if (is_current_framework_thread()) return CRASH_EXECUTE_HANDLER;
  CrashHandler handler = installed_handler;
  // This test must come before filter_record is touched: a crash during a report would otherwise
  // overwrite the record being reported.
  if (!handler || handler_running) return CRASH_CONTINUE_SEARCH;
  handler_running = true;
  // Starts from defaults, so fields that this exception does not supply keep nothing from an
  // earlier one.
  filter_record = CrashRecord();
  filter_record.code = code;
  filter_record.address = reinterpret_cast<uintptr_t>(filtered_exception->ExceptionAddress);
  filter_record.continuable = (filtered_exception->ExceptionFlags & EXCEPTION_NONCONTINUABLE) == 0;
  // For an access violation Windows passes the kind of access first and the address touched
  // second. The parameter count is checked because an exception raised by hand may carry fewer; a
  // missing one counts as 0.
  if (code == kAccessViolation) {
    DWORD n = filtered_exception->NumberParameters;
    filter_record.access = n >= 1 ? static_cast<uint32_t>(filtered_exception->ExceptionInformation[0]) : 0;
    filter_record.memory_address = n >= 2 ? filtered_exception->ExceptionInformation[1] : 0;
  }
  // Copied because the system's context is valid only during the filter call. Registers and call
  // stack in the report both come from this copy.
  if (pointers->ContextRecord) filter_record.context = *pointers->ContextRecord;
  LONG result;
  if (code == kStackOverflow) {
    // The faulting thread has almost no stack left: the report runs on a
    // fresh thread while this one waits, then the process ends with the
    // exception's own code.
    run_handler_on_fresh_thread(handler, &filter_record);
    TerminateProcess(GetCurrentProcess(), kStackOverflow);
    result = CRASH_EXECUTE_HANDLER;
  } else {
    result = handler(&filter_record);
  }
  handler_running = false;
  return result;
}

// ---- names, modules, stack ----

const char* exception_code_name(uint32_t code) {
  // A linear search over a short table. Null means an unknown code, and callers must test for it
  // before printing.
  for (const CodeName& c : kCodeNames) {
    if (c.code == 0xFFFFFFFF) break;
    if (c.code == code) return c.text;
  }
  return nullptr;
}

bool list_process_modules(Array<ProcessModule>& list, DWORD process_id, HANDLE process) {
  try {
    using Snapshot = HANDLE(WINAPI*)(DWORD, DWORD);
    using First = BOOL(WINAPI*)(HANDLE, MODULEENTRY32*);
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    auto snapshot = reinterpret_cast<Snapshot>(reinterpret_cast<void*>(GetProcAddress(kernel, "CreateToolhelp32Snapshot")));
    auto first = reinterpret_cast<First>(reinterpret_cast<void*>(GetProcAddress(kernel, "Module32First")));
    auto next = reinterpret_cast<First>(reinterpret_cast<void*>(GetProcAddress(kernel, "Module32Next")));
    if (snapshot && first && next) {
      HANDLE h = snapshot(TH32CS_SNAPMODULE, process_id);
      if (h != INVALID_HANDLE_VALUE) {
        MODULEENTRY32 entry{};
        // Module32First fails unless the structure carries its own size.
        entry.dwSize = sizeof entry;
        for (BOOL ok = first(h, &entry); ok; ok = next(h, &entry)) {
          ProcessModule* m = list.add_new();
          m->path.assign(entry.szExePath);
          m->name.assign(entry.szModule);
          m->base = reinterpret_cast<uintptr_t>(entry.modBaseAddr);
          m->size = entry.modBaseSize;
        }
        CloseHandle(h);
      }
    }
    // Tests the list itself and not the snapshot's success, so a list passed in with entries never
    // reaches this second method.
    if (list.count == 0) {
      HMODULE psapi = LoadLibraryA("psapi.dll");
      if (psapi) {
        using Enum = BOOL(WINAPI*)(HANDLE, HMODULE*, DWORD, DWORD*);
        using Info = BOOL(WINAPI*)(HANDLE, HMODULE, MODULEINFO*, DWORD);
        using Name = DWORD(WINAPI*)(HANDLE, HMODULE, char*, DWORD);
        auto enum_modules = reinterpret_cast<Enum>(reinterpret_cast<void*>(GetProcAddress(psapi, "EnumProcessModules")));
        auto info = reinterpret_cast<Info>(reinterpret_cast<void*>(GetProcAddress(psapi, "GetModuleInformation")));
        auto file = reinterpret_cast<Name>(reinterpret_cast<void*>(GetProcAddress(psapi, "GetModuleFileNameExA")));
        auto base = reinterpret_cast<Name>(reinterpret_cast<void*>(GetProcAddress(psapi, "GetModuleBaseNameA")));
        // A null process means the current one here, as process id 0 does for the snapshot.
        HANDLE p = process ? process : GetCurrentProcess();
        DWORD needed = 0;
        // With no room given, the call only reports how many bytes the handles need: 400 bytes are
        // 50 modules at 8 bytes a handle.
        if (enum_modules && info && file && base && enum_modules(p, nullptr, 0, &needed) && needed) {
          Array<HMODULE> handles;
          handles.count_set(static_cast<int>(needed / sizeof(HMODULE)));
          if (enum_modules(p, handles.at(0), needed, &needed)) {
            for (int i = 0; i < handles.count; i++) {
              MODULEINFO mi{};
              char path[1024] = "", name[1024] = "";
              // A module that gives no information is left out, and the others are still listed.
              if (!info(p, *handles.at(i), &mi, sizeof mi)) continue;
              // One byte less than the buffer, so its last zero stays as a terminator.
              file(p, *handles.at(i), path, 1023);
              base(p, *handles.at(i), name, 1023);
              ProcessModule* m = list.add_new();
              m->path.assign(path);
              m->name.assign(name);
              m->base = reinterpret_cast<uintptr_t>(mi.lpBaseOfDll);
              m->size = mi.SizeOfImage;
            }
          }
        }
        FreeLibrary(psapi);
      }
    }
    return list.count > 0;
  } catch (...) {
    // Entries added before the throw remain in the list although the answer is false.
    return false;
  }
}

// Takes effect at the next stack walk, where debug_help_load compares names and reloads on a
// change. The pointer is kept, so the text must outlive its use; null goes back to dbghelp.dll.
void crash_debug_help_name_set(const wchar_t* file_name) { debug_help_name = file_name; }

namespace {

// The debug-help library's entries the stack walk calls.
struct DebugHelpEntries {
  using FromAddr = BOOL(WINAPI*)(HANDLE, DWORD64, DWORD64*, SYMBOL_INFO*);
  using Init = BOOL(WINAPI*)(HANDLE, const char*, BOOL);
  using Walk = BOOL(WINAPI*)(DWORD, HANDLE, HANDLE, STACKFRAME64*, void*, PREAD_PROCESS_MEMORY_ROUTINE64,
                             PFUNCTION_TABLE_ACCESS_ROUTINE64, PGET_MODULE_BASE_ROUTINE64,
                             PTRANSLATE_ADDRESS_ROUTINE64);
  // All five must be found, or debug_help_load reports failure, even though the 64-bit walk itself
  // calls only the symbol lookup.
  FromAddr sym_from_addr = nullptr;
  Init sym_init = nullptr;
  Walk walk = nullptr;
  PFUNCTION_TABLE_ACCESS_ROUTINE64 table = nullptr;
  PGET_MODULE_BASE_ROUTINE64 module_base = nullptr;
};

// The debug-help library from the system folder (or the name set for
// tests), loaded and initialised once: reading the symbols of a large
// program takes seconds, and a second report reuses them. False when the
// library or one of its entries is missing.
bool debug_help_load(DebugHelpEntries& entries) {
  wchar_t path[MAX_PATH + 40];
  UINT n = GetSystemDirectoryW(path, MAX_PATH);
  // A result of MAX_PATH or more means that the folder did not fit. The 40 further characters of
  // the buffer are for the backslash, the library name and the terminator.
  if (n == 0 || n >= MAX_PATH) return false;
  wcscat(path, L"\\");
  wcscat(path, debug_help_name ? debug_help_name : L"dbghelp.dll");
  static HMODULE library = nullptr;
  static std::wstring loaded_name;
  // Another name has been set since the last load. The old library goes, and the flag below is
  // cleared after the new one is loaded, since symbols must be initialised for each library anew.
  if (library && loaded_name != path) {
    FreeLibrary(library);
    library = nullptr;
  }
  static bool initialised = false;
  if (!library) {
    library = LoadLibraryW(path);
    if (!library) return false;
    loaded_name = path;
    initialised = false;
  }
  entries.sym_from_addr = reinterpret_cast<DebugHelpEntries::FromAddr>(
      reinterpret_cast<void*>(GetProcAddress(library, "SymFromAddr")));
  entries.sym_init =
      reinterpret_cast<DebugHelpEntries::Init>(reinterpret_cast<void*>(GetProcAddress(library, "SymInitialize")));
  entries.walk =
      reinterpret_cast<DebugHelpEntries::Walk>(reinterpret_cast<void*>(GetProcAddress(library, "StackWalk64")));
  entries.table = reinterpret_cast<PFUNCTION_TABLE_ACCESS_ROUTINE64>(
      reinterpret_cast<void*>(GetProcAddress(library, "SymFunctionTableAccess64")));
  entries.module_base = reinterpret_cast<PGET_MODULE_BASE_ROUTINE64>(
      reinterpret_cast<void*>(GetProcAddress(library, "SymGetModuleBase64")));
  if (!entries.sym_from_addr || !entries.sym_init || !entries.walk || !entries.table || !entries.module_base)
    return false;
  // A failed initialisation does not stop the walk, which can still print addresses and modules.
  // The flag then stays false, and the next report tries again.
  if (!initialised) initialised = entries.sym_init(GetCurrentProcess(), nullptr, TRUE) != 0;
  return true;
}

#if !(defined(_M_X64) || defined(__x86_64__))
// A context stopped at address zero (a call through a null pointer) walks
// from the caller: the frame's saved frame pointer and return address.
void context_resume_at_caller(CONTEXT& context, HANDLE process) {
  if (context_ip(context) != 0) return;
  uintptr_t words[2];
  SIZE_T got = 0;
  // Both words must arrive in full; otherwise the context stays as it was.
  if (ReadProcessMemory(process, reinterpret_cast<void*>(context_fp(context)), words, sizeof words, &got) &&
      got == sizeof words) {
    set_context_ip(context, words[1]);
    set_context_fp(context, words[0]);
  }
}
#endif

// The walk's first frame: the context's instruction, frame and stack.
STACKFRAME64 first_frame(const CONTEXT& context) {
  STACKFRAME64 frame{};
  frame.AddrPC.Offset = context_ip(context);
  frame.AddrFrame.Offset = context_fp(context);
  frame.AddrStack.Offset = context_sp(context);
  // Flat mode marks all three offsets as plain linear addresses, without a segment.
  frame.AddrPC.Mode = frame.AddrFrame.Mode = frame.AddrStack.Mode = AddrModeFlat;
  return frame;
}

// The upper-case name of the module holding the address; empty when none does.
String module_name_at(Array<ProcessModule>& modules, DWORD64 address) {
  String text;
  for (int m = 0; m < modules.count; m++) {
    const ProcessModule& pm = *modules.at(m);
    // The end is exclusive: a module at 0x400000 of size 0x1000 holds 0x400FFF but not 0x401000.
    if (address >= pm.base && address < pm.base + pm.size) {
      text = pm.name;
      text.to_upper_ascii();
      break;
    }
  }
  return text;
}

// Appends " " and the name of the symbol holding the address, when the
// debug-help library knows one.
void symbol_name_append(const DebugHelpEntries& entries, HANDLE process, DWORD64 address, String& text) {
  constexpr size_t kNameSpace = 2000;
  // SYMBOL_INFO ends in a name array of one character, and the library writes the name on into the
  // bytes behind it. The buffer is static to spare the stack, so two walks must not run at the
  // same time.
  alignas(SYMBOL_INFO) static char symbol_space[sizeof(SYMBOL_INFO) + kNameSpace];
  memset(symbol_space, 0, sizeof symbol_space);
  SYMBOL_INFO* symbol = reinterpret_cast<SYMBOL_INFO*>(symbol_space);
  // The size of the structure alone, without the name space; the room for the name is given
  // separately in MaxNameLen.
  symbol->SizeOfStruct = sizeof(SYMBOL_INFO);
  symbol->MaxNameLen = kNameSpace;
  DWORD64 displacement = 0;
  if (!entries.sym_from_addr(process, address, &displacement, symbol)) return;
  // The reported length is cut to the space provided, and strnlen then stops at an earlier
  // terminator, so a terminator is never copied into the text.
  size_t len = std::min<size_t>(symbol->NameLen, kNameSpace);
  len = strnlen(symbol->Name, len);
  text.append(" ");
  text.append(symbol->Name, static_cast<int>(len));
}

// One line of the call stack: frame address, instruction address, where.
void frame_line_put(StringStream& sink, const STACKFRAME64& frame, const String& where) {
  put_address(sink, static_cast<uintptr_t>(frame.AddrFrame.Offset));
  put(sink, " ");
  put_address(sink, static_cast<uintptr_t>(frame.AddrPC.Offset));
  put(sink, " ");
  put(sink, where);
  put(sink, "\r\n");
}

}  // namespace

#if defined(_M_X64) || defined(__x86_64__)

namespace {

// x86_64 code keeps no chain of frame pointers: each frame is unwound with
// the unwind data of its function, as the system's own exception dispatch
// does. A function without unwind data is a leaf: its return address is on
// top of the stack. False when the return address cannot be read.
bool caller_frame(CONTEXT& c, HANDLE process) {
  DWORD64 image_base = 0;
  // The lookup also yields the image base, which the unwind below needs to turn the relative
  // addresses in the unwind data into real ones.
  PRUNTIME_FUNCTION function = RtlLookupFunctionEntry(c.Rip, &image_base, nullptr);
  if (!function) {
    DWORD64 return_address = 0;
    SIZE_T got = 0;
    if (!ReadProcessMemory(process, reinterpret_cast<void*>(c.Rsp), &return_address, sizeof return_address, &got) ||
        got != sizeof return_address)
      return false;
    // Does what the leaf's own return would do: takes the address from the stack and moves the
    // stack pointer up by 8.
    c.Rip = return_address;
    c.Rsp += sizeof return_address;
    return true;
  }
  void* handler_data = nullptr;
  DWORD64 establisher = 0;
  // Changes the context in place into the caller's, with the instruction and stack pointers and
  // the saved registers restored. UNW_FLAG_NHANDLER means that no exception handler is looked for.
  RtlVirtualUnwind(UNW_FLAG_NHANDLER, image_base, c.Rip, function, &c, &handler_data, &establisher, nullptr);
  return true;
}

// The address's offset in the module holding it ("+0x1A2B"), appended to
// the module's name where no symbol names the place.
void module_offset_append(Array<ProcessModule>& modules, DWORD64 address, String& text) {
  // An empty text means that no module holds the address, so there is nothing to add an offset to.
  // For a base of 0x140000000 the address 0x140001A2B gives +0x1A2B.
  for (int m = 0; m < modules.count && !text.is_empty(); m++) {
    const ProcessModule& pm = *modules.at(m);
    if (address >= pm.base && address < pm.base + pm.size) {
      char offset[24];
      snprintf(offset, sizeof offset, "+0x%llX", static_cast<unsigned long long>(address - pm.base));
      text.append(offset);
      break;
    }
  }
}

}  // namespace

// Prints one line for each frame and then unwinds a private copy of the context to the caller.
// Without the debug-help library nothing is printed, and the report ends with an empty call stack.
void crash_stack_walk(const CONTEXT& context_in, StringStream& sink) {
  DebugHelpEntries entries;
  if (!debug_help_load(entries)) return;
  HANDLE process = GetCurrentProcess();
  CONTEXT c = context_in;
  // Stopped at address zero (a call through a null pointer): the caller's
  // return address is on top of the stack.
  if (c.Rip == 0) {
    DWORD64 return_address = 0;
    SIZE_T got = 0;
    if (ReadProcessMemory(process, reinterpret_cast<void*>(c.Rsp), &return_address, sizeof return_address, &got) &&
        got == sizeof return_address) {
      c.Rip = return_address;
      c.Rsp += sizeof return_address;
    }
  }
  Array<ProcessModule> modules;
  list_process_modules(modules, 0, nullptr);
  // Ends after CRASH_STACK_DEPTH lines at the latest, or when the return address is zero, as it is
  // at the bottom of a thread.
  for (int i = 0; i < CRASH_STACK_DEPTH && c.Rip != 0; i++) {
    STACKFRAME64 frame = first_frame(c);
    // "MODULE symbol" as the 32-bit walk writes it, or "MODULE+0x..."
    // where the debug-help library knows no symbol.
    String where = module_name_at(modules, c.Rip);
    const int named_length = where.length;
    symbol_name_append(entries, process, c.Rip, where);
    // An unchanged length shows that no symbol was appended. APP.EXE has length 7 before and
    // after, so it becomes APP.EXE+0x1A2B, while a found symbol makes the text longer and the
    // offset is left out.
    if (where.length == named_length) module_offset_append(modules, c.Rip, where);
    frame_line_put(sink, frame, where);
    // Each caller's frame lies above its callee's: a walk that does not
    // climb is lost.
    const DWORD64 stack_before = c.Rsp;
    // Without the comparison a damaged stack could repeat the same frame until the depth limit.
    if (!caller_frame(c, process) || c.Rsp <= stack_before) break;
  }
}

#else

void crash_stack_walk(const CONTEXT& context_in, StringStream& sink) {
  DebugHelpEntries entries;
  if (!debug_help_load(entries)) return;
  HANDLE process = GetCurrentProcess();
  // StackWalk64 may change the context as it goes, so it works on a copy and the caller's record
  // stays as it was.
  CONTEXT context = context_in;
  context_resume_at_caller(context, process);
  STACKFRAME64 frame = first_frame(context);
  Array<ProcessModule> modules;
  list_process_modules(modules, 0, nullptr);
  for (int i = 0; i < CRASH_STACK_DEPTH; i++) {
    // The first call delivers the starting frame itself, and each later one its caller, so the
    // frame is printed after the call and not before it.
    if (!entries.walk(kMachine, process, GetCurrentThread(), &frame, &context, nullptr, entries.table,
                      entries.module_base, nullptr))
      break;
    // A zero instruction or frame address marks the end of the chain.
    if (frame.AddrPC.Offset == 0 || frame.AddrFrame.Offset == 0) break;
    String where = module_name_at(modules, frame.AddrPC.Offset);
    symbol_name_append(entries, process, frame.AddrPC.Offset, where);
    frame_line_put(sink, frame, where);
  }
}

#endif

// ---- the report ----

namespace {

// What happened (the fatal error's message or the exception's name) and the
// product with its version and edition.
void report_heading(const CrashRecord& record, bool fatal, StringStream& s) {
  if (fatal) {
    put(s, "Fatal error: ");
    put(s, record.message ? record.message : "");
  } else {
    put(s, "Exception: ");
    const char* name = exception_code_name(record.code);
    // An unknown code leaves the name blank; its number still follows from exception_place. The
    // null tests here matter because put measures its text with strlen.
    put(s, name ? name : "");
  }
  put(s, "\r\n\r\nProduct: ");
  const VendorInfo& v = vendor_info;
  put(s, vendor_product_name_text());
  put(s, " ");
  put(s, v.version_text ? v.version_text : "");
  put(s, " ");
  put(s, v.edition_text ? v.edition_text : "");
  put(s, "\r\n");
}

// The exception's code and address, the module holding the address and, for
// an access violation, the memory it touched.
void exception_place(const CrashRecord& record, Array<ProcessModule>& modules, StringStream& s) {
  put(s, "Exception code: ");
  put_hex8(s, record.code);
  put(s, "\r\nAddress: ");
  put_address(s, record.address);
  put(s, "\r\n");
  for (int i = 0; i < modules.count; i++) {
    const ProcessModule& m = *modules.at(i);
    if (record.address >= m.base && record.address < m.base + m.size) {
      put(s, "Module: ");
      put(s, m.name);
      put(s, "\r\n");
    }
  }
  // Only an access violation has these two values filled in by the filter.
  if (record.code == kAccessViolation) {
    put(s, "Read/write: ");
    put(s, access_word(record.access));
    put(s, "\r\nMemory address: ");
    put_address(s, record.memory_address);
    put(s, "\r\n");
  }
}

// The threads and the process's age and kernel and user times.
void process_lines(StringStream& s) {
  char line[160];
  snprintf(line, sizeof line, "Thread ID: %lu  Main Thread: %lu\r\n", GetCurrentThreadId(),
           static_cast<unsigned long>(main_thread_id));
  put(s, line);
  FILETIME created, ended, kernel, user, now;
  // On failure the line with the thread numbers is still in the report and the times are left out.
  if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) return;
  GetSystemTimeAsFileTime(&now);
  // Joins the two halves of a FILETIME into one count of 100-nanosecond steps. The high half is
  // widened before the shift, which would otherwise push it out of 32 bits.
  auto ticks = [](const FILETIME& f) {
    return static_cast<int64_t>((static_cast<uint64_t>(f.dwHighDateTime) << 32) | f.dwLowDateTime);
  };
  // 10,000,000 steps are one second, while the divisions by 10,000 below give milliseconds. So
  // 25,000,000 steps are an age of 2 seconds, but 2500 milliseconds of kernel or user time.
  int64_t age = (ticks(now) - ticks(created)) / 10000000;
  String kernel_text, user_text;
  duration_text(ticks(kernel) / 10000, kernel_text);
  duration_text(ticks(user) / 10000, user_text);
  put(s, "Process/kernel/user time: ");
  // The age comes from the wall clock and is negative if the clock was set back after the start;
  // it then shows as 0.
  put(s, format_duration(age < 0 ? 0 : age, 0));
  put(s, " / ");
  put(s, kernel_text);
  put(s, " / ");
  put(s, user_text);
  put(s, "\r\n");
}

// The system: its version, the browser's and Office's, language, locale and
// code page (shared with the feedback report).
void system_lines(StringStream& s) {
  String lines;
  system_report_lines(lines);
  put(s, lines);
}

void module_lines(Array<ProcessModule>& modules, StringStream& s) {
  if (modules.count <= 0) return;
  put(s, "\r\n\r\nModules:\r\n");
  for (int i = 0; i < modules.count; i++) {
    const ProcessModule& m = *modules.at(i);
    put_address(s, m.base);
    put(s, " ");
    // The last address inside the module: base 0x400000 with size 0x1000 ends at 00400FFF.
    put_address(s, m.base + m.size - 1);
    put(s, " ");
    put(s, m.path);
    put(s, "\r\n");
  }
}

}  // namespace

// Writes the whole report in its fixed order: heading, place, process, system, registers, modules,
// call stack. For a fatal error the exception's place and the registers are left out, but the call
// stack still starts from record.context, so whoever reports a fatal error must fill the context
// in.
void crash_report_text(const CrashRecord& record, StringStream& s) {
  Array<ProcessModule> modules;
  list_process_modules(modules, 0, nullptr);
  modules.sort([](const void* a, const void* b) -> int {
    // Compared and not subtracted: bases that differ by 0x100000000 would give 0 once the
    // difference is cut to an int.
    uintptr_t x = static_cast<const ProcessModule*>(a)->base, y = static_cast<const ProcessModule*>(b)->base;
    return x < y ? -1 : x > y ? 1 : 0;
  });
  bool fatal = record.code == CRASH_FATAL_ERROR;
  report_heading(record, fatal, s);
  if (!fatal) exception_place(record, modules, s);
  process_lines(s);
  system_lines(s);
  // The note is left out when the report is itself about running out of memory, since it speaks of
  // an earlier event.
  if (low_memory_flag() && !(fatal && record.message && strstr(record.message, "Out Of Memory")))
    put(s, "A previous out-of-memory condition occurred.\r\n");
  if (!fatal) put_registers(s, record.context);
  module_lines(modules, s);
  put(s, "\r\nCall Stack:\r\n");
  crash_stack_walk(record.context, s);
  s.truncate_at_cursor();
}

// ---- the handler ----

CrashDialogRun crash_dialog_run_set(CrashDialogRun run) {
  // The previous function is returned so that a caller can put it back later.
  CrashDialogRun previous = dialog_run;
  dialog_run = run;
  return previous;
}

void crash_transport_set(const CrashTransport* t) { transport = t; }
const CrashTransport* crash_transport_get() { return transport; }
const char* crash_address_echo_page() { return QX_CRASH_ADDRESS_ECHO_PAGE; }

// Builds the report, shows it and sends it if the user agrees. The answer is 0 when the
// application is not running and 1 in all other cases, whether or not anything was sent. Returned
// through the filter, 0 lets Windows continue its search and 1 ends it there.
int crash_handler(CrashRecord* record) {
  if (!app_is_running()) return 0;
  StringStream report;
  {
    // The inner block ends the life of the busy cursor before the dialog opens.
    BusyCursor busy;
    busy.begin();
    play_sound_event("AppGPFault");
    try {
      report.text.reserve_empty(15000);
      crash_report_text(*record, report);
    } catch (...) {
      // A failure while collecting must not cost the user the dialog, so it goes on with an empty
      // report. The cursor is reset along with the text, because it would otherwise point past the
      // end.
      report.text.clear();
      report.cursor = 0;
    }
  }
  String email, comments;
  if (!dialog_run || dialog_run(report.text, email, comments) != CRASH_DIALOG_INFORM) return 1;
  // The default dialog disables its button without a transport, but a replacement set by
  // crash_dialog_run_set may still answer with inform.
  if (!transport) return 1;

  String version;
  version_text_make(version);
  String subject;
  subject.concat2_set("Exception - ", version);
  String headers;
  headers.assign(vendor_info.crash_report_header ? vendor_info.crash_report_header : "");
  // Trailing line breaks are cut and exactly one is added, because a blank line would end the mail
  // headers and push the lines added below into the body.
  headers.trim_right(" \t\r\n");
  if (!headers.is_empty()) headers.append("\r\n");
  String body = report.text;
  if (!email.is_empty()) {
    // Mail is sent from the support address to itself; Reply-To makes an answer go to the user
    // instead.
    headers.append_many("X-Exception-Email: ", email.c_str(), "\r\nReply-To: ", email.c_str(), "\r\n", nullptr);
    body.append_many("\r\nEmail: ", email.c_str(), "\r\n", nullptr);
  }
  if (!comments.is_empty()) body.append_many("\r\nComments:\r\n", comments.c_str(), nullptr);

  String echo_page(crash_address_echo_page());
  if (!echo_page.is_empty() && transport->page_fetch) {
    // The page is an extra. If fetching it fails or throws, the report is sent without this line.
    try {
      String answer;
      if (transport->page_fetch(echo_page, CRASH_ADDRESS_ECHO_TIMEOUT_MS, answer)) {
        const char* p = strstr(answer.c_str(), "Your IP address: ");
        // Without the marker the text is taken from the start of the answer. In both cases only
        // its first line is kept.
        String line(p ? p : answer.c_str());
        const char* brk = strpbrk(line.c_str(), "\r\n");
        if (brk) {
          // Keeps the line break too: in abc\r\nxyz the break is at 3, so keep is 4, and 5 once
          // the \n of the pair is counted.
          int keep = static_cast<int>(brk - line.c_str()) + 1;
          if (*brk == '\r' && brk[1] == '\n') keep++;
          line.keep_range(0, keep);
        }
        body.append_many("\r\n\r\n", line.c_str(), nullptr);
      }
    } catch (...) {
    }
  }

  String support(vendor_info.crash_report_mail_address ? vendor_info.crash_report_mail_address : "");
  const char* form = vendor_info.crash_report_form_address;
  // The web form is tried first. Status 200 ends the work; any other status, or no form at all,
  // goes on to the mail below, so the report is not sent both ways after a success.
  if (form && *form && transport->form_post) {
    BusyCursor busy;
    busy.begin();
    CrashFormField fields[] = {{"from", support}, {"body", body}, {"subject", subject}, {"headers", headers}};
    // The count must match the number of entries in fields.
    int status = transport->form_post(String(form), fields, 4);
    if (status == 200) return 1;
  }
  if (!support.is_empty() && transport->mail_send) {
    BusyCursor busy;
    busy.begin();
    CrashMail mail;
    mail.from = support;
    mail.to = support;
    mail.subject = subject;
    mail.headers = headers;
    mail.body = body;
    // The last way there is to send, so its outcome changes nothing in the answer.
    transport->mail_send(mail);
  }
  return 1;
}

// ---- provoking exceptions ----

void raise_exception(uint32_t code, bool continuable, DWORD argument_count, const ULONG_PTR* arguments) {
  // Without the noncontinuable flag a handler may resume after the call, and this function then
  // returns to its caller.
  RaiseException(code, continuable ? 0 : EXCEPTION_NONCONTINUABLE, argument_count, arguments);
}

// Turns one kind of floating-point exception on or off, chosen by its exception code. Codes
// outside the list, such as 0xC0000092 for the floating-point stack, give false and change
// nothing.
bool fp_exception_control(uint32_t code, bool enable) {
  unsigned mask;
  switch (code) {
    case 0xC000008D: mask = _EM_DENORMAL; break;
    case 0xC000008E: mask = _EM_ZERODIVIDE; break;
    case 0xC000008F: mask = _EM_INEXACT; break;
    case 0xC0000090: mask = _EM_INVALID; break;
    case 0xC0000091: mask = _EM_OVERFLOW; break;
    case 0xC0000093: mask = _EM_UNDERFLOW; break;
    default: return false;
  }
  // Clears the status flags first: an error recorded earlier could otherwise raise its exception
  // as soon as it is unmasked.
  _clearfp();
  unsigned current = _controlfp(0, 0);
  // A set mask bit suppresses the exception, so enabling clears the bit. The second argument
  // limits the change to that bit.
  _controlfp(enable ? (current & ~mask) : (current | mask), mask);
  return true;
}

// ---- out of memory ----

int out_of_memory_handler(size_t size) {
  // When reserves could be given up, the answer is 1 and nothing is reported. Otherwise this
  // function does not return: it reports a fatal error and leaves through exit.
  if (release_memory_reserves()) return 1;
  install_core_out_of_memory_handler();
  // Static like the record below, so that preparing the message allocates nothing. A request of
  // 4096 bytes prints as 4096 (0x00001000).
  static char message[2048];
  // The whole size: a 64-bit request above 4 GB is not cut to its low half.
  snprintf(message, sizeof message, "%s.\r\nAdvice: %s\r\nRequested size = %llu (0x%08llX)", "Out Of Memory",
           out_of_memory_advice_get(), static_cast<unsigned long long>(size), static_cast<unsigned long long>(size));
  static CrashRecord record;
  record = CrashRecord();
  // The code keeps its default value; only message and context are filled in.
  record.message = message;
  // There is no exception to supply a context, so the current one is captured and the call stack
  // starts in this function.
  RtlCaptureContext(&record.context);
  crash_handler(&record);
  // Both handlers are taken out before exit, whose cleanup functions may themselves crash or run
  // short of memory and would lead to another report.
  crash_handler_set(nullptr);
  new_handler_set(nullptr);
  exit(1);
}

void set_out_of_memory_handler() { new_handler_set(out_of_memory_handler); }
