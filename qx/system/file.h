// File: the framework's open file.
//
// A Win32 file handle wrapped as a ByteStream (so the stream readers work on
// files as on StringStream) and a ByteSink. open() takes a compact word of
// open flags (disposition, access, sharing, retries, temporary-name kinds,
// memory mode) and answers a framework file error code (file_errors.h).
// Every failing read or write leaves a text in error_text; seeks, positions
// and locks report by their result alone. A File never shows a message.
//
// States: closed (handle null, all permissions false), open on a handle, or
// open in memory mode (the handle stays open; reads, writes and seeks work
// on `memory`, which is written back at close when it was changed). open()
// always closes first. Copies duplicate the handle; the destructor closes.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/containers/list.h"
#include "qx/core/byte_stream.h"
#include "qx/core/string.h"
#include "qx/core/string_stream.h"

struct FileTimestamp;

// Open flags (bits of one word).
inline constexpr uint32_t FOPEN_ALWAYS = 0x0u;  // disposition (low 2 bits): open or create
inline constexpr uint32_t FOPEN_EXISTING = 0x1u;  //   must exist
inline constexpr uint32_t FOPEN_CREATE_NEW = 0x2u;  //   must not exist
inline constexpr uint32_t FOPEN_CREATE_ALWAYS = 0x3u;  //   create or empty
inline constexpr uint32_t FOPEN_DISPOSITION_MASK = 0x3u;
inline constexpr uint32_t FOPEN_WRITE_ONLY = 0x8u;
inline constexpr uint32_t FOPEN_READ_ONLY = 0x10u;
inline constexpr uint32_t FOPEN_REQUIRED = 0x20u;  // open_or_fail ends the program on failure
inline constexpr uint32_t FOPEN_RETRY_ONCE = 0x40u;  // after any failure wait 150 ms, try again
inline constexpr uint32_t FOPEN_IN_MEMORY = 0x80u;  // load the whole file into memory
inline constexpr uint32_t FOPEN_SHARE_READ = 0x100u;
inline constexpr uint32_t FOPEN_SHARE_WRITE = 0x200u;
inline constexpr uint32_t FOPEN_APPEND = 0x400u;  // move to the end after opening
inline constexpr uint32_t FOPEN_TEST_ONLY = 0x800u;  // close again right after a successful open
inline constexpr uint32_t FOPEN_NO_SHARING_RETRY = 0x1000u;
inline constexpr uint32_t FOPEN_WIDE_NAME = 0x2000u;  // the name is UTF-16 text
// Name kinds (top 3 bits); temporary names are made with the prefix "QXT".
inline constexpr uint32_t FOPEN_KIND_MASK = 0xE0000000u;
inline constexpr uint32_t FOPEN_TEMP = 0x20000000u;  // new temporary file in the temp folder
inline constexpr uint32_t FOPEN_TEMP_IN_FOLDER = 0x40000000u;  // new temporary file in the named folder
inline constexpr uint32_t FOPEN_IN_TEMP_FOLDER = 0x60000000u;  // the name inside the temp folder
inline constexpr uint32_t FOPEN_TEMP_BESIDE = 0x80000000u;  // new temporary file beside the named file
inline constexpr uint32_t FOPEN_TEMP_WITH_EXTENSION = 0xA0000000u;  // new temporary file, the name is its extension
// The two remaining kinds open the name itself, as kind 0 does.
inline constexpr uint32_t FOPEN_KIND_NAME = 0x0u;
inline constexpr uint32_t FOPEN_KIND_UNUSED_C = 0xC0000000u;
inline constexpr uint32_t FOPEN_KIND_UNUSED_E = 0xE0000000u;
// The name kind of a flags word (one of the FOPEN_KIND_* / FOPEN_TEMP* values).
inline constexpr uint32_t fopen_kind(uint32_t flags) { return flags & FOPEN_KIND_MASK; }
// The kinds whose name argument may be empty: those with the kind field's
// lowest bit set (FOPEN_TEMP, FOPEN_IN_TEMP_FOLDER, FOPEN_TEMP_WITH_EXTENSION
// and FOPEN_KIND_UNUSED_E). Every other kind fails an empty name.
inline constexpr uint32_t FOPEN_KIND_NAME_OPTIONAL_BIT = 0x20000000u;
inline constexpr bool fopen_kind_allows_empty_name(uint32_t flags) {
  return (fopen_kind(flags) & FOPEN_KIND_NAME_OPTIONAL_BIT) != 0;
}

// The two flags of the pending start text: both set, close() first writes
// File::start_text at the start of the file.
inline constexpr uint8_t FILE_START_TEXT_PENDING = 0x1;
inline constexpr uint8_t FILE_START_TEXT_ARMED = 0x2;

struct FileLockRange {
  int32_t offset;
  int32_t length;
};

class File : public ByteStream, public ByteSink {
 public:
  uint32_t reserved = 0;
  HANDLE handle = nullptr;
  String name;    // path text
  String name_w;  // UTF-16
  FrontTrimList<int32_t> positions;  // used as a stack
  StringStream memory;
  String error_text;
  FrontTrimList<FileLockRange> locks;
  HANDLE mapping = nullptr;
  void* view = nullptr;
  bool in_memory = false;
  bool memory_dirty = false;
  bool flush_each_write = false;
  bool can_read = false;
  bool can_write = false;
  bool can_read2 = false;
  bool can_write2 = false;
  // The pending start text (off unless both flags are set; file_extras.cpp).
  uint8_t start_text_flags = 0;
  List<String> start_text;

  File();
  // Duplicates the source's handle; a source whose handle cannot be
  // duplicated gives a closed File.
  File(const File& source);
  File& operator=(const File& source);
  ~File();

  // ---- opening and closing ----
  // `name` is path text, or UTF-16 with FOPEN_WIDE_NAME. `attributes` goes
  // to CreateFileW (FILE_ATTRIBUTE_NORMAL, FILE_FLAG_SEQUENTIAL_SCAN, ...).
  int open(const String& name, uint32_t flags, uint32_t attributes = FILE_ATTRIBUTE_NORMAL);
  int open(const char* name, uint32_t flags, uint32_t attributes = FILE_ATTRIBUTE_NORMAL);
  int open_w(const wchar_t* name, uint32_t flags, uint32_t attributes = FILE_ATTRIBUTE_NORMAL);
  // open; on failure error_text gets the code's text, and with
  // FOPEN_REQUIRED the program ends with a fatal report.
  int open_or_fail(const String& name, uint32_t flags, uint32_t attributes = FILE_ATTRIBUTE_NORMAL);
  int open_or_fail_w(const String& name_w, uint32_t flags, uint32_t attributes = FILE_ATTRIBUTE_NORMAL);
  void close();
  bool is_open() const { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
  // Duplicates the other's handle and copies names, positions, the memory
  // image and flags (no mapping). False when the handle cannot be
  // duplicated (this File is then closed).
  bool copy_from(const File& other);
  // Closes this File and moves everything from the other, which is left
  // closed.
  void take(File& other);

  // ---- reading ----
  bool read_exact(void* buffer, int n) override;
  int read_some(void* buffer, int n) override;
  bool read_raw(void* buffer, int n);
  int read_byte();  // 0..255, -1 at the end or on error
  int read_word();  // one 16-bit unit, -1
  bool match_byte(uint8_t b);
  bool match_word(uint16_t w);
  // Appends the next line, break included (CR LF, LF CR, CR or LF), to `out`;
  // at most `max` bytes. False when nothing remains.
  bool read_line(String& out, int max = INT_MAX);
  bool read_all(String& out);
  bool load_into_memory();
  // Lines of the whole file (UTF-16 after a byte-order mark); -1 when closed.
  int count_lines();
  // Copies n bytes from `offset` to another File through its write.
  bool copy_range_to(File& target, int64_t offset, int64_t n);

  // ---- writing ----
  bool write(const void* data, int n) override;
  bool rewrite(const String& text);
  bool truncate_here();
  bool flush();
  void write_back();
  // ---- file_extras.cpp ----
  // Copies `length` bytes (-1: the rest) of the source from `start` on to
  // this file's position in pieces of 4,096 bytes; false on the first failed
  // read or write.
  bool append_range(File& source, int64_t start, int64_t length = -1);
  // When the file is not empty and does not end in a line break, writes
  // "\r\n" at its end: 8-bit; UTF-16 (a file holding only a byte-order mark
  // counts as empty); UTF-16 checked by its last 16-bit unit alone.
  bool line_end_ensure();
  bool line_end_ensure_w();
  bool line_end_ensure_w16();
  // With both start-text flags set: clears them, writes the start text at
  // the start of the file and empties it. Called by close().
  bool start_text_write_pending();

  // ---- positions ----
  bool move(int delta) override { return seek_relative(delta); }
  bool seek_relative(int delta);
  // The position; a position beyond 2 GB reads as 0x7FFFFFFF.
  int tell() override;
  int64_t tell64();
  bool seek(int position) override;
  bool seek64(int64_t position);
  // The position `distance` bytes before the end.
  bool seek_from_end(int distance) override;
  bool more() override;
  int64_t size();
  // The size; 0x7FFFFFFF for files of 2 GB or more; -1 when closed.
  int size32();
  int push_position();
  // 0x80000000 (no seek) when the stack is empty.
  int pop_position();
  bool push_and_seek(int position);

  // ---- locks ----
  bool unlock_range(int32_t offset, int32_t length);
  bool unlock_last();
  int unlock_all();

  // ---- file times of the open file ----
  // From local time (FileTimestamp or FILETIME) and from UTC stamps.
  bool access_time_set(const FileTimestamp& local);
  bool access_time_set(const FILETIME& local);
  bool access_time_utc_set(const FileTimestamp& utc);
  bool creation_time_set(const FileTimestamp& local);
  bool creation_time_set(const FILETIME& local);
  bool creation_time_utc_set(const FileTimestamp& utc);
  bool write_time_set(const FileTimestamp& local);
  bool write_time_set(const FILETIME& local);
  bool write_time_utc_set(const FileTimestamp& utc);

 private:
  void reset_state();
  void names_set_w(const String& wide);
  void names_set(const String& path_text);
  bool fail(const char* text);
  bool fail_with_system_error();
  bool times_set(const FILETIME* created, const FILETIME* accessed, const FILETIME* written);
};

// Test seams. The number of CreateFileW attempts of the last open on this
// thread; a hook called with the size of every slice written to a handle.
int file_open_attempts_last();
using FileWriteSliceHook = void (*)(int bytes);
FileWriteSliceHook file_write_slice_hook_set(FileWriteSliceHook hook);
