// A skin module for the tests: one 4 x 4 texture named "Test Weave",
// exported by ordinal (skin_test_module.def).
#include <windows.h>

#include <cstdint>
#include <cstring>

namespace {

struct Texture {
  BITMAPINFOHEADER header;
  uint32_t pixels[16];
};

Texture texture;

}  // namespace

extern "C" {

int32_t WINAPI texture_count() { return 1; }

const char* WINAPI texture_name(int32_t index) { return index == 0 ? "Test Weave" : nullptr; }

int32_t WINAPI texture_bitmap(int32_t index, const uint8_t** bitmap) {
  if (index != 0 || !bitmap) return 0;
  std::memset(&texture, 0, sizeof texture);
  texture.header.biSize = sizeof texture.header;
  texture.header.biWidth = 4;
  texture.header.biHeight = 4;
  texture.header.biPlanes = 1;
  texture.header.biBitCount = 32;
  texture.header.biCompression = BI_RGB;
  for (int i = 0; i < 16; ++i) texture.pixels[i] = (i + i / 4) % 2 ? 0x00204060 : 0x00C0A080;
  *bitmap = reinterpret_cast<const uint8_t*>(&texture);
  return static_cast<int32_t>(sizeof texture);
}

}  // extern "C"
