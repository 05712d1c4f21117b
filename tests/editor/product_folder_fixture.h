// A CSV window fixture for the product's own windows: unexpected boxes
// fail, the vendor's identity is the product's (installed, not portable) and
// the shell's application-data folder is a scratch folder. Both are put
// back afterwards.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <string>

#include "editor/product_identity.h"
#include "qx/system/shell_folders.h"
#include "qx/system/vendor_info.h"
#include "tests/editor/csv_window_fixture.h"
#include "tests/support/scratch_folder.h"

class ProductFolderFixture : public CsvWindowFixtureBase {
 protected:
  ProductFolderFixture() { strict_boxes = true; }

  static BOOL WINAPI special_folder(HWND owner, LPWSTR out, int csidl, BOOL create) {
    if (csidl == CSIDL_APPDATA) {
      wcscpy(out, app_data_path.c_str());
      return TRUE;
    }
    return shell_folder_source_system().special_folder_path(owner, out, csidl, create);
  }

  void SetUp() override {
    CsvWindowFixtureBase::SetUp();
    saved_vendor_ = vendor_info;
    vendor_info_init();
    product_identity_set();
    vendor_info.portable = false;
    app_data_path = app_data.path();
    folders_ = shell_folder_source_system();
    folders_.special_folder_path = special_folder;
    shell_folder_source_set(&folders_);
  }

  void TearDown() override {
    CsvWindowFixtureBase::TearDown();
    shell_folder_source_set(nullptr);
    vendor_info = saved_vendor_;
  }

  static inline std::wstring app_data_path;
  ScratchFolder app_data;

 private:
  VendorInfo saved_vendor_{};
  ShellFolderSource folders_;
};
