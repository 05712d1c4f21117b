// The framework's pseudo-random generator (xorshift64*) and picks from it.
//
// One 64-bit state, global to the program and never zero while in use; used
// from the user-interface thread without a lock.
#pragma once

#include <cstdint>

uint64_t random_next64();
int random_int31();                // 0 .. 2147483647
int random_below(int n);           // 0 when n < 2, else 0 .. n - 1
int random_range(int a, int b);    // a .. b when a < b, else b
double random_unit();              // [0, 1)
// Sets the state to hi:lo (both zero: the built-in default seed); returns the
// previous state.
uint64_t random_seed(uint32_t lo, uint32_t hi);
uint64_t random_get_state();
