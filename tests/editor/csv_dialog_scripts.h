// For the CSV main-window tests: the dialogs a command runs, answered by
// scripts, one a run in order (a run without one is cancelled), with the
// caption of each run seen; a dialog taken as its own class (a test failure
// when it is another).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "qx/forms/dialog.h"
#include "qx/forms/dynamic_interface.h"

inline std::vector<std::function<void(Dialog&)>> csv_dialog_scripts;
inline std::vector<std::string> csv_dialog_captions;

inline void csv_dialog_scripts_clear() {
  csv_dialog_scripts.clear();
  csv_dialog_captions.clear();
}

// The dialog start hook that runs the scripts.
inline void csv_dialog_script_run(Dialog& d) {
  csv_dialog_captions.push_back(std::string(d.caption.c_str(), d.caption.length));
  if (csv_dialog_scripts.empty()) {
    d.command_post(form_command_cancel);
    return;
  }
  auto script = csv_dialog_scripts.front();
  csv_dialog_scripts.erase(csv_dialog_scripts.begin());
  script(d);
}

template <class D>
D& csv_dialog_as(Dialog& d) {
  D* p = dynamic_cast<D*>(&d);
  EXPECT_NE(p, nullptr);
  return *p;
}
