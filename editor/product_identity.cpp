#include "editor/product_identity.h"

#include "qx/system/vendor_info.h"

// The product page is a setting of the build; unset it stays null.
#ifndef QX_PRODUCT_PAGE_ADDRESS
#define QX_PRODUCT_PAGE_ADDRESS nullptr
#endif

void product_identity_set() {
  VendorInfo& v = vendor_info;
  v.product_name = "Tabrelle";
  v.product_name_w = L"Tabrelle";
  v.product_page_address = QX_PRODUCT_PAGE_ADDRESS;
  v.history_file_name = "rh31597.txt";
  v.version_text = "16.0";
  v.catalogue_number = 31597;
}
