// Benchmark of the installer's payload: a 200 MB archive of 2,000 entries
// packaged in memory, then read back entry by entry the way the install run
// takes them. Reports the packaging and reading times and the most decoded
// bytes that waited in the queue beyond the entry being taken (at most one
// block's worth). Built with everything else, run by hand.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "installer/pack/payload_writer.h"
#include "installer/pack/script_writer.h"
#include "installer/payload_reader.h"
#include "installer/script_reader.h"
#include "installer/setup_archive.h"
#include "installer/setup_cursor.h"
#include "bench/installer/bench_program.h"

namespace {

constexpr int ENTRIES = 2000;
constexpr int ENTRY_BYTES = 100 * 1024;  // 2,000 x 100 KB = 200 MB
constexpr int BLOCK_BYTES = 1024 * 1024;

double seconds(LARGE_INTEGER a, LARGE_INTEGER b) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return static_cast<double>(b.QuadPart - a.QuadPart) / static_cast<double>(f.QuadPart);
}

}  // namespace

int main() {
  Deque<SetupFileEntry> files;
  for (int i = 0; i < ENTRIES; i++) {
    SetupFileEntry& e = *files.add_new();
    e.name.format_set("folder\\file%04d.bin", i);
    char* p = e.data.length_set(ENTRY_BYTES);
    // Little-compressible bytes, so that the archive stays near 200 MB.
    uint32_t state = 0x9E3779B9u * (i + 1);
    for (int k = 0; k < ENTRY_BYTES; k++) {
      state = state * 1664525u + 1013904223u;
      p[k] = static_cast<char>(state >> 24);
    }
  }
  SetupScript script = new_setup_script(L"Bench");
  script.product_flags = PRODUCT_ARCHIVE_ZLIB;
  PayloadWriteOptions options;
  options.zlib_blocks = true;
  options.block_size = BLOCK_BYTES;
  LARGE_INTEGER t0, t1, t2;
  QueryPerformanceCounter(&t0);
  String installer, error;
  if (!package_installer(bench_program(), script, files, options, installer, error)) {
    std::printf("packaging failed: %s\n", error.c_str());
    return 1;
  }
  QueryPerformanceCounter(&t1);
  MemorySetupSource source(installer);
  SetupPayload payload;
  PayloadOutcome o = payload_open(source, payload);
  SetupScript read;
  ScriptReadContext context;
  context.expected_checksum = payload.header.script_checksum;
  ScriptReadResult r = read_setup_script(payload.script, context, read);
  if (o.ok()) o = payload_check_and_cut(source, payload, read.product_flags);
  if (o.ok()) o = payload_place_archive(source, payload, false);
  if (!o.ok() || r.error != 0) {
    std::printf("reading failed: %d %d %s\n", o.error, r.error, o.message.c_str());
    return 1;
  }
  SetupArchive archive;
  archive.start(payload, true);
  int64_t most_waiting = 0;
  for (int i = 0; i < ENTRIES; i++) {
    SetupFileEntry e;
    if (int error_number = archive.take_next(e)) {
      std::printf("entry %d: error %d\n", i, error_number);
      return 1;
    }
    if (archive.queued_bytes() > most_waiting) most_waiting = archive.queued_bytes();
  }
  QueryPerformanceCounter(&t2);
  std::printf("archive %d bytes, %d entries\n", payload.header.archive_size, ENTRIES);
  std::printf("packaging %.2f s, reading %.2f s\n", seconds(t0, t1), seconds(t1, t2));
  std::printf("most decoded bytes waiting: %lld (block %d)\n", static_cast<long long>(most_waiting), BLOCK_BYTES);
  return most_waiting < BLOCK_BYTES ? 0 : 1;
}
