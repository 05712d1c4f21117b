// What the framework ships into its shared folder: the skin module with its
// textures (each named, 64 x 64, tiling without a seam) and the skins (the
// default and the familiar skin among them, each loading back as written),
// both as the build made them and as the skin writer writes them.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "ifedit_fixture.h"
#include "qx/forms/skins.h"
#include "qx/ifedit/stock_skins.h"
#include "qx/system/path_text.h"
#include "qx/window/dib_image.h"
#include "qx/window/skin_colors.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"
#include "tests/support/child_process.h"

namespace {

// The build's shared folder: build/shared beside the tests' folder.
std::wstring built_shared_file(const wchar_t* name) {
  return test_program_path((std::wstring(L"..\\..\\shared\\") + name).c_str());
}

class StockSkinsTest : public IfeditTest {
 protected:
  void TearDown() override {
    for (int i = 0; i < skin_element_count; ++i) skin_element_surface(i)->reset_all();
    IfeditTest::TearDown();
  }
  bool built_module_install() {
    return CopyFileW(built_shared_file(L"skin.dll").c_str(), shared_file_w(L"skin.dll").c_str(), FALSE) &&
           skin_module_load();
  }
  // The surface the table gives an element, read as the writer reads it.
  static Surface table_surface(const StockSkinColor& c) {
    Surface s;
    s.from_outside_text(c.surface);
    return s;
  }
  static int element_of(const char* key) {
    for (int i = 0; i < skin_element_count; ++i) {
      const SkinColorElement* e = skin_element_info(i);
      if (e && e->key_name && lstrcmpiA(e->key_name, key) == 0) return i;
    }
    return -1;
  }
  // Every element of the skin's table has the table's colours now.
  static void expect_skin_applied(const StockSkin& skin) {
    for (int c = 0; c < skin.color_count; ++c) {
      int i = element_of(skin.colors[c].element);
      ASSERT_GE(i, 0) << skin.colors[c].element;
      Surface want = table_surface(skin.colors[c]);
      const Surface& got = *skin_element(i);
      EXPECT_EQ(got.color1, want.color1) << skin.file_name << " " << skin.colors[c].element;
      EXPECT_EQ(got.ctype, want.ctype) << skin.file_name << " " << skin.colors[c].element;
      EXPECT_EQ(got.color2, want.color2) << skin.file_name << " " << skin.colors[c].element;
    }
  }
};

TEST_F(StockSkinsTest, TheModuleGivesNamedTilingTextures) {
  ASSERT_TRUE(built_module_install());
  const int count = skin_module_texture_count();
  EXPECT_GE(count, 16);
  std::set<std::string> names;
  for (int i = 0; i < count; ++i) {
    const char* name = skin_module_texture_name(i);
    ASSERT_NE(name, nullptr) << i;
    EXPECT_TRUE(names.insert(name).second) << "twice: " << name;
    DIB_Image image;
    ASSERT_TRUE(skin_module_texture_load(i, image)) << name;
    ASSERT_EQ(image.width(), 64) << name;
    ASSERT_EQ(image.height(), 64) << name;
    // Tiling: the seam across the texture's edge (column 63 to column 0,
    // row 63 to row 0) steps no more than the worst seam inside it does.
    auto step = [&](int x0, int y0, int x1, int y1) {
      uint32_t a = uint32_t(image.pixel_get(x0, y0)), b = uint32_t(image.pixel_get(x1, y1));
      int d = 0;
      for (int shift : {0, 8, 16}) d += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
      return d;
    };
    auto column_seam = [&](int x0, int x1) {
      long sum = 0;
      for (int y = 0; y < 64; ++y) sum += step(x0, y, x1, y);
      return sum / 64.0;
    };
    auto row_seam = [&](int y0, int y1) {
      long sum = 0;
      for (int x = 0; x < 64; ++x) sum += step(x, y0, x, y1);
      return sum / 64.0;
    };
    double worst_column = 0, worst_row = 0;
    for (int i = 0; i < 63; ++i) {
      worst_column = std::max(worst_column, column_seam(i, i + 1));
      worst_row = std::max(worst_row, row_seam(i, i + 1));
    }
    EXPECT_LE(column_seam(63, 0), worst_column + 8) << name;
    EXPECT_LE(row_seam(63, 0), worst_row + 8) << name;
  }
  EXPECT_EQ(skin_module_texture_name(count), nullptr);
  DIB_Image none;
  EXPECT_FALSE(skin_module_texture_load(count, none));
}

TEST_F(StockSkinsTest, TheWriterWritesEachSkinThatLoadsBack) {
  std::set<std::string> names;
  for (int k = 0; k < stock_skin_count; ++k) names.insert(stock_skins[k].file_name);
  EXPECT_EQ(names.size(), size_t(stock_skin_count));
  EXPECT_GE(stock_skin_count, 4);
  EXPECT_TRUE(names.count(default_skin_name())) << default_skin_name();
  EXPECT_TRUE(names.count(familiar_skin_name())) << familiar_skin_name();
  for (int k = 0; k < stock_skin_count; ++k) {
    const StockSkin& skin = stock_skins[k];
    String path = path_from_wide(W(shared_file_w(L"written.skin").c_str()), 0);
    ASSERT_TRUE(stock_skin_write(skin, path)) << skin.file_name;
    EXPECT_EQ(skin_file_version(path), 1) << skin.file_name;
    reset_skin_colors();
    ASSERT_TRUE(load_skin_colors(path_to_wide(path), 0)) << skin.file_name;
    expect_skin_applied(skin);
  }
}

TEST_F(StockSkinsTest, TheBuildShipsEverySkin) {
  for (int k = 0; k < stock_skin_count; ++k) {
    const StockSkin& skin = stock_skins[k];
    std::wstring name(skin.file_name, skin.file_name + strlen(skin.file_name));
    std::wstring file = built_shared_file(name.c_str());
    ASSERT_NE(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES) << skin.file_name;
    reset_skin_colors();
    String file_w;
    file_w.assign_w(file.c_str());
    ASSERT_TRUE(load_skin_colors(file_w, 0)) << skin.file_name;
    expect_skin_applied(skin);
  }
}

}  // namespace
