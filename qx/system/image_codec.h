// Image files through FreeImage, the library's side: loading a file, a page
// of a multi-page file or bytes in memory into a FreeImage bitmap with the
// framework's per-format flags (the best entry of an icon file, the EXIF
// orientation of a JPEG), converting its bit depth and size, encoding it to
// bytes in a format with the framework's save flags, its data URI and HTML
// <img> tag, the framework's image kinds, the image file extensions, and the
// page count of a multi-page image.
//
// The conversion into the framework's own bitmap (DIB_Image) and the named
// load/save functions live with that type in qx/window/image_file.h.
//
// Every function answers false (or 0) on failure, leaves its output empty or
// cleared and shows nothing. Loads need the image library started
// (qx/system/image_library.h); before that they fail.
#pragma once

#include <cstdint>

#include "qx/containers/array.h"
#include "qx/core/string.h"
#include "qx/system/freeimage_api.h"
#include "qx/system/image_checks.h"

// ---- the framework's image kinds (clipboard and export formats) ----
enum : int {
  IMAGE_KIND_NONE = 0,
  IMAGE_KIND_BMP = 1,
  IMAGE_KIND_JPEG = 2,
  IMAGE_KIND_GIF = 3,
  IMAGE_KIND_PNG = 4,
  IMAGE_KIND_TIFF = 5,
  IMAGE_KIND_PCX = 7,
};
// The FreeImage format of a kind; FIF_UNKNOWN (-1) for any other kind.
FREE_IMAGE_FORMAT image_kind_format(int kind);
// The kind of a FreeImage format; IMAGE_KIND_NONE for any other format.
int image_format_kind(FREE_IMAGE_FORMAT format);

// ---- load and save flags the framework gives FreeImage ----
constexpr int ICON_LOAD_MAKE_ALPHA = ICO_MAKEALPHA;         // 1: the mask becomes alpha
constexpr int JPEG_LOAD_ACCURATE = JPEG_ACCURATE;           // 2
constexpr int PNG_LOAD_IGNORE_GAMMA = PNG_IGNOREGAMMA;      // 1
constexpr int IMAGE_LOAD_NO_PIXELS = FIF_LOAD_NOPIXELS;     // 0x8000: header only
constexpr int JPEG_SAVE_FLAGS = JPEG_OPTIMIZE | JPEG_BASELINE;  // 0x60000, ORed to the quality
constexpr int PNG_SAVE_FLAGS = PNG_Z_BEST_COMPRESSION;      // 9
// Save options asking a PNG to be reduced to 8 bits first.
constexpr int PNG_OPTIONS_8_BITS = -101;
// The rescaling filter of the size conversion (Catmull-Rom).
constexpr FREE_IMAGE_FILTER IMAGE_RESIZE_FILTER = FILTER_CATMULLROM;  // 4

// ---- an owned FreeImage bitmap ----
// Holds one FIBITMAP or none; destroying it unloads the bitmap.
class FreeImageBitmap {
 public:
  FIBITMAP* bitmap = nullptr;

  FreeImageBitmap() = default;
  explicit FreeImageBitmap(FIBITMAP* b) : bitmap(b) {}
  FreeImageBitmap(const FreeImageBitmap&) = delete;
  FreeImageBitmap& operator=(const FreeImageBitmap&) = delete;
  ~FreeImageBitmap() { clear(); }

  bool is_valid() const { return bitmap != nullptr; }
  // Unloads what is held and takes b (which may be null).
  void reset(FIBITMAP* b);
  void clear() { reset(nullptr); }
  int width() const;
  int height() const;
  int bits() const;
};

// ---- loading ----
// Each refuses a picture that image_memory_fits (or, for a file, its header
// read without pixels) refuses.
// The file's format from its name (GetFIFFromFilenameU); JPEG adds
// JPEG_LOAD_ACCURATE, PNG adds PNG_LOAD_IGNORE_GAMMA. An icon file loads its
// best entry (icon_file_best_entry); every other format is loaded directly.
bool fip_load_file_w(FreeImageBitmap& image, const String& name_w, int flags);
// One page of a multi-page file, with the same flags: the whole file is read
// and opened as a multi-page document from memory.
bool fip_load_file_page_w(FreeImageBitmap& image, const String& name_w, int page, int flags);
// Bytes in memory; the detected format goes to *format (when given). A JPEG
// is turned upright by its EXIF orientation.
bool fip_load_memory(FreeImageBitmap& image, const void* bytes, int size, int flags,
                     FREE_IMAGE_FORMAT* format = nullptr);
// Turns the image by its main EXIF "Orientation" tag (id 274) and sets the
// tag to 1; nothing without the tag or for values outside 2-8.
void image_apply_exif_orientation(FreeImageBitmap& image);
// The EXIF orientation values the framework turns an image by.
enum : int {
  EXIF_ORIENTATION_TAG = 274,
  EXIF_ORIENTATION_NORMAL = 1,
  EXIF_ORIENTATION_FLIP_HORIZONTAL = 2,
  EXIF_ORIENTATION_ROTATE_180 = 3,
  EXIF_ORIENTATION_FLIP_VERTICAL = 4,
  EXIF_ORIENTATION_TRANSPOSE = 5,
  EXIF_ORIENTATION_ROTATE_270 = 6,
  EXIF_ORIENTATION_TRANSVERSE = 7,
  EXIF_ORIENTATION_ROTATE_90 = 8,
};

// ---- icon files ----
// One 16-byte entry of an icon file's directory.
struct IconDirectoryEntry {
  int width;        // 0 in the file means 256 (kept as stored here)
  int height;
  int color_count;
  int planes;
  int bit_count;
  uint32_t bytes;
  uint32_t offset;
};
// Reads the directory of an icon (type 1) or cursor (type 2) file: reserved
// word 0, at most 1000 entries, every entry's image inside the bytes. False
// (entries empty) otherwise.
bool icon_directory_read(const String& file, int& type, Array<IconDirectoryEntry>& entries);
// The score of an entry: bit count (32 when below 1) + width x height with 0
// counted as 256.
int icon_entry_score(const IconDirectoryEntry& entry);
// The index of the entry with the highest score (the first among equals);
// -1 when the file has no directory or no entry.
int icon_file_best_entry(const String& file);

// ---- conversions ----
// Resolves a requested size: 0 is the image's own; -1 keeps the aspect ratio
// (both -1: the image's own). True when the result is the image's own size.
bool image_fit_size(const FreeImageBitmap& image, int& width, int& height);
// Rescales with the filter when image_fit_size says the size differs;
// nothing (true) when neither width nor height is above 0.
bool image_resize(FreeImageBitmap& image, int width, int height, FREE_IMAGE_FILTER filter);
// To 8 (quantised), 16 (5-5-5), 24 or 32 bits; a depth below 1 does nothing.
// An 8-bit image with a transparent index going to 32 bits first gets the
// average colour of its visible pixels in that palette entry.
bool image_convert_depth(FreeImageBitmap& image, int bits);
// The mean palette colour of the pixels whose index is not the transparent
// one, as RGBQUAD; false when no pixel is visible.
bool image_visible_average(const FreeImageBitmap& image, RGBQUAD& out);

// ---- encoding ----
// Encodes the image (converted as the format needs) into `out` with the
// framework's save flags.
bool encode_image(const FreeImageBitmap& image, String& out, FREE_IMAGE_FORMAT format,
                  int options);
// "data:image/<bmp|jpeg|gif|png>;base64,<bytes>" for kinds 1-4 (0 is PNG).
bool image_data_uri(const FreeImageBitmap& image, String& out, int kind, int options);
// The data URI as an <img> tag (image_html_tag).
bool image_html(const FreeImageBitmap& image, String& out, int kind, int options, int width,
                int height, const String& extra);
// Appends <img src="URI" border=0[ width=W][ height=H][ extra]> (width and
// height when 0 or more).
void image_html_tag(const String& uri, String& out, int width, int height, const String& extra);

// ---- names and pages ----
// "jpg", "jpeg", "gif", "bmp", "png", "ico", "tif", "tiff", "pcx", "tga",
// "pcc", "mng", with one leading '.' and in any ASCII letter case.
bool is_image_file_extension(const String& extension);
bool is_image_file_extension_w(const String& extension_w);
// The pages of a multi-page image in memory or in a file; 0 when it cannot
// be opened or read.
int image_page_count(const String& bytes);
int image_page_count_file_w(const String& name_w);
