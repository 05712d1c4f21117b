// The programs an install run starts at its end, in the install folder:
// the one named by /R: (only after a run without failures) and what the
// summary page's options ask for (the script's end documents opened with
// the shell, its end program started, the log shown). A start that fails
// is noted at the end of "Install.log".
#pragma once

#include <cstdint>

#include "qx/core/string.h"

// ProductFlags2 bit: the end program starts directly, not as the user of
// the desktop.
inline constexpr uint32_t PRODUCT2_END_PROGRAM_DIRECT = 1u << 20;

// A command split into its program (quotes removed) and the arguments after
// it (leading blanks removed).
void end_command_split(const String& command_w, String& program_w, String& arguments_w);

// `options`: SummaryOption bits (install_log.h).
void install_end_programs(int options, const String& failures);
