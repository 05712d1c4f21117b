// Mutex: a named mutex of the system, held while the object lives. Making
// it tells whether another process already made one of that name (the
// single-instance test of a program).
#pragma once

#include <windows.h>

class Mutex {
 public:
  Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;
  ~Mutex() { close(); }

  // Creates the named mutex, or opens the one that exists (a held one is
  // kept open too). False when neither was possible.
  bool create(const wchar_t* name);
  // True when create found the name already made by someone else.
  bool existed() const { return found_existing; }
  bool is_open() const { return handle != nullptr; }
  void close();

 private:
  HANDLE handle = nullptr;
  bool found_existing = false;
};
