// Pictures on the buttons of pages and boxes when the script asks for them
// (header flag SETUP_HEADER_BUTTON_IMAGES): bitmap 4 on Next, OK and Yes,
// 5 on Cancel and No, 6 on Browse, 7 on Retry; the image 10 dialog units
// from the button's left edge and the caption preceded by a blank.
#pragma once

#include <windows.h>

// Bitmaps of the program's resources.
enum ButtonPicture {
  BUTTON_PICTURE_ACCEPT = 4,
  BUTTON_PICTURE_REFUSE = 5,
  BUTTON_PICTURE_BROWSE = 6,
  BUTTON_PICTURE_RETRY = 7,
};

// True when the script puts images on buttons.
bool button_images_on();
// Puts the picture on the button (nothing when images are off); true when
// it was put.
bool button_image_set(HWND button, int picture);
// The width an image adds to a button that carries one (0 when off).
int button_image_width(HWND button);
