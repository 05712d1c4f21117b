/*
 * Checks the global vendor record and the opening of its addresses and history file, then the
 * table lookup of system functions. The opening tests swap the shell function for a recorder,
 * which appends each request to a shared list and answers as open_answer says. The fixture clears
 * that list and puts the record and the shell function back, while the plain record tests save and
 * restore the global themselves. The lookup test stands apart and uses none of this state.
 */
#include "qx/system/vendor_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qx/system/shell_verbs.h"
#include "qx/system/system_lookups.h"

namespace {

// Holds copies of the strings, since the pointers passed to the shell function need not outlive
// the call.
struct OpenRequest {
  std::wstring file;
  std::wstring folder;
};

// Shared by the recorder and the tests; SetUp empties it and sets open_answer back to true for
// each fixture test.
std::vector<OpenRequest> requests;
bool open_answer = true;

// Stands for ShellExecuteW: 42 accepts, 2 (file not found) refuses.
HINSTANCE WINAPI record_open(HWND, LPCWSTR, LPCWSTR file, LPCWSTR, LPCWSTR folder, INT) {
  // A null folder is stored as "(null)" so that it can be told from an empty one. A null file
  // becomes empty text.
  requests.push_back({file ? file : L"", folder ? folder : L"(null)"});
  // ShellExecuteW returns a number dressed as a handle, and values above 32 mean success.
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(open_answer ? 42 : 2));
}

// Installs the recording seam (no address ever reaches the real shell) and
// restores the record and the seam afterwards.
class VendorOpens : public ::testing::Test {
 protected:
  // The record is copied before a test body can change it, and TearDown copies it back.
  void SetUp() override {
    saved_ = vendor_info;
    previous_ = shell_execute_w_function_set(record_open);
    requests.clear();
    open_answer = true;
  }
  void TearDown() override {
    shell_execute_w_function_set(previous_);
    vendor_info = saved_;
  }
  VendorInfo saved_;
  ShellExecuteWFunction previous_;
};

TEST(VendorInfoRecord, ResetClearsEverythingButHelpInProgram) {
  // This test does not use the fixture, so it keeps its own copy. The checks below are EXPECTs,
  // which carry on after a failure and so reach the restoring line.
  VendorInfo saved = vendor_info;
  vendor_info_init();
  vendor_info.product_name = "x";
  vendor_info.catalogue_number = 5;
  vendor_info.portable = true;
  // Set against its default, so that the true expected below has to come from reset.
  vendor_info.help_in_program = false;
  vendor_info.reset();
  EXPECT_EQ(vendor_info.product_name, nullptr);
  EXPECT_EQ(vendor_info.maker_name, nullptr);
  EXPECT_EQ(vendor_info.catalogue_number, 0);
  EXPECT_FALSE(vendor_info.portable);
  EXPECT_TRUE(vendor_info.help_in_program);
  // The text reader turns the null name into an empty string.
  EXPECT_STREQ(vendor_product_name_text(), "");
  vendor_info = saved;
}

TEST(VendorInfoRecord, AddressesAreEmptyUnlessTheBuildSetsThem) {
  VendorInfo saved = vendor_info;
  vendor_info_init();
  for (const char* address :
       {vendor_info.maker_site_address, vendor_info.crash_report_mail_address,
        vendor_info.crash_report_form_address, vendor_info.contact_form_address,
        vendor_info.speller_page_address, vendor_info.support_mail_address,
        vendor_info.support_page_address, vendor_info.update_info_address}) {
    EXPECT_EQ(address, nullptr);
  }
  vendor_info = saved;
}

TEST_F(VendorOpens, EmptyAddressesOpenNothing) {
  vendor_info.maker_site_address = nullptr;
  // Null and empty text both count as no address, and the shell function is not called for either.
  vendor_info.product_page_address = "";
  vendor_info.speller_page_address = nullptr;
  EXPECT_FALSE(vendor_info.site_open());
  EXPECT_FALSE(vendor_info.product_page_open());
  EXPECT_FALSE(vendor_info.speller_page_open());
  EXPECT_TRUE(requests.empty());
}

TEST_F(VendorOpens, AddressesGoThroughTheShellOpenSeam) {
  vendor_info.maker_site_address = "https://maker.invalid/";
  vendor_info.product_page_address = "https://maker.invalid/product";
  vendor_info.speller_page_address = "https://maker.invalid/speller";
  EXPECT_TRUE(vendor_info.site_open());
  EXPECT_TRUE(vendor_info.product_page_open());
  // The refusal reaches the caller as false, but the request is still recorded, which makes three
  // in all.
  open_answer = false;
  EXPECT_FALSE(vendor_info.speller_page_open());
  // An ASSERT, because the lines below index the list.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].file, L"https://maker.invalid/");
  EXPECT_EQ(requests[0].folder, L"(null)");
  EXPECT_EQ(requests[1].file, L"https://maker.invalid/product");
  EXPECT_EQ(requests[2].file, L"https://maker.invalid/speller");
}

TEST_F(VendorOpens, HistoryOpensInTheProgramFolder) {
  vendor_info.history_file_name = "rh31597.txt";
  EXPECT_TRUE(vendor_info.history_open());
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].file, L"rh31597.txt");
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring folder(self);
  // Cuts the program's path at its last backslash, leaving the folder without one.
  folder.resize(folder.find_last_of(L'\\'));
  std::wstring got = requests[0].folder;
  // The folder may be passed with or without a closing backslash, so one is removed before
  // comparing.
  if (!got.empty() && got.back() == L'\\') got.pop_back();
  EXPECT_EQ(got, folder);
}

TEST_F(VendorOpens, HistoryWithoutANameOpensNothing) {
  vendor_info.history_file_name = nullptr;
  EXPECT_FALSE(vendor_info.history_open());
  EXPECT_TRUE(requests.empty());
}

TEST_F(VendorOpens, MissingHistoryFileFailsThroughTheShell) {
  // The real shell, on a file that does not exist: no window, just failure.
  shell_execute_w_function_set(nullptr);
  vendor_info.history_file_name = "rh-missing-31597.txt";
  EXPECT_FALSE(vendor_info.history_open());
}

TEST(SystemLookups, MissingNamesStayNull) {
  // The pointers start as non-null markers, so a null afterwards proves that the lookup wrote it.
  void* present = reinterpret_cast<void*>(1);
  void* missing = reinterpret_cast<void*>(1);
  // The entry with a null name ends the table.
  const ProcEntry table[] = {{"GetTickCount", &present, 1},
                             {"NoSuchFunctionAnywhere", &missing, 1},
                             {nullptr, nullptr, 0}};
  system_lookup_table("kernel32.dll", nullptr, table);
  EXPECT_NE(present, nullptr);
  EXPECT_EQ(missing, nullptr);
  DynamicLibrary holder;
  void* absent = reinterpret_cast<void*>(1);
  const ProcEntry none[] = {{"Anything", &absent, 1}, {nullptr, nullptr, 0}};
  // When the library itself cannot be loaded, the entry is set to null as well and the holder
  // stays empty.
  system_lookup_table("qx-no-such-library.dll", &holder, none);
  EXPECT_FALSE(holder.is_loaded());
  EXPECT_EQ(absent, nullptr);
}

}  // namespace
