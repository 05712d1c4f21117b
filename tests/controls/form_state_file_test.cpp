// A window's state in an XML file of its own: written into a folder made
// for it, read back, and a failed write leaving the old file byte for byte.
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

#include "control_fixture.h"
#include "qx/controls/checkbox.h"
#include "qx/core/xml.h"

namespace {

// Saves a window's state to a file under the temp folder and loads it back through
// state_exchange_file, whose second argument picks the direction: false writes, true reads. The
// fixture names a folder two levels deep but does not create it, so the first write has to make
// both levels; the process id in the name keeps parallel runs apart. The tests read the raw bytes
// and count the files beside the state file, so a temporary file left behind by a write would show
// as a second one.
class FormStateFileTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    folder_ = std::string(temp) + "qx_state_file_" + std::to_string(GetCurrentProcessId());
    path_ = folder_ + "\\inner\\state.xml";
  }
  void TearDown() override {
    // A read-only file cannot be deleted, so the attribute is cleared first. RemoveDirectoryA
    // takes only empty folders, hence the order: file, inner folder, outer folder.
    SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path_.c_str());
    RemoveDirectoryA((folder_ + "\\inner").c_str());
    RemoveDirectoryA(folder_.c_str());
    ControlTest::TearDown();
  }
  static std::string bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static int files_in(const std::string& folder) {
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return 0;
    int n = 0;
    do {
      if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++n;
    } while (FindNextFileA(h, &data));
    FindClose(h);
    return n;
  }

  std::string folder_, path_;
};

TEST_F(FormStateFileTest, WritesIntoANewFolderAndReadsBack) {
  ProbeWindow w;
  CheckboxControl box;
  box.name_set("Remember");
  box.window_set(&w);
  Var on;
  on.bool_set(true);
  box.value_set(on);
  const uint32_t flags = state_skip_options | state_skip_position | state_values;
  String path(path_.c_str());
  ASSERT_TRUE(w.state_exchange_file(path, false, flags));
  EXPECT_NE(bytes(path_).find("Remember"), std::string::npos);
  EXPECT_EQ(files_in(folder_ + "\\inner"), 1);
  Var off;
  off.bool_set(false);
  // Unticked in memory before the load, so that the tick found afterwards can only have come from
  // the file.
  box.value_set(off);
  ASSERT_TRUE(w.state_exchange_file(path, true, flags));
  EXPECT_TRUE(box.is_checked());
  EXPECT_FALSE(w.state_exchange_file(String(""), true, flags));
  EXPECT_FALSE(w.state_exchange_file(String((folder_ + "\\missing.xml").c_str()), true, flags));
  w.controls_detach();
}

TEST_F(FormStateFileTest, AFailedWriteLeavesTheOldFileByteForByte) {
  ProbeWindow w;
  CheckboxControl box;
  box.name_set("Remember");
  box.window_set(&w);
  const uint32_t flags = state_skip_options | state_skip_position | state_values;
  String path(path_.c_str());
  ASSERT_TRUE(w.state_exchange_file(path, false, flags));
  std::string before = bytes(path_);
  ASSERT_FALSE(before.empty());
  // Another program holds the file without sharing it: the write fails.
  HANDLE held = CreateFileA(path_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Var on;
  on.bool_set(true);
  // The box now differs from what the file holds; a write that got through would have something
  // new to store, and the byte comparison below would be more likely to show it.
  box.value_set(on);
  EXPECT_FALSE(w.state_exchange_file(path, false, flags));
  CloseHandle(held);
  EXPECT_EQ(bytes(path_), before);
  EXPECT_EQ(files_in(folder_ + "\\inner"), 1);
  w.controls_detach();
}

TEST_F(FormStateFileTest, TheWholeWindowKeepsItsPositionUnderWindow) {
  ProbeWindow w;
  open(w);
  String path(path_.c_str());
  // Neither skip flag is passed here, unlike in the tests above, so the position is written along
  // with the control values.
  ASSERT_TRUE(w.state_exchange_file(path, false, state_values));
  std::string text = bytes(path_);
  EXPECT_NE(text.find("<Window>"), std::string::npos);
  EXPECT_NE(text.find("<WindowPosition>"), std::string::npos);
  EXPECT_NE(text.find("<Controls>"), std::string::npos);
  EXPECT_NE(text.find("<States>"), std::string::npos);
  w.close(close_no_ask);
}

}  // namespace
