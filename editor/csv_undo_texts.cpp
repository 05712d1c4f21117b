// UndoTexts: appending into blocks and reading back (csv_undo_texts.h).
#include "editor/csv_undo_texts.h"

#include <algorithm>
#include <cstring>

char* UndoTexts::room_for(int length, Place& place) {
  uint32_t n = static_cast<uint32_t>(length);
  if (blocks_.empty() || used_ + n > block_sizes_.back()) {
    // Each block twice the last, from a small first one: an entry of a few
    // texts (one row's) takes little, a whole column's few large blocks.
    uint32_t size = blocks_.empty() ? first_block_size : std::min(block_size, 2 * block_sizes_.back());
    if (n > size) size = n;
    // Left unset: only the bytes appended are ever read.
    blocks_.push_back(std::unique_ptr<char[]>(new char[size]));
    block_sizes_.push_back(size);
    used_ = 0;
  }
  place.block = static_cast<uint32_t>(blocks_.size() - 1);
  place.offset = used_;
  used_ += n;
  return blocks_.back().get() + place.offset;
}

UndoTexts& UndoTexts::operator=(const UndoTexts& other) {
  if (this == &other) return *this;
  count_set(0);
  places_.reserve(other.places_.size());
  for (int i = 0; i < other.count(); ++i) add(other.at(i));
  return *this;
}

void UndoTexts::add(const String& text) {
  Place place{0, 0, text.length};
  if (text.length > 0) std::memcpy(room_for(text.length, place), text.data, static_cast<size_t>(text.length));
  places_.push_back(place);
}

void UndoTexts::count_set(int n) {
  blocks_.clear();
  block_sizes_.clear();
  used_ = 0;
  places_.assign(n > 0 ? static_cast<size_t>(n) : 0u, Place{0, 0, 0});
}

String UndoTexts::at(int i) const {
  String out;
  if (i < 0 || i >= count()) return out;
  const Place& p = places_[static_cast<size_t>(i)];
  if (p.length > 0) out.assign_exact(blocks_[p.block].get() + p.offset, p.length);
  return out;
}

int64_t UndoTexts::memory_bytes() const {
  int64_t sum = 0;
  for (uint32_t size : block_sizes_) sum += size;
  return sum + static_cast<int64_t>(places_.capacity() * sizeof(Place));
}
