// The install log's append function as the system services see it.
#include "installer/install_log_writer.h"

namespace {

InstallLogAppend current = nullptr;

}  // namespace

InstallLogAppend install_log_append_set(InstallLogAppend append) {
  InstallLogAppend previous = current;
  current = append;
  return previous;
}

void install_log_append(const String& text_w) {
  if (current && !text_w.is_empty()) current(text_w);
}

void install_log_append_w(const wchar_t* text) {
  String s;
  if (text) s.assign_w(text);
  install_log_append(s);
}
