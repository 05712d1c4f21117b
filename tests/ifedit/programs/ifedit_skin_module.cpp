// A skin module for the interface editor's tests: three 4 x 4 textures,
// "Wood" (dark), "brick" and "Marble" (light), exported by ordinal
// (ifedit_skin_module.def).
#include <windows.h>

#include <cstdint>
#include <cstring>

namespace {

struct Texture {
  BITMAPINFOHEADER header;
  uint32_t pixels[16];
};

constexpr int texture_count_value = 3;
const char* const names[texture_count_value] = {"Wood", "brick", "Marble"};
// Two opaque colours (0xAARRGGBB) checkered over each texture.
const uint32_t colors[texture_count_value][2] = {
    {0xFF302010, 0xFF402818},  // dark brown
    {0xFFB04030, 0xFFC05040},  // red brick
    {0xFFF0F0F0, 0xFFE0E0E8},  // light marble
};

Texture textures[texture_count_value];

}  // namespace

extern "C" {

int32_t WINAPI texture_count() { return texture_count_value; }

const char* WINAPI texture_name(int32_t index) {
  return index >= 0 && index < texture_count_value ? names[index] : nullptr;
}

int32_t WINAPI texture_bitmap(int32_t index, const uint8_t** bitmap) {
  if (index < 0 || index >= texture_count_value || !bitmap) return 0;
  Texture& t = textures[index];
  std::memset(&t, 0, sizeof t);
  t.header.biSize = sizeof t.header;
  t.header.biWidth = 4;
  t.header.biHeight = 4;
  t.header.biPlanes = 1;
  t.header.biBitCount = 32;
  t.header.biCompression = BI_RGB;
  for (int i = 0; i < 16; ++i) t.pixels[i] = colors[index][(i + i / 4) % 2];
  *bitmap = reinterpret_cast<const uint8_t*>(&t);
  return static_cast<int32_t>(sizeof t);
}

}  // extern "C"
