// Pictures bound to resources and loaded once, and the framework's stock
// pictures. The resources live in a copy of this test program to which the
// test adds them (UpdateResource), loaded as a data file; the pictures are
// pointed at it through their resource-module seam.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "qx/window/image_file.h"
#include "qx/window/picture.h"
#include "qx/window/stock_pictures.h"
#include "tests/system/image_test_support.h"
#include "tests/system/system_test_support.h"

namespace {

// One resource to add. The bytes are stored exactly as given, so a bitmap resource must come
// without its file header.
struct TestResource {
  const wchar_t* type;  // "BINARY" or RT_BITMAP
  int id;
  std::string bytes;
};

// A copy of the running program with the resources added, loaded as data.
class ResourceModule {
 public:
  // Each step returns early on failure and leaves module null, which is why the tests assert on
  // module before they use it.
  explicit ResourceModule(const std::vector<TestResource>& resources) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // UpdateResource needs a real executable file, and the running one cannot be rewritten, so a
    // copy in the scratch folder is changed.
    name_ = folder_.file(L"resources.dll");
    if (!CopyFileW(self, name_.c_str(), FALSE)) return;
    HANDLE update = BeginUpdateResourceW(name_.c_str(), FALSE);
    if (!update) return;
    for (const TestResource& r : resources) {
      // The function takes a non-const pointer but only reads the bytes, hence the cast.
      UpdateResourceW(update, r.type, MAKEINTRESOURCEW(r.id), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
                      const_cast<char*>(r.bytes.data()), DWORD(r.bytes.size()));
    }
    // FALSE writes the changes and TRUE would discard them. The file holds the new resources only
    // after this call, so loading has to wait for it.
    if (!EndUpdateResourceW(update, FALSE)) return;
    module = LoadLibraryExW(name_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }
  // The pictures are turned away from the module before it is freed, so none can look up a
  // resource in an unloaded file. The scratch folder member is destroyed after this body, once the
  // file is no longer mapped.
  ~ResourceModule() {
    picture_resource_module_set(nullptr);
    if (module) FreeLibrary(module);
  }
  // A copy would free the same module handle a second time.
  ResourceModule(const ResourceModule&) = delete;
  ResourceModule& operator=(const ResourceModule&) = delete;

  HMODULE module = nullptr;

 private:
  ScratchFolder folder_;
  std::wstring name_;
};

// PNG is lossless, so the tests can compare the red value exactly.
std::string png_bytes(int w, int h, BYTE red) {
  return test_bytes(test_encode(test_bitmap(w, h, 24, [red](int, int) { return TestRgba{red, 0, 0, 255}; }), FIF_PNG));
}
// The result is a whole BMP file including its 14-byte file header.
std::string bmp_bytes(int w, int h, BYTE green) {
  return test_bytes(test_encode(test_bitmap(w, h, 24, [green](int, int) { return TestRgba{0, green, 0, 255}; }), FIF_BMP));
}

const wchar_t* const binary = L"BINARY";
const wchar_t* const bitmap_type = MAKEINTRESOURCEW(2);  // RT_BITMAP

}  // namespace

// Walks the table once for order, range and names, then looks up single entries by name and by
// number.
TEST(StockPictures, NamesAndResources) {
  std::set<int> ids;
  int unnamed = 0, previous = 0;
  for (const StockPictureName& p : stock_picture_names) {
    // Strictly rising ids also rule out duplicates.
    EXPECT_GT(p.resource, previous);
    previous = p.resource;
    EXPECT_GE(p.resource, 2000);
    EXPECT_LE(p.resource, 2179);
    ids.insert(p.resource);
    if (!p.name) {
      ++unnamed;
      // Just one entry has no name, and it must be this one; it can be reached by its id only.
      EXPECT_EQ(p.resource, STOCK_PICTURE_REGEX_TESTER);
    }
  }
  // The range 2000 to 2179 has room for 180 ids, so 21 are gaps. 2007 and 2010, checked below, are
  // two of them.
  EXPECT_EQ(ids.size(), 159u);
  EXPECT_EQ(unnamed, 1);
  struct Case { const char* name; int resource; };
  for (Case c : {Case{"New", 2000}, Case{"Select All", 2039}, Case{"Character Map (ASCII)", 2018},
                 Case{"Drag & Drop", 2083}, Case{"Don't Sort Rows", 2077}, Case{"Folder-Up", 2167},
                 Case{"Bookmark/Retrieve", 2037}, Case{"Zoom Out", 2179}}) {
    ASSERT_NE(stock_picture_named(c.name), nullptr) << c.name;
    // Compares addresses: both lookups must lead to the same Picture object, not to equal copies.
    EXPECT_EQ(stock_picture_named(c.name), stock_picture(c.resource)) << c.name;
  }
  EXPECT_EQ(stock_picture_named("Regex Tester"), nullptr);
  EXPECT_EQ(stock_picture_named(nullptr), nullptr);
  EXPECT_NE(stock_picture(2173), nullptr);
  for (int missing : {2007, 2010, 1999, 2180, 4000}) EXPECT_EQ(stock_picture(missing), nullptr) << missing;
}

TEST(StockPictures, BindingLoadsSelectAllAtOnceAndTheRestOnFirstUse) {
  // One resource for the immediate load, one good one for first use, and one that is no image. The
  // other stock ids are absent from the list.
  ResourceModule resources({{binary, 2039, bmp_bytes(3, 2, 200)},
                            {binary, 2000, png_bytes(5, 4, 100)},
                            {binary, 2001, "not an image"}});
  ASSERT_NE(resources.module, nullptr);
  picture_resource_module_set(resources.module);
  // The module has to be set first, because binding loads Select All from it straight away.
  builtin_images_bind();

  Picture& select_all = *stock_picture(STOCK_PICTURE_SELECT_ALL);
  EXPECT_EQ(select_all.pending_resource, -1);
  EXPECT_EQ(select_all.image.width(), 3);
  // Green sits in bits 8 to 15 of a colour value, hence 200 << 8.
  EXPECT_EQ(select_all.image.pixel_color_get(1, 1), Color(200 << 8));
  for (const StockPictureName& p : stock_picture_names) {
    if (p.resource == STOCK_PICTURE_SELECT_ALL) continue;
    Picture& picture = *stock_picture(p.resource);
    // Reading the members directly loads nothing. This loop must come before the is_empty calls
    // below, which do load and would clear the pending id.
    EXPECT_EQ(picture.pending_resource, p.resource);
    EXPECT_EQ(picture.pending_kind, PICTURE_KIND_IMAGE);
    EXPECT_EQ(picture.image.width(), 0);
  }
  Picture& fresh = *stock_picture(2000);
  // is_empty is the first use: it loads the pending resource and then answers.
  EXPECT_FALSE(fresh.is_empty());
  EXPECT_EQ(fresh.image.width(), 5);
  EXPECT_EQ(fresh.image.pixel_color_get(0, 0), 100);
  EXPECT_EQ(fresh.pending_resource, -1);
  Picture& broken = *stock_picture(2001);
  EXPECT_TRUE(broken.is_empty());
  // The id is cleared after a failure too, both for bytes that are no image and for a resource
  // that is absent.
  EXPECT_EQ(broken.pending_resource, -1);
  Picture& missing = *stock_picture(2002);
  EXPECT_TRUE(missing.is_empty());
  EXPECT_EQ(missing.pending_resource, -1);
}

TEST(Picture, LoadsOnceAndNeverReloads) {
  // Id 2001 is unreadable in the first module and a 7 x 7 picture in the second, so switching
  // modules shows whether a load is repeated.
  ResourceModule first({{binary, 2000, png_bytes(5, 4, 100)}, {binary, 2001, "garbage"}});
  ResourceModule second({{binary, 2001, png_bytes(7, 7, 50)}});
  ASSERT_NE(first.module, nullptr);
  ASSERT_NE(second.module, nullptr);
  picture_resource_module_set(first.module);

  Picture p;
  EXPECT_EQ(p.pending_resource, -1);
  EXPECT_EQ(p.pending_kind, 0);
  EXPECT_EQ(p.rendering_limit, 5);
  EXPECT_TRUE(p.is_empty());  // nothing bound: nothing loaded

  // A failed load clears the pending id and is not tried again, even once the
  // resource would load.
  p.bind(2001, PICTURE_KIND_IMAGE);
  p.load_pending();
  EXPECT_EQ(p.pending_resource, -1);
  picture_resource_module_set(second.module);
  // The second module could supply 2001, but no id is pending any more, so the picture stays
  // empty.
  EXPECT_TRUE(p.is_empty());

  // A picture holding an image keeps it when bound again.
  p.bind(2001, PICTURE_KIND_IMAGE_2);
  EXPECT_FALSE(p.is_empty());
  // Binding again makes a new attempt possible after a failure, and this time it finds the 7 x 7
  // picture.
  EXPECT_EQ(p.image.width(), 7);
  picture_resource_module_set(first.module);
  p.bind(2000, PICTURE_KIND_IMAGE);
  p.load_pending();
  // Resource 2000 is 5 wide, so a width of 7 shows that the held image was not replaced.
  EXPECT_EQ(p.image.width(), 7);

  p.pending_clear();
  EXPECT_EQ(p.pending_resource, -1);
  EXPECT_EQ(p.pending_kind, 0);
}

TEST(Picture, KindZeroLoadsABitmapResource) {
  std::string bmp = bmp_bytes(6, 3, 77);
  // A bitmap resource starts at the info header, so the 14 bytes of the file header are cut off.
  ResourceModule resources({{bitmap_type, 2918, bmp.substr(14)}, {binary, 2911, png_bytes(2, 2, 9)}});
  ASSERT_NE(resources.module, nullptr);
  picture_resource_module_set(resources.module);
  Picture bitmap;
  bitmap.bind(2918, PICTURE_KIND_BITMAP);
  EXPECT_FALSE(bitmap.is_empty());
  EXPECT_EQ(bitmap.image.width(), 6);
  EXPECT_EQ(bitmap.image.height(), 3);
  // The far corner of the 6 x 3 image shows that all rows and columns arrived.
  EXPECT_EQ(bitmap.image.pixel_color_get(5, 2), Color(77 << 8));
  Picture image;
  image.bind(2911, PICTURE_KIND_IMAGE_2);
  EXPECT_FALSE(image.is_empty());
  EXPECT_EQ(image.image.width(), 2);
  // The kind decides the loader: "BINARY" bytes are no RT_BITMAP resource.
  Picture wrong;
  wrong.bind(2911, PICTURE_KIND_BITMAP);
  EXPECT_TRUE(wrong.is_empty());
}

TEST(Picture, HelpViewerPictureIsBoundOnlyWhileEmpty) {
  ResourceModule resources({{binary, HELP_VIEWER_PICTURE_RESOURCE, png_bytes(4, 4, 1)}});
  ASSERT_NE(resources.module, nullptr);
  picture_resource_module_set(resources.module);
  // The picture is one shared object, so the pending id expected here requires that no earlier
  // test in the process has filled it.
  Picture& help = help_viewer_picture();
  EXPECT_EQ(help.pending_resource, HELP_VIEWER_PICTURE_RESOURCE);
  EXPECT_EQ(help.pending_kind, PICTURE_KIND_IMAGE_2);
  // This call loads the picture, which is what makes the next request leave the binding alone.
  EXPECT_FALSE(help.is_empty());
  EXPECT_EQ(help.pending_resource, -1);
  EXPECT_EQ(&help_viewer_picture(), &help);
  EXPECT_EQ(help.pending_resource, -1);  // loaded: not bound again
  EXPECT_EQ(help.image.width(), 4);
}

TEST(ImageResource, LoadsBinaryResourcesOfAModule) {
  ResourceModule resources({{binary, 300, png_bytes(8, 2, 3)}});
  ASSERT_NE(resources.module, nullptr);
  DIB_Image dib;
  // Asks for width 4 with the height left open as -1. The 8 x 2 source is halved, so the height
  // becomes 2 x 4 / 8 = 1.
  ASSERT_TRUE(load_image_resource(300, dib, 4, -1, 32, resources.module));
  EXPECT_EQ(dib.width(), 4);
  EXPECT_EQ(dib.height(), 1);
  EXPECT_EQ(dib.bits(), 32);
  EXPECT_FALSE(load_image_resource(301, dib, 0, 0, 0, resources.module));
  // The image still held the earlier picture; a failed load empties it instead of leaving the old
  // pixels.
  EXPECT_TRUE(dib.is_empty());
}
