// EditboxControl: the column (block) selection's lines. A block is a
// rectangle in text pixels (x from the text's left edge including the
// horizontal scroll, y from the first text line); the iterator visits the
// lines it crosses and gives each line's character range between the
// rectangle's left and right edges.
#pragma once

#include "qx/core/geometry.h"

class EditboxControl;

class EditboxBlockIterator {
 public:
  // Walks the box's block from the top line down, or from the bottom up.
  EditboxBlockIterator(EditboxControl& box, bool bottom_up = false);
  // The next line's range [start, end); false when the lines ran out.
  bool next(int& start, int& end);

 private:
  EditboxControl& box_;
  Rect rect_;
  int line_ = 0;
  int last_ = -1;
  int step_ = 1;
};
