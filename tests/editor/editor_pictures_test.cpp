// The CSV editor's pictures are bound to their resources (by the start-up
// list, see entry_test.cpp); the product's pictures when its start-up asks.
#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "editor/editor_pictures.h"
#include "qx/help/nqhelp_pictures.h"
#include "qx/system/image_library.h"
#include "qx/window/stock_pictures.h"
#include "tests/support/child_process.h"

namespace {

// Pictures of the program made fresh (unbound, empty) for one test and put
// back after it: other tests of this program load them once for the whole
// run (from tabrellex.exe) and keep them.
class FreshPictures {
 public:
  explicit FreshPictures(std::vector<Picture*> pictures) : pictures_(std::move(pictures)) {
    for (Picture* p : pictures_) {
      saved_.push_back(*p);
      *p = Picture();
    }
  }
  ~FreshPictures() {
    for (size_t i = 0; i < pictures_.size(); ++i) *pictures_[i] = saved_[i];
  }

 private:
  std::vector<Picture*> pictures_;
  std::vector<Picture> saved_;
};

std::vector<Picture*> all_editor_pictures() {
  std::vector<Picture*> all;
  for (const EditorPictureRecord& r : editor_picture_records) all.push_back(editor_picture(r.resource));
  return all;
}

// The widths of the images of an icon group resource, in its order.
std::vector<int> icon_group_widths(HMODULE module, int resource) {
  std::vector<int> out;
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(resource), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  if (!found) return out;
  const BYTE* group = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
  DWORD size = SizeofResource(module, found);
  if (!group || size < 6) return out;
  int count = group[4] | group[5] << 8;
  for (int i = 0; i < count && 6u + 14u * (i + 1) <= size; ++i) {
    int width = group[6 + 14 * i];
    out.push_back(width ? width : 256);
  }
  return out;
}

}  // namespace

TEST(EditorPictures, BoundWithTheirKinds) {
  FreshPictures fresh(all_editor_pictures());
  editor_pictures_bind();  // the program's start-up list does this
  std::set<int> kind2 = {2911, 2921, 2922, 2923, 2924, 2925, 2926, 2927};
  std::set<int> seen;
  for (const EditorPictureRecord& r : editor_picture_records) {
    seen.insert(r.resource);
    int want = (r.resource == 2918 || r.resource == 2920) ? PICTURE_KIND_BITMAP
               : kind2.count(r.resource) ? PICTURE_KIND_IMAGE_2
                                         : PICTURE_KIND_IMAGE;
    EXPECT_EQ(r.kind, want) << r.resource;
    Picture* p = editor_picture(r.resource);
    ASSERT_NE(p, nullptr) << r.resource;
    // Nothing of the program's resources is loaded here: still pending.
    EXPECT_EQ(p->pending_resource, r.resource);
    EXPECT_EQ(p->pending_kind, want) << r.resource;
    EXPECT_EQ(p->image.width(), 0);
  }
  EXPECT_EQ(seen.size(), 26u);
  EXPECT_TRUE(seen.count(5000));
  EXPECT_TRUE(seen.count(5001));
  EXPECT_EQ(editor_picture(2904), nullptr);
  EXPECT_EQ(editor_picture(2918)->pending_kind, PICTURE_KIND_BITMAP);
}

TEST(EditorPictures, ProductPicturesAtStartUp) {
  FreshPictures fresh({&product_logo_picture(), &csv_document_picture()});
  EXPECT_EQ(product_logo_picture().pending_resource, -1);
  product_pictures_bind();
  EXPECT_EQ(product_logo_picture().pending_resource, PRODUCT_LOGO_RESOURCE);
  EXPECT_EQ(product_logo_picture().pending_kind, PICTURE_KIND_IMAGE);
  EXPECT_EQ(csv_document_picture().pending_resource, CSV_DOCUMENT_PICTURE_RESOURCE);
  EXPECT_EQ(csv_document_picture().pending_kind, PICTURE_KIND_IMAGE);
  EXPECT_EQ(PRODUCT_LOGO_RESOURCE, 10);
  EXPECT_EQ(CSV_DOCUMENT_PICTURE_RESOURCE, 2221);
}

// The program carries a picture for every stock, editor and product picture
// (made from the tables and the icon set at build time): each loads from it.
TEST(ProgramPictures, EveryBoundPictureLoadsFromTheProgram) {
  std::wstring program = test_program_path(L"..\\..\\editor\\tabrellex.exe");
  HMODULE module = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr) << "tabrellex.exe not found beside the test program";
  bool library_was_started = image_library_started();
  image_library_start();
  picture_resource_module_set(module);

  builtin_images_bind();
  Picture* select_all = stock_picture(STOCK_PICTURE_SELECT_ALL);
  ASSERT_NE(select_all, nullptr);
  EXPECT_EQ(select_all->pending_resource, -1);  // decoded by the binding
  EXPECT_EQ(select_all->image.width(), 16);
  for (const StockPictureName& s : stock_picture_names) {
    Picture* p = stock_picture(s.resource);
    ASSERT_NE(p, nullptr) << s.resource;
    EXPECT_FALSE(p->is_empty()) << s.resource;
    EXPECT_EQ(p->image.width(), 16) << s.resource;
  }
  editor_pictures_bind();
  for (const EditorPictureRecord& r : editor_picture_records) {
    Picture* p = editor_picture(r.resource);
    EXPECT_FALSE(p->is_empty()) << r.resource;
    EXPECT_EQ(p->image.height(), 16) << r.resource;
  }
  product_pictures_bind();
  EXPECT_EQ(product_logo_picture().is_empty() ? 0 : product_logo_picture().image.width(), 48);
  EXPECT_FALSE(csv_document_picture().is_empty());
  EXPECT_FALSE(help_viewer_picture().is_empty());
  EXPECT_EQ(help_viewer_picture().image.width(), 32);
  // The About box's picture is a GIF file.
  Picture about;
  about.bind(2900, PICTURE_KIND_IMAGE);
  EXPECT_FALSE(about.is_empty());
  EXPECT_EQ(about.image.width(), 64);
  EXPECT_EQ(about.image.height(), 64);
  // The program's icon, resource 1, is the main window class's icon, with
  // an image of every size Windows asks for (a width of 0 in the group is
  // 256).
  EXPECT_NE(LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, 32, 32, 0), nullptr);
  EXPECT_EQ(icon_group_widths(module, 1), (std::vector<int>{16, 32, 48, 256}));
  // The help viewer's window icon and the framework's About picture.
  EXPECT_NE(LoadImageW(module, MAKEINTRESOURCEW(nqhelp_icon_resource), IMAGE_ICON, 32, 32, 0), nullptr);
  Picture framework_about;
  framework_about.bind(nqhelp_about_picture_resource, PICTURE_KIND_IMAGE);
  EXPECT_FALSE(framework_about.is_empty());

  picture_resource_module_set(nullptr);
  FreeLibrary(module);
  if (!library_was_started) image_library_stop();
}
