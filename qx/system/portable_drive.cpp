// Portable-drive detection (see portable_drive.h).
#include "qx/system/portable_drive.h"

#include <cstring>

#include "qx/system/path_text.h"
#include "qx/system/process.h"

namespace {

// The drive kind of a letter (drive_kind of its root).
int drive_kind_local(char letter) {
  if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) return 0;
  char root[4] = {letter, ':', '\\', 0};
  return drive_kind(String(root));
}

// The volume through the device wrappers: read access, shared for reading
// and writing, retried with no access rights when refused (enough for the
// storage query).
HANDLE open_volume_local(const wchar_t* name) {
  // Index 4 is the letter in "\\.\X:", the form that StorageDevice::open builds. open_device gets
  // just the letter and colon.
  char narrow[3] = {(char)name[4], ':', 0};
  return open_device(narrow, 0);
}

BOOL io_control_local(HANDLE volume, DWORD code, void* in, DWORD in_size, void* out, DWORD out_size,
                      DWORD* returned) {
  return device_io_control(volume, code, in, in_size, out, out_size, returned, nullptr);
}

void close_volume_local(HANDLE volume) { CloseHandle(volume); }

// Shared by the whole module. Null members select the local functions above, so the empty set
// means normal operation.
PortableDriveHooks hooks = {};

int kind_of(char letter) { return (hooks.drive_kind ? hooks.drive_kind : drive_kind_local)(letter); }

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

PortableDriveHooks portable_drive_hooks_set(const PortableDriveHooks& h) {
  // The old set is returned so that a caller can put it back afterwards.
  PortableDriveHooks previous = hooks;
  hooks = h;
  return previous;
}

bool StorageDevice::open(char drive_letter) {
  // Closing first prevents a leaked handle when the object is reused, and it means a failed open
  // leaves the object empty.
  close();
  if (!is_letter(drive_letter)) return false;
  wchar_t name[] = L"\\\\.\\X:";
  name[4] = (wchar_t)drive_letter;
  HANDLE h = (hooks.open_volume ? hooks.open_volume : open_volume_local)(name);
  if (!h) return false;
  volume = h;
  letter = drive_letter;
  return true;
}

void StorageDevice::close() {
  // The close function is chosen now, not when the volume was opened, so the hooks should stay the
  // same while a device is open. Clearing the handle afterwards makes a repeated close do nothing.
  if (volume) (hooks.close_volume ? hooks.close_volume : close_volume_local)(volume);
  volume = nullptr;
  letter = 0;
}

bool StorageDevice::query_storage_descriptor(uint32_t property_id, String& out) {
  // STORAGE_PROPERTY_QUERY: property id, standard query, zero parameters.
  unsigned char query[12] = {};
  std::memcpy(query, &property_id, 4);
  auto control = hooks.io_control ? hooks.io_control : io_control_local;
  // The buffer grows from 4096 to 81920 bytes in at most 20 tries, and only while the error says
  // it was too small. Another error ends the loop at once.
  for (uint32_t size = STORAGE_QUERY_STEP; size <= STORAGE_QUERY_LIMIT; size += STORAGE_QUERY_STEP) {
    char* buffer = out.length_exact_set((int)size);
    std::memset(buffer, 0, size);
    DWORD returned = 0;
    if (control(volume, STORAGE_IOCTL_QUERY_PROPERTY, query, sizeof query, buffer, size, &returned)) {
      // The reported count is capped so that the length cannot exceed the buffer.
      if (returned > size) returned = size;
      out.length_set((int)returned);
      return true;
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
  }
  out.clear();
  return false;
}

uint32_t StorageDevice::storage_bus_type() {
  String descriptor;
  if (!query_storage_descriptor(STORAGE_DEVICE_PROPERTY, descriptor)) return 0;
  uint32_t size = 0;
  if (descriptor.length >= 8) std::memcpy(&size, descriptor.data + 4, 4);
  // The descriptor states its own size at offset 4, and the smaller of that and the bytes received
  // counts. If it claims 40 but 20 arrived, valid is 20 and the result is 0.
  uint32_t valid = size < (uint32_t)descriptor.length ? size : (uint32_t)descriptor.length;
  if (valid < STORAGE_DESCRIPTOR_MIN) return 0;
  uint32_t bus = 0;
  // The bus type takes bytes 28 to 31, which is why 32 valid bytes are required first.
  std::memcpy(&bus, descriptor.data + 28, 4);
  return bus;
}

bool drive_is_removable(char letter) {
  if (!is_letter(letter)) return false;
  if (kind_of(letter) != (DRIVE_KIND_PRESENT | DRIVE_KIND_REMOVABLE)) return false;
  StorageDevice device;
  bool removable;
  if (device.open(letter)) {
    removable = device.storage_bus_type() == STORAGE_BUS_USB;
  } else {
    // Clearing bit 0x20 upper-cases an ASCII letter, 'e' (0x65) to 'E' (0x45). This works because
    // is_letter has already passed.
    char upper = (char)(letter & ~0x20);
    removable = upper >= 'D' && upper <= 'Z';
  }
  device.close();
  return removable;
}

// A program started from a network path has drive letter 0, which fails the letter test and gives
// false.
bool program_on_removable_drive() { return drive_is_removable(program_drive_letter()); }
