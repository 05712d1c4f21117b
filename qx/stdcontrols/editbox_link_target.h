// Whether a link taken from a text would start a program: links in a
// document come from outside, so a "file:" link or a bare path whose target
// has a program's extension (the system's PATHEXT types and .scr, .pif,
// .lnk, .hta, .msi) is not handed to the shell. Web, mail and other scheme
// links never count as programs.
#pragma once

#include "qx/core/string.h"

// url_w: UTF-16. path_ext_w: the PATHEXT list to use (UTF-16, ';'
// separated); null reads the environment.
bool link_targets_program_w(const String& url_w, const wchar_t* path_ext_w = nullptr);
