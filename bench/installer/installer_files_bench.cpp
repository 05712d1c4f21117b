// Benchmark of the install run's file loop: archives of 1,000 to 10,000
// small files (100 to a folder) packaged in memory, then every entry taken
// and installed into a fresh temporary folder the way the run does it.
// Reports each size's time and time per entry; the run counts as linear
// (exit code 0) when the time per entry of the largest archive stays within
// twice that of the smallest. Built with everything else, run by hand.
#include <windows.h>

#include <cstdio>

#include "bench/installer/bench_program.h"
#include "installer/install_run.h"
#include "installer/installer_globals.h"
#include "installer/pack/payload_writer.h"
#include "installer/pack/script_writer.h"
#include "installer/payload_reader.h"
#include "installer/script_reader.h"
#include "installer/setup_archive.h"
#include "qx/system/folders.h"

namespace {

constexpr int SIZES[] = {1000, 2500, 5000, 10000};
constexpr int FILE_BYTES = 200;
constexpr int FILES_PER_FOLDER = 100;
constexpr double MOST_GROWTH = 2.0;

double seconds(LARGE_INTEGER a, LARGE_INTEGER b) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return static_cast<double>(b.QuadPart - a.QuadPart) / static_cast<double>(f.QuadPart);
}

bool package(int count, String& installer) {
  Deque<SetupFileEntry> files;
  for (int i = 0; i < count; i++) {
    SetupFileEntry& e = *files.add_new();
    e.name.format_set("dir%03d\\file%05d.txt", i / FILES_PER_FOLDER, i);
    e.attributes = FILE_ATTRIBUTE_ARCHIVE;
    e.time.year = 2026;
    e.time.month = 12;
    e.time.day = 15;
    char* p = e.data.length_set(FILE_BYTES);
    for (int k = 0; k < FILE_BYTES; k++) p[k] = static_cast<char>('a' + (i + k) % 26);
  }
  SetupScript script = new_setup_script(L"Bench");
  String error;
  if (package_installer(bench_program(), script, files, PayloadWriteOptions{}, installer, error)) return true;
  std::printf("packaging failed: %s\n", error.c_str());
  return false;
}

bool open_archive(const String& installer, SetupPayload& payload, SetupArchive& archive) {
  MemorySetupSource source(installer);
  PayloadOutcome o = payload_open(source, payload);
  SetupScript read;
  ScriptReadContext context;
  context.expected_checksum = payload.header.script_checksum;
  ScriptReadResult r = read_setup_script(payload.script, context, read);
  if (o.ok()) o = payload_check_and_cut(source, payload, read.product_flags);
  if (o.ok()) o = payload_place_archive(source, payload, false);
  if (!o.ok() || r.error != 0) {
    std::printf("reading failed: %d %d %s\n", o.error, r.error, o.message.c_str());
    return false;
  }
  archive.start(payload, (read.product_flags & PRODUCT_ARCHIVE_ZLIB) != 0);
  return true;
}

String scratch_folder(int count) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  String folder_w = String::from_concat_w(temp, L"installer_files_bench", nullptr);
  wchar_t suffix[32];
  wsprintfW(suffix, L"_%lu_%d", GetCurrentProcessId(), count);
  folder_w.append_w(suffix);
  return folder_w;
}

// Installs `count` files; their time in seconds, negative on failure.
double install_files(int count) {
  String installer;
  if (!package(count, installer)) return -1;
  SetupPayload payload;
  SetupArchive archive;
  if (!open_archive(installer, payload, archive)) return -1;
  InstallTargetFolders folders;
  folders.install_w = scratch_folder(count);
  folders.shared_w = folders.install_w;
  folders.uninstall_data_w = folders.install_w;
  create_folder_w(folders.install_w);
  uninstall_list_clear();
  InstallRunLists lists;
  String failures;
  LARGE_INTEGER t0, t1;
  QueryPerformanceCounter(&t0);
  int error = install_archive_entries(archive, count, folders, lists, failures);
  QueryPerformanceCounter(&t1);
  delete_folder_tree_w(folders.install_w);
  if (error != 0 || !failures.is_empty()) {
    std::printf("install failed: error %d %s\n", error, failures.c_str());
    return -1;
  }
  return seconds(t0, t1);
}

}  // namespace

int main() {
  installer_settings.construct();
  setup_script.construct();
  uninstall_list.construct();
  double first_per_entry = 0;
  double last_per_entry = 0;
  for (int count : SIZES) {
    double s = install_files(count);
    if (s < 0) return 1;
    double per_entry = s / count;
    if (first_per_entry == 0) first_per_entry = per_entry;
    last_per_entry = per_entry;
    std::printf("%6d files: %.2f s, %.1f us per file\n", count, s, per_entry * 1e6);
  }
  double growth = last_per_entry / first_per_entry;
  std::printf("time per file grew %.2f times from %d to %d files\n", growth, SIZES[0], SIZES[3]);
  return growth <= MOST_GROWTH ? 0 : 1;
}
