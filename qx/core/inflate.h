// Inflating zlib data held in a String, through zlib.
//
// The compressed bytes are fed in pieces of at most 16 KB and inflated into
// a 16 KB buffer that is handed to the sink each time it is filled, so memory
// use does not grow with the size of the data (the String forms reserve
// three times the compressed size plus 1 KB up front).
//
// Success means a complete zlib stream: a data error, a missing dictionary,
// input that ends before the stream does, a failed write, an aborting
// progress function or output beyond the limit all give false. The output
// limit (INFLATE_OUTPUT_LIMIT unless given) guards against data that expands
// without end. What was written before a failure stays in the sink; the
// String forms leave their input unchanged on failure.
#pragma once

#include <windows.h>
#include <zlib.h>

#include <cstdint>

// zlib names its version string zlib_version through a macro of its own;
// the framework's function of that name takes its place.
#undef zlib_version

class ByteSink;
class String;
class StringStream;

// Called at most every 201 ms between pieces with the input bytes consumed,
// the input bytes in total and eight times the output bytes written so far;
// true aborts.
using InflateProgress = bool (*)(int consumed, int total, int64_t output_bits);

inline constexpr int INFLATE_OUTPUT_LIMIT = 0x40000000;  // 1 GB

bool inflate_to_stream(const String& compressed, ByteSink& out, InflateProgress progress = nullptr,
                       int max_output = INFLATE_OUTPUT_LIMIT);
// Inflates into the stream's text from position 0 and cuts it after the
// output.
bool inflate_to_string_stream(const String& compressed, StringStream& out,
                              InflateProgress progress = nullptr,
                              int max_output = INFLATE_OUTPUT_LIMIT);
// Replaces the compressed text by its inflated bytes; unchanged on failure.
bool inflate_string(String& text, InflateProgress progress = nullptr,
                    int max_output = INFLATE_OUTPUT_LIMIT);

// The version of the zlib linked in, and through stream_size (when not null)
// the size of the stream record that the inflater is initialised with.
const char* zlib_version(int* stream_size);

// The millisecond tick behind the progress interval (GetTickCount unless a
// test installs its own; null restores it). Returns the previous source.
using TickSource = DWORD (*)();
TickSource inflate_tick_source_set(TickSource source);
