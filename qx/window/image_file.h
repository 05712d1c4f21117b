// Image files in and out of the framework's bitmap (DIB_Image): loading
// image files, pages of multi-page files, bytes in memory and "BINARY"
// resources at a chosen size and bit depth while keeping transparency, and
// encoding a bitmap in the format that a file name asks for (or as an HTML
// <img> tag with a data URI for .htm and .html names).
//
// Sizes: 0 keeps the image's own, -1 keeps the aspect ratio. Depth: bits per
// pixel (1, 4, 8, 16, 24, 32), 0 keeps the image's own (48 and 64 become 24
// and 32). Every function answers true on success; on failure the bitmap or
// the output is cleared and nothing is shown. The FreeImage side of these
// steps is qx/system/image_codec.h.
#pragma once

#include <windows.h>

#include "qx/core/string.h"
#include "qx/system/image_codec.h"
#include "qx/window/dib_image.h"

// ---- loading ----
// Path text (converted to UTF-16) / UTF-16 names. An icon file asked for at
// 32 bits loads with ICON_LOAD_MAKE_ALPHA, its mask becoming alpha.
bool load_image_file(const String& path, DIB_Image& image, int width, int height, int depth);
bool load_image_file_w(const String& name_w, DIB_Image& image, int width, int height, int depth);
bool load_image_file_page_w(const String& name_w, DIB_Image& image, int page, int width,
                            int height, int depth);
// Bytes in memory; the detected format goes to *kind as an image kind.
bool load_image_from_memory(const void* bytes, int size, DIB_Image& image, int width, int height,
                            int depth, int* kind = nullptr);
bool load_image_from_string(const String& bytes, DIB_Image& image, int width, int height,
                            int depth, int* kind = nullptr);
// The "BINARY" resource of that id of the module (null: the program).
bool load_image_resource(int id, DIB_Image& image, int width, int height, int depth,
                         HMODULE module = nullptr);

// ---- between the two bitmaps ----
// The FreeImage bitmap into the DIB at the size and depth asked: a 32-bit
// image going to 24 bits or fewer, or a palette image with a transparent
// index going to another depth, gets a mask of its transparent pixels (alpha
// below IMAGE_MASK_ALPHA_LIMIT, or the transparent index). An invalid image
// clears the DIB (true). A picture of fewer than 8 bits is widened to 8 bits
// before a resize; at its own depth (0) it then comes out at 8 bits.
constexpr int IMAGE_MASK_ALPHA_LIMIT = 128;
bool image_to_dib(FreeImageBitmap& image, DIB_Image& dib, int width, int height, int depth);
// The DIB into a FreeImage bitmap (through a BMP file in memory), with its
// transparent index. An empty DIB clears the image (true).
bool dib_to_image(FreeImageBitmap& image, const DIB_Image& dib);

// ---- saving ----
// Encodes in the format FreeImage knows for the name, or as an <img> tag with
// a PNG data URI for an "htm" or "html" extension (or name); false for an
// empty image or any other name.
bool encode_image_as(String& out, const DIB_Image& image, const String& path, int options);
bool encode_image_as_w(String& out, const DIB_Image& image, const String& name_w, int options);
// encode_image_as_w, then the bytes written to the file.
bool save_image_as(const String& name_w, const DIB_Image& image, int options);
bool save_image_as_path(const String& path, const DIB_Image& image, int options);

// The image library's version text.
const char* image_library_version();
