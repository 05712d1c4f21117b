/*
 * Guards the start and stop of FreeImage with one flag, so repeated calls do nothing and the
 * format count is 0 while stopped.
 */
#include "qx/system/image_library.h"

#include "qx/system/freeimage_api.h"

namespace {

bool started = false;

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
