// The editor's start-up and run. For now: the product identity; the window
// system, the main window and its message loop come with their modules.
#include "editor/app_main.h"

#include "editor/editor_pictures.h"
#include "editor/product_identity.h"

int app_main(const char* command_line) {
  product_identity_set();
  product_pictures_bind();
  return 0;
}
