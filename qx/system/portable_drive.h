// Portable-drive detection: whether the program runs from a removable USB
// drive (portable mode), decided from its drive letter and the storage bus
// of that drive.
//
// The product's start-up asks program_on_removable_drive() once, before the
// window system starts, and stores the answer; portable mode reads that
// stored flag, never this module again. Nothing here shows a message.
//
// Rule for one letter: only a drive that is present and removable and
// nothing else (drive kind 5) can be portable; its volume must report the
// USB bus (7). A removable drive whose volume cannot be opened counts as
// portable from D to Z and not for A, B and C. A storage query that fails,
// or a descriptor with fewer than 32 valid bytes, is a bus other than USB.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/core/string.h"
#include "qx/system/folders.h"

enum : uint32_t {
  STORAGE_BUS_USB = 7,                         // BusTypeUsb
  STORAGE_IOCTL_QUERY_PROPERTY = 0x2D1400,     // IOCTL_STORAGE_QUERY_PROPERTY
  STORAGE_DEVICE_PROPERTY = 0,                 // StorageDeviceProperty
  STORAGE_QUERY_STEP = 4096,                   // the reply buffer grows by this
  STORAGE_QUERY_LIMIT = 81920,                 // and is given up above this
  STORAGE_DESCRIPTOR_MIN = 32,                 // bytes up to and with BusType
};

// A volume opened for storage queries; owns its handle.
class StorageDevice {
 public:
  HANDLE volume = nullptr;
  char letter = 0;

  StorageDevice() = default;
  StorageDevice(const StorageDevice&) = delete;
  StorageDevice& operator=(const StorageDevice&) = delete;
  ~StorageDevice() { close(); }

  // Closes what is held, opens \\.\X: (read access, shared, query-only
  // access when read is refused). False for a letter outside A-Z / a-z.
  bool open(char drive_letter);
  void close();
  // The descriptor bytes of the property; false when the query fails.
  bool query_storage_descriptor(uint32_t property_id, String& out);
  // BusType of the device descriptor; 0 when it cannot be read.
  uint32_t storage_bus_type();
};

bool drive_is_removable(char letter);
bool program_on_removable_drive();

// Seams for the drive kind of a letter, the volume open, the control call
// and the close. A null member keeps the system's own. Returns the previous
// set.
struct PortableDriveHooks {
  int (*drive_kind)(char letter);
  HANDLE (*open_volume)(const wchar_t* name);
  BOOL (*io_control)(HANDLE volume, DWORD code, void* in, DWORD in_size, void* out, DWORD out_size,
                     DWORD* returned);
  void (*close_volume)(HANDLE volume);
};
PortableDriveHooks portable_drive_hooks_set(const PortableDriveHooks& hooks);
