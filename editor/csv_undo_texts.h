// UndoTexts: the texts of one undo entry, packed into a few large blocks
// instead of one allocation per text, so that recording a whole column
// and dropping or replaying its record free a handful of blocks rather
// than a hundred thousand small ones scattered among the table's cells.
//
// Texts are appended in order and read back by index as Strings with the
// same bytes (8-bit or UTF-16 alike). A text never spans two blocks; one
// larger than a block gets a block of its own. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "qx/core/string.h"

class UndoTexts {
 public:
  UndoTexts() = default;
  UndoTexts(UndoTexts&&) = default;
  UndoTexts& operator=(UndoTexts&&) = default;
  // A copy packs the texts anew.
  UndoTexts(const UndoTexts& other) { *this = other; }
  UndoTexts& operator=(const UndoTexts& other);

  int count() const { return static_cast<int>(places_.size()); }
  // Appends a copy of the text's bytes.
  void add(const String& text);
  // Empties, then holds n empty texts.
  void count_set(int n);
  // The i-th text (an empty String outside 0 .. count - 1).
  String at(int i) const;
  // Bytes held: the blocks and the index of places (for the benches).
  int64_t memory_bytes() const;

 private:
  struct Place {
    uint32_t block;
    uint32_t offset;
    int32_t length;
  };
  // The first block's bytes and the most a block grows to.
  static constexpr uint32_t first_block_size = 256;
  static constexpr uint32_t block_size = 1u << 20;

  char* room_for(int length, Place& place);

  std::vector<std::unique_ptr<char[]>> blocks_;
  std::vector<uint32_t> block_sizes_;
  uint32_t used_ = 0;  // bytes used in the last block
  std::vector<Place> places_;
};
