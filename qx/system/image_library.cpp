#include "qx/system/image_library.h"

#include "qx/system/freeimage_api.h"

namespace {

bool started = false;

// Started while the program loads, stopped when the globals are destroyed.
struct ImageLibraryGlobal {
  ImageLibraryGlobal() { image_library_start(); }
  ~ImageLibraryGlobal() { image_library_stop(); }
};
ImageLibraryGlobal image_library_global;

}  // namespace

void image_library_start() {
  if (started) return;
  FreeImage_Initialise(TRUE);
  started = true;
}

void image_library_stop() {
  if (!started) return;
  FreeImage_DeInitialise();
  started = false;
}

bool image_library_started() { return started; }

int image_library_format_count() { return started ? FreeImage_GetFIFCount() : 0; }
