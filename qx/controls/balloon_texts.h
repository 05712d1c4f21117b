// The balloon-help texts a window gathers from its controls (to spell-check
// them): one entry per control with a text, named after the control or its
// nearest named owner.
#pragma once

#include "qx/containers/deque.h"
#include "qx/core/string.h"

struct BalloonTextEntry {
  String text;
  String name;
};

struct BalloonTextCollector {
  Deque<BalloonTextEntry> entries;
  // Frees every entry with its two texts.
  void clear() { entries.clear(); }
};

// The list the balloon spell check fills.
using BalloonTextList = BalloonTextCollector;
