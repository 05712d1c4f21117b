// The picture a row dragged out of a document table shows: the program's
// table bitmap at 0.7 interface units high, its see-through pixels in the
// key colour. Made once, shared by every document. The drag hands the shell
// a copy whose see-through pixels are in the shell's own key colour
// (drag_image_shell_key_color), one step of green off the picture's.
// Main thread only.
#pragma once

#include "qx/window/dib_image.h"
#include "qx/window/picture.h"

constexpr int32_t TABLE_PICTURE_RESOURCE = 2920;
constexpr double table_picture_height_units = 0.7;
// RGB(242, 23, 203).
constexpr int table_picture_key_red = 242;
constexpr int table_picture_key_green = 23;
constexpr int table_picture_key_blue = 203;

// The source scaled to the height (aspect kept), fully transparent pixels
// in the key colour; false for an empty source.
bool table_picture_make(const DIB_Image& source, int height, DIB_Image& out);
// The shared picture (empty when the bitmap cannot be read).
Picture& shared_table_picture();
// The drag image of a picture made by table_picture_make: a copy whose
// pixels in the picture's key colour are in the shell's key colour; false
// for an empty picture or one not of 24 bits.
bool table_picture_drag_image(const DIB_Image& picture, DIB_Image& out);
// The shared picture's drag image as a bitmap the drag objects borrow
// (made once, kept for the program's life); null when the picture is empty.
HBITMAP shared_table_bitmap();
