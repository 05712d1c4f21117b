// The CSV editor's pictures and the product's own pictures: process-wide
// pictures bound to resources of the program and loaded on first use.
//
// The editor's 26 pictures are bound while the program loads, by the
// start-up list right after they are constructed (each with its resource's
// kind); the product's logo and CSV document picture are bound by
// product_pictures_bind, which the program's start-up calls before it starts
// the window system.
#pragma once

#include <cstdint>

#include "qx/window/picture.h"

struct EditorPictureRecord {
  int32_t resource;
  int32_t kind;
  const char* command;  // the command (or list) that shows the picture
};

constexpr int EDITOR_PICTURE_COUNT = 26;
extern const EditorPictureRecord editor_picture_records[EDITOR_PICTURE_COUNT];

// The editor's picture of a resource id; null when there is none.
Picture* editor_picture(int32_t resource);
// Binds every editor picture to its resource.
void editor_pictures_bind();

constexpr int32_t PRODUCT_LOGO_RESOURCE = 10;
constexpr int32_t CSV_DOCUMENT_PICTURE_RESOURCE = 2221;
Picture& product_logo_picture();
Picture& csv_document_picture();
void product_pictures_bind();
