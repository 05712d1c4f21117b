// Mutuality<T>: one end of a two-way link between two objects.
//
// Paired ends point at one shared record T, exactly one of them owns it, and
// each one's partner is the other. Destroying either end resets both, so
// neither is left with a dangling reference, and the record is freed once by
// the owning end. A fresh end is all zero. Copying does not copy the link: a
// copy is a fresh end and assigning one end to another changes nothing, so a
// Deque of links copied element by element holds as many fresh links.
// Pairing is the control framework's business.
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
};
