// The installer's payload format: the ".setup" section's header, its flag
// bits, the script's markers and the corrupt-installer error numbers.
//
// Everything is little-endian. The section data holds, without padding:
// magic (u32), version (text ending in NUL), header flags (u32), script
// size (u32), script checksum (u32), stub checksum (u32), payload length
// (u32), file count (u32), archive size (u32), archive checksum (u32), the
// packed size of each file (u32 each), the 8-byte script key when the
// header flags have SETUP_HEADER_ENCIPHERED, the script, then the archive:
// blocks {stored size u32; checksum u32; stored bytes}, whose decoded bytes
// are records {length u32; file entry}.
#pragma once

#include <cstdint>

inline constexpr char SETUP_SECTION_NAME[] = ".setup";
inline constexpr uint32_t SETUP_MAGIC = 0xA4F23DE5u;
inline constexpr char SETUP_VERSION_TEXT[] = "35.0";
inline constexpr char SETUP_PRODUCT_NAME[] = "Stelvar Setup";
inline constexpr wchar_t SETUP_PRODUCT_NAME_W[] = L"Stelvar Setup";

inline constexpr uint32_t SETUP_SCRIPT_SIZE_MAX = 52428799;  // 0x31FFFFF
inline constexpr int32_t SETUP_PACKED_SIZE_MAX = 0x40000000;
inline constexpr int SETUP_KEY_BYTES = 8;
inline constexpr int SETUP_FILE_TIME_BYTES = 24;

// PE layout the payload reader relies on (offsets from e_lfanew unless said).
inline constexpr int PE_LFANEW_OFFSET = 60;  // from the file's start
inline constexpr int PE_LFANEW_MIN = 64;
inline constexpr int PE_LFANEW_MAX = 4096;
inline constexpr int PE_SECTION_COUNT_OFFSET = 6;
inline constexpr int PE_OPTIONAL_SIZE_OFFSET = 20;
inline constexpr int PE_OPTIONAL_HEADER_OFFSET = 24;
inline constexpr int PE_INITIALISED_DATA_OFFSET = 32;
inline constexpr int PE_SIZE_OF_IMAGE_OFFSET = 80;
inline constexpr int PE_SELF_CHECK_START = 92;  // first byte after the PE checksum
inline constexpr int PE_SECTION_COUNT_MIN = 4;
inline constexpr int PE_SECTION_COUNT_MAX = 99;
inline constexpr int PE_SECTION_ENTRY_BYTES = 40;
inline constexpr int PE_SECTION_VIRTUAL_SIZE = 8;   // within a section entry
inline constexpr int PE_SECTION_VIRTUAL_ADDRESS = 12;
inline constexpr int PE_SECTION_RAW_SIZE = 16;
inline constexpr int PE_SECTION_RAW_OFFSET = 20;

// Header flags (the second product flag word).
inline constexpr uint32_t SETUP_HEADER_UNINSTALLER_CUT = 1u << 5;
inline constexpr uint32_t SETUP_HEADER_BUTTON_IMAGES = 1u << 10;
inline constexpr uint32_t SETUP_HEADER_ENCIPHERED = 1u << 12;

// Product flags of the script that the payload reader reads.
inline constexpr uint64_t PRODUCT_UNINSTALL_SUPPORT = 1ull << 2;
inline constexpr uint64_t PRODUCT_ARCHIVE_ZLIB = 1ull << 5;
inline constexpr uint64_t PRODUCT_MASTER_REQUIRED = 1ull << 16;
inline constexpr uint64_t PRODUCT_NO_BACKGROUND = 1ull << 29;
inline constexpr uint64_t PRODUCT_SELF_CHECK = 1ull << 32;
inline constexpr uint64_t PRODUCT_DESKTOP_FOLDER_DEFAULT = 1ull << 58;

// File entry flags and types.
inline constexpr uint32_t SETUP_ENTRY_ICON_A = 1u << 0;
inline constexpr uint32_t SETUP_ENTRY_ICON_B = 1u << 1;
inline constexpr uint32_t SETUP_ENTRY_TYPE_WITH_UI_LEVEL = 11;

// Script markers.
inline constexpr char SCRIPT_DELETIONS_END[] = "~~THE END~~";
inline constexpr char SCRIPT_CLOSE_LIST_END[] = "~~THE~END~~";
inline constexpr uint32_t SCRIPT_END_MARK = 0xD3E82B97u;

// Corrupt-installer error numbers.
enum SetupError : int {
  SETUP_OK = 0,
  SETUP_ERROR_RAW_OFFSET_ZERO = 9,
  SETUP_ERROR_SEEK = 10,
  SETUP_ERROR_PAUSE = 19,
  SETUP_ERROR_MAGIC = 20,
  SETUP_ERROR_SCRIPT_SIZE = 22,
  SETUP_ERROR_LICENCE_COUNT = 24,
  SETUP_ERROR_SCRIPT_CHECKSUM = 25,
  SETUP_ERROR_README_COUNT = 26,
  SETUP_ERROR_FILE_COUNT = 27,
  SETUP_ERROR_PACKED_SIZE = 28,
  SETUP_ERROR_ARCHIVE_SIZE = 29,
  SETUP_ERROR_LANGUAGE_COUNT = 30,
  SETUP_ERROR_TEXT_COUNT = 31,
  SETUP_ERROR_END_MARK = 32,
  // A counted UTF-16 text of odd length cannot be that text: the script is
  // damaged, as a misaligned one that would miss its end mark.
  SETUP_ERROR_ODD_TEXT = SETUP_ERROR_END_MARK,
  SETUP_ERROR_STUB_READ = 35,
  SETUP_ERROR_ASSOCIATION_COUNT = 36,
  SETUP_ERROR_CUSTOM_VALUE_COUNT = 37,
  SETUP_ERROR_DELETION_COUNT = 38,
  SETUP_ERROR_BITMAP_SIZE = 39,
  SETUP_ERROR_SELF_CHECK = 40,
  SETUP_ERROR_CLOSE_LIST_COUNT = 41,
  SETUP_ERROR_TAIL_READ = 42,
  SETUP_ERROR_LFANEW = 43,
  SETUP_ERROR_SECTION_COUNT = 44,
  SETUP_ERROR_PAYLOAD_LENGTH = 45,
  SETUP_ERROR_ARCHIVE_LENGTH = 46,
  SETUP_ERROR_SCRIPT_INFLATE = 47,
  SETUP_ERROR_SHORTCUT_COUNT = 48,
  // A read that would leave the section or the current record.
  SETUP_ERROR_READ_OUTSIDE = 49,
  SETUP_ERROR_ARCHIVE_CHECKSUM = 55,
  SETUP_ERROR_BLOCK_INFLATE = 60,
  SETUP_ERROR_BLOCK_SIZE_ZERO = 61,
  SETUP_ERROR_BLOCK_CHECKSUM = 62,
  SETUP_ERROR_BLOCK_TOO_LARGE = 63,
  SETUP_ERROR_ENTRY_NAME = 70,
  SETUP_ERROR_ENTRY_SIZE_NEGATIVE = 71,
  SETUP_ERROR_ENTRY_SIZE_LARGE = 72,
  SETUP_ERROR_ENTRY_CHECKSUM = 100,
  SETUP_ERROR_ENTRY_TYPE = 110,
};

// The Blowfish key words of the 8 script-key bytes: each word is four key
// bytes taken big-endian, so the key bytes are the cipher's key as written.
void setup_key_words(const uint8_t key[SETUP_KEY_BYTES], uint32_t words[2]);
