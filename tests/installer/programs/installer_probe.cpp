// installer_probe: the installer's run with a test entry.
//
// Every message box is printed as one line "box <caption>|<text>" (UTF-8,
// CR and LF written as \r and \n) and answered from the environment
// variable INSTALLER_PROBE_ANSWERS (numbers separated by commas, taken in
// order; IDOK when none is left). The start-up list's steps print "+step"
// and "-step". Host names resolve to 127.0.0.1 without asking a server. A
// crash prints "crash <code>" and ends the process with exit code 3. After
// the installer's steps, every file entry is taken and printed as
// "entry <name> <size>"; a faulty one ends through the corrupt-installer
// report.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "installer/installer_failures.h"
#include "installer/installer_globals.h"
#include "installer/installer_main.h"
#include "installer/installer_startup_list.h"
#include "installer/setup_archive.h"
#include "qx/net/socket.h"
#include "qx/system/message_seam.h"

namespace {

void out(const std::string& line) {
  std::string l = line + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), l.data(), static_cast<DWORD>(l.size()), &written, nullptr);
}

std::string utf8(const wchar_t* text) {
  std::string r;
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return r;
  r.resize(n - 1);
  WideCharToMultiByte(CP_UTF8, 0, text, -1, &r[0], n, nullptr, nullptr);
  std::string escaped;
  for (char c : r) {
    if (c == '\r')
      escaped += "\\r";
    else if (c == '\n')
      escaped += "\\n";
    else
      escaped += c;
  }
  return escaped;
}

int next_answer() {
  static int taken = 0;
  char list[256] = {};
  if (!GetEnvironmentVariableA("INSTALLER_PROBE_ANSWERS", list, sizeof list)) return IDOK;
  const char* p = list;
  for (int i = 0; i < taken && p; i++) {
    p = std::strchr(p, ',');
    if (p) p++;
  }
  taken++;
  return p && *p ? std::atoi(p) : IDOK;
}

int box(const wchar_t* text, const wchar_t* title, unsigned style) {
  out("box " + utf8(title ? title : L"") + "|" + utf8(text ? text : L""));
  return next_answer();
}

void trace(const char* step, bool constructing) { out(std::string(constructing ? "+" : "-") + step); }

bool local_lookup(const char*, int* family, int* length, uint8_t address[4], int*) {
  *family = 2;  // AF_INET
  *length = 4;
  address[0] = 127;
  address[1] = 0;
  address[2] = 0;
  address[3] = 1;
  return true;
}

int crashed(CrashRecord* record) {
  char line[64];
  std::snprintf(line, sizeof line, "crash %08X", static_cast<unsigned>(record->code));
  out(line);
  ExitProcess(3);
  return 1;
}

// What the install run will do with the entries: take each in turn.
void take_entries() {
  SetupPayload& payload = *setup_payload;
  SetupArchive archive;
  archive.start(payload, (setup_script->product_flags & PRODUCT_ARCHIVE_ZLIB) != 0);
  for (int i = 0; i < payload.header.file_count; i++) {
    SetupFileEntry e;
    if (int error = archive.take_next(e)) report_corrupt_installer(error);
    out("entry " + std::string(e.name.c_str()) + " " + std::to_string(e.data.length));
  }
  out("entries taken");
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  system_message_hook_set(box);
  system_host_lookup_set(local_lookup);
  installer_crash_handler_set(crashed);
  installer_after_payload_set(take_entries);
  installer_startup_trace_set(trace);
  installer_startup_list_run();
  installer_main(instance);
}
