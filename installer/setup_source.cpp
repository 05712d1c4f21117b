// The two payload sources: a file in memory and the running program.
#include "installer/setup_source.h"

#include <windows.h>

#include <cstring>

// Gives a payload reader its bytes from two places: a file held in memory, and the running
// program's own file and mapped image. read_string_at checks the range and leaves the copying to
// the virtual read_at, so it works over either source. The file source needs a successful open
// first; until then its size is 0 and its seeks and reads fail. Each section_memory reports
// through `mapped` how many bytes may be read from its pointer, which can be fewer than asked.
bool SetupSource::read_string_at(int64_t pos, int64_t n, String& out) {
  out.clear();
  if (n < 0 || pos < 0 || pos > size() || n > size() - pos || n > 0x7FFFFFFF) return false;
  if (n == 0) return true;
  char* p = out.try_set_length(static_cast<int>(n));
  if (p == nullptr) return false;
  if (!read_at(pos, p, n)) {
    out.clear();
    return false;
  }
  return true;
}

bool MemorySetupSource::read_at(int64_t pos, void* dst, int64_t n) {
  if (pos < 0 || n < 0 || pos > bytes.length || n > bytes.length - pos) return false;
  if (n > 0) std::memcpy(dst, bytes.data + pos, static_cast<size_t>(n));
  return true;
}

const uint8_t* MemorySetupSource::section_memory(uint32_t, uint32_t raw_offset, int64_t length,
                                                 int64_t& mapped) {
  mapped = 0;
  // An offset equal to the length passes and gives `mapped` 0. With 100 bytes and offset 90, a
  // length of 30 gives `mapped` 10.
  if (raw_offset > static_cast<uint32_t>(bytes.length)) return nullptr;
  int64_t available = bytes.length - static_cast<int64_t>(raw_offset);
  mapped = length < available ? length : available;
  return reinterpret_cast<const uint8_t*>(bytes.data) + raw_offset;
}

OwnImageSetupSource::~OwnImageSetupSource() {
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
}

bool OwnImageSetupSource::open(const String& path_w, unsigned long& error) {
  handle = CreateFileW(path_w.c_str_w(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = GetLastError();
    // The other methods test for null only, while CreateFileW reports failure as
    // INVALID_HANDLE_VALUE.
    handle = nullptr;
    return false;
  }
  error = 0;
  return true;
}

int64_t OwnImageSetupSource::size() {
  LARGE_INTEGER n;
  if (handle == nullptr || !GetFileSizeEx(handle, &n)) return 0;
  return n.QuadPart;
}

bool OwnImageSetupSource::seek(int64_t pos) {
  if (handle == nullptr || pos < 0 || pos > size()) return false;
  LARGE_INTEGER to;
  to.QuadPart = pos;
  return SetFilePointerEx(handle, to, nullptr, FILE_BEGIN) != 0;
}

bool OwnImageSetupSource::read_at(int64_t pos, void* dst, int64_t n) {
  // seek has already limited pos to the size, so the subtraction cannot go negative; it also
  // places the file pointer from which ReadFile starts.
  if (n < 0 || !seek(pos) || n > size() - pos) return false;
  auto* p = static_cast<uint8_t*>(dst);
  while (n > 0) {
    DWORD want = n > 0x10000000 ? 0x10000000 : static_cast<DWORD>(n);
    DWORD got = 0;
    // A successful read of no bytes means the end of the file; without this test the loop would
    // never finish.
    if (!ReadFile(handle, p, want, &got, nullptr) || got == 0) return false;
    p += got;
    n -= got;
  }
  return true;
}

const uint8_t* OwnImageSetupSource::section_memory(uint32_t virtual_address, uint32_t,
                                                   int64_t length, int64_t& mapped) {
  mapped = 0;
  auto* base = reinterpret_cast<const uint8_t*>(GetModuleHandleW(nullptr));
  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  // Only what the loader mapped: inside the image and within the section's
  // virtual size.
  uint64_t image_size = nt->OptionalHeader.SizeOfImage;
  if (virtual_address >= image_size) return nullptr;
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
  // -1 means that no section starts exactly at the address, which keeps that case apart from a
  // section of virtual size 0.
  int64_t virtual_size = -1;
  for (int i = 0; i < nt->FileHeader.NumberOfSections; i++)
    if (section[i].VirtualAddress == virtual_address) virtual_size = section[i].Misc.VirtualSize;
  if (virtual_size < 0) return nullptr;
  int64_t limit = static_cast<int64_t>(image_size - virtual_address);
  if (virtual_size < limit) limit = virtual_size;
  mapped = length < limit ? length : limit;
  return base + virtual_address;
}
