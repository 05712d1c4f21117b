// Compiling NQF source into topics: the compile-time side of the commands
// that describe the document as a whole (topic, toc, index, section, link,
// parse, bitmap, const, load).
//
// NQFDocument::compile and NQFDocument::compile_text (declared with the
// document) drive the source reader; the reader hands each command to the
// compile-time handler of its row in the command table. compile and
// compile_text put the handlers here into those rows while they run and
// give the rows back as they were afterwards, so the reader on its own
// (body_read) writes every command as a record, and no start-up step is
// needed.
//
// Choices of this compiler:
// - Texts compiled inside one another (`parse` literals, `load`ed files)
//   nest at most nqf_compile_depth_max deep, and at most
//   nqf_compile_texts_max of them are compiled inside one outermost text: a
//   text past either limit is compile error 19 and the compile fails at
//   once, so a file that loads itself (once or many times per level) ends
//   after that many levels with the error, and the work of a compile stays
//   bounded whatever the source.
// - A text compiled into a scratch stream (the run-time `parse`) never
//   changes the document's topics or its contents, index and section
//   tables: `topic` is dropped there and `toc`, `index` and `section` are
//   only stored (their run-time marks still work).
#pragma once

#include <cstdint>

#include "qx/core/string.h"
#include "qx/help/nqf_commands.h"

struct NQFTopic;

// Most texts compiled inside one another, the document counting as one.
inline constexpr int32_t nqf_compile_depth_max = 16;
// Most texts compiled inside one outermost text (a document, or the text
// of a run-time `parse`).
inline constexpr int32_t nqf_compile_texts_max = 65536;

// The compiler's handler of a command id; null for the commands it leaves
// to the reader.
NQFCompileHandler nqf_compile_handler(int id);

// Number of commands the compiler handles itself.
inline constexpr int nqf_compile_handler_count = 9;

// Puts the compiler's handlers into the command table for its lifetime;
// the rows get back the handlers they held before. Nested ones are fine.
class NQFCompileHandlersInForce {
 public:
  NQFCompileHandlersInForce();
  ~NQFCompileHandlersInForce();
  NQFCompileHandlersInForce(const NQFCompileHandlersInForce&) = delete;
  NQFCompileHandlersInForce& operator=(const NQFCompileHandlersInForce&) = delete;

 private:
  NQFCompileHandler saved[nqf_compile_handler_count] = {};
};

// Reads a `topic` property text and applies every known name to the topic,
// also those read before a syntax error. Returns the name/value list's
// result (NAME_VALUE_OK on success); on an error `marked` (when not null)
// receives the text with " <-- " + the error text + " --> " inserted at the
// error position.
int nqf_topic_properties_read(NQFTopic& topic, const String& text, String* marked);
