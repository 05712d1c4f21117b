// The image library (FreeImage) for the whole process: started once, with its
// own format plug-ins only, before any image is loaded, and stopped at exit.
//
// A static build of the library knows no format until it is started, so
// every image function of the framework depends on the start: the program's
// start-up list starts it and stops it again at exit (also after exit(1)
// from a fatal error); test programs start it themselves. Starting twice or
// stopping twice does nothing more.
#pragma once

// FreeImage_Initialise(TRUE) unless started already.
void image_library_start();
// FreeImage_DeInitialise when started.
void image_library_stop();
bool image_library_started();
// Number of formats the library knows (0 before the start).
int image_library_format_count();
