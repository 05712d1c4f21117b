// Writing the payload of an installer: the ".setup" section's data (header,
// packed sizes, key, script, archive) and the whole installer made from a
// program file.
//
// Every part can be given raw or with a chosen value instead of the right
// one, so that tests reach each check of the reader.
#pragma once

#include <cstdint>
#include <optional>

#include "installer/setup_archive.h"
#include "installer/setup_format.h"
#include "installer/setup_script.h"
#include "qx/containers/deque.h"
#include "qx/core/string.h"

struct PayloadWriteOptions {
  uint32_t header_flags = 0;        // SETUP_HEADER_ENCIPHERED adds the key
  uint8_t key[SETUP_KEY_BYTES] = {0x51, 0x7A, 0x03, 0xC4, 0x9E, 0x21, 0x6B, 0xF0};
  bool zlib_blocks = false;         // must match the script's product flag
  int block_size = 65536;           // decoded bytes per archive block
  // Lets a record's length word run across two blocks (never done by a
  // sound writer).
  bool split_length_words = false;

  // Values written instead of the right ones.
  std::optional<uint32_t> magic;
  std::optional<String> version;
  std::optional<uint32_t> script_size;
  std::optional<uint32_t> script_checksum;
  std::optional<uint32_t> archive_checksum;
  std::optional<int32_t> payload_length;
  std::optional<int32_t> file_count;
  std::optional<int32_t> archive_size;
  std::optional<Deque<int32_t>> packed_sizes;
  // Stored script bytes (after masking or enciphering) and stored archive.
  std::optional<String> stored_script;
  std::optional<String> stored_archive;
};

struct PayloadImage {
  String data;          // the section's data
  int stub_offset = 0;  // where the stub checksum lies in it
  int archive_offset = 0;
};

// The decoded bytes of one file entry's record (without its length word).
String write_file_entry(const SetupFileEntry& entry);

// One archive block {stored size; checksum; stored bytes} of decoded bytes,
// compressed and enciphered as the options say.
String encode_block(const String& decoded, const PayloadWriteOptions& options);

// The archive's blocks over the records of `files`.
String write_archive(Deque<SetupFileEntry>& files, const PayloadWriteOptions& options);

// The section data for a script's bytes (as write_setup_script gives them)
// and the files. `archive_padding` zero bytes are added after the archive
// (counted in its size and checksum).
PayloadImage write_payload(const String& script_bytes, Deque<SetupFileEntry>& files,
                           const PayloadWriteOptions& options, int archive_padding = 0);

// A whole installer: the program file with a ".setup" section appended that
// holds the payload for the script and files; the script's archive-in-file
// byte says where the archive goes. The stub checksum is computed last.
// False with a message in `error` when the program file has no room for
// the section.
bool package_installer(const String& program, const SetupScript& script,
                       Deque<SetupFileEntry>& files, const PayloadWriteOptions& options,
                       String& installer, String& error);
// The same for script bytes given raw (archive_in_file as said).
bool package_installer_raw(const String& program, const String& script_bytes, bool archive_in_file,
                           Deque<SetupFileEntry>& files, const PayloadWriteOptions& options,
                           String& installer, String& error);
