// Reads a packaged installer held in memory the way the installer's run
// does: payload, script, self check and uninstaller, archive, then every
// file entry.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "installer/script_reader.h"
#include "installer/setup_archive.h"
#include "tests/installer/installer_test_support.h"

struct ReadBack {
  int error = 0;
  std::string message;  // a fatal message without a number
  std::unique_ptr<SetupPayload> payload = std::make_unique<SetupPayload>();
  SetupScript script;
  ScriptReadResult settings;
  std::vector<SetupFileEntry> entries;
  int64_t archive_left = -1;  // archive bytes after the last entry
};

inline ReadBack read_back(const String& file, bool take_entries = true) {
  ReadBack r;
  MemorySetupSource source(file);
  SetupPayload& p = *r.payload;
  auto failed = [&r](const PayloadOutcome& o) {
    r.error = o.error;
    r.message = std_of(o.message);
    return !o.ok();
  };
  if (failed(payload_open(source, p))) return r;
  ScriptReadContext context;
  context.expected_checksum = p.header.script_checksum;
  context.header_flags = p.header.flags;
  context.program_files_32_w = wide_of(L"C:\\Program Files (x86)");
  context.program_files_64_w = wide_of(L"C:\\Program Files");
  context.windows_folder_w = wide_of(L"C:\\windows");
  r.settings = read_setup_script(p.script, context, r.script);
  if (r.settings.error != 0) {
    r.error = r.settings.error;
    return r;
  }
  if (failed(payload_check_and_cut(source, p, r.script.product_flags))) return r;
  if (failed(payload_place_archive(source, p, r.script.archive_in_file != 0))) return r;
  if (!take_entries) return r;
  SetupArchive archive;
  archive.start(p, (r.script.product_flags & PRODUCT_ARCHIVE_ZLIB) != 0);
  for (int i = 0; i < p.header.file_count; i++) {
    SetupFileEntry e;
    r.error = archive.take_next(e);
    if (r.error != 0) return r;
    r.entries.push_back(e);
  }
  r.archive_left = archive.archive_bytes_left();
  return r;
}
