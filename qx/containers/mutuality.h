// Mutuality<T>: one end of a two-way link between two objects.
//
// Paired ends point at one shared record T, exactly one of them owns it, and
// each one's partner is the other. Destroying either end resets both, so
// neither is left with a dangling reference, and the record is freed once by
// the owning end. A fresh end is all zero. Copying does not copy the link: a
// copy is a fresh end and assigning one end to another changes nothing, so a
// Deque of links copied element by element holds as many fresh links.
// The control framework pairs ends with pair_with.
#pragma once

template <class T>
class Mutuality {
 public:
  T* object = nullptr;
  bool owns = false;
  Mutuality* partner = nullptr;

  Mutuality() = default;
  Mutuality(const Mutuality&) {}
  Mutuality& operator=(const Mutuality&) { return *this; }
  ~Mutuality() { destroy(); }

  // Frees the record when this end owns it; the end becomes fresh.
  void reset() {
    if (owns && object) delete object;
    object = nullptr;
    partner = nullptr;
    owns = false;
  }
  // Resets the partner first, then this end.
  void destroy() {
    if (partner) partner->reset();
    reset();
  }
  // Links this end with another: when they are already partners the shared
  // record comes back; otherwise both ends are destroyed (which unlinks each
  // from a previous partner), one new record is shared, this end owns it.
  T* pair_with(Mutuality& other) {
    if (partner == &other && other.partner == this && object) return object;
    destroy();
    other.destroy();
    object = new T();
    other.object = object;
    owns = true;
    other.owns = false;
    partner = &other;
    other.partner = this;
    return object;
  }
};
