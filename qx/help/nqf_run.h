// Running help topics: the interpreter's limits and messages, and the
// run-time handlers of the command table.
//
// NQFDocument::topic_run lays a topic out by running its compiled stream;
// every record read back has its `@` references resolved against the
// variables and is handed to the run-time handler of its command row. The
// handlers (nqf_handlers*.cpp, nqf_links.cpp, nqf_run_conditions.cpp) are
// put into the command table the first time a stream runs, with those of
// tables, lists and saved positions (nqf_blocks.h).
//
// Streams are outside input when they come from a compiled file: every
// handler reads its parameters through the tolerant accessors and never
// assumes their count or kind.
#pragma once

#include <cstdint>

#include "qx/help/nqf_commands.h"

// Most streams running inside one another (`parse` of a text that parses
// itself again ends here).
inline constexpr int32_t nqf_stream_depth_max = 32;
// `bitmap` with both sizes negative: layout units per image pixel.
inline constexpr double nqf_bitmap_pixel_units = 7.8;
// Colour of link text when `linkcolor` has no parameter.
inline constexpr int32_t nqf_link_color_default = 0x8000;
// `fsr` percentages are limited to this.
inline constexpr int32_t nqf_fsr_max = 2000;
// Limits of `fs` (twentieths of a point).
inline constexpr int32_t nqf_fs_min = 40;
inline constexpr int32_t nqf_fs_max = 4000;

// `brush` kind whose data is a base64 pattern.
inline constexpr int32_t nqf_brush_pattern = 2;
inline constexpr int32_t nqf_brush_solid = 1;

// Puts every run-time handler of this interpreter into the command table
// (once; later calls do nothing).
void nqf_run_handlers_install();

// The parts, one per file.
void nqf_handlers_attributes_install();
void nqf_handlers_draw_install();
void nqf_handlers_variables_install();
void nqf_handlers_flow_install();
void nqf_links_install();
void nqf_run_conditions_install();
