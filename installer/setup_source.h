// SetupSource: the installer's own executable as the payload reader sees
// it: the file's bytes, and the ".setup" section's data as the running
// image maps it.
#pragma once

#include <cstdint>

#include "qx/core/string.h"

class SetupSource {
 public:
  virtual ~SetupSource() = default;
  virtual int64_t size() = 0;
  // n bytes at pos; false when they are not all there or cannot be read.
  virtual bool read_at(int64_t pos, void* dst, int64_t n) = 0;
  // Moves the file position; false for a position outside the file.
  virtual bool seek(int64_t pos) = 0;
  // The section's data in memory (null when it is not there), and through
  // `mapped` how many of its bytes are readable (at most `length`).
  virtual const uint8_t* section_memory(uint32_t virtual_address, uint32_t raw_offset,
                                        int64_t length, int64_t& mapped) = 0;

  // n bytes at pos into a String (n checked against the size first).
  bool read_string_at(int64_t pos, int64_t n, String& out);
};

// A file held in memory; its section data is the file's bytes at the
// section's raw offset (as a loader would map them).
class MemorySetupSource : public SetupSource {
 public:
  explicit MemorySetupSource(const String& file_bytes) : bytes(file_bytes) {}
  int64_t size() override { return bytes.length; }
  bool read_at(int64_t pos, void* dst, int64_t n) override;
  bool seek(int64_t pos) override { return pos >= 0 && pos <= bytes.length; }
  const uint8_t* section_memory(uint32_t virtual_address, uint32_t raw_offset, int64_t length,
                                int64_t& mapped) override;

 private:
  const String& bytes;
};

// The running program: its file opened for reading, its image in memory.
class OwnImageSetupSource : public SetupSource {
 public:
  ~OwnImageSetupSource() override;
  // Opens the file; false with the system error number in `error`.
  bool open(const String& path_w, unsigned long& error);
  int64_t size() override;
  bool read_at(int64_t pos, void* dst, int64_t n) override;
  bool seek(int64_t pos) override;
  const uint8_t* section_memory(uint32_t virtual_address, uint32_t raw_offset, int64_t length,
                                int64_t& mapped) override;

 private:
  void* handle = nullptr;
};
