// Stock textures from the skin module, and the surface picture loader: a
// stock texture becomes the surface's own picture, an image file is
// borrowed from the picture cache, and without the module a stock surface
// keeps its plain colour.
#include <gtest/gtest.h>

#include <string>

#include "qx/forms/forms_hooks.h"
#include "qx/system/image_library.h"
#include "qx/window/dib_image.h"
#include "qx/window/picture.h"
#include "skin_test_support.h"

namespace {

class SkinTextures : public SkinFixture {
 protected:
  SkinTextures() { forms_hooks_install(); }
  ~SkinTextures() override { module_remove(); }
  // A shared folder without skin.dll: the loaded module is let go.
  void module_remove() {
    config_folders_set(path_from_wide(W(user_w().c_str()), 0), path_from_wide(W(user_w().c_str()), 0));
    skin_module_load();
    config_folders_set(path_from_wide(W(user_w().c_str()), 0), path_from_wide(W(shared_w().c_str()), 0));
  }
  // The test module beside the test program, as the shared folder's skin.dll.
  bool module_install() {
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring module(exe);
    module = module.substr(0, module.find_last_of(L"\\/") + 1) + L"skin_test_module.dll";
    return CopyFileW(module.c_str(), shared_file_w(L"skin.dll").c_str(), FALSE) && skin_module_load();
  }
};

}  // namespace

TEST_F(SkinTextures, TheModuleGivesItsTextures) {
  DIB_Image image;
  EXPECT_EQ(skin_module_texture_count(), 0);
  EXPECT_EQ(skin_module_texture_name(0), nullptr);
  EXPECT_FALSE(skin_module_texture_load(0, image));
  ASSERT_TRUE(module_install());
  EXPECT_EQ(skin_module_texture_count(), 1);
  EXPECT_STREQ(skin_module_texture_name(0), "Test Weave");
  EXPECT_EQ(skin_module_texture_name(1), nullptr);
  EXPECT_EQ(skin_module_texture_name(-1), nullptr);
  ASSERT_TRUE(skin_module_texture_load(0, image));
  EXPECT_EQ(image.width(), 4);
  EXPECT_EQ(image.height(), 4);
  EXPECT_FALSE(skin_module_texture_load(1, image));
  EXPECT_TRUE(image.is_empty());
}

TEST_F(SkinTextures, StockSurfacesOwnTheirPictureAndFallBackWithoutTheModule) {
  ASSERT_TRUE(module_install());
  INI_File ini;
  ini.parse(String("[Colors]\r\nWindowBackground=1,2,3;ctype=0;itype=3;stock=0\r\n"));
  apply_colors_from_ini(ini, 0);
  const Surface& s = *skin_element(0);
  EXPECT_EQ(s.itype, surface_image_tiled);
  ASSERT_NE(s.picture, nullptr);
  EXPECT_TRUE(s.picture_owned);
  EXPECT_EQ(s.picture->image.width(), 4);

  module_remove();
  EXPECT_EQ(skin_module_texture_count(), 0);
  reset_skin_colors();
  apply_colors_from_ini(ini, 0);
  EXPECT_EQ(s.itype, surface_image_none);
  EXPECT_EQ(s.picture, nullptr);
  EXPECT_EQ(s.color1, 0x030201u);
}

TEST_F(SkinTextures, ImageFilesAreBorrowedFromThePictureCache) {
  // A 2 x 2 BMP file of 24 bits (rows padded to 8 bytes).
  BITMAPFILEHEADER file_header{};
  BITMAPINFOHEADER header{};
  const uint8_t pixels[16] = {10, 20, 30, 40, 50, 60, 0, 0, 70, 80, 90, 100, 110, 120, 0, 0};
  file_header.bfType = 0x4D42;
  file_header.bfOffBits = sizeof file_header + sizeof header;
  file_header.bfSize = file_header.bfOffBits + sizeof pixels;
  header.biSize = sizeof header;
  header.biWidth = 2;
  header.biHeight = 2;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  std::string bytes(reinterpret_cast<const char*>(&file_header), sizeof file_header);
  bytes.append(reinterpret_cast<const char*>(&header), sizeof header);
  bytes.append(reinterpret_cast<const char*>(pixels), sizeof pixels);
  std::wstring file = shared_file_w(L"tile.bmp");
  ScratchFolder::write(file, bytes);
  String path = path_from_wide(W(file.c_str()), 0);
  // Image files decode once the image library has started, as the
  // program's start-up does.
  image_library_start();
  ASSERT_NE(picture_cache_get(path.c_str(), 0), nullptr);
  INI_File ini;
  ini.parse(String::from_concat("[Colors]\r\nWindowBackground=1,2,3;ctype=0;itype=1;imagefile=", path.c_str(),
                                "\r\n", nullptr));
  apply_colors_from_ini(ini, 0);
  const Surface& s = *skin_element(0);
  EXPECT_EQ(s.itype, surface_image_stretched);
  ASSERT_NE(s.picture, nullptr);
  EXPECT_FALSE(s.picture_owned);
  EXPECT_EQ(s.picture, picture_cache_get(path.c_str(), picture_cache_lookup_only));
  reset_skin_colors();
  picture_cache_clear();
}
