// Compiled help documents (".nqfc" files): NQFDocument::compiled_read,
// compiled_load and compiled_write (declared with the document) read and
// write this layout, all integers little-endian:
//
//   version          uint32, 0
//   topic count N    uint32, at most 1,000,000
//   N topics         title (uint8 length + bytes), property text (uint16
//                    length + bytes), compiled stream (int32 length + bytes)
//   TOC count        uint32, at most 100,000; entries: topic (uint32 < N),
//                    text (uint16 length + bytes)
//   index count      the same, entries: topic, keyword
//   section count    the same, entries: topic, name
//
// Bytes after the sections are not read. A compiled file is outside input:
// every length is checked against the bytes left before anything is
// allocated, and the topic count against what those bytes can hold, so a
// damaged file is refused without reading past its end or claiming memory
// it cannot fill.
#pragma once

#include <cstdint>

inline constexpr uint32_t nqf_compiled_version = 0;
inline constexpr uint32_t nqf_compiled_topics_max = 1000000;
inline constexpr uint32_t nqf_compiled_entries_max = 100000;
// Smallest topic record (three empty lengths) and list entry (a topic
// number and an empty text).
inline constexpr int32_t nqf_compiled_topic_min_bytes = 7;
inline constexpr int32_t nqf_compiled_entry_min_bytes = 6;
// Longest title, and longest property, entry or name text, a file holds.
inline constexpr int32_t nqf_compiled_title_max = 255;
inline constexpr int32_t nqf_compiled_text_max = 65535;
