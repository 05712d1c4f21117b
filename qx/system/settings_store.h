// SettingsStore: the cursor through which settings are read and written.
//
// A store walks a tree of keys (registry keys, INI sections, XML elements, or
// nothing at all for a name=value list) by a path of segments and exchanges
// one named value at a time as a Var. The writing flag chooses the direction
// of every exchange: true writes the caller's value, false reads into it. The
// same saving code therefore also loads, depending only on the flag.
//
// The seven virtual operations, in this order: set_path, go_root, exchange,
// go_up, remove, enter, clear. exchange is abstract; the others default to
// "no root" (false), nothing, false, false and nothing. set_path walks the
// path through go_root and enter (see settings_store.cpp).
//
// The typed exchanges (exchange_bool, exchange_int, exchange_string, ...)
// wrap a plain value in a Var, exchange it and unwrap it again; they live in
// qx/core/settings_exchange.cpp.
#pragma once

#include <climits>

#include "qx/containers/vector.h"
#include "qx/core/string.h"

class Var;

class SettingsStore {
 public:
  String path;            // current position as text (used by some forms)
  bool writing = false;   // exchange writes when true, reads when false
  char separator = '\\';  // path separator

  SettingsStore() = default;
  SettingsStore(const SettingsStore&) = default;
  SettingsStore& operator=(const SettingsStore&) = default;

  // ---- virtual operations, in slot order ----
  // False for a null path; go_root for an empty one. A leading separator
  // calls go_root first. Every segment followed by a separator is entered
  // (two separators in a row enter an empty segment); text after the last
  // separator is not entered. False as soon as a step fails.
  virtual bool set_path(const char* path);
  virtual bool go_root();
  virtual bool exchange(const char* name, Var& value) = 0;
  virtual void go_up();
  virtual bool remove(const char* name);
  virtual bool enter(const char* name);
  virtual void clear();
  // ---- end of the virtual operations ----

  virtual ~SettingsStore() = default;

  // ---- typed exchange ----
  // Writing: the value is wrapped in a Var and exchanged; the exchange's
  // result is returned. Reading: a null Var is exchanged and, when that
  // succeeds, unwrapped into the caller's value (true); otherwise the
  // caller's value is untouched (false).
  bool exchange_bool(const char* name, bool* value);
  // A truth value read, or written, whatever the writing flag says (the
  // flag is set for the call and restored); reading changes the value only
  // when it exists.
  bool read_bool(const char* name, bool& value);
  bool write_bool(const char* name, const bool& value);
  bool exchange_int(const char* name, int* value);
  bool exchange_string(const char* name, String& text);
  // Decimal numbers joined by ","; reading replaces the values only when the
  // stored list has exactly count parts.
  void exchange_int_list(const char* name, int* values, int count);
  // UTF-16 text, stored as UTF-8.
  bool exchange_string_w(const char* name, String& text);
  // Text values travel with backslashes doubled, control bytes and the
  // blanks at either end as \XX, so that they survive line-based stores;
  // other types are unchanged.
  bool exchange_escaped(const char* name, Var& value);
  // A counted list of texts: key + "Count", then key + "0", key + "1", ...
  // Reading empties the list first, takes a missing count as 0 and a missing
  // entry as an empty text, and reads at most `max` entries. False only for
  // an empty key name.
  bool string_list_exchange(const char* key, Vector<String>& list, int max = INT_MAX);
  // ---- end typed exchange ----
};
