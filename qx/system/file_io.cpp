// File: reading, writing, positions, locks and file times.
#include <climits>
#include <cstdio>
#include <utility>

#include "qx/system/file.h"
#include "qx/system/file_timestamp.h"

namespace {

// Reads, writes and positions a File over one of two stores: the open Win32 handle, or an image in
// memory while in_memory is set. load_into_memory switches to the image and write_back returns
// changed content to the handle. Both stores have a single current position, so methods that look
// ahead or scan the file have to move it back. Failures in the read and write calls go through
// fail or fail_with_system_error, which keep a text for the caller and return false.
FileWriteSliceHook write_slice_hook = nullptr;

const int kWriteSlice = 0x100000;
const int kCopyBlock = 0x4000;
const int kLineChunk = 256;

// The system's text of the last Win32 error in the ANSI code page, without
// its trailing line break.
String last_error_text() {
  // Taken before any other call can replace it, and set again at the end so callers can still
  // query it.
  DWORD error = GetLastError();
  char* buffer = nullptr;
  // With the allocate flag the system stores the address of a new buffer in the pointer passed,
  // hence the cast and the LocalFree below. Ignoring inserts keeps marks such as %1 as they are,
  // since no arguments are given.
  DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, error, 0, (char*)&buffer, 0, nullptr);
  String r;
  if (n > 0 && buffer) {
    while (n > 0 && (buffer[n - 1] == '\r' || buffer[n - 1] == '\n' || buffer[n - 1] == ' ')) n--;
    r.assign(buffer, (int)n);
  } else {
    char text[40];
    snprintf(text, sizeof text, "System error %lu", (unsigned long)error);
    r.assign(text);
  }
  if (buffer) LocalFree(buffer);
  SetLastError(error);
  return r;
}

// Negative values pass through, so a -1 that reports failure survives the clamp.
int clamp_to_int(int64_t v) { return v > INT_MAX ? INT_MAX : (int)v; }

}  // namespace

// The hook is shared by all File objects and gets the size of each slice just before it goes to
// the handle. The previous hook is returned so the caller can put it back; null turns it off.
FileWriteSliceHook file_write_slice_hook_set(FileWriteSliceHook hook) {
  FileWriteSliceHook old = write_slice_hook;
  write_slice_hook = hook;
  return old;
}

bool File::fail(const char* text) {
  error_text.assign(text);
  return false;
}

// Must follow the failed system call directly, before another call changes the thread's last
// error.
bool File::fail_with_system_error() {
  error_text = last_error_text();
  return false;
}

// ---- reading ----

bool File::read_exact(void* buffer, int n) {
  // A zero-length read succeeds before any check, even with a null buffer or a closed file.
  if (n == 0) return true;
  if (n < 0) {
    char text[48];
    snprintf(text, sizeof text, "Illegal block size %d", n);
    return fail(text);
  }
  if (!buffer) return fail("read(NULL)");
  if (!can_read) return fail("Read access denied");
  return read_raw(buffer, n);
}

bool File::read_raw(void* buffer, int n) {
  if (in_memory) {
    if (!memory.read_exact(buffer, n)) return fail("Read past end of file");
    return true;
  }
  if (!is_open()) return fail("File not open");
  DWORD got = 0;
  if (!ReadFile(handle, buffer, (DWORD)n, &got, nullptr)) return fail_with_system_error();
  // ReadFile succeeds with fewer bytes at the end of the file; here that is a failure, and the
  // position has already moved past the bytes that were read.
  if ((int)got != n) return fail("Read past end of file");
  return true;
}

// May return fewer bytes than asked. On a handle, 0 means either end of file or failure; only a
// failure sets the error text.
int File::read_some(void* buffer, int n) {
  if (n <= 0) {
    char text[48];
    snprintf(text, sizeof text, "Illegal block size %d", n);
    fail(text);
    return 0;
  }
  if (!buffer) {
    fail("NULL block pointer");
    return 0;
  }
  if (!can_read) {
    fail("Read access denied");
    return 0;
  }
  if (in_memory) return memory.read_some(buffer, n);
  if (!is_open()) {
    fail("File not open");
    return 0;
  }
  DWORD got = 0;
  if (!ReadFile(handle, buffer, (DWORD)n, &got, nullptr)) {
    fail_with_system_error();
    return 0;
  }
  return (int)got;
}

int File::read_byte() {
  uint8_t b;
  // Bytes widen to 0..255, so -1 cannot be mistaken for data.
  return read_exact(&b, 1) ? b : -1;
}

int File::read_word() {
  uint16_t w;
  return read_exact(&w, 2) ? w : -1;
}

bool File::match_byte(uint8_t b) {
  int got = read_byte();
  if (got < 0) return false;
  if (got == b) return true;
  // Steps back over the mismatch so the next read sees it; only a match consumes input.
  seek_relative(-1);
  return false;
}

bool File::match_word(uint16_t w) {
  int got = read_word();
  if (got < 0) return false;
  if (got == w) return true;
  seek_relative(-2);
  return false;
}

// Appends one line, including its break, to whatever out already holds, reading chunks of up to
// 256 bytes and giving back what lies beyond the break. If the break ends at byte 10 of a 256-byte
// chunk, out is cut there and the position moves back 246. max limits the bytes added, so a longer
// line comes out in parts, each with a true result.
bool File::read_line(String& out, int max) {
  int64_t remaining = size() - tell64();
  if (remaining <= 0) return false;
  for (;;) {
    int64_t chunk64 = remaining < kLineChunk ? remaining : kLineChunk;
    int chunk = (int)(chunk64 < max ? chunk64 : max);
    if (chunk < 1) return true;
    int start = out.length;
    char* space = out.append_space(chunk);
    if (!space || !read_raw(space, chunk)) {
      String cut;
      // Drops the space added for the failed chunk; earlier chunks of the line stay in out.
      cut.assign(out.c_str(), start);
      out = std::move(cut);
      return false;
    }
    int end = start + chunk;
    int line_end = out.next_line_start(start);
    if (line_end < 0) {
      max -= chunk;
      remaining -= chunk;
      // The last line of a file may lack a break and still counts as a line.
      if (remaining <= 0) return true;
      continue;
    }
    if (line_end < end) {
      int over = end - line_end;
      String cut;
      cut.assign(out.c_str(), line_end);
      out = std::move(cut);
      seek_relative(-over);
      return true;
    }
    // The break ends exactly at the end of a full chunk: its partner may be
    // the next byte.
    const char* p = out.c_str();
    char last = p[line_end - 1];
    // False when the last two bytes are already a CR LF or LF CR pair, which must not absorb a
    // third byte. The start test keeps the look back within this chunk.
    bool single = !(line_end - 2 >= start && (p[line_end - 2] == '\r' || p[line_end - 2] == '\n') &&
                    p[line_end - 2] != last);
    // A chunk shorter than 256 was cut by the file's end or by max, so there is no further byte to
    // take. If CR is byte 256 and LF byte 257, the LF is added here; otherwise the next call would
    // return it as an empty line.
    if (single && chunk == kLineChunk && remaining - chunk > 0 && max - chunk > 0) {
      int b = read_byte();
      if (b >= 0) {
        if ((last == '\r' && b == '\n') || (last == '\n' && b == '\r')) {
          char c = (char)b;
          out.append(&c, 1);
        } else {
          seek_relative(-1);
        }
      }
    }
    return true;
  }
}

bool File::read_all(String& out) {
  if (!is_open()) {
    out.clear();
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  int n = size32();
  if (n <= 0) {
    out.clear();
    return n == 0;
  }
  int64_t saved = tell64();
  // Read into a separate string, so on failure out is empty rather than partly filled.
  String t;
  char* p = t.try_set_length_exact(n);
  if (!p) {
    out.clear();
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  bool ok = seek(0) && read_raw(p, n);
  // Restored whether or not the read worked.
  seek64(saved);
  if (!ok) {
    out.clear();
    return false;
  }
  out = std::move(t);
  return true;
}

bool File::load_into_memory() {
  if (in_memory) return true;
  int position = tell();
  String t;
  if (!read_all(t)) return false;
  memory.clear();
  memory.take_text(t);
  // Carries the handle's position over to the image, limited to the end of the text.
  if (position > 0) memory.seek(position < memory.text.length ? position : memory.text.length);
  // Set only after read_all, which must still read from the handle. On failure the file simply
  // stays in handle mode.
  in_memory = true;
  memory_dirty = false;
  return true;
}

// Counts CR, LF, CR LF and LF CR each as one break, and an unfinished last line as a line: "a",
// CR, LF, "b" gives 2. An empty file gives 0 and a closed one -1.
int File::count_lines() {
  if (!is_open()) return -1;
  int64_t saved = tell64();
  seek(0);
  uint8_t head[2];
  int order = 0;  // 0 bytes, 1 UTF-16 LE, 2 UTF-16 BE
  int got = read_some(head, 2);
  if (got == 2 && head[0] == 0xFF && head[1] == 0xFE) order = 1;
  else if (got == 2 && head[0] == 0xFE && head[1] == 0xFF) order = 2;
  else seek(0);

  // Counts blocks at a time; `pending` is a break that may still absorb its
  // partner (CR LF, LF CR) from the next unit.
  int count = 0;
  unsigned pending = 0;
  bool ends_with_break = false, any = false;
  int width = order ? 2 : 1;
  static const int kBlock = 0x10000;
  uint8_t* block = new uint8_t[kBlock + 1];
  int carry = 0;
  for (;;) {
    int n = read_some(block + carry, kBlock - carry);
    if (n <= 0) break;
    n += carry;
    // In UTF-16 a read may end in the middle of a unit: with 5 bytes, 4 are used and the fifth
    // moves to the front of the block, where the next read completes it.
    int usable = n - n % width;
    for (int i = 0; i < usable; i += width) {
      unsigned u = order == 0 ? block[i] : order == 1 ? (unsigned)(block[i] | block[i + 1] << 8)
                                                      : (unsigned)(block[i] << 8 | block[i + 1]);
      any = true;
      if (pending && ((pending == '\r' && u == '\n') || (pending == '\n' && u == '\r'))) {
        // Cleared once the pair is complete, so CR LF CR LF counts as two breaks.
        pending = 0;
        continue;
      }
      if (u == '\r' || u == '\n') {
        count++;
        pending = u;
        ends_with_break = true;
      } else {
        pending = 0;
        ends_with_break = false;
      }
    }
    carry = n - usable;
    if (carry) block[0] = block[usable];
  }
  delete[] block;
  seek64(saved);
  if (any && !ends_with_break) count++;
  return count;
}

bool File::copy_range_to(File& target, int64_t offset, int64_t n) {
  if (offset < 0) return false;
  int64_t available = size() - offset;
  // A range running past the end is shortened; one that starts there copies nothing and succeeds.
  if (n > available) n = available;
  if (n < 1) return true;
  // Saved positions are ints, so offsets above INT_MAX are refused.
  if (offset > INT_MAX || !push_and_seek((int)offset)) return false;
  char* block = new char[kCopyBlock];
  bool ok = true;
  while (n > 0) {
    int piece = n < kCopyBlock ? (int)n : kCopyBlock;
    if (!read_raw(block, piece) || !target.write(block, piece)) {
      ok = false;
      break;
    }
    n -= piece;
  }
  delete[] block;
  if (ok) pop_position();
  return ok;
}

// ---- writing ----

bool File::write(const void* data, int n) {
  if (n == 0) return true;
  if (n < 0) return fail("Illegal write size");
  if (!can_write) return fail("Write access denied");
  if (in_memory) {
    if (!memory.write(data, n)) return fail("Not all data could be written");
    memory_dirty = true;
    return true;
  }
  if (!is_open()) return fail("File not open");
  const char* p = (const char*)data;
  while (n > 0) {
    // Large data goes out in pieces of at most 1 MB: 2.5 MB makes three calls of 1, 1 and 0.5 MB.
    // If one fails, the slices before it remain in the file.
    int slice = n < kWriteSlice ? n : kWriteSlice;
    if (write_slice_hook) write_slice_hook(slice);
    DWORD written = 0;
    if (!WriteFile(handle, p, (DWORD)slice, &written, nullptr)) return fail_with_system_error();
    if ((int)written != slice) return fail("Not all data could be written");
    p += slice;
    n -= slice;
  }
  if (flush_each_write) flush();
  return true;
}

bool File::rewrite(const String& text) {
  if (!seek(0)) return false;
  if (!write(text.c_str(), text.length)) return false;
  // The position is now just behind the new text, so this removes what is left of longer old
  // content: 10 bytes written over 25 leave 10.
  return truncate_here();
}

bool File::truncate_here() {
  if (!can_write) return false;
  if (in_memory) {
    memory.truncate_at_cursor();
    memory_dirty = true;
    return true;
  }
  if (!is_open()) return false;
  // SetEndOfFile cuts at the current position, so callers seek or write up to the wanted end
  // first.
  return SetEndOfFile(handle) != 0;
}

bool File::flush() {
  if (!is_open()) return false;
  return FlushFileBuffers(handle) != 0;
}

void File::write_back() {
  if (!is_open() || !in_memory || !memory_dirty) return;
  // Must come before the seek and write, which would otherwise go to the image instead of the
  // handle.
  in_memory = false;
  memory_dirty = false;
  if (seek(0) && write(memory.text.c_str(), memory.text.length)) truncate_here();
  memory.clear();
}

// ---- positions ----

bool File::seek_relative(int delta) {
  if (in_memory) return memory.move(delta);
  if (!is_open()) return false;
  LARGE_INTEGER d;
  d.QuadPart = delta;
  return SetFilePointerEx(handle, d, nullptr, FILE_CURRENT) != 0;
}

int64_t File::tell64() {
  if (in_memory) return memory.tell();
  if (!is_open()) return -1;
  LARGE_INTEGER zero, now;
  zero.QuadPart = 0;
  // A move by zero from the current position changes nothing and reports where it is.
  if (!SetFilePointerEx(handle, zero, &now, FILE_CURRENT)) return -1;
  return now.QuadPart;
}

int File::tell() { return clamp_to_int(tell64()); }

bool File::seek64(int64_t position) {
  // The image uses int positions, so larger values are refused rather than cut off.
  if (in_memory) return position <= INT_MAX && memory.seek((int)position);
  if (!is_open() || position < 0) return false;
  LARGE_INTEGER p;
  p.QuadPart = position;
  return SetFilePointerEx(handle, p, nullptr, FILE_BEGIN) != 0;
}

bool File::seek(int position) { return seek64(position); }

bool File::seek_from_end(int distance) {
  if (in_memory) return memory.seek_from_end(distance);
  if (!is_open()) return false;
  LARGE_INTEGER d;
  // Distance counts backwards: 0 is the end, 2 is two bytes before it. Widening before the minus
  // keeps the lowest int from overflowing.
  d.QuadPart = -(int64_t)distance;
  return SetFilePointerEx(handle, d, nullptr, FILE_END) != 0;
}

bool File::more() {
  int position = tell();
  // A closed file gives position -1 and so has no more data.
  return position >= 0 && position < size32();
}

int64_t File::size() {
  if (in_memory) return memory.text.length;
  if (!is_open()) return -1;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return -1;
  // The size comes in two 32-bit halves: high 1 and low 5 make 4294967301. Unlike size32, this
  // does not move the file position.
  return (int64_t)info.nFileSizeHigh << 32 | info.nFileSizeLow;
}

int File::size32() {
  if (in_memory) return memory.text.length;
  if (!is_open()) return -1;
  int64_t saved = tell64();
  if (!seek_from_end(0)) return -1;
  int64_t end = tell64();
  // Measuring moved the position to the end, so it is put back before returning.
  seek64(saved);
  return end < 0 ? -1 : clamp_to_int(end);
}

int File::push_position() {
  int position = tell();
  positions.add(position);
  return position;
}

int File::pop_position() {
  // The lowest int marks an empty stack, distinct from both a real position and the -1 of a failed
  // tell.
  if (positions.count == 0) return (int)0x80000000u;
  int position = *positions.last();
  positions.remove_last();
  seek(position);
  return position;
}

bool File::push_and_seek(int position) {
  push_position();
  return seek(position);
}

// ---- locks ----

bool File::unlock_range(int32_t offset, int32_t length) {
  if (!is_open() || length <= 0) return false;
  // Windows releases only a region that matches a locked one exactly, so offset and length must be
  // those of the lock.
  return UnlockFile(handle, (DWORD)offset, 0, (DWORD)length, 0) != 0;
}

bool File::unlock_last() {
  if (locks.count == 0) return false;
  FileLockRange range = *locks.last();
  // Removed before the unlock and whatever its result, which guarantees that the loop in
  // unlock_all ends.
  locks.remove_last();
  return unlock_range(range.offset, range.length);
}

// Releases the newest lock first. The result counts the entries taken off the list, not the
// unlocks that succeeded.
int File::unlock_all() {
  int count = 0;
  while (locks.count > 0) {
    unlock_last();
    count++;
  }
  return count;
}

// ---- file times ----

bool File::times_set(const FILETIME* created, const FILETIME* accessed, const FILETIME* written) {
  if (!is_open()) return false;
  // A null pointer leaves that time as it is, which lets each setter below change just one of the
  // three.
  return SetFileTime(handle, created, accessed, written) != 0;
}

namespace {

// SetFileTime expects UTC, so a local stamp becomes a FILETIME first and is then shifted. If
// either step fails, the setter returns false without touching the file.
bool local_stamp_to_utc(const FileTimestamp& local, FILETIME& utc) {
  FILETIME l;
  return local.to_file_time(l) && file_time_local_to_utc(l, utc);
}

}  // namespace

bool File::access_time_set(const FileTimestamp& local) {
  FILETIME utc;
  return local_stamp_to_utc(local, utc) && times_set(nullptr, &utc, nullptr);
}

bool File::access_time_set(const FILETIME& local) {
  FILETIME utc;
  return file_time_local_to_utc(local, utc) && times_set(nullptr, &utc, nullptr);
}

// The stamp is already UTC, so no shift is applied.
bool File::access_time_utc_set(const FileTimestamp& stamp) {
  FILETIME utc;
  return stamp.to_file_time(utc) && times_set(nullptr, &utc, nullptr);
}

bool File::creation_time_set(const FileTimestamp& local) {
  FILETIME utc;
  return local_stamp_to_utc(local, utc) && times_set(&utc, nullptr, nullptr);
}

bool File::creation_time_set(const FILETIME& local) {
  FILETIME utc;
  return file_time_local_to_utc(local, utc) && times_set(&utc, nullptr, nullptr);
}

bool File::creation_time_utc_set(const FileTimestamp& stamp) {
  FILETIME utc;
  return stamp.to_file_time(utc) && times_set(&utc, nullptr, nullptr);
}

bool File::write_time_set(const FileTimestamp& local) {
  // Pushes out earlier writes first, so that they come before the new stamp and not after it.
  flush();
  FILETIME utc;
  return local_stamp_to_utc(local, utc) && times_set(nullptr, nullptr, &utc);
}

bool File::write_time_set(const FILETIME& local) {
  flush();
  FILETIME utc;
  return file_time_local_to_utc(local, utc) && times_set(nullptr, nullptr, &utc);
}

bool File::write_time_utc_set(const FileTimestamp& stamp) {
  flush();
  FILETIME utc;
  return stamp.to_file_time(utc) && times_set(nullptr, nullptr, &utc);
}
