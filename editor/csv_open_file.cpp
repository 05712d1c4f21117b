// CSV_MainWindow::open_file: the open-file text of another instance or of
// the command line (the path, CR LF, the options text).
#include <string>

#include "editor/csv_main_window.h"
#include "qx/system/path_text.h"

bool CSV_MainWindow::open_file(const wchar_t* text) {
  std::wstring all = text ? text : L"";
  size_t cut = all.find(L"\r\n");
  CSV_FormatOptions options;
  options.path = path_from_wide(all.substr(0, cut).c_str());
  if (cut != std::wstring::npos) {
    // The options text is 8-bit: the low byte of each unit.
    std::string narrow;
    for (size_t i = cut + 2; i < all.size(); ++i) narrow.push_back(static_cast<char>(all[i] & 0xFF));
    String options_text;
    options_text.assign(narrow.data(), static_cast<int>(narrow.size()));
    options.parse(options_text);
  }
  return load_file(options, L"Open File");
}

void CSV_MainWindow::document_open_request(const String& text_w) {
  std::wstring text(text_w.c_str_w(), text_w.length_w());
  open_file(text.c_str());
}
