// The CSV editor's pictures are bound to their resources (by the start-up
// list, see entry_test.cpp); the product's pictures when its start-up asks.
#include <gtest/gtest.h>

#include <set>

#include "editor/editor_pictures.h"

TEST(EditorPictures, BoundWithTheirKinds) {
  editor_pictures_bind();  // the program's start-up list does this
  std::set<int> kind2 = {2911, 2921, 2922, 2923, 2924, 2925, 2926, 2927};
  std::set<int> seen;
  for (const EditorPictureRecord& r : editor_picture_records) {
    seen.insert(r.resource);
    int want = r.resource == 2918 ? PICTURE_KIND_BITMAP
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
  EXPECT_EQ(seen.size(), 25u);
  EXPECT_TRUE(seen.count(5000));
  EXPECT_TRUE(seen.count(5001));
  EXPECT_EQ(editor_picture(2904), nullptr);
  EXPECT_EQ(editor_picture(2918)->pending_kind, PICTURE_KIND_BITMAP);
}

TEST(EditorPictures, ProductPicturesAtStartUp) {
  EXPECT_EQ(product_logo_picture().pending_resource, -1);
  product_pictures_bind();
  EXPECT_EQ(product_logo_picture().pending_resource, PRODUCT_LOGO_RESOURCE);
  EXPECT_EQ(product_logo_picture().pending_kind, PICTURE_KIND_IMAGE);
  EXPECT_EQ(csv_document_picture().pending_resource, CSV_DOCUMENT_PICTURE_RESOURCE);
  EXPECT_EQ(csv_document_picture().pending_kind, PICTURE_KIND_IMAGE);
  EXPECT_EQ(PRODUCT_LOGO_RESOURCE, 10);
  EXPECT_EQ(CSV_DOCUMENT_PICTURE_RESOURCE, 2221);
}
