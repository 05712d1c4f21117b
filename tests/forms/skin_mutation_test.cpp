// Skin files come from outside: mutated skin files (cut, duplicated and
// swapped bytes, very long lines, binary bytes, unknown keys, huge and
// negative numbers, bad surfaces) load without crashing or hanging and
// leave 88 surfaces the painting can use. Fixed seeds: every run tries the
// same files.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "../window/draw_test_support.h"
#include "qx/core/dynamic_library.h"
#include "skin_test_support.h"

namespace {

using SkinMutation = SkinFixture;

// Copies the built-in skin out of the program's own resources. The length comes from the resource,
// not from a terminating zero, so the string holds exactly the resource's bytes. A missing
// resource gives an empty string, which the test rejects before it mutates anything.
std::string builtin_text() {
  DWORD size = 0;
  const void* data = load_resource_data(GetModuleHandleW(nullptr), BUILTIN_SKIN_RESOURCE, "BINARY", &size);
  return data ? std::string(static_cast<const char*>(data), size) : std::string();
}

// Step 5 of mutate inserts one of these as a line of its own. They aim at integer limits,
// non-finite floats, unbalanced tick marks and unknown names. The section headers move the keys
// after them into another section.
const char* const hostile_lines[] = {
    "WindowBackground=1,2,3;ctype=99;color2=1,2,3",
    "WindowText=-5,-6,-7;ctype=-3;itype=-9",
    "MenuBackground=1,2,3;ctype=0;itype=3;width=-2147483648;height=2147483647;offsetx=-2147483648",
    "ToolbarBackground=1,2,3;ctype=0;itype=2;widthf=nan;heightf=-1e308;imagefile=nowhere.bmp",
    "ButtonBackground=9,9,9;itype=1;stock=999999",
    "ListboxBackground=9,9,9;itype=1;stock=-2147483648",
    "TableBackground=4294967295,99999999999,-1;ctype=6;color4='a,b,c'",
    "EditboxBackground=1,2,3;ctype=4;color2='1,2;color3=''''",
    "TreeBackground=;;;;;====",
    "CheckboxBackground=1,2,3;bright=-1e309",
    "DrawerBackground=1,2,3;bright=1e308;ctype=13",
    "MeterBG=1,2,3;itype=3;imagefile=\\\\127.0.0.1\\share\\t.bmp",
    "NoSuchElement=1,2,3",
    "BorderTypeSizable=99999999999999999999",
    "OddRowBrightness=-1e400",
    "[Quillox]",
    "[Meta]",
    "Version=-2147483649",
    "[",
    "]=[",
};

// Applies one to six steps, each to the result of the one before, so a step must cope with text
// that is already cut or empty. All choices come from the caller's generator.
std::string mutate(std::string text, std::mt19937& random) {
  // Answers 0 to n - 1, and 0 for n = 0, which avoids a division by zero on empty text. Insertions
  // pass size + 1 so that the end of the text can be chosen too.
  auto pick = [&](size_t n) { return n == 0 ? size_t(0) : size_t(random() % n); };
  int steps = 1 + int(random() % 6);
  for (int s = 0; s < steps; ++s) {
    switch (random() % 8) {
      case 0:  // cut
        text.resize(pick(text.size() + 1));
        break;
      case 1: {  // a range duplicated
        // The start never passes the size, so the subtraction cannot wrap. With 10 bytes and a
        // start of 7 the length is 0 to 3; empty text gives 0 and 0.
        size_t at = pick(text.size()), length = pick(std::min<size_t>(text.size() - at, 4000) + 1);
        text.insert(pick(text.size() + 1), text.substr(at, length));
        break;
      }
      case 2:  // bytes swapped
        for (int i = 0; i < 20 && text.size() > 1; ++i) std::swap(text[pick(text.size())], text[pick(text.size())]);
        break;
      case 3:  // a line of a megabyte
        // One character from '0' to 'z' (48 + 74 = 122), repeated 1,048,576 times.
        text.insert(pick(text.size() + 1), "\r\nWindowBackground=" + std::string(1 << 20, char('0' + random() % 75)) + "\r\n");
        break;
      case 4:  // binary bytes
        for (int i = 0; i < 64; ++i) text.insert(text.begin() + pick(text.size() + 1), char(random()));
        break;
      case 5:  // a hostile line
        text.insert(pick(text.size() + 1),
                    std::string("\r\n") + hostile_lines[pick(std::size(hostile_lines))] + "\r\n");
        break;
      case 6:  // numbers made huge or negative
        // The size is read again on each pass because the text grows. The inserted text has no
        // comma, so the loop cannot feed on its own insertions. "1,2,3" may become "1,-2,3".
        for (size_t i = 0; i < text.size(); ++i)
          if (text[i] == ',' && random() % 8 == 0) text.insert(i + 1, random() % 2 ? "-" : "99999999999");
        break;
      default:  // unknown keys
        text.insert(pick(text.size() + 1), "\r\nK" + std::to_string(random()) + "=" + std::to_string(random()) + "\r\n");
        break;
    }
  }
  return text;
}

// Every surface within the ranges the painting knows, and paintable.
void expect_usable_surfaces(DibCanvas& dib, unsigned seed) {
  for (int i = 0; i < skin_element_count; ++i) {
    const Surface* s = skin_element(i);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->ctype >= surface_solid && s->ctype <= surface_gradient_diagonal_up) << seed << " " << i;
    EXPECT_TRUE(s->itype >= surface_image_none && s->itype <= surface_image_tiled) << seed << " " << i;
    EXPECT_TRUE(std::isfinite(s->bright) && s->bright >= 0) << seed << " " << i;
    EXPECT_TRUE(s->itype == surface_image_none || s->picture) << seed << " " << i;
    // Painting is a check as well: a surface that passes the range tests must also be drawn
    // without a crash.
    dib.canvas.surface_fill(Rect(0, 0, 16, 16), *s);
  }
}

}  // namespace

TEST_F(SkinMutation, MutatedSkinFilesLoadAndLeaveUsableSurfaces) {
  const std::string base = builtin_text();
  ASSERT_FALSE(base.empty());
  const int flag_choices[] = {0, SKIN_DEFAULT_SETTINGS, SKIN_DEFAULT_COLORS, SKIN_CHECK_FIRST | SKIN_DEFAULT_SETTINGS};
  DibCanvas dib(16, 16);
  // The surfaces are not reset between seeds, so each file loads over what the earlier ones left.
  for (unsigned seed = 1; seed <= 120; ++seed) {
    std::mt19937 random(seed);
    std::string text = mutate(base, random);
    int flags = flag_choices[random() % std::size(flag_choices)];
    // Every fourth seed, 30 of the 120, goes through a real file; the others are parsed straight
    // from memory.
    if (seed % 4 == 0) {
      put_skin(L"Mutated.skin", text);
      load_skin_file(shared_path(L"Mutated.skin"), flags);
    } else {
      INI_File ini;
      ini.parse(text.data(), static_cast<int>(text.size()), 0);
      apply_settings_from_ini(ini, flags);
    }
    expect_usable_surfaces(dib, seed);
    // An ASSERT in the helper leaves only the helper, so the loop has to stop itself at the first
    // seed that fails.
    if (HasFailure()) break;
  }
}
