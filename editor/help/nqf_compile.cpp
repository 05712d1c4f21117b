// nqf_compile: the build's help-document compiler, a console program.
//
//   nqf_compile SOURCE.nqf OUTPUT.nqfc
//
// Compiles the help markup of SOURCE into the compiled layout the help
// viewer opens, reads the result back as the viewer would, and writes it to
// OUTPUT. Any compile problem (also those the compiler records and goes on
// after, such as a bad topic property or a missing picture) fails the run:
// each is printed as "SOURCE(line): error code: message" and the exit code
// is 1, so the build stops; nothing is written then. Exit code 2: the
// command line or a file could not be used.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>

#include "qx/core/string_stream.h"
#include "qx/help/nqf_document.h"
#include "qx/system/file_errors.h"
#include "qx/system/file_ops.h"
#include "qx/system/path_text.h"
#include "qx/window/buffer_canvas.h"

namespace {

constexpr int exit_compile_failed = 1;
constexpr int exit_unusable = 2;

bool bytes_write(const wchar_t* path, const String& bytes) {
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = bytes.length == 0 || (WriteFile(file, bytes.data, DWORD(bytes.length), &written, nullptr) &&
                                  written == DWORD(bytes.length));
  ok = CloseHandle(file) && ok;
  if (!ok) DeleteFileW(path);
  return ok;
}

int compile_file(const wchar_t* source_path, const wchar_t* output_path) {
  String source_w;
  source_w.assign_w(source_path);
  String text;
  int code = file_load_w(source_w, text);
  if (code != 0) {
    fwprintf(stderr, L"%ls: cannot be read: %ls\n", source_path, file_error_text_w(code));
    return exit_unusable;
  }
  BitmapCanvas canvas;
  if (canvas.memory_dc_create()) canvas.mapping_twips_set();
  StringStream source;
  source.text = text;
  NQFDocument document;
  document.canvas_set(&canvas);
  document.source = &source;
  bool compiled = document.compile();
  // Each problem names the file it stands in (a `load`ed one, or the
  // source) and its line there.
  for (NQFCompilerWarning& problem : document.compile_errors)
    fwprintf(stderr, L"%ls(%d): error %d: %hs\n",
             problem.file.is_empty() ? source_path : path_to_wide(problem.file).c_str_w(),
             problem.line > 0 ? problem.line : 1, problem.code, problem.message.c_str());
  if (!compiled || document.compile_errors.count > 0) {
    if (compiled) fwprintf(stderr, L"%ls: the document has compile errors\n", source_path);
    else if (document.compile_errors.count == 0) fwprintf(stderr, L"%ls: the compile failed\n", source_path);
    return exit_compile_failed;
  }
  StringStream out;
  if (!document.compiled_write(out)) {
    fwprintf(stderr, L"%ls: the compiled document does not fit the compiled layout\n", source_path);
    return exit_compile_failed;
  }
  // What the viewer will read must read back.
  NQFDocument check;
  StringStream in;
  in.text = out.text;
  if (!check.compiled_load(in) || check.topics.count != document.topics.count) {
    fwprintf(stderr, L"%ls: the compiled document does not read back\n", source_path);
    return exit_compile_failed;
  }
  if (!bytes_write(output_path, out.text)) {
    fwprintf(stderr, L"%ls: cannot be written (error %lu)\n", output_path, GetLastError());
    return exit_unusable;
  }
  return 0;
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!args || count != 3) {
    fputs("usage: nqf_compile SOURCE.nqf OUTPUT.nqfc\n", stderr);
    return exit_unusable;
  }
  int result = compile_file(args[1], args[2]);
  LocalFree(args);
  return result;
}
