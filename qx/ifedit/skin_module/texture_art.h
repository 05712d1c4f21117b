// The skin module's textures: small tileable pictures drawn from formulas
// (value noise, stripes, bricks, weaves), each a 64 x 64 bitmap of 32-bit
// pixels (0x00RRGGBB) that repeats seamlessly at its edges.
#pragma once

#include <cstdint>

constexpr int TEXTURE_SIDE = 64;

struct TextureArt {
  const char* name;
  // Writes TEXTURE_SIDE * TEXTURE_SIDE pixels, rows from the top.
  void (*draw)(uint32_t* pixels);
};

extern const TextureArt texture_art[];
extern const int texture_art_count;
