// RadioControl: a check box with a round mark whose checking is exclusive
// among the radios of the same group in the same window, and whose arrow
// keys step through that group (FormWindow::radio_step). A click never
// unchecks it.
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/controls/checkbox.h"
#include "qx/window/keyboard_input.h"

class RadioControl : public CheckboxControl {
 public:
  RadioControl();
  RadioControl(const RadioControl& other) : CheckboxControl(other), group(other.group) {}
  RadioControl& operator=(const RadioControl& other);

  bool key_down(int key, int modifiers) override;
  void check_set(bool checked, int set_flags) override;

  int32_t group = 0;

 protected:
  int style_setting() const override { return setting_borderless_radios; }
  void change_notify_all(bool checked) override;
  bool caption_follows_check() const override;
};

// A holder of a run of default radio buttons, rebuilt by resize.
class RadioArray {
 public:
  RadioArray() = default;
  RadioArray(const RadioArray&) = delete;
  RadioArray& operator=(const RadioArray&) = delete;
  ~RadioArray() { delete[] radios; }

  // Destroys the old radios and builds n new ones (none when n < 1; count
  // 0 when the allocation fails).
  void resize(int n);
  RadioControl* at(int i) { return i >= 0 && i < count ? &radios[i] : nullptr; }

  int32_t count = 0;
  RadioControl* radios = nullptr;
};
