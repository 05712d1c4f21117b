/*
 * Keeps a constant table of resource ids and an array of pictures in step: entry i of the table
 * describes picture i. Binding walks the table and gives each picture its id and kind, and a
 * lookup searches the same ids and returns the picture at the matching index. The two product
 * pictures stand outside the table, so they have their own binding and editor_picture does not
 * find them.
 */
#include "editor/editor_pictures.h"

// The ids have gaps, so an index cannot be computed from an id: 2905 stands at index 3. A new
// entry needs EDITOR_PICTURE_COUNT raised with it.
const EditorPictureRecord editor_picture_records[EDITOR_PICTURE_COUNT] = {
    {2901, PICTURE_KIND_IMAGE, "Insert Row Before"},
    {2902, PICTURE_KIND_IMAGE, "Insert Row After"},
    {2903, PICTURE_KIND_IMAGE, "Shift Cells Left/Right"},
    {2905, PICTURE_KIND_IMAGE, "Insert Column Before"},
    {2906, PICTURE_KIND_IMAGE, "Insert Column After"},
    {2907, PICTURE_KIND_IMAGE, "Move Column Left"},
    {2908, PICTURE_KIND_IMAGE, "Move Column Right"},
    {2909, PICTURE_KIND_IMAGE, "Deduplicate Rows"},
    {2910, PICTURE_KIND_IMAGE, "Sort on column"},
    {2911, PICTURE_KIND_IMAGE_2, "Destructive Paste"},
    {2912, PICTURE_KIND_IMAGE, "Go"},
    {2913, PICTURE_KIND_IMAGE, "Dismiss"},
    {2914, PICTURE_KIND_IMAGE, "Hide"},
    {2915, PICTURE_KIND_IMAGE, "Warnings"},
    {2916, PICTURE_KIND_IMAGE, "Combine Columns"},
    {2918, PICTURE_KIND_BITMAP, "Graph"},
    {2920, PICTURE_KIND_BITMAP, "Table"},
    {2921, PICTURE_KIND_IMAGE_2, "Rename Column"},
    {2922, PICTURE_KIND_IMAGE_2, "Split Column"},
    {2923, PICTURE_KIND_IMAGE_2, "Filter settings"},
    {2924, PICTURE_KIND_IMAGE_2, "Cell Move Mode"},
    {2925, PICTURE_KIND_IMAGE_2, "Cell Copy Mode"},
    {2926, PICTURE_KIND_IMAGE_2, "Column Settings"},
    {2927, PICTURE_KIND_IMAGE_2, "Cell Swap Mode"},
    {5000, PICTURE_KIND_IMAGE, "Comma Separated Values"},
    {5001, PICTURE_KIND_IMAGE, "Open Nonstandard File"},
};

namespace {

Picture pictures[EDITOR_PICTURE_COUNT];
Picture logo;
Picture csv_document;

}  // namespace

void editor_pictures_bind() {
  for (int i = 0; i < EDITOR_PICTURE_COUNT; ++i)
    pictures[i].bind(editor_picture_records[i].resource, editor_picture_records[i].kind);
}

// The pointer leads into the static array, so the caller must not delete it.
Picture* editor_picture(int32_t resource) {
  for (int i = 0; i < EDITOR_PICTURE_COUNT; ++i) {
    if (editor_picture_records[i].resource == resource) return &pictures[i];
  }
  return nullptr;
}

Picture& product_logo_picture() { return logo; }
Picture& csv_document_picture() { return csv_document; }

void product_pictures_bind() {
  logo.bind(PRODUCT_LOGO_RESOURCE, PICTURE_KIND_IMAGE);
  csv_document.bind(CSV_DOCUMENT_PICTURE_RESOURCE, PICTURE_KIND_IMAGE);
}
