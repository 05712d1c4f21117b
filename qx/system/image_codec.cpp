/*
 * Moves pictures between files or memory and FreeImage bitmaps. A loader empties its target,
 * settles the format, puts the picture through the checks of image_checks.h and only then lets the
 * library decode pixels; icon files go through their directory to one chosen entry instead.
 * Conversions build a new bitmap and swap it into the FreeImageBitmap that owns the old one, so a
 * failed conversion leaves the old one held. Encoding works on a clone, and the HTML functions
 * build on it: image_html calls image_data_uri, which calls encode_image. Small owner classes
 * close streams and documents on every return path.
 */
#include "qx/system/image_codec.h"

#include <cstring>

#include "qx/core/codepage.h"
#include "qx/system/file_ops.h"
#include "qx/system/image_library.h"
#include "qx/system/path_text.h"

namespace {

// A read-only FreeImage memory stream over bytes the caller keeps alive.
class MemoryStream {
 public:
  // The cast drops const only because the library's call takes a writable pointer. The library
  // reads the buffer in place, so the bytes must outlive this object.
  MemoryStream(const void* bytes, int size)
      : stream(FreeImage_OpenMemory(static_cast<BYTE*>(const_cast<void*>(bytes)),
                                    static_cast<DWORD>(size))) {}
  // Without a buffer the library allocates and grows the stream itself; encode_image writes into
  // such a stream.
  MemoryStream() : stream(FreeImage_OpenMemory(nullptr, 0)) {}
  // A copy would close the same handle twice.
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;
  ~MemoryStream() {
    if (stream) FreeImage_CloseMemory(stream);
  }
  // Null when the library could not open the stream, so users test it before reading or writing.
  FIMEMORY* stream;
};

// A multi-page document opened from a memory stream.
class MultiPage {
 public:
  // The document keeps reading from the stream without owning it. Declare the MemoryStream first:
  // locals are destroyed in reverse order, so the document then closes before its stream.
  MultiPage(FREE_IMAGE_FORMAT format, MemoryStream& memory, int flags)
      : document(memory.stream ? FreeImage_LoadMultiBitmapFromMemory(format, memory.stream, flags)
                               : nullptr) {}
  MultiPage(const MultiPage&) = delete;
  MultiPage& operator=(const MultiPage&) = delete;
  ~MultiPage() {
    if (document) FreeImage_CloseMultiBitmap(document, 0);
  }
  // Copies the page into the image; the page is unlocked unchanged.
  bool page_copy(int page, FreeImageBitmap& image) {
    if (!document || page < 0) return false;
    FIBITMAP* locked = FreeImage_LockPage(document, page);
    if (!locked) return false;
    // The locked page belongs to the document and ends with the unlock, so the clone has to be
    // taken before it. The clone stays valid after the document is closed.
    image.reset(FreeImage_Clone(locked));
    FreeImage_UnlockPage(document, locked, FALSE);
    return image.is_valid();
  }
  FIMULTIBITMAP* document;
};

// The per-format load flags of the file loaders.
int file_load_flags(FREE_IMAGE_FORMAT format, int flags) {
  // The format's flag is added to the caller's flags and replaces none of them.
  if (format == FIF_JPEG) flags |= JPEG_LOAD_ACCURATE;
  if (format == FIF_PNG) flags |= PNG_LOAD_IGNORE_GAMMA;
  return flags;
}

// Loads an icon file's best entry.
bool icon_file_load(FreeImageBitmap& image, const String& name_w, int flags) {
  String file;
  if (file_load_w(name_w, file) != 0) return false;
  // One unsound entry refuses the whole file, even if it is not the one that would be chosen. This
  // runs before the library sees the bytes.
  if (!icon_file_sound(file.data, file.length)) return false;
  // The directory index also serves as the page number, since the library presents an icon file's
  // entries as pages in directory order.
  int best = icon_file_best_entry(file);
  if (best < 0) return false;
  MemoryStream memory(file.data, file.length);
  MultiPage document(FIF_ICO, memory, flags);
  return document.page_copy(best, image);
}

// Whether the picture in the file may be loaded: its header read without
// pixels fits; formats whose header the library reads only with the pixels
// are checked in memory.
bool file_fits(FREE_IMAGE_FORMAT format, const String& name_w, int flags) {
  // These three are judged by walking their bytes, so the whole file is read into memory first.
  if (format == FIF_GIF || format == FIF_J2K || format == FIF_JP2) {
    String file;
    return file_load_w(name_w, file) == 0 && image_memory_fits(format, file.data, file.length, flags);
  }
  // Without a header-only load the size could be learned only by decoding the pixels, which is
  // what this check has to precede.
  if (!FreeImage_FIFSupportsNoPixels(format)) return false;
  FreeImageBitmap header(FreeImage_LoadU(format, name_w.c_str_w(), flags | IMAGE_LOAD_NO_PIXELS));
  return header.is_valid() && image_pixels_fit(header.width(), header.height());
}

// Replaces the held bitmap by a converted one; false (image kept) when the
// conversion gave none.
bool replace_by(FreeImageBitmap& image, FIBITMAP* converted) {
  // The converted bitmap is usually made from the held one, and as an argument it is finished
  // before reset unloads its source.
  if (!converted) return false;
  image.reset(converted);
  return true;
}

// A 1- or 4-bit palette image as 8 bits, keeping its transparency table
// (the library's conversion drops it).
bool widen_to_8_bits(FreeImageBitmap& image) {
  FreeImageBitmap wide(FreeImage_ConvertTo8Bits(image.bitmap));
  if (!wide.is_valid()) return false;
  int count = int(FreeImage_GetTransparencyCount(image.bitmap));
  // The table is read from the old bitmap, so this must come before the reset below unloads it.
  if (count > 0 && FreeImage_GetTransparencyTable(image.bitmap))
    FreeImage_SetTransparencyTable(wide.bitmap, FreeImage_GetTransparencyTable(image.bitmap), count);
  // Ownership passes from wide to image. For a moment both hold the same bitmap, and clearing the
  // pointer in wide keeps its destructor from unloading what image now owns.
  image.reset(wide.bitmap);
  wide.bitmap = nullptr;
  return true;
}

// Compared after lowering the case and dropping one dot, so entries here must be lower case and
// without a dot.
constexpr const char* image_extensions[] = {"jpg", "jpeg", "gif", "bmp", "png", "ico",
                                            "tif", "tiff", "pcx", "tga", "pcc", "mng"};

}  // namespace

// ---- kinds ----

FREE_IMAGE_FORMAT image_kind_format(int kind) {
  switch (kind) {
    case IMAGE_KIND_BMP: return FIF_BMP;
    case IMAGE_KIND_JPEG: return FIF_JPEG;
    case IMAGE_KIND_GIF: return FIF_GIF;
    case IMAGE_KIND_PNG: return FIF_PNG;
    case IMAGE_KIND_TIFF: return FIF_TIFF;
    case IMAGE_KIND_PCX: return FIF_PCX;
    // Kind 6 has no format and ends here like any other unlisted number.
    default: return FIF_UNKNOWN;
  }
}

// The inverse of image_kind_format: PCX gives 7, and 7 gives PCX again.
int image_format_kind(FREE_IMAGE_FORMAT format) {
  switch (format) {
    case FIF_BMP: return IMAGE_KIND_BMP;
    case FIF_JPEG: return IMAGE_KIND_JPEG;
    case FIF_GIF: return IMAGE_KIND_GIF;
    case FIF_PNG: return IMAGE_KIND_PNG;
    case FIF_TIFF: return IMAGE_KIND_TIFF;
    case FIF_PCX: return IMAGE_KIND_PCX;
    default: return IMAGE_KIND_NONE;
  }
}

// ---- FreeImageBitmap ----

void FreeImageBitmap::reset(FIBITMAP* b) {
  // Resetting to the bitmap already held must not unload it, or the object would keep a dangling
  // pointer.
  if (bitmap && bitmap != b) FreeImage_Unload(bitmap);
  bitmap = b;
}

// An empty image measures 0 in width, height and bits, so callers can ask without testing is_valid
// first.
int FreeImageBitmap::width() const { return bitmap ? int(FreeImage_GetWidth(bitmap)) : 0; }
int FreeImageBitmap::height() const { return bitmap ? int(FreeImage_GetHeight(bitmap)) : 0; }
int FreeImageBitmap::bits() const { return bitmap ? int(FreeImage_GetBPP(bitmap)) : 0; }

// ---- loading ----

bool fip_load_file_w(FreeImageBitmap& image, const String& name_w, int flags) {
  image.clear();
  if (!image_library_started() || name_w.is_empty()) return false;
  // The name alone decides the format here, whereas fip_load_memory looks at the content. EXIF
  // orientation is applied only there, so a JPEG loaded by name stays as stored.
  FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilenameU(name_w.c_str_w());
  if (format == FIF_UNKNOWN) return false;
  flags = file_load_flags(format, flags);
  // A plain load would take the first entry of an icon file, so icons branch off before it.
  if (format == FIF_ICO) return icon_file_load(image, name_w, flags);
  if (!file_fits(format, name_w, flags)) return false;
  image.reset(FreeImage_LoadU(format, name_w.c_str_w(), flags));
  return image.is_valid();
}

bool fip_load_file_page_w(FreeImageBitmap& image, const String& name_w, int page, int flags) {
  image.clear();
  if (!image_library_started() || name_w.is_empty()) return false;
  FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilenameU(name_w.c_str_w());
  if (format == FIF_UNKNOWN) return false;
  String file;
  if (file_load_w(name_w, file) != 0) return false;
  flags = file_load_flags(format, flags);
  // A negative page is refused first because image_memory_fits reads it as a request for the first
  // page.
  if (page < 0 || !image_memory_fits(format, file.data, file.length, flags, page)) return false;
  MemoryStream memory(file.data, file.length);
  MultiPage document(format, memory, flags);
  return document.page_copy(page, image);
}

// The result in format is set as soon as the type is detected, so a caller can learn the type of a
// picture that is then refused. It stays FIF_UNKNOWN when the arguments are rejected or the stream
// does not open.
bool fip_load_memory(FreeImageBitmap& image, const void* bytes, int size, int flags,
                     FREE_IMAGE_FORMAT* format) {
  image.clear();
  if (format) *format = FIF_UNKNOWN;
  if (!image_library_started() || !bytes || size <= 0) return false;
  MemoryStream memory(bytes, size);
  if (!memory.stream) return false;
  FREE_IMAGE_FORMAT found = FreeImage_GetFileTypeFromMemory(memory.stream, 0);
  if (format) *format = found;
  // The check opens a stream of its own where it needs one, so it does not move the position of
  // this one.
  if (found == FIF_UNKNOWN || !image_memory_fits(found, bytes, size, flags)) return false;
  image.reset(FreeImage_LoadFromMemory(found, memory.stream, flags));
  if (!image.is_valid()) return false;
  if (found == FIF_JPEG) image_apply_exif_orientation(image);
  return true;
}

void image_apply_exif_orientation(FreeImageBitmap& image) {
  if (!image.is_valid()) return;
  FITAG* tag = nullptr;
  if (!FreeImage_GetMetadata(FIMD_EXIF_MAIN, image.bitmap, "Orientation", &tag) || !tag) return;
  // The value is read below as one 16-bit word, so identity, type, count and pointer are all
  // confirmed first.
  if (FreeImage_GetTagID(tag) != EXIF_ORIENTATION_TAG || FreeImage_GetTagType(tag) != FIDT_SHORT ||
      FreeImage_GetTagCount(tag) < 1 || !FreeImage_GetTagValue(tag))
    return;
  int value = *static_cast<const WORD*>(FreeImage_GetTagValue(tag));
  // Positive degrees turn counter-clockwise. Each success puts a new bitmap into image, so a flip
  // that follows must fetch image.bitmap afresh.
  auto rotate = [&image](double degrees) { return replace_by(image, FreeImage_Rotate(image.bitmap, degrees)); };
  bool done;
  switch (value) {
    case EXIF_ORIENTATION_FLIP_HORIZONTAL: done = FreeImage_FlipHorizontal(image.bitmap); break;
    case EXIF_ORIENTATION_ROTATE_180: done = rotate(180); break;
    case EXIF_ORIENTATION_FLIP_VERTICAL: done = FreeImage_FlipVertical(image.bitmap); break;
    // With rows ab and cd, the quarter turn gives bd over ac, and the vertical flip then gives ac
    // over bd, the transpose. The flip works in place and runs only if the turn succeeded.
    case EXIF_ORIENTATION_TRANSPOSE: done = rotate(90) && FreeImage_FlipVertical(image.bitmap); break;
    case EXIF_ORIENTATION_ROTATE_270: done = rotate(-90); break;
    case EXIF_ORIENTATION_TRANSVERSE: done = rotate(-90) && FreeImage_FlipVertical(image.bitmap); break;
    case EXIF_ORIENTATION_ROTATE_90: done = rotate(90); break;
    default: return;
  }
  if (!done) return;
  // The rotated image carries a copy of the metadata: mark it upright.
  tag = nullptr;
  // The first tag pointer may belong to a bitmap that rotation has unloaded, so the tag is looked
  // up again. With the value 1 stored, a second call falls into the default case and turns
  // nothing.
  if (FreeImage_GetMetadata(FIMD_EXIF_MAIN, image.bitmap, "Orientation", &tag) && tag) {
    WORD normal = EXIF_ORIENTATION_NORMAL;
    FreeImage_SetTagValue(tag, &normal);
  }
}

// ---- icon files ----

bool icon_directory_read(const String& file, int& type, Array<IconDirectoryEntry>& entries) {
  // Parses the little-endian directory byte by byte, which needs no alignment. A directory with no
  // entries is accepted here with an empty array, although icon_file_sound refuses it. The type is
  // set only at the end, so it stays 0 on failure.
  entries.clear();
  type = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(file.data);
  int64_t size = file.length;
  if (size < 6) return false;
  int reserved = p[0] | p[1] << 8, kind = p[2] | p[3] << 8, count = p[4] | p[5] << 8;
  if (reserved != 0 || (kind != 1 && kind != 2) || count > 1000) return false;
  // The whole table must be present before any entry is read: three entries need 6 + 3 * 16 = 54
  // bytes.
  if (6 + int64_t(count) * 16 > size) return false;
  entries.reset(count);
  for (int i = 0; i < count; ++i) {
    const unsigned char* e = p + 6 + i * 16;
    IconDirectoryEntry& entry = *entries[i];
    entry.width = e[0];
    entry.height = e[1];
    entry.color_count = e[2];
    entry.planes = e[4] | e[5] << 8;
    entry.bit_count = e[6] | e[7] << 8;
    entry.bytes = uint32_t(e[8]) | uint32_t(e[9]) << 8 | uint32_t(e[10]) << 16 | uint32_t(e[11]) << 24;
    entry.offset = uint32_t(e[12]) | uint32_t(e[13]) << 8 | uint32_t(e[14]) << 16 | uint32_t(e[15]) << 24;
    // The sum is taken in 64 bits. In 32 bits, offset 0xFFFFFFF0 plus 0x20 bytes would wrap to
    // 0x10 and seem to fit.
    if (int64_t(entry.offset) + entry.bytes > size) {
      entries.clear();
      return false;
    }
  }
  type = kind;
  return true;
}

// Area normally dominates and depth decides between equal sizes: 32 x 32 at 32 bits scores 1056,
// 48 x 48 at 8 bits scores 2312, and a stored 0 x 0 with no bit count scores 32 + 65536 = 65568.
int icon_entry_score(const IconDirectoryEntry& entry) {
  int bits = entry.bit_count < 1 ? 32 : entry.bit_count;
  int width = entry.width == 0 ? 256 : entry.width;
  int height = entry.height == 0 ? 256 : entry.height;
  return bits + width * height;
}

int icon_file_best_entry(const String& file) {
  Array<IconDirectoryEntry> entries;
  int type;
  if (!icon_directory_read(file, type, entries)) return -1;
  int best = -1, best_score = 0;
  for (int i = 0; i < entries.count; ++i) {
    int score = icon_entry_score(*entries[i]);
    // The first entry is taken whatever its score; later ones must be strictly higher, which keeps
    // the earliest among equals.
    if (best < 0 || score > best_score) {
      best = i;
      best_score = score;
    }
  }
  return best;
}

// ---- conversions ----

bool image_fit_size(const FreeImageBitmap& image, int& width, int& height) {
  int own_w = image.width(), own_h = image.height();
  // Zeros are resolved before -1 is looked at, so 0 with -1 yields the image's own size on both
  // sides.
  if (width == 0) width = own_w;
  if (height == 0) height = own_h;
  if (width == -1) {
    if (height == -1) {
      width = own_w;
      height = own_h;
    } else {
      // The 64-bit product avoids overflow and the test avoids dividing by zero. The division
      // rounds down: for a 200 x 100 image, height 25 gives width 50, while a very narrow image
      // can come out as 0.
      width = own_h > 0 ? int(int64_t(own_w) * height / own_h) : 0;
    }
  } else if (height == -1) {
    height = own_w > 0 ? int(int64_t(own_h) * width / own_w) : 0;
  }
  return width == own_w && height == own_h;
}

bool image_resize(FreeImageBitmap& image, int width, int height, FREE_IMAGE_FILTER filter) {
  // Tested before validity, so asking for no size succeeds even on an empty image.
  if (width <= 0 && height <= 0) return true;
  if (!image.is_valid()) return false;
  if (image_fit_size(image, width, height)) return true;
  // Catches a side that rounded down to 0 as well as negative values other than -1.
  if (width <= 0 || height <= 0) return false;
  return replace_by(image, FreeImage_Rescale(image.bitmap, width, height, filter));
}

bool image_visible_average(const FreeImageBitmap& image, RGBQUAD& out) {
  if (!image.is_valid() || image.bits() != 8) return false;
  const RGBQUAD* palette = FreeImage_GetPalette(image.bitmap);
  int colors = int(FreeImage_GetColorsUsed(image.bitmap));
  // This is -1 when nothing is transparent, which no pixel index equals, so all indices within the
  // palette then count.
  int transparent = FreeImage_GetTransparentIndex(image.bitmap);
  if (!palette) return false;
  // At the pixel maximum a channel can add up to 64 M * 255, beyond 32 bits.
  int64_t red = 0, green = 0, blue = 0, count = 0;
  int width = image.width(), height = image.height();
  for (int y = 0; y < height; ++y) {
    const BYTE* row = FreeImage_GetScanLine(image.bitmap, y);
    for (int x = 0; x < width; ++x) {
      int index = row[x];
      if (index == transparent || index >= colors) continue;
      red += palette[index].rgbRed;
      green += palette[index].rgbGreen;
      blue += palette[index].rgbBlue;
      ++count;
    }
  }
  if (count == 0) return false;
  auto clamp = [](int64_t v) { return BYTE(v < 0 ? 0 : v > 255 ? 255 : v); };
  // Integer division drops the fraction: reds 100 and 201 average to 150.
  out.rgbRed = clamp(red / count);
  out.rgbGreen = clamp(green / count);
  out.rgbBlue = clamp(blue / count);
  out.rgbReserved = 0;
  return true;
}

bool image_convert_depth(FreeImageBitmap& image, int bits) {
  if (bits < 1) return true;
  if (!image.is_valid()) return false;
  int own = image.bits();
  switch (bits) {
    case 8: {
      if (own == 8) return true;
      // 1- and 4-bit images widen their palette; the quantisers take true colour only.
      if (own < 8) return widen_to_8_bits(image);
      // The methods are tried in this order and the first result is kept; a failed one leaves the
      // image as it was for the next.
      for (FREE_IMAGE_QUANTIZE method : {FIQ_LFPQUANT, FIQ_NNQUANT, FIQ_WUQUANT}) {
        if (replace_by(image, FreeImage_ColorQuantize(image.bitmap, method))) return true;
      }
      // The quantisers do not take 16-bit pixels, so such an image reaches this point and goes
      // through 24 bits.
      if (own == 16) {
        FreeImageBitmap wide(FreeImage_ConvertTo24Bits(image.bitmap));
        if (wide.is_valid()) return replace_by(image, FreeImage_ColorQuantize(wide.bitmap, FIQ_WUQUANT));
      }
      return false;
    }
    case 16:
      // There is no early return for an image already at 16 bits, because its pixels may be laid
      // out as 5-6-5 and not 5-5-5.
      return replace_by(image, FreeImage_ConvertTo16Bits555(image.bitmap));
    case 24:
      if (own == 24) return true;
      return replace_by(image, FreeImage_ConvertTo24Bits(image.bitmap));
    case 32: {
      if (own == 8 && FreeImage_GetTransparentIndex(image.bitmap) >= 0) {
        // The transparent entry takes the picture's own colour, so that later
        // smoothing blends towards it rather than towards the key colour.
        RGBQUAD average;
        int index = FreeImage_GetTransparentIndex(image.bitmap);
        RGBQUAD* palette = FreeImage_GetPalette(image.bitmap);
        if (palette && index < int(FreeImage_GetColorsUsed(image.bitmap)) &&
            image_visible_average(image, average)) {
          // The palette is changed in place, before the conversion copies its colours into pixels.
          // The entry's transparency is kept in a separate table and is not touched.
          palette[index].rgbRed = average.rgbRed;
          palette[index].rgbGreen = average.rgbGreen;
          palette[index].rgbBlue = average.rgbBlue;
        }
      }
      if (own == 32) return true;
      return replace_by(image, FreeImage_ConvertTo32Bits(image.bitmap));
    }
    default:
      return false;
  }
}

// ---- encoding ----

bool encode_image(const FreeImageBitmap& image, String& out, FREE_IMAGE_FORMAT format,
                  int options) {
  out.clear();
  if (!image.is_valid() || format == FIF_UNKNOWN) return false;
  // The depth changes below apply to this clone, so the caller's image keeps its own depth and
  // palette.
  FreeImageBitmap copy(FreeImage_Clone(image.bitmap));
  if (!copy.is_valid()) return false;
  int bits = copy.bits();
  int flags = 0;
  switch (format) {
    case FIF_JPEG: {
      // JPEG holds true colour or grey levels only.
      bool grey = bits == 8 && FreeImage_GetColorType(copy.bitmap) == FIC_MINISBLACK;
      if (bits != 24 && !grey && !image_convert_depth(copy, 24)) return false;
      // For JPEG the options carry the quality: 80 (0x50) becomes 0x60050.
      flags = options | JPEG_SAVE_FLAGS;
      break;
    }
    case FIF_PNG:
      if (bits == 16 && !image_convert_depth(copy, 24)) return false;
      // A 16-bit image has already become 24 bits here, so the reduction starts from true colour.
      if (options == PNG_OPTIONS_8_BITS && !image_convert_depth(copy, 8)) return false;
      flags = PNG_SAVE_FLAGS;
      break;
    case FIF_TIFF:
      if (bits == 16 && !image_convert_depth(copy, 24)) return false;
      break;
    case FIF_GIF:
      if (!image_convert_depth(copy, 8)) return false;
      break;
    // Other formats, BMP among them, are given to the library at their present depth, with flags
    // 0.
    default:
      break;
  }
  MemoryStream memory;
  if (!memory.stream || !FreeImage_SaveToMemory(format, copy.bitmap, memory.stream, flags)) return false;
  BYTE* bytes = nullptr;
  DWORD size = 0;
  // The upper bound keeps the size well within int, the type String uses for its length.
  if (!FreeImage_AcquireMemory(memory.stream, &bytes, &size) || !bytes || size == 0 ||
      size > DWORD(INT_MAX / 2))
    return false;
  // The acquired buffer belongs to the stream and goes when memory is destroyed, so the bytes are
  // copied out before returning. Comparing the length afterwards reports a copy that came out
  // short.
  out.assign(reinterpret_cast<const char*>(bytes), int(size));
  return out.length == int(size);
}

bool image_data_uri(const FreeImageBitmap& image, String& out, int kind, int options) {
  out.clear();
  // Indexed by kind. Kind 0 has become PNG before the lookup, and kinds above 4 are refused, so
  // the index stays inside the table.
  static constexpr const char* names[] = {"png", "bmp", "jpeg", "gif", "png"};
  if (kind == IMAGE_KIND_NONE) kind = IMAGE_KIND_PNG;
  if (kind < IMAGE_KIND_BMP || kind > IMAGE_KIND_PNG) return false;
  String bytes;
  if (!encode_image(image, bytes, image_kind_format(kind), options)) return false;
  if (!bytes.base64_encode(false)) return false;
  // The null pointer ends the variable argument list.
  out.append_many("data:image/", names[kind], ";base64,", nullptr);
  out.append(bytes);
  return true;
}

bool image_html(const FreeImageBitmap& image, String& out, int kind, int options, int width,
                int height, const String& extra) {
  String uri;
  if (!image_data_uri(image, uri, kind, options)) {
    out.clear();
    return false;
  }
  // image_html_tag appends, so the output is emptied here to hold just the one tag.
  out.clear();
  image_html_tag(uri, out, width, height, extra);
  return true;
}

// Both uri and extra go in exactly as given, so they must already be valid inside the tag. A width
// or height of 0 is written out; a negative one leaves the attribute off.
void image_html_tag(const String& uri, String& out, int width, int height, const String& extra) {
  out.append("<img src=\"");
  out.append(uri);
  out.append("\" border=0");
  if (width >= 0) out.append_format(" width=%d", width);
  if (height >= 0) out.append_format(" height=%d", height);
  if (!extra.is_empty()) {
    out.append(" ");
    out.append(extra);
  }
  out.append(">");
}

// ---- names and pages ----

bool is_image_file_extension(const String& extension) {
  String name(extension);
  // Only one dot is dropped, so "..png" is not recognised.
  if (name.length > 0 && name.data[0] == '.') name.keep_range(1, INT_MAX);
  name.to_lower_ascii();
  for (const char* known : image_extensions) {
    if (name.equals(known)) return true;
  }
  return false;
}

bool is_image_file_extension_w(const String& extension_w) {
  String narrow;
  // An empty extension skips the conversion and then matches nothing in the list.
  if (!extension_w.is_empty() && !wide_to_multibyte_str(extension_w, narrow, CP_ACP, "?"))
    return false;
  return is_image_file_extension(narrow);
}

int image_page_count(const String& bytes) {
  if (!image_library_started() || bytes.is_empty()) return 0;
  MemoryStream memory(bytes.data, bytes.length);
  if (!memory.stream) return 0;
  FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromMemory(memory.stream, 0);
  if (format == FIF_UNKNOWN) return 0;
  // The header-only flag lets pages be counted without decoding pixels, so image_memory_fits is
  // not consulted here.
  MultiPage document(format, memory, IMAGE_LOAD_NO_PIXELS);
  if (!document.document) return 0;
  int count = FreeImage_GetPageCount(document.document);
  return count > 0 ? count : 0;
}

// Reads the whole file into memory and counts there, so the format comes from the content and not
// from the name.
int image_page_count_file_w(const String& name_w) {
  String file;
  if (name_w.is_empty() || file_load_w(name_w, file) != 0) return 0;
  return image_page_count(file);
}
