// Compile-time conversion of `bitmap` data (see nqf_bitmap_convert.h).
#include "qx/help/nqf_bitmap_convert.h"

#include <cmath>

#include "qx/core/inflate.h"
#include "qx/core/text_codecs.h"
#include "qx/system/file_ops.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/path_transform.h"
#include "qx/window/color.h"
#include "qx/window/dib_image.h"
#include "qx/window/image_file.h"

namespace {

// PNG at the best quality the encoder offers.
constexpr int PNG_QUALITY = 100;

bool encode_png(const DIB_Image& image, String& out) {
  out.clear();
  return encode_image_as(out, image, String("image.png"), PNG_QUALITY);
}

// The name relative to a folder when such a file exists there.
bool file_in_folder(const String& name, const String& folder, String& out) {
  if (folder.is_empty()) return false;
  String candidate(name);
  path_make_absolute(candidate, folder);
  if (!path_exists(candidate)) return false;
  out = candidate;
  return true;
}

// Encoding 3: a packed DIB in base64 text of zlib data, as PNG bytes. Data
// that does not decode stays as written.
void convert_deflated_dib(int& encoding, String& data) {
  String bytes(data);
  bytes.base64_decode();
  if (!inflate_string(bytes, nullptr, NQF_IMAGE_INFLATE_LIMIT)) return;
  DIB_Image image;
  image.packed_take(bytes);
  // A failing encoding is not reported here: the topic then draws nothing.
  encode_png(image, data);
  encoding = NQF_BITMAP_IMAGE_BYTES;
}

// Encodings 4 and 5: the named image file as PNG bytes.
int convert_file(int& encoding, String& data, const String* folders) {
  String file = nqf_image_file_find(data, folders);
  DIB_Image image;
  if (!load_image_file(file, image, 0, 0, 0) || image.is_empty()) return NQF_BITMAP_NOT_OPENED;
  if (encoding == NQF_BITMAP_FILE_REDUCED) {
    int w = 0, h = 0;
    nqf_image_reduced_size(image.width(), image.height(), w, h);
    if (!nqf_image_reduce(image, w, h)) return NQF_BITMAP_NOT_OPENED;
  }
  encoding = NQF_BITMAP_IMAGE_BYTES;
  return encode_png(image, data) ? 0 : NQF_BITMAP_NOT_CONVERTED;
}

}  // namespace

String nqf_image_file_find(const String& name, const String* folders) {
  String file(name);
  path_add_default_extension(file, "bmp");
  String program = program_folder();
  String found;
  if (folders) {
    const char* p = folders->c_str();
    const char* end = p + folders->length;
    while (p < end) {
      const char* stop = p;
      while (stop < end && *stop != ';') ++stop;
      String folder;
      folder.assign(p, int(stop - p));
      path_make_absolute(folder, program);
      if (file_in_folder(file, folder, found)) return found;
      p = stop + 1;
    }
  }
  if (file_in_folder(file, program, found)) return found;
  return file;
}

void nqf_image_reduced_size(int w, int h, int& out_w, int& out_h) {
  out_w = w;
  out_h = h;
  if (w <= NQF_IMAGE_REDUCE_ABOVE) return;
  double t = std::trunc(std::pow(double(w - 420), 0.77));
  double factor = (420.0 + t) / double(w);
  out_w = int(std::lround(w * factor));
  out_h = int(std::lround(h * factor));
}

bool nqf_image_reduce(DIB_Image& image, int w, int h) {
  if (image.bits() == 32) {
    // Resampled with its alpha (a plain 32-bit resample makes it opaque).
    return image.resample_alpha(w, h, 1.0) && image.to_24_flattened(nullptr, Color(0xFFFFFF));
  }
  return image.resample(w, h, 24, 1.0);
}

int nqf_bitmap_convert(int& encoding, String& data, const String* folders) {
  switch (encoding) {
    case NQF_BITMAP_BASE64:
      data.base64_decode();
      encoding = NQF_BITMAP_DIB;
      return 0;
    case NQF_BITMAP_DEFLATED:
      if (inflate_string(data, nullptr, NQF_IMAGE_INFLATE_LIMIT)) encoding = NQF_BITMAP_DIB;
      return 0;
    case NQF_BITMAP_BASE64_DEFLATED:
      convert_deflated_dib(encoding, data);
      return 0;
    case NQF_BITMAP_FILE:
    case NQF_BITMAP_FILE_REDUCED:
      return convert_file(encoding, data, folders);
    case NQF_BITMAP_PACKED_7BIT:
      decode_7bit_packed(data);
      encoding = NQF_BITMAP_IMAGE_BYTES;
      return 0;
    default:
      return 0;
  }
}
