// The skin module's textures, drawn from formulas. Every formula repeats
// with a period of TEXTURE_SIDE pixels, so a texture tiles without seams:
// the noise is value noise on a lattice whose cells divide the side and
// whose corner values wrap around.
#include "qx/ifedit/skin_module/texture_art.h"

#include <cmath>

namespace {

// Computes each stock texture pixel by pixel from its coordinates, with no stored images and the
// same result on every run. The helpers build on each other: lattice gives hashed values, noise
// smooths between them, fractal sums noise at several scales, and blend turns the result into a
// colour. Each drawing function passes a formula to each(), which fills the caller's buffer from
// the top row down. The table at the end pairs the functions with their names.
constexpr int N = TEXTURE_SIDE;

// A fixed hash of a lattice point and a seed: 0..1.
double lattice(int x, int y, int seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFF) / 65535.0;
}

// The slope is zero at 0 and 1, so neighbouring noise cells meet without a visible crease.
double smooth(double t) { return t * t * (3 - 2 * t); }

// Value noise with CELLS lattice cells across the side (a divisor of N).
double noise(double x, double y, int cells, int seed) {
  double fx = x * cells / N, fy = y * cells / N;
  int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
  double tx = smooth(fx - x0), ty = smooth(fy - y0);
  // Wraps corner numbers into 0..cells-1, also for negative ones: with 4 cells, corner 4 reads the
  // value of corner 0, which joins the right edge to the left.
  auto at = [&](int lx, int ly) { return lattice(((lx % cells) + cells) % cells, ((ly % cells) + cells) % cells, seed); };
  double a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
  double b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
  return a + (b - a) * ty;
}

// Octaves of noise from CELLS cells up: 0..1.
double fractal(double x, double y, int cells, int octaves, int seed) {
  double sum = 0, weight = 0, w = 1;
  // Each octave doubles the cells and halves the weight, stopping once cells would be smaller than
  // a pixel. At least one octave must run, or the division below is 0 by 0.
  for (int o = 0; o < octaves && cells <= N; ++o, cells *= 2, w /= 2) {
    sum += w * noise(x, y, cells, seed + o);
    weight += w;
  }
  // Three octaves weigh 1 + 0.5 + 0.25, so dividing by 1.75 brings the sum back to 0..1.
  return sum / weight;
}

uint32_t rgb(double r, double g, double b) {
  // Clamps before the conversion, then rounds to nearest: 169.5 becomes 170, and 255 stays 255.
  auto c = [](double v) { return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v + 0.5); };
  return c(r) << 16 | c(g) << 8 | c(b);
}

// Between two colours (0xRRGGBB) by t in 0..1.
uint32_t blend(uint32_t from, uint32_t to, double t) {
  auto ch = [&](int shift) { return ((from >> shift) & 0xFF) * (1 - t) + ((to >> shift) & 0xFF) * t; };
  return rgb(ch(16), ch(8), ch(0));
}

template <typename F>
void each(uint32_t* p, F f) {
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) p[y * N + x] = f(x, y);
}

constexpr double two_pi = 6.283185307179586;

void wood(uint32_t* p) {
  each(p, [](int x, int y) {
    double grain = y + 6 * fractal(x, y, 4, 3, 11);
    // Four whole cycles over the side make the rings meet at the edge; the noise bends them by up
    // to 6 rows.
    double ring = 0.5 + 0.5 * std::sin(grain * two_pi * 4 / N);
    return blend(0x8B5A2B, 0xC8945A, 0.3 + 0.7 * ring * (0.8 + 0.2 * noise(x, y, 32, 12)));
  });
}

void brick(uint32_t* p) {
  each(p, [](int x, int y) {
    int row = y / 16, yy = y % 16;
    // Odd rows shift by half a brick: at y = 16, the joint falls at x = 16 instead of 0. The
    // pattern repeats every 32 pixels both ways, so the side must be a multiple of 32.
    int xx = (x + (row % 2) * 16) % 32;
    bool mortar = yy < 2 || xx < 2;
    double n = fractal(x, y, 8, 3, 21);
    return mortar ? blend(0xB8B0A0, 0xD8D0C0, n) : blend(0x8E3B24, 0xB5553A, n);
  });
}

void marble(uint32_t* p) {
  each(p, [](int x, int y) {
    double t = std::sin((x + y) * two_pi / N + 5 * fractal(x, y, 4, 4, 31));
    // The high power keeps veins thin: it gives 1 where the sine crosses zero, about 0.43 at 0.1
    // and almost nothing at 0.5.
    double vein = std::pow(1 - std::fabs(t), 8);
    return blend(0xF2F0EB, 0x8A8F96, 0.8 * vein + 0.15 * fractal(x, y, 16, 2, 32));
  });
}

void granite(uint32_t* p) {
  each(p, [](int x, int y) {
    // The speck value is hashed per pixel without smoothing; about 7 in 100 pixels turn dark and 5
    // in 100 light.
    double n = fractal(x, y, 16, 3, 41), speck = lattice(x, y, 42);
    uint32_t base = blend(0x6E6A67, 0xA9A29C, n);
    return speck > 0.93 ? 0x2A2826u : speck < 0.05 ? 0xE8E2DCu : base;
  });
}

void linen(uint32_t* p) {
  each(p, [](int x, int y) {
    double warp = 0.5 + 0.5 * std::sin(x * two_pi * 16 / N), weft = 0.5 + 0.5 * std::sin(y * two_pi * 16 / N);
    return blend(0xE9E1CF, 0xC9BFA8, 0.5 * (warp * weft) + 0.3 * noise(x, y, 32, 51));
  });
}

void checker(uint32_t* p) {
  each(p, [](int x, int y) { return ((x / 8 + y / 8) % 2) ? 0xDCDCDCu : 0xB4B4B4u; });
}

void stripes(uint32_t* p) {
  each(p, [](int x, int y) { return ((x + y) / 8) % 2 ? blend(0x3465A4, 0x729FCF, noise(x, y, 16, 61)) : 0xEEEEECu; });
}

void waves(uint32_t* p) {
  each(p, [](int x, int y) {
    double t = 0.5 + 0.5 * std::sin((y + 4 * std::sin(x * two_pi * 2 / N)) * two_pi * 4 / N);
    return blend(0x1F5A8A, 0x6FB3E0, t);
  });
}

void dots(uint32_t* p) {
  each(p, [](int x, int y) {
    // The centre lies between pixels 7 and 8, so the dot is symmetric: its middle rows cover
    // pixels 4 to 11 of each 16.
    double dx = x % 16 - 7.5, dy = y % 16 - 7.5;
    return dx * dx + dy * dy < 16 ? 0xC4A000u : 0xFCE94Fu;
  });
}

void carbon(uint32_t* p) {
  each(p, [](int x, int y) {
    bool across = ((x / 4) + (y / 4)) % 2 == 0;
    // Shade runs 0, 1/3, 2/3, 1 across a 4-pixel cell, and downwards in the alternate cells.
    double shade = across ? (x % 4) / 3.0 : (y % 4) / 3.0;
    return blend(0x1A1A1A, 0x4A4A4A, shade);
  });
}

void sand(uint32_t* p) {
  each(p, [](int x, int y) { return blend(0xD9C089, 0xF1E3B6, 0.6 * fractal(x, y, 8, 3, 71) + 0.4 * lattice(x, y, 72)); });
}

void clouds(uint32_t* p) {
  // The power darkens the middle values, 0.5 becoming about 0.33, so more blue shows between the
  // clouds.
  each(p, [](int x, int y) { return blend(0x5C8FD6, 0xFFFFFF, std::pow(fractal(x, y, 2, 5, 81), 1.6)); });
}

void parchment(uint32_t* p) {
  each(p, [](int x, int y) { return blend(0xF3E6C4, 0xD2B98A, std::pow(fractal(x, y, 4, 5, 91), 2.0)); });
}

void brushed_metal(uint32_t* p) {
  // Hashing only y gives a whole row one value, which draws the horizontal streaks.
  each(p, [](int x, int y) { return blend(0x9DA3A8, 0xD3D7CF, 0.7 * lattice(0, y, 102) + 0.3 * noise(x, y, 4, 103)); });
}

void denim(uint32_t* p) {
  each(p, [](int x, int y) {
    bool twill = ((x + y) % 4) < 2;
    return blend(twill ? 0x2C3E66 : 0x4A6294, 0xDDE3EE, 0.15 * lattice(x, y, 111));
  });
}

void grass(uint32_t* p) {
  // Hashing only x gives each column its own strength, and the noise varies it along the blade.
  each(p, [](int x, int y) { return blend(0x2E6B12, 0x8AE234, 0.5 * fractal(x, y, 16, 2, 121) + 0.5 * lattice(x, 0, 122) * noise(x, y, 4, 123)); });
}

void slate(uint32_t* p) {
  each(p, [](int x, int y) {
    double layer = 0.5 + 0.5 * std::sin((y + 3 * fractal(x, y, 4, 2, 131)) * two_pi * 6 / N);
    return blend(0x3B4249, 0x5E6B75, 0.6 * layer + 0.4 * fractal(x, y, 16, 2, 132));
  });
}

void honeycomb(uint32_t* p) {
  each(p, [](int x, int y) {
    // Distance to the nearest centre of a hexagonal lattice of period N.
    double best = 1e9;
    // Starts at -1 so that pixels at the edges also find centres outside the tile. The last row of
    // centres is at 80, so a much larger side would need a wider range.
    for (int cy = -1; cy <= 5; ++cy)
      for (int cx = -1; cx <= 5; ++cx) {
        // For cy = -1 the remainder is -1, which still counts as odd and gets the half-step shift.
        double px = cx * 16 + (cy % 2 ? 8 : 0), py = cy * 16;
        double d = std::hypot(x - px, y - py);
        if (d < best) best = d;
      }
    return best > 7.5 ? 0x8F5902u : blend(0xEDD400, 0xC4A000, best / 8);
  });
}

}  // namespace

// The position here is the index the skin module exports, so reordering changes which texture an
// index returns. The module hands out at most 64.
const TextureArt texture_art[] = {
    {"Wood", wood},        {"Brick", brick},       {"Marble", marble},     {"Granite", granite},
    {"Linen", linen},      {"Checker", checker},   {"Stripes", stripes},   {"Waves", waves},
    {"Dots", dots},        {"Carbon", carbon},     {"Sand", sand},         {"Clouds", clouds},
    {"Parchment", parchment}, {"Brushed Metal", brushed_metal}, {"Denim", denim}, {"Grass", grass},
    {"Slate", slate},      {"Honeycomb", honeycomb},
};
const int texture_art_count = int(sizeof texture_art / sizeof texture_art[0]);
