// The image view's and the fancy text's rows of the form-class table: an
// "image" element makes a PictureImageControl, a "fancy" text a
// FancyTextControl ("center" and "right" place its text, "text" sets it).
// Installed with the forms layer's hooks; calling it again changes nothing.
#pragma once

class Control;

void form_image_classes_register();
// The fancy text row's maker (the image row's is image_control_make).
Control* form_fancy_text_make();
