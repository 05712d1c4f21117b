// The current fill of each of the 88 interface colour elements.
//
// One Surface per element, constructed reset (black, no pattern, no image)
// while the program loads, a little before the element table is filled;
// the skin code fills them from skin files and settings. At exit they are
// destroyed last element first, each freeing its picture and image-file
// name. Main thread only.
#pragma once

class Surface;

// The element's current fill; null outside 0-87.
Surface* skin_element_surface(int index);
