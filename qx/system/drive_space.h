// A drive's allocation unit and free space, asked of its root ("C:\" or
// "\\server\share\").
#pragma once

#include <cstdint>

#include "qx/core/string.h"

// The root of a path's drive (UTF-16): "X:\" for a drive path, the first
// two parts of a UNC path with a backslash, else empty.
String drive_root_w(const String& path_w);
// Sectors per cluster times bytes per sector; -1 when unknown.
int64_t drive_cluster_size_w(const String& root_w);
// The cluster size sizes are rounded to where the drive's is unknown.
inline constexpr int64_t drive_cluster_size_assumed = 4096;
// The bytes this user may still write on the drive; -1 when unknown.
int64_t drive_free_space_w(const String& root_w);
