/*
 * Derives the root of a path's drive and asks Windows for that drive's cluster size and free
 * bytes. Both queries treat an empty root, which drive_root_w returns for relative paths, like a
 * failed call and answer -1.
 */
#include "qx/system/drive_space.h"

#include <windows.h>

String drive_root_w(const String& path_w) {
  String root;
  int n = path_w.length_w();
  const wchar_t* p = n > 0 ? path_w.c_str_w() : L"";
  if (n >= 2 && p[1] == L':' && ((p[0] >= L'A' && p[0] <= L'Z') || (p[0] >= L'a' && p[0] <= L'z'))) {
    root.assign_w(p, 2);
    root.append_wchar(L'\\');
    return root;
  }
  if (n < 3 || p[0] != L'\\' || p[1] != L'\\') return root;
  // "\\server\share\": up to the backslash after the share.
  int parts = 0;
  // Starts past the two leading backslashes. For "\\srv\pub\a.txt" the loop stops at i = 9, giving
  // "\\srv\pub\"; "\\srv" alone has no part break and gives an empty root.
  int i = 2;
  for (; i < n; i++) {
    if (p[i] != L'\\') continue;
    if (++parts == 2) break;
  }
  if (parts == 0) return root;
  root.assign_w(p, i);
  root.append_wchar(L'\\');
  return root;
}

int64_t drive_cluster_size_w(const String& root_w) {
  DWORD sectors = 0, bytes = 0, free_clusters = 0, clusters = 0;
  if (root_w.length_w() == 0 ||
      !GetDiskFreeSpaceW(root_w.c_str_w(), &sectors, &bytes, &free_clusters, &clusters))
    return -1;
  // Widened before multiplying, so the product is not cut to 32 bits.
  return static_cast<int64_t>(sectors) * bytes;
}

int64_t drive_free_space_w(const String& root_w) {
  ULARGE_INTEGER available, total, total_free;
  if (root_w.length_w() == 0 || !GetDiskFreeSpaceExW(root_w.c_str_w(), &available, &total, &total_free))
    return -1;
  return static_cast<int64_t>(available.QuadPart);
}
