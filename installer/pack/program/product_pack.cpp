// The product's packer: makes the installer of Tabrelle from the stripped
// installer program (the stub), the product's texts and the files it
// installs. Run by the build (under the cross-compiling emulator).
//
//   product_pack OUT STUB VERSION LICENCE README FILE...
//
// Every FILE is installed under its own name in the install folder; a FILE
// written "shared:PATH" goes into the framework's shared folder instead (a
// shared file: counted, and removed with its last user). Exit 0 when OUT
// was written; 1 with a message on the error stream otherwise.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>

#include "installer/install_file_decision.h"
#include "installer/pack/payload_writer.h"
#include "installer/pack/product_script.h"
#include "qx/system/file_ops.h"

namespace {

String wide_arg(const wchar_t* a) {
  String s;
  s.assign_w(a);
  return s;
}

bool load(const wchar_t* path, String& out) {
  if (file_load_w(wide_arg(path), out, FILE_LOAD_WIDE_NAME) == 0) return true;
  std::fwprintf(stderr, L"product_pack: cannot read %ls\n", path);
  return false;
}

// A text of the command line as 8-bit ASCII ("_" for anything else).
String ascii_text(const wchar_t* text) {
  String s;
  for (; *text; text++) {
    char c = *text < 0x80 ? static_cast<char>(*text) : '_';
    s.append(&c, 1);
  }
  return s;
}

// The file name part of a path: the name the file is installed under.
String file_name(const wchar_t* path) {
  const wchar_t* name = path;
  for (const wchar_t* p = path; *p; p++)
    if (*p == L'\\' || *p == L'/') name = p + 1;
  return ascii_text(name);
}

// A FILE argument that goes into the framework's shared folder.
constexpr wchar_t shared_prefix[] = L"shared:";
constexpr size_t shared_prefix_length = sizeof shared_prefix / sizeof shared_prefix[0] - 1;

int pack(int argc, wchar_t** argv) {
  if (argc < 7) {
    std::fwprintf(stderr, L"usage: product_pack OUT STUB VERSION LICENCE README FILE...\n");
    return 1;
  }
  String stub;
  ProductPackageTexts texts;
  texts.version = ascii_text(argv[3]);
  if (!load(argv[2], stub) || !load(argv[4], texts.licence) || !load(argv[5], texts.readme)) return 1;
  Deque<SetupFileEntry> files;
  for (int i = 6; i < argc; i++) {
    const bool shared = std::wcsncmp(argv[i], shared_prefix, shared_prefix_length) == 0;
    const wchar_t* path = shared ? argv[i] + shared_prefix_length : argv[i];
    String data;
    if (!load(path, data)) return 1;
    SetupFileEntry entry = product_file_entry(file_name(path), data);
    if (shared) entry.type = FILE_TYPE_SHARED;
    files.add(entry);
  }
  SetupScript script = product_setup_script(texts);
  String installer, error;
  if (!package_installer(stub, script, files, product_payload_options(), installer, error)) {
    std::fprintf(stderr, "product_pack: %s\n", error.c_str());
    return 1;
  }
  if (file_save_bytes_w(wide_arg(argv[1]), installer.data, installer.length) != 0) {
    std::fwprintf(stderr, L"product_pack: cannot write %ls\n", argv[1]);
    return 1;
  }
  return 0;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  int result = argv ? pack(argc, argv) : 1;
  LocalFree(argv);
  return result;
}
