// Pictures are outside input: the checks a picture passes before the image
// library takes memory for its pixels or reads its icon entries (the pixel
// maximum, the frames of a GIF, the entries of an icon file, the header of
// any other format read without pixels).
#pragma once

#include <cstdint>

#include "qx/system/freeimage_api.h"

// Every load reads the picture's header first (the library's header-only
// load) and refuses a picture of more pixels than this (width x height),
// before its pixels take memory: 64 M pixels, 8192 x 8192, far beyond any
// picture the program draws. A format whose header the library cannot read
// alone is refused, except GIF, whose frames are walked here, and JPEG 2000,
// whose size marker is read here (at most 4 components).
constexpr int64_t IMAGE_PIXEL_MAXIMUM = int64_t(64) * 1024 * 1024;
// Both sides above 0 and their product at most IMAGE_PIXEL_MAXIMUM.
bool image_pixels_fit(int64_t width, int64_t height);
// A GIF file: the logical screen and every frame (image descriptor) hold at
// most IMAGE_PIXEL_MAXIMUM pixels, and its blocks lead to the trailer inside
// the bytes.
bool gif_frames_fit(const void* bytes, int64_t size);
// An icon file whose every entry the library may read: the directory
// (icon_directory_read) with at least one entry, and each entry's image
// inside its bytes beginning with a PNG signature and header (IHDR) or with
// a 40-byte bitmap header of one plane, a bit count of 1, 4, 8, 16, 24 or 32
// and sides (the height halved: colour and mask) that fit.
bool icon_file_sound(const void* bytes, int64_t size);
// Whether a picture in memory may be loaded in that format (page -1: the
// first): the icon, GIF and JPEG 2000 checks, else the header loaded without
// pixels fits.
bool image_memory_fits(FREE_IMAGE_FORMAT format, const void* bytes, int size, int flags, int page = -1);
