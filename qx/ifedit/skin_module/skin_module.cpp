// The skin module "skin.dll": the framework's stock textures, exported by
// ordinal (skin_module.def) as the framework's loader expects them: 1 the
// texture count, 2 a texture's name, 3 a texture's bitmap (a packed
// device-independent bitmap the module keeps while it stays loaded).
#include <windows.h>

#include <cstdint>
#include <cstring>

#include "qx/ifedit/skin_module/texture_art.h"

namespace {

struct PackedTexture {
  BITMAPINFOHEADER header;
  uint32_t pixels[TEXTURE_SIDE * TEXTURE_SIDE];
};

// Drawn on first request; a bitmap handed out stays valid and unchanged.
PackedTexture* drawn[64];
static_assert(sizeof drawn / sizeof drawn[0] >= 32, "room for every texture");

bool index_valid(int32_t index) {
  return index >= 0 && index < texture_art_count && index < int32_t(sizeof drawn / sizeof drawn[0]);
}

PackedTexture* texture_at(int32_t index) {
  if (drawn[index]) return drawn[index];
  auto* t = static_cast<PackedTexture*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(PackedTexture)));
  if (!t) return nullptr;
  t->header.biSize = sizeof t->header;
  t->header.biWidth = TEXTURE_SIDE;
  t->header.biHeight = TEXTURE_SIDE;  // rows from the bottom
  t->header.biPlanes = 1;
  t->header.biBitCount = 32;
  t->header.biCompression = BI_RGB;
  t->header.biSizeImage = sizeof t->pixels;
  static uint32_t top_down[TEXTURE_SIDE * TEXTURE_SIDE];
  texture_art[index].draw(top_down);
  for (int y = 0; y < TEXTURE_SIDE; ++y)
    std::memcpy(t->pixels + (TEXTURE_SIDE - 1 - y) * TEXTURE_SIDE, top_down + y * TEXTURE_SIDE,
                TEXTURE_SIDE * sizeof(uint32_t));
  drawn[index] = t;
  return t;
}

}  // namespace

extern "C" {

int32_t WINAPI texture_count() { return texture_art_count; }

const char* WINAPI texture_name(int32_t index) { return index_valid(index) ? texture_art[index].name : nullptr; }

int32_t WINAPI texture_bitmap(int32_t index, const uint8_t** bitmap) {
  if (!bitmap || !index_valid(index)) return 0;
  PackedTexture* t = texture_at(index);
  if (!t) return 0;
  *bitmap = reinterpret_cast<const uint8_t*>(t);
  return static_cast<int32_t>(sizeof *t);
}

}  // extern "C"
