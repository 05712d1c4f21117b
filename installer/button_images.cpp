// Button pictures through the common controls' image lists.
#include "installer/button_images.h"

#include <commctrl.h>

#include "installer/installer_globals.h"
#include "installer/setup_format.h"

namespace {

// Puts a resource picture at the left of a button's caption when the setup header's flag asks for
// it. Setting one looks up an image list in a small table, loads it on first use and hands it to
// the button, so buttons with the same picture share one list. The width query reads the list back
// from the button itself, not from the table.
constexpr int IMAGE_EDGE_DIALOG_UNITS = 10;

struct ButtonImageList {
  int picture;
  HIMAGELIST list;
};
ButtonImageList lists[] = {{BUTTON_PICTURE_ACCEPT, nullptr},
                           {BUTTON_PICTURE_REFUSE, nullptr},
                           {BUTTON_PICTURE_BROWSE, nullptr},
                           {BUTTON_PICTURE_RETRY, nullptr}};

// Each picture is loaded once, at the small icon size.
HIMAGELIST list_of(int picture) {
  for (ButtonImageList& l : lists) {
    if (l.picture != picture) continue;
    if (!l.list) {
      int cx = GetSystemMetrics(SM_CXSMICON), cy = GetSystemMetrics(SM_CYSMICON);
      HBITMAP bitmap = static_cast<HBITMAP>(
          LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(picture), IMAGE_BITMAP, cx, cy, LR_CREATEDIBSECTION));
      // The table entry stays null after a failed load, so the next button that wants this picture
      // tries again.
      if (!bitmap) return nullptr;
      l.list = ImageList_Create(cx, cy, ILC_COLOR32, 1, 0);
      if (l.list) ImageList_Add(l.list, bitmap, nullptr);
      // The image list keeps its own copy of the pixels, so the bitmap can go at once.
      DeleteObject(bitmap);
    }
    return l.list;
  }
  return nullptr;
}

}  // namespace

bool button_images_on() {
  return setup_payload.built() && (setup_payload->header.flags & SETUP_HEADER_BUTTON_IMAGES) != 0;
}

bool button_image_set(HWND button, int picture) {
  if (!button || !button_images_on()) return false;
  HIMAGELIST list = list_of(picture);
  if (!list) return false;
  RECT edge = {IMAGE_EDGE_DIALOG_UNITS, 0, 0, 0};
  HWND dialog = GetParent(button);
  // Turns the dialog units into pixels for the dialog's font; without a parent the 10 is used as
  // pixels.
  if (dialog) MapDialogRect(dialog, &edge);
  BUTTON_IMAGELIST image = {list, {edge.left, 0, 0, 0}, BUTTON_IMAGELIST_ALIGN_LEFT};
  if (!SendMessageW(button, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&image))) return false;
  wchar_t caption[128] = {L' '};
  GetWindowTextW(button, caption + 1, 127);
  // The blank in front is added once: "Next" becomes " Next", and on a second call the text
  // already starts with a blank and is left alone.
  if (caption[1] != L' ') SetWindowTextW(button, caption);
  return true;
}

int button_image_width(HWND button) {
  BUTTON_IMAGELIST image = {};
  if (!button_images_on() || !SendMessageW(button, BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&image)) ||
      !image.himl)
    return 0;
  int cx = 0, cy = 0;
  ImageList_GetIconSize(image.himl, &cx, &cy);
  return cx + image.margin.left;
}
