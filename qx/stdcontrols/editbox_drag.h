// Dragging text out of an edit box and dropping text into one: the setting
// that allows it and its values (the operations are EditboxControl's, in
// editbox_drag.cpp).
#pragma once

// The framework setting "EditboxTextDragable": whether the selected text
// may be dragged out, and how.
constexpr int setting_editbox_text_dragable = 63;

enum EditboxTextDrag : int {
  editbox_drag_off = 0,
  editbox_drag_copies = 1,
  // A drag may move the text (a column selection is always copied).
  editbox_drag_moves = 2,
};

// Where the default drag image is held, as fractions of its width and height
// (the image without text).
constexpr float editbox_drag_default_fx = 0.9f;
constexpr float editbox_drag_default_fy = 0.1f;
