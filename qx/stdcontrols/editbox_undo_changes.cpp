// EditboxControl: the undo list's whole text and the changes between
// snapshots (editbox_undo_changes.h), and the rebuilt snapshot texts.
#include "qx/stdcontrols/editbox_undo_changes.h"

namespace {

// Growth room of a whole text's block: typing adds to the text, and a
// fresh block of megabytes costs the first touch of every page.
int whole_room(int n) { return n / 16 + 64; }

// Takes a block of at least n bytes (and growth room) for `to`, without
// raising; its length is left at n.
bool block_take(String& to, int n) {
  if (n <= 0) {
    to.clear();
    return true;
  }
  int64_t wanted = static_cast<int64_t>(n) + whole_room(n);
  if (wanted > INT_MAX / 2) wanted = n;
  if (!to.try_set_length(static_cast<int>(wanted))) return false;
  to.length_in_block_set(n);
  return true;
}

// Replaces whole[at, at + old_length) by in_length bytes from in, in the
// block the whole text has (which is large enough).
void patch_in_place(String& whole, int at, int old_length, const char* in, int in_length) {
  if (!whole.data) return;  // empty before and after
  int tail = whole.length - at - old_length;
  if (tail > 0 && old_length != in_length)
    std::memmove(whole.data + at + in_length, whole.data + at + old_length, static_cast<size_t>(tail));
  if (in_length > 0) std::memcpy(whole.data + at, in, static_cast<size_t>(in_length));
  whole.length_in_block_set(whole.length - old_length + in_length);
}

// Makes `to` a copy of `from`: where its block is large enough by changing
// only what differs, else in a fresh block. False when memory ran out.
bool text_follow(String& to, const String& from) {
  if (to.data && from.length <= to.capacity - 2) {
    int at = 0, tail = 0;
    undo_common_ends(reinterpret_cast<const unsigned char*>(to.c_str()), to.length,
                     reinterpret_cast<const unsigned char*>(from.c_str()), from.length, at, tail);
    patch_in_place(to, at, to.length - at - tail, from.c_str() + at, from.length - at - tail);
    return true;
  }
  String fresh;  // may run the releasers, which free `to` when it is the base
  if (!block_take(fresh, from.length)) return false;
  if (from.length > 0) std::memcpy(fresh.data, from.data, static_cast<size_t>(from.length));
  String::swap(to, fresh);
  return true;
}

// One swap of a whole text's middle [at, at + old_length) for in_length
// other bytes, in two halves: prepare takes all the memory (and may run the
// releasers), apply only copies.
struct MiddleSwap {
  String out;    // receives the middle taken out
  String grown;  // a larger block for the whole text, when its own is too small

  bool prepare(int whole_length, int whole_capacity, int old_length, int in_length) {
    if (old_length > 0 && !out.try_set_length_exact(old_length)) return false;
    int new_length = whole_length - old_length + in_length;
    if (new_length > 0 && new_length > whole_capacity - 2 && !block_take(grown, new_length)) return false;
    return true;
  }

  void apply(String& whole, int at, int old_length, const char* in, int in_length) {
    if (old_length > 0) {
      std::memcpy(out.data, whole.data + at, static_cast<size_t>(old_length));
      out.length_in_block_set(old_length);
    }
    int tail = whole.length - at - old_length;
    int new_length = whole.length - old_length + in_length;
    if (grown.data) {
      if (at > 0) std::memcpy(grown.data, whole.data, static_cast<size_t>(at));
      if (in_length > 0) std::memcpy(grown.data + at, in, static_cast<size_t>(in_length));
      if (tail > 0) std::memcpy(grown.data + at + in_length, whole.data + at + old_length, static_cast<size_t>(tail));
      grown.length_in_block_set(new_length);
      String::swap(whole, grown);
      grown.clear();
      return;
    }
    patch_in_place(whole, at, old_length, in, in_length);
  }
};

// Whether record r's change fits snapshots r and r + 1 (a broken list is
// emptied rather than restored from).
bool change_fits(const EditboxUndo& r, const EditboxUndo& next) {
  int shorter = r.length < next.length ? r.length : next.length;
  return r.change_at >= 0 && r.change_tail >= 0 && r.change_at + r.change_tail <= shorter;
}

// Moves the whole text one step, from snapshot w to its neighbour on the
// side of index; false when memory ran out or the list was emptied.
bool whole_step(EditboxControl& box, int w, int index) {
  int count = box.undo_list.count;
  bool back = index < w;
  int target_index = back ? w - 1 : w + 1;
  EditboxUndo* r = box.undo_list.at(back ? w - 1 : w);
  EditboxUndo* whole = box.undo_list.at(w);
  EditboxUndo* target = box.undo_list.at(target_index);
  int old_length = whole->length - r->change_at - r->change_tail;
  if (whole->text.length != whole->length || !change_fits(*r, back ? *whole : *target) ||
      r->change.length != target->length - r->change_at - r->change_tail) {
    box.undo_clear();
    return false;
  }
  MiddleSwap swap;
  if (!swap.prepare(whole->text.length, whole->text.capacity, old_length, r->change.length)) return false;
  if (box.undo_list.count != count) return false;  // the releasers emptied the list
  swap.apply(whole->text, r->change_at, old_length, r->change.c_str(), r->change.length);
  String::swap(r->change, swap.out);
  String::swap(target->text, whole->text);
  whole->whole = false;
  target->whole = true;
  return true;
}

int clamped_keep(const EditboxControl& box) {
  int keep = box.undo_position + 1;
  if (keep < 0) keep = 0;
  return keep < box.undo_list.count ? keep : box.undo_list.count;
}

// What one pass of preparing a snapshot came to.
enum class Prepared { done, failed, again };

// The list cut to nothing, snapshot taking a copy of the current text: the
// base brought to it (or, without one, the list's whole text where its
// block is large enough). Again when the releasers took the base back.
Prepared append_to_nothing(EditboxControl& box, EditboxUndo& snapshot) {
  const String& now = box.layout.text;
  int w = undo_whole_index(box);
  if (!box.undo_base.data && w >= 0 && now.length <= box.undo_list.at(w)->text.capacity - 2)
    String::swap(box.undo_base, box.undo_list.at(w)->text);  // no memory taken: the list is cut below
  if (!text_follow(box.undo_base, now)) return Prepared::failed;
  box.undo_list.truncate(0);
  box.undo_list.grow_for(1);  // may run the releasers, which free the base first
  if (box.undo_base.length != now.length) return Prepared::again;
  String::swap(snapshot.text, box.undo_base);
  box.undo_base.clear();
  snapshot.length = now.length;
  snapshot.whole = true;
  return Prepared::done;
}

}  // namespace

int undo_whole_index(EditboxControl& box) {
  for (int i = box.undo_list.count - 1; i >= 0; --i)
    if (box.undo_list.at(i)->whole) return i;
  return -1;
}

bool undo_whole_move(EditboxControl& box, int index) {
  for (;;) {
    int w = undo_whole_index(box);
    if (w < 0 || index < 0 || index >= box.undo_list.count) return false;
    if (w == index) return true;
    if (!whole_step(box, w, index)) return false;
  }
}

bool undo_append_prepare(EditboxControl& box, EditboxUndo& snapshot) {
  // Each pass either succeeds, fails for memory, or finds the list emptied
  // by the releasers; an empty list cannot be emptied again.
  for (;;) {
    int count = box.undo_list.count;
    int keep = clamped_keep(box);
    if (keep == 0) {
      Prepared prepared = append_to_nothing(box, snapshot);
      if (prepared == Prepared::again) continue;
      return prepared == Prepared::done;
    }
    if (!undo_whole_move(box, keep - 1)) {
      if (box.undo_list.count != count) continue;
      return false;
    }
    // The change from snapshot keep - 1 to the current text.
    EditboxUndo* base = box.undo_list.at(keep - 1);
    const String& now = box.layout.text;
    int at = 0, tail = 0;
    undo_common_ends(reinterpret_cast<const unsigned char*>(base->text.c_str()), base->text.length,
                     reinterpret_cast<const unsigned char*>(now.c_str()), now.length, at, tail);
    int old_length = base->text.length - at - tail;
    int in_length = now.length - at - tail;
    MiddleSwap swap;
    if (!swap.prepare(base->text.length, base->text.capacity, old_length, in_length)) {
      if (box.undo_list.count != count) continue;
      return false;
    }
    box.undo_list.grow_for(count + 1);
    if (box.undo_list.count != count) continue;
    swap.apply(base->text, at, old_length, now.c_str() + at, in_length);
    String::swap(base->change, swap.out);
    base->change_at = at;
    base->change_tail = tail;
    base->whole = false;
    String::swap(snapshot.text, base->text);
    snapshot.length = now.length;
    snapshot.whole = true;
    box.undo_list.truncate(keep);
    return true;
  }
}

bool undo_whole_copy(EditboxControl& box, int index, String& to) {
  int count = box.undo_list.count;
  if (!undo_whole_move(box, index)) return false;
  int n = box.undo_list.at(index)->text.length;
  String copy;
  if (n > 0 && !copy.try_set_length_exact(n)) return false;
  if (box.undo_list.count != count) return false;
  if (n > 0) std::memcpy(copy.data, box.undo_list.at(index)->text.data, static_cast<size_t>(n));
  String::swap(to, copy);
  return true;
}

String EditboxControl::undo_snapshot_text(int index) const {
  auto& list = const_cast<Deque<EditboxUndo>&>(undo_list);
  int w = undo_whole_index(const_cast<EditboxControl&>(*this));
  if (w < 0 || index < 0 || index >= list.count) return String();
  String text(list.at(w)->text);
  for (int j = w - 1; j >= index; --j) {
    const EditboxUndo* r = list.at(j);
    text.replace(r->change_at, list.at(j + 1)->length - r->change_at - r->change_tail, r->change.c_str(),
                 r->change.length);
  }
  for (int j = w; j < index; ++j) {
    const EditboxUndo* r = list.at(j);
    text.replace(r->change_at, r->length - r->change_at - r->change_tail, r->change.c_str(), r->change.length);
  }
  return text;
}

int64_t EditboxControl::undo_memory() const {
  auto& list = const_cast<Deque<EditboxUndo>&>(undo_list);
  int64_t sum = 0;
  for (int i = 0; i < list.count; ++i) sum += list.at(i)->text.capacity + list.at(i)->change.capacity;
  return sum + undo_base.capacity;
}

void EditboxControl::undo_base_prime() {
  if (undo_list.count > 0 || undo_suspend > 0 || is_read_only()) return;
  if (!text_follow(undo_base, layout.text)) undo_base.clear();
}
