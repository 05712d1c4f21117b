// The product name shown in fatal-error captions until the vendor record
// exists. The text is copied (at most 127 bytes kept).
#pragma once

const char* vendor_product_name();  // "tabrellex" by default
void vendor_product_name_set(const char* name);
