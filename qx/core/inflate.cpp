// Inflating zlib data through zlib.
#include "qx/core/inflate.h"

#include <zlib.h>

#include "qx/core/byte_stream.h"
#include "qx/core/string.h"
#include "qx/core/string_stream.h"

namespace {

constexpr int kPiece = 16384;
constexpr DWORD kProgressInterval = 201;

// GetTickCount has the WINAPI calling convention, which TickSource lacks, hence the wrapper.
DWORD system_ticks() { return GetTickCount(); }
TickSource tick_source = system_ticks;

}  // namespace

TickSource inflate_tick_source_set(TickSource source) {
  TickSource old = tick_source;
  tick_source = source ? source : system_ticks;
  return old;
}

const char* zlib_version(int* stream_size) {
  if (stream_size) *stream_size = static_cast<int>(sizeof(z_stream));
  return zlibVersion();
}

bool inflate_to_stream(const String& compressed, ByteSink& out, InflateProgress progress,
                       int max_output) {
  // Zeroed allocator fields make zlib use its own defaults. After a successful inflateInit each
  // way out must call inflateEnd, or the decoder's memory leaks.
  z_stream zs = {};
  if (inflateInit(&zs) != Z_OK) return false;
  const Bytef* input = reinterpret_cast<const Bytef*>(compressed.data);
  int total = compressed.length;
  int consumed = 0;
  int64_t written = 0;
  bool ended = false;
  DWORD last_call = tick_source();
  Bytef buffer[kPiece];
  while (consumed < total && !ended) {
    int piece = total - consumed < kPiece ? total - consumed : kPiece;
    zs.next_in = const_cast<Bytef*>(input + consumed);
    zs.avail_in = static_cast<uInt>(piece);
    // A completely filled buffer may mean that zlib holds more output for the same input, so it is
    // called again. A piece that yields 40000 bytes takes three rounds: 16384, 16384 and 7232.
    do {
      zs.next_out = buffer;
      zs.avail_out = kPiece;
      int rc = inflate(&zs, Z_NO_FLUSH);
      // Z_BUF_ERROR is not listed, because it only means that no progress was possible, as after
      // output that filled the buffer exactly.
      if (rc == Z_STREAM_ERROR || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_NEED_DICT) {
        inflateEnd(&zs);
        return false;
      }
      int produced = kPiece - static_cast<int>(zs.avail_out);
      // The limit is tested in 64 bits and before the write, so the sink does not receive more
      // than max_output bytes.
      if (written + produced > max_output || (produced > 0 && !out.write(buffer, produced))) {
        inflateEnd(&zs);
        return false;
      }
      written += produced;
      if (rc == Z_STREAM_END) ended = true;
    } while (!ended && zs.avail_out == 0);
    // Only bytes zlib really took are counted; what follows the end of the stream is ignored.
    consumed += piece - static_cast<int>(zs.avail_in);
    if (progress) {
      DWORD now = tick_source();
      // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x100
      // it is 272.
      if (now - last_call >= kProgressInterval) {
        last_call = now;
        if (progress(consumed, total, written * 8)) {
          inflateEnd(&zs);
          return false;
        }
      }
    }
  }
  inflateEnd(&zs);
  return ended;
}

bool inflate_to_string_stream(const String& compressed, StringStream& out,
                              InflateProgress progress, int max_output) {
  // 1000 compressed bytes reserve 4024. A max_output of 2000 caps that at 3024, so a small limit
  // also keeps the reservation small.
  long long want = static_cast<long long>(compressed.length) * 3 + 1024;
  if (want > static_cast<long long>(max_output) + 1024) want = static_cast<long long>(max_output) + 1024;
  if (want > INT_MAX - 16) return false;
  if (out.text.capacity < want && !out.text.try_realloc_buffer(static_cast<int>(want))) return false;
  out.seek(0);
  if (!inflate_to_stream(compressed, out, progress, max_output)) return false;
  // Cuts off older text that reached beyond the new output; a failure returns before this.
  out.truncate_at_cursor();
  return true;
}

bool inflate_string(String& text, InflateProgress progress, int max_output) {
  StringStream stream;
  if (!inflate_to_string_stream(text, stream, progress, max_output)) return false;
  // The input is replaced only here, after the whole stream has been inflated into a separate
  // buffer.
  text.take(stream.text);
  return true;
}
