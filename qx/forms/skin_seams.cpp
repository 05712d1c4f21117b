// The skin code's seams: the built-in skin's resource, the system colours
// and the test recorder of skin operations.
#include <windows.h>

#include "qx/core/dynamic_library.h"
#include "qx/forms/skin_detail.h"
#include "qx/forms/skins.h"

namespace {

// Routes the skin code's calls for the built-in resource and the system colours through
// replaceable function pointers, and reports skin operations to an optional recorder. Both setters
// return the previous value, so a caller can put it back afterwards.
SkinSeams seams;
SkinCallRecorder recorder = nullptr;

}  // namespace

SkinSeams skin_seams_set(const SkinSeams* replacement) {
  SkinSeams old = seams;
  seams = replacement ? *replacement : SkinSeams{};
  return old;
}

const void* builtin_skin_bytes(uint32_t* size) {
  *size = 0;
  // An installed replacement has the last word: if it returns null, the program's resource is not
  // tried. The size was zeroed above, so it reads 0 unless a source sets it.
  if (seams.builtin_skin_data) return seams.builtin_skin_data(size);
  DWORD length = 0;
  const void* data = load_resource_data(exe_module_handle(), BUILTIN_SKIN_RESOURCE, "BINARY", &length);
  if (data) *size = length;
  return data;
}

bool system_colors_apply(int count, const int* elements, const uint32_t* colors) {
  if (seams.system_colors_set) return seams.system_colors_set(count, elements, colors);
  return SetSysColors(count, elements, reinterpret_cast<const COLORREF*>(colors)) != 0;
}

SkinCallRecorder skin_call_recorder_set(SkinCallRecorder replacement) {
  SkinCallRecorder old = recorder;
  recorder = replacement;
  return old;
}

void skin_call_record(const String& call) {
  if (recorder) recorder(call);
}
