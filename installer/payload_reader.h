// The payload reader: finds the ".setup" section in the installer's own
// file, reads and checks its header, unmasks or deciphers and inflates the
// script, checks the executable against the stub checksum, makes the
// uninstaller image and places the archive.
//
// Each step answers with a PayloadOutcome: error 0 and no text on success,
// a corrupt-installer number, or a message of its own (no section, version
// mismatch, archive read failure) for the fatal path.
#pragma once

#include <cstdint>

#include "installer/setup_format.h"
#include "installer/setup_source.h"
#include "qx/containers/throng.h"
#include "qx/core/blowfish.h"
#include "qx/core/string.h"
#include "qx/core/string_stream.h"

inline constexpr char SETUP_NO_DATA_TEXT[] =
    "This program performs installations and uninstallations.\r\nThere is no installation data "
    "present.\r\nNo uninstallation parameters were specified.\r\n\r\nYou should not delete this "
    "program or execute it directly.";
inline constexpr char SETUP_OPEN_FAILED_FORMAT[] =
    "Error code 1: The installer could not open itself.\r\nFilename: %s\r\nError #%d: %s";
inline constexpr char SETUP_ARCHIVE_READ_FORMAT[] = "Error code 2: failed to read archive data\r\nsize=%d pos=%d";
inline constexpr char SETUP_VERSION_MISMATCH_FORMAT[] =
    "The installer version (35.0) does not match the version of %s (%s).  Close all applications "
    "and reinstall %s.";

struct PayloadOutcome {
  int error = 0;
  String message;  // 8-bit fatal message when not a numbered error

  bool ok() const { return error == 0 && message.length == 0; }
};

// Where the section lies.
struct SetupSection {
  uint32_t lfanew = 0;
  uint32_t section_count = 0;
  uint32_t table_offset = 0;  // file offset of the section table
  uint32_t index = 0;         // the ".setup" entry
  uint32_t virtual_size = 0;
  uint32_t virtual_address = 0;
  uint32_t raw_size = 0;
  uint32_t raw_offset = 0;
};

struct SetupHeader {
  uint32_t magic = 0;
  String version;
  uint32_t flags = 0;  // the second product flag word
  uint32_t script_size = 0;
  uint32_t script_checksum = 0;
  uint32_t stub_checksum = 0;
  int32_t payload_length = 0;
  int32_t file_count = 0;
  int32_t archive_size = 0;
  uint32_t archive_checksum = 0;
  uint8_t key[SETUP_KEY_BYTES] = {};
};

struct SetupPayload {
  int64_t file_size = 0;
  SetupSection section;
  SetupHeader header;
  Throng<int32_t> packed_sizes;
  // Keyed when the header flags say the payload is enciphered.
  Blowfish cipher;
  // The inflated script, for the script reader.
  StringStream script;
  // From the start of the section data to the first archive byte.
  int64_t archive_offset = 0;
  // The section data as mapped (header and script are read from there).
  const uint8_t* section_data = nullptr;
  int64_t section_length = 0;
  // The executable before the section (self check), then the uninstaller.
  String uninstaller;
  // The stored archive: in the image, or read from the file into
  // archive_bytes.
  const uint8_t* archive = nullptr;
  int64_t archive_length = 0;
  String archive_bytes;
};

// Steps 2 to 7: section walk, header, script.
PayloadOutcome payload_open(SetupSource& source, SetupPayload& payload);
// Steps 8 and 9: the bytes before the section, the self check (when the
// script's flags ask for it) and the uninstaller image. When the archive
// lies in the file, what follows the section is the archive's rest, which
// the uninstaller image leaves out with the section.
PayloadOutcome payload_check_and_cut(SetupSource& source, SetupPayload& payload,
                                     uint64_t product_flags, bool archive_in_file = false);
// Steps 10 and 11: the archive in the image or in the file, and its checksum.
PayloadOutcome payload_place_archive(SetupSource& source, SetupPayload& payload,
                                     bool archive_in_file);
