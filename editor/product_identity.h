// The product's half of the vendor record: name, version, catalogue number,
// release-history file and product page. The start-up sets it first of all.
#pragma once

void product_identity_set();
