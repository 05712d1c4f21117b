// Mutated installers: flipped, cut and inserted bytes in the header, the
// script and the archive, with checksums left wrong or made right again.
// Each must end with a corrupt-installer number or cleanly, never crash or
// hang. Fixed seeds; many cases read in memory, a few run as programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "tests/installer/probe_runs.h"
#include "tests/installer/read_back.h"

namespace {

constexpr int IN_MEMORY_CASES = 400;
constexpr int PROGRAM_CASES = 12;

enum Region { HEADER, SCRIPT, ARCHIVE };
enum Change { FLIP, CUT, INSERT };

struct Mutator {
  std::mt19937 random;
  explicit Mutator(uint32_t seed) : random(seed) {}

  int below(int n) { return n > 0 ? static_cast<int>(random() % static_cast<uint32_t>(n)) : 0; }

  // One change inside [from, to) of the bytes; the length stays the same
  // (a cut is refilled at `to`, an insertion drops bytes there).
  void change(std::string& bytes, int from, int to) {
    if (to <= from) return;
    int at = from + below(to - from);
    int n = 1 + below(8);
    switch (below(3)) {
      case FLIP:
        bytes[at] = static_cast<char>(bytes[at] ^ (1 << below(8)));
        break;
      case CUT: {
        n = std::min(n, to - at);
        bytes.erase(at, n);
        bytes.insert(to - n, std::string(n, '\0'));
        break;
      }
      default: {
        std::string inserted;
        for (int i = 0; i < n; i++) inserted += static_cast<char>(below(256));
        bytes.insert(at, inserted);
        bytes.erase(to, n);
        break;
      }
    }
  }
};

SetupScript base_script() {
  SetupScript s = new_setup_script(L"Mutant", 20);
  s.product_flags = PRODUCT_ARCHIVE_ZLIB | PRODUCT_UNINSTALL_SUPPORT | PRODUCT_MASTER_REQUIRED;
  s.licences.add_new()->assign("licence");
  s.deletions.add_new()->pattern.assign("*.old");
  s.close_list.add_new()->window_class.assign("Class");
  s.shortcuts.add_new()->target.assign("t.exe");
  s.copyright_pos = 1;
  s.copyright_text.assign("(c)");
  return s;
}

Deque<SetupFileEntry> base_files() {
  Deque<SetupFileEntry> files;
  files.add(file_entry("a.txt", "alpha"));
  files.add(file_entry("b.bin", std::string(3000, 'b'), 11, SETUP_ENTRY_ICON_A));
  files.add(file_entry("c.txt", "gamma"));
  return files;
}

PayloadWriteOptions base_options(bool enciphered) {
  PayloadWriteOptions o;
  o.zlib_blocks = true;
  o.block_size = 700;
  o.header_flags = SETUP_HEADER_UNINSTALLER_CUT | (enciphered ? SETUP_HEADER_ENCIPHERED : 0);
  return o;
}

// The decoded archive records of the files, concatenated.
std::string decoded_records(Deque<SetupFileEntry>& files) {
  std::string out;
  for (SetupFileEntry& e : files) {
    String r = write_file_entry(e);
    String word;
    word.append_int32_bytes(static_cast<uint32_t>(r.length));
    out += std_of(word) + std_of(r);
  }
  return out;
}

// One mutated installer built around `program`.
String mutated_installer(Mutator& m, const String& program, int index) {
  bool enciphered = index % 2 == 1;
  bool fix_checksums = index % 3 != 0;
  Region region = static_cast<Region>(m.below(3));
  SetupScript script = base_script();
  Deque<SetupFileEntry> files = base_files();
  PayloadWriteOptions o = base_options(enciphered);
  String installer, error;
  if (fix_checksums && region != HEADER) {
    // The decoded bytes are changed and packaged with right checksums.
    std::string script_bytes = std_of(write_setup_script(script));
    if (region == SCRIPT) {
      m.change(script_bytes, 0, static_cast<int>(script_bytes.size()));
    } else {
      std::string records = decoded_records(files);
      m.change(records, 0, static_cast<int>(records.size()));
      // Blocks of the changed records (length words may now fall anywhere).
      String archive;
      for (size_t at = 0; at < records.size(); at += 700)
        archive.append(encode_block(bytes_of(records.substr(at, 700)), o));
      o.stored_archive = archive;
    }
    EXPECT_TRUE(package_installer_raw(program, bytes_of(script_bytes), false, files, o, installer, error));
    return installer;
  }
  EXPECT_TRUE(package_installer(program, script, files, o, installer, error));
  // Raw bytes of the section changed; checksums left as they were.
  std::string f = std_of(installer);
  auto* b = reinterpret_cast<const uint8_t*>(installer.data);
  uint32_t lfanew = load_u32_le(b + 60);
  uint32_t count = load_u16_le(b + lfanew + 6);
  uint32_t table = lfanew + 24 + load_u16_le(b + lfanew + 20);
  const uint8_t* entry = b + table + 40 * (count - 1);
  int raw = static_cast<int>(load_u32_le(entry + 20));
  PayloadImage image = write_payload(write_setup_script(script), files, o);
  int script_start = image.archive_offset - static_cast<int>(load_u32_le(b + raw + 4 + 5 + 4));
  int archive_start = image.archive_offset;
  int end = image.data.length;
  if (region == HEADER) m.change(f, raw, raw + script_start);
  if (region == SCRIPT) m.change(f, raw + script_start, raw + archive_start);
  if (region == ARCHIVE) m.change(f, raw + archive_start, raw + end);
  return bytes_of(f);
}

TEST(MutatedInstallers, InMemoryEveryCaseEndsWithANumberOrCleanly) {
  Mutator m(9401);
  String program = fake_program();
  int clean = 0;
  for (int i = 0; i < IN_MEMORY_CASES; i++) {
    String installer = mutated_installer(m, program, i);
    ReadBack r = read_back(installer);
    if (r.error == 0 && r.message.empty()) clean++;
    EXPECT_TRUE(r.error >= 0 && r.error <= 110) << i;
  }
  // The changes reach the reader: most of them are caught.
  EXPECT_LT(clean, IN_MEMORY_CASES * 9 / 10);
}

TEST(MutatedInstallers, AsProgramsNoneCrashesOrHangs) {
  Mutator m(9402);
  for (int i = 0; i < PROGRAM_CASES; i++) {
    SCOPED_TRACE(i);
    String installer = mutated_installer(m, probe_program(), i);
    ProbeRun run = run_installer(installer, L"/a");
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exit_code, 1u);
    std::vector<std::string> boxes = run.boxes();
    if (boxes.empty()) {
      // Read to the end, or refused before the install (silent in
      // automatic mode): either way the run's own exit path ended it.
      EXPECT_TRUE(run.has_line("entries taken") || run.has_line("installer exit"));
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].compare(0, 6, "Error|"), 0) << boxes[0];
    }
  }
}

}  // namespace
