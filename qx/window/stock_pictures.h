// The framework's stock pictures: process-wide pictures of the command
// icons and dialog pictures, one per "BINARY" resource of the program, and the
// help viewer's picture. They are constructed empty while the program loads;
// the window-system start binds them (builtin_images_bind) and each loads on
// first use (Picture::load_pending).
//
// "Select All" (resource 2039, BMP bytes) is decoded at once by the binding;
// every other stock picture is bound with PICTURE_KIND_IMAGE. Resource 2173
// is the one stock picture without a name (the regular-expression tester's).
#pragma once

#include <cstdint>

#include "qx/window/picture.h"

struct StockPictureName {
  const char* name;  // null for the unnamed picture
  int32_t resource;
};

constexpr int STOCK_PICTURE_COUNT = 159;
constexpr int32_t STOCK_PICTURE_SELECT_ALL = 2039;
constexpr int32_t STOCK_PICTURE_REGEX_TESTER = 2173;
constexpr int32_t HELP_VIEWER_PICTURE_RESOURCE = 4000;

// The names and resources in resource order.
extern const StockPictureName stock_picture_names[STOCK_PICTURE_COUNT];

// The stock picture of a resource id / of a name (case as listed); null when
// there is none.
Picture* stock_picture(int32_t resource);
Picture* stock_picture_named(const char* name);

// Loads "Select All" now and binds every other stock picture.
void builtin_images_bind();

// The help viewer's picture, bound to its resource (PICTURE_KIND_IMAGE_2)
// each time it is asked for while it is still empty.
Picture& help_viewer_picture();
