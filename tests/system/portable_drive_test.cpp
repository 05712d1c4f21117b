// Portable-drive detection with scripted drive kinds, volumes and storage
// descriptors, and Wine's own drives.
#include "qx/system/portable_drive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs the drive detection against scripted hooks instead of real hardware. The fixture installs
// four fake functions that find the current script through a global pointer, so a test sets the
// kind, reply or error first, calls the detector, then checks its answer together with the letters
// opened, sizes asked for and handles closed. The hooks take no context argument, so they work
// only while the fixture has that pointer set. The last test installs no hooks and asks about the
// real drives.
struct Script {
  int kind = DRIVE_KIND_PRESENT | DRIVE_KIND_REMOVABLE;
  bool opens = true;
  std::string reply;                // descriptor bytes
  DWORD error = 0;                  // error of a failed query (0: success)
  std::vector<DWORD> sizes;         // output sizes asked with
  std::vector<char> opened;         // letters opened
  int closes = 0;
};

Script* script = nullptr;
HANDLE const fake_volume = reinterpret_cast<HANDLE>(0x1234);

int fake_kind(char) { return script->kind; }

// Expects a device path such as \\.\E: whose prefix takes four characters, which puts the letter
// at index 4 and the colon at index 5.
HANDLE fake_open(const wchar_t* name) {
  EXPECT_EQ(std::wstring(name).substr(0, 4), L"\\\\.\\");
  EXPECT_EQ(name[5], L':');
  script->opened.push_back((char)name[4]);
  return script->opens ? fake_volume : nullptr;
}

BOOL fake_io(HANDLE volume, DWORD code, void* in, DWORD in_size, void* out, DWORD out_size, DWORD* returned) {
  EXPECT_EQ(volume, fake_volume);
  EXPECT_EQ(code, (DWORD)STORAGE_IOCTL_QUERY_PROPERTY);
  EXPECT_EQ(in_size, 12u);
  static const unsigned char zero[12] = {};
  EXPECT_EQ(std::memcmp(in, zero, 12), 0);
  script->sizes.push_back(out_size);
  if (script->error) {
    SetLastError(script->error);
    return FALSE;
  }
  // A reply longer than the buffer is cut and still counts as success, so the caller must go by
  // the returned size.
  DWORD n = (DWORD)script->reply.size() < out_size ? (DWORD)script->reply.size() : out_size;
  std::memcpy(out, script->reply.data(), n);
  *returned = n;
  return TRUE;
}

void fake_close(HANDLE volume) {
  EXPECT_EQ(volume, fake_volume);
  ++script->closes;
}

// A device descriptor of `length` bytes with its Size field and bus type.
std::string descriptor(uint32_t size_field, uint32_t bus, size_t length = 40) {
  std::string d(length, '\0');
  uint32_t version = 40;
  std::memcpy(&d[0], &version, 4);
  // A field is written only if it fits: a length of 31 gets the size field but no bus type, and 4
  // gets the version alone.
  if (length >= 8) std::memcpy(&d[4], &size_field, 4);
  if (length >= 32) std::memcpy(&d[28], &bus, 4);
  return d;
}

class PortableDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    script = &s;
    previous = portable_drive_hooks_set({fake_kind, fake_open, fake_io, fake_close});
  }
  void TearDown() override {
    // The old hooks go back first, so no fake can run once the pointer is null.
    portable_drive_hooks_set(previous);
    script = nullptr;
  }
  Script s;
  PortableDriveHooks previous = {};
};

}  // namespace

TEST_F(PortableDrive, KindsOtherThanRemovableAreNotPortable) {
  // The reply names USB, so a false answer below can come only from the drive kind.
  s.reply = descriptor(40, STORAGE_BUS_USB);
  const int kinds[] = {
      DRIVE_KIND_PRESENT | DRIVE_KIND_FIXED,
      DRIVE_KIND_PRESENT | DRIVE_KIND_REMOTE,
      DRIVE_KIND_PRESENT | DRIVE_KIND_REMOVABLE | DRIVE_KIND_CDROM,
      DRIVE_KIND_PRESENT | DRIVE_KIND_RAMDISK,
      0,
  };
  for (int kind : kinds) {
    s.kind = kind;
    EXPECT_FALSE(drive_is_removable('E')) << kind;
  }
  // The kind rules these drives out before any volume is opened.
  EXPECT_TRUE(s.opened.empty());
}

TEST_F(PortableDrive, RemovableDependsOnTheBus) {
  const struct {
    uint32_t bus;
    bool portable;
  } cases[] = {{STORAGE_BUS_USB, true}, {12, false}, {3, false}, {13, false}, {0, false}};
  for (const auto& c : cases) {
    s.reply = descriptor(40, c.bus);
    EXPECT_EQ(drive_is_removable('e'), c.portable) << c.bus;
  }
  // One close for each of the five calls, whether or not the bus made the drive portable.
  EXPECT_EQ(s.closes, 5);
  EXPECT_EQ(s.opened.back(), 'e');
}

TEST_F(PortableDrive, VolumeThatCannotBeOpenedFallsBackToTheLetter) {
  s.opens = false;
  // With no bus to ask, D and later letters count as portable and A to C do not, in either case.
  for (char c : std::string("DEZdz")) EXPECT_TRUE(drive_is_removable(c)) << c;
  for (char c : std::string("ABCabc")) EXPECT_FALSE(drive_is_removable(c)) << c;
  EXPECT_EQ(s.closes, 0);
}

TEST_F(PortableDrive, NotALetter) {
  // '@' and '[' are the neighbours of 'A' and 'Z' in ASCII, so a range check that is off by one
  // fails here.
  for (char c : {'\0', '1', '@', '[', '\\'}) EXPECT_FALSE(drive_is_removable(c)) << (int)c;
  StorageDevice device;
  EXPECT_FALSE(device.open('3'));
  EXPECT_EQ(device.volume, nullptr);
  EXPECT_EQ(device.letter, 0);
}

TEST_F(PortableDrive, ShortDescriptorsGiveBusZero) {
  const struct {
    uint32_t size_field;
    size_t length;
    uint32_t bus;
  } cases[] = {
      {40, 40, STORAGE_BUS_USB},
      {32, 40, STORAGE_BUS_USB},
      {31, 40, 0},   // Size below 32
      {40, 31, 0},   // reply below 32 bytes
      {0, 40, 0},
      {40, 4, 0},
  };
  StorageDevice device;
  ASSERT_TRUE(device.open('F'));
  EXPECT_EQ(device.letter, 'F');
  // The bus type fills bytes 28 to 31, so both the Size field and the reply must reach 32. The
  // reply says USB wherever it is long enough, so 0 means the bus was not accepted.
  for (const auto& c : cases) {
    s.reply = descriptor(c.size_field, STORAGE_BUS_USB, c.length);
    EXPECT_EQ(device.storage_bus_type(), c.bus) << c.size_field << " " << c.length;
  }
  device.close();
  EXPECT_EQ(device.volume, nullptr);
  EXPECT_EQ(device.letter, 0);
  EXPECT_EQ(s.closes, 1);
}

TEST_F(PortableDrive, QueryCutsTheReplyAndGivesUpAfterTwentyTries) {
  StorageDevice device;
  ASSERT_TRUE(device.open('G'));
  s.reply = descriptor(40, 7, 44);
  String out;
  EXPECT_TRUE(device.query_storage_descriptor(STORAGE_DEVICE_PROPERTY, out));
  // The length is the 44 bytes returned, not the 4096 offered.
  EXPECT_EQ(out.length, 44);
  ASSERT_EQ(s.sizes.size(), 1u);
  EXPECT_EQ(s.sizes[0], 4096u);

  s.sizes.clear();
  // This error makes the query retry with 4096 bytes more each time: 4096, 8192 and so on to 20 *
  // 4096 = 81920, which is the limit.
  s.error = ERROR_INSUFFICIENT_BUFFER;
  EXPECT_FALSE(device.query_storage_descriptor(STORAGE_DEVICE_PROPERTY, out));
  ASSERT_EQ(s.sizes.size(), 20u);
  for (size_t i = 0; i < s.sizes.size(); ++i) EXPECT_EQ(s.sizes[i], 4096u * (i + 1));
  EXPECT_EQ(s.sizes.back(), (DWORD)STORAGE_QUERY_LIMIT);
  EXPECT_EQ(device.storage_bus_type(), 0u);

  s.sizes.clear();
  // An error that a larger buffer cannot cure ends the query after one try.
  s.error = ERROR_INVALID_FUNCTION;
  EXPECT_FALSE(device.query_storage_descriptor(STORAGE_DEVICE_PROPERTY, out));
  EXPECT_EQ(s.sizes.size(), 1u);
  // Removable but the query fails: not portable.
  EXPECT_FALSE(drive_is_removable('G'));
}

TEST(PortableDriveWine, DrivesOfThePrefixAreFixed) {
  // Wine's C: and Z: are fixed drives; the program runs from one of them.
  EXPECT_FALSE(drive_is_removable('C'));
  EXPECT_FALSE(drive_is_removable('Z'));
  EXPECT_FALSE(program_on_removable_drive());
  EXPECT_FALSE(drive_is_removable(0));  // a network path has no letter
}
