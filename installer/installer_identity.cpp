#include "installer/installer_identity.h"

#include "installer/setup_format.h"
#include "qx/system/vendor_info.h"

// The licence page is a setting of the build; unset it stays null.
#ifndef QX_LICENCE_PAGE_ADDRESS
#define QX_LICENCE_PAGE_ADDRESS nullptr
#endif

InstallerIdentity installer_identity;

void installer_identity_set() {
  vendor_info_init();
  VendorInfo& v = vendor_info;
  v.product_name = SETUP_PRODUCT_NAME;
  v.product_name_w = SETUP_PRODUCT_NAME_W;
  v.version_text = SETUP_VERSION_TEXT;
  installer_identity.licence_file_name = "eula.txt";
  installer_identity.licence_page_address = QX_LICENCE_PAGE_ADDRESS;
}
