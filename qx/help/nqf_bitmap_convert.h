// Converting the image data of a `bitmap` command while a help document is
// compiled: base64 text, deflated data and image files named in the source
// become bytes the topic can draw at once (a packed DIB, or PNG bytes).
//
// The encodings are the third parameter of `bitmap`; the data is its fourth.
// Encodings 4 and 5 name an image file, looked up in the folders of the
// document's `path` constant and then in the program's folder.
#pragma once

#include "qx/core/string.h"

class DIB_Image;

// The encodings of a `bitmap` command's data.
enum : int {
  NQF_BITMAP_DIB = 0,              // a packed device-independent bitmap
  NQF_BITMAP_BASE64 = 1,           // base64 text of a packed DIB
  NQF_BITMAP_DEFLATED = 2,         // zlib data of a packed DIB
  NQF_BITMAP_BASE64_DEFLATED = 3,  // base64 text of zlib data of a packed DIB
  NQF_BITMAP_FILE = 4,             // the name of an image file
  NQF_BITMAP_FILE_REDUCED = 5,     // the same, wide images made narrower
  NQF_BITMAP_IMAGE_BYTES = 6,      // the bytes of an image file (PNG, JPEG ...)
  NQF_BITMAP_PACKED_7BIT = 7,      // image file bytes in the 7-bit packed text form
};

// Help images never inflate to more than this: data that would is treated
// as data that does not inflate.
inline constexpr int NQF_IMAGE_INFLATE_LIMIT = 64 * 1024 * 1024;

// Images wider than this are made narrower for encoding 5.
inline constexpr int NQF_IMAGE_REDUCE_ABOVE = 422;

// Results of nqf_bitmap_convert besides 0 (success, or nothing to do): the
// compile error codes a conversion reports.
enum : int {
  NQF_BITMAP_NOT_OPENED = 17,     // the image file did not load; data unchanged
  NQF_BITMAP_NOT_CONVERTED = 18,  // the image did not encode as PNG; data replaced
};

// Converts the data in place and sets the new encoding. `folders` is the
// text of the `path` constant (folders separated by ";"), or null. Data that
// does not decode or inflate stays as written with its encoding.
int nqf_bitmap_convert(int& encoding, String& data, const String* folders);

// The file an image name of encodings 4 and 5 stands for: the name with
// ".bmp" added when it has no extension, in the first of the folders (each
// made absolute against the program's folder) and then the program's folder
// where it exists; else the name as written (with its extension).
String nqf_image_file_find(const String& name, const String* folders);

// The size an image of width w and height h takes for encoding 5: widths
// above 422 shrink by (420 + trunc((w - 420) ^ 0.77)) / w, both sides
// rounded; others keep their size.
void nqf_image_reduced_size(int w, int h, int& out_w, int& out_h);

// The depth handling of encoding 5: a 32-bit image is flattened onto white,
// every other one becomes 24 bits, resampled to the size given.
bool nqf_image_reduce(DIB_Image& image, int w, int h);
