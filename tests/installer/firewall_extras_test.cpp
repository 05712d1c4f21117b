// Firewall lines against the stand-ins for the system's firewall objects
// (programs that exist or not, ports by protocol bits, exceptions already
// there, kept exceptions, every line ending), the names of the readme and
// licence files, and a whole run writing the extra files and replacing the
// uninstaller's icon.
#include <gtest/gtest.h>

#include <vector>

#include "installer/firewall_extras.h"
#include "installer/firewall_profile.h"
#include "installer/install_log.h"
#include "qx/system/file_ops.h"
#include "tests/installer/firewall_stand_ins.h"
#include "tests/installer/install_runs.h"

namespace {

using namespace firewall_stand_ins;

struct LogBody {
  LogBody() { log_body_open(); }
  ~LogBody() { log_body_discard(); }
  std::string text() const {
    String body;
    file_load_w(log_body_path(), body, FILE_LOAD_WIDE_NAME);
    return std_of(body);
  }
};

class FirewallLines : public ::testing::Test {
 protected:
  void SetUp() override {
    applications.clear();
    ports.clear();
    failing.clear();
    throwing = false;
    firewall_object_factory_set(stand_in_factory);
    folder = probe_folder() + L"\\fw" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    // An empty file is enough, since a program line needs only an existing file; missing.exe is
    // left out on purpose. The handle is closed at once, so the folder can be removed later.
    HANDLE h = CreateFileW((folder + L"\\prog.exe").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(h);
  }
  void TearDown() override {
    firewall_object_factory_set(nullptr);
    ScratchFolder::remove_tree(folder);
  }
  std::wstring folder;
  // Narrows character by character, which is right only for a folder path in plain ASCII.
  std::string narrow_folder() const { return std::string(folder.begin(), folder.end()); }
};

TEST_F(FirewallLines, ProgramsAndPortsAddedAndRecorded) {
  // Ports are keyed by number and IP protocol, 17 for UDP and 6 for TCP. This exception is there
  // before the lines are applied.
  ports[{7070, 17}] = Entry{L"Earlier"};
  LogBody log;
  String record;
  // The fields are program or port, name, protocol bits and a keep mark. Bit 1 is TCP and bit 2 is
  // UDP, so 3 opens both. The five lines end in CR LF, LF CR, CR or LF, and none of these may
  // produce an extra line or swallow one.
  firewall_lines_apply(String("prog.exe;Probe App;;\r\n"
                              "missing.exe;;;\n\r"
                              "8080;Web;3;\r"
                              "9090;;1;1\n"
                              "7070;;2;\n"),
                       wide_of(folder.c_str()), wide_of(L"Probe Product"), record);
  EXPECT_EQ(applications.count(folder + L"\\prog.exe"), 1u);
  EXPECT_EQ(applications[folder + L"\\prog.exe"].name, L"Probe App");
  EXPECT_EQ(ports.count(std::make_pair(LONG(8080), 6)), 1u);
  EXPECT_EQ(ports.count(std::make_pair(LONG(8080), 17)), 1u);
  EXPECT_EQ((ports[{8080, 6}].name), L"Web");
  // An empty name field falls back to the product's name.
  EXPECT_EQ((ports[{9090, 6}].name), L"Probe Product");
  // This line has only the TCP bit set, so no UDP exception may appear.
  EXPECT_EQ(ports.count(std::make_pair(LONG(9090), 17)), 0u);
  // The exception already there keeps its name instead of taking the product's, although the line
  // is logged as added and recorded like a new one.
  EXPECT_EQ((ports[{7070, 17}].name), L"Earlier");
  std::string f8 = narrow_folder();
  EXPECT_EQ(log.text(), "Added firewall exception: " + f8 + "\\prog.exe\r\n"
                        "Failed to add firewall exception for \"" + f8 + "\\missing.exe\": file does not exist\r\n"
                        "Added firewall exception: TCP port 8080\r\n"
                        "Added firewall exception: UDP port 8080\r\n"
                        "Added firewall exception: TCP port 9090\r\n"
                        "Added firewall exception: UDP port 7070\r\n");
  // Missing programs and kept exceptions are not undone; two protocols are one line.
  EXPECT_EQ(std_of(record), "prog.exe;Probe App;;\r\n8080;Web;3;\r\n7070;;2;\r\n");
}

TEST_F(FirewallLines, FailuresLoggedAndNotRecorded) {
  {
    LogBody log;
    String record;
    failing = "port add";
    firewall_lines_apply(String("6060;;1;\r\n"), wide_of(folder.c_str()), wide_of(L"P"), record);
    EXPECT_EQ(log.text(), "Failed to open firewall port 6060, code " + std::to_string(FIREWALL_ADD_FAILED) + "\r\n");
    EXPECT_EQ(record.length, 0);
  }
  {
    LogBody log;
    String record;
    firewall_object_factory_set(stand_in_factory);
    // Here the failure comes before a port is reached, so the message speaks of the service and
    // not of port 6060.
    failing = "manager";
    firewall_lines_apply(String("6060;;1;\r\n"), wide_of(folder.c_str()), wide_of(L"P"), record);
    EXPECT_EQ(log.text(), "Failed to connect to the firewall service: code " + std::to_string(FIREWALL_NO_MANAGER) +
                              "\r\n");
    EXPECT_EQ(record.length, 0);
  }
}

TEST(ExtraFiles, ReadmeAndLicenceNames) {
  // An empty text gets an empty name and uses up no number: "a", "", "b" gives 1 and 2. The plain
  // name without a number appears only where the first text that is not empty is also the last in
  // the list, so "a" followed by "" is still readme1.txt.
  const struct {
    std::vector<const char*> texts;
    std::vector<const char*> names;
  } cases[] = {
      {{"a"}, {"readme.txt"}},
      {{"a", "b"}, {"readme1.txt", "readme2.txt"}},
      {{"", "a"}, {"", "readme.txt"}},
      {{"a", ""}, {"readme1.txt", ""}},
      {{"a", "", "b"}, {"readme1.txt", "", "readme2.txt"}},
      {{"", ""}, {"", ""}},
  };
  for (const auto& c : cases) {
    // The names are sized beforehand because text_file_names fills the array through a bare
    // pointer and cannot grow it.
    std::vector<String> texts, names(c.texts.size());
    for (const char* t : c.texts) texts.push_back(String(t));
    text_file_names(texts.data(), static_cast<int>(texts.size()), "readme", names.data());
    for (size_t i = 0; i < names.size(); i++) EXPECT_EQ(std_of(names[i]), c.names[i]) << c.texts.size() << " " << i;
  }
}

TEST(ExtraFiles, WrittenRecordedAndTheUninstallersIconReplaced) {
  RunFolders f(L"extras");
  SetupScript s = registration_script(f, PRODUCT_BACKGROUND_PICTURE | PRODUCT_README_FILES | PRODUCT_LICENCE_FILES);
  // A device-independent bitmap of one 1x1 pixel, without a file header.
  std::string dib(44, '\0');
  // The fields set are the header size 40, width 1, height 1, one plane and 32 bits per pixel. One
  // pixel of 4 bytes after the 40 makes the 44 bytes in all.
  dib[0] = 40;
  dib[4] = 1;
  dib[8] = 1;
  dib[12] = 1;
  dib[14] = 32;
  s.background_bitmap = bytes_of(dib);
  s.readmes.add(String("read me"));
  s.licences.add(String("first"));
  s.licences.add(String("second"));
  // Bytes that are no icon make the replacement fail, which must only be logged: the other files
  // are still expected below.
  s.uninstaller_icon.assign("not an icon");
  Deque<SetupFileEntry> files;
  ProbeRun run = registration_run(f, s, files, SETUP_HEADER_UNINSTALLER_CUT);
  EXPECT_EQ(run.exit_code, 1u);
  std::string picture = std_of(read_whole_file(f.uninstall_data() + L"\\Installer Background.bmp"));
  // The run puts the 14-byte bitmap file header before the 44 bytes it was given.
  ASSERT_EQ(picture.size(), 14u + 44u);
  EXPECT_EQ(picture.substr(0, 2), "BM");
  EXPECT_EQ(static_cast<unsigned char>(picture[10]), 54u);  // pixels after the two headers
  // A single readme takes the plain name, while the two licences are numbered.
  EXPECT_EQ(std_of(read_whole_file(f.install + L"\\readme.txt")), "read me");
  EXPECT_EQ(std_of(read_whole_file(f.install + L"\\eula1.txt")), "first");
  EXPECT_EQ(std_of(read_whole_file(f.install + L"\\eula2.txt")), "second");
  std::string record = f.record();
  std::string i8(f.install.begin(), f.install.end());
  // The line end belongs to each search text, so a longer path that merely begins the same does
  // not match.
  for (const char* name :
       {"\\readme.txt\r\n", "\\eula1.txt\r\n", "\\eula2.txt\r\n", "\\uninst\\Installer Background.bmp\r\n"})
    EXPECT_TRUE(has(record, i8 + name)) << name << record;
  EXPECT_TRUE(has(f.log(), "Failed to replace uninstaller icon.\r\n")) << f.log();
}

}  // namespace

namespace {

// Through the system's own firewall objects (Wine's answer their calls):
// ports and a program are added and recorded, and a line without four
// fields ends the run as a corrupt installer.
TEST(FirewallRun, SystemProfileAndACorruptLine) {
  RunFolders f(L"fwrun");
  SetupScript s = registration_script(f);
  s.texts_w.get(13)->assign_w(L"Corrupt %d");
  // The port line asks for both protocols, so it gives two log lines but a single line in the
  // record.
  s.firewall_lines.assign("8080;Web;3;\r\nprog.exe;;;\r\n");
  Deque<SetupFileEntry> files;
  files.add(run_entry("prog.exe", "program"));
  ProbeRun run = registration_run(f, s, files);
  EXPECT_EQ(run.exit_code, 1u);
  std::string log = f.log();
  std::string i8(f.install.begin(), f.install.end());
  EXPECT_TRUE(has(log, "Added firewall exception: TCP port 8080\r\nAdded firewall exception: UDP port 8080\r\n"
                       "Added firewall exception: " + i8 + "\\prog.exe\r\n")) << log;
  EXPECT_TRUE(has(f.record(), "\r\n[Firewall]\r\n8080;Web;3;\r\nprog.exe;;;\r\n")) << f.record();
  // Three fields instead of four: the run must end with text 13, its %d filled with 90. The script
  // and folders of the first run are used again.
  s.firewall_lines.assign("8080;Web;1\r\n");
  run = registration_run(f, s, files);
  EXPECT_TRUE(run.has_line("box T21|Corrupt 90"));
}

}  // namespace
