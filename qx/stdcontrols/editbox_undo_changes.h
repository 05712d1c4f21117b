// EditboxControl's undo list: how one whole text and the changes between
// neighbouring snapshots stand for the text of every snapshot (editbox.h).
//
// Snapshots i and i + 1 share record i's change_at bytes at the start and
// change_tail bytes at the end; what lies between is their middle. Below the
// whole snapshot record i's change holds snapshot i's middle, from the whole
// snapshot on snapshot i + 1's. Moving the whole text one step swaps its
// middle with the stored one, so a typed character costs a few bytes of
// list, not a copy of the text.
//
// Every function takes its memory before it writes anything and reads the
// list again afterwards: any allocation may run the memory releasers, and
// this box's own releaser empties the list.
#pragma once

#include <cstring>

#include "qx/stdcontrols/editbox.h"

// The units two texts share at their beginning (prefix) and, in what is
// left of the shorter one, at their end (suffix); both as long as can be.
template <class U>
void undo_common_ends(const U* a, int a_length, const U* b, int b_length, int& prefix, int& suffix) {
  constexpr int run = 1024;  // units compared at once while they agree
  int shorter = a_length < b_length ? a_length : b_length;
  prefix = 0;
  while (shorter - prefix >= run && std::memcmp(a + prefix, b + prefix, run * sizeof(U)) == 0) prefix += run;
  while (prefix < shorter && a[prefix] == b[prefix]) ++prefix;
  int room = shorter - prefix;
  const U* a_end = a + a_length;
  const U* b_end = b + b_length;
  suffix = 0;
  while (room - suffix >= run && std::memcmp(a_end - suffix - run, b_end - suffix - run, run * sizeof(U)) == 0)
    suffix += run;
  while (suffix < room && a_end[-suffix - 1] == b_end[-suffix - 1]) ++suffix;
}

// The index of the snapshot kept whole; -1 for an empty list.
int undo_whole_index(EditboxControl& box);

// Moves the whole text to the snapshot at index. False when memory ran out
// or the list was emptied meanwhile; the snapshots' texts stay as they were.
bool undo_whole_move(EditboxControl& box, int index);

// Prepares snapshot to be appended after the first `keep` snapshots
// (keep = undo_position + 1, clamped to the list) as the box's current
// text: the list is cut to keep, the snapshot before it gets the change to
// the current text, and snapshot takes the whole text. False (nothing
// changed but what the releasers did) when memory ran out. Afterwards the
// list has room for one more snapshot without allocating.
bool undo_append_prepare(EditboxControl& box, EditboxUndo& snapshot);

// Copies the whole text of the snapshot at index into `to`, without
// raising; false when memory ran out or the list was emptied meanwhile.
bool undo_whole_copy(EditboxControl& box, int index, String& to);
