// The installer's identity: the framework's vendor record filled with the
// installer's values, and the licence file the maker's record names.
#pragma once

struct InstallerIdentity {
  const char* licence_file_name;
  const char* licence_page_address;  // a build setting, null when unset
};

extern InstallerIdentity installer_identity;

// vendor_info_init, then the installer's product half and the licence.
void installer_identity_set();
