// The program-wide cache of font handles, keyed by the complete LOGFONTA,
// with reference counts and the purge of idle handles. The purge is also
// the release operation of this cache's memory releaser.
#include <cstring>

#include "qx/core/memory.h"
#include "qx/system/ticks.h"
#include "qx/window/font_data.h"
#include "qx/window/font_gdi.h"

namespace {

// The bytes of a LOGFONTA before its face name.
constexpr int descriptor_fixed_bytes = offsetof(LOGFONTA, lfFaceName);
static_assert(descriptor_fixed_bytes == 28, "LOGFONTA's fixed part is 28 bytes");

int face_length(const LOGFONTA& font) {
  return static_cast<int>(strnlen(font.lfFaceName, LF_FACESIZE - 1));
}

using ResourceCache = HashTable<FontResource, FontDescriptor>;

// Never destroyed: canvases that live until the very end still give their
// references back to it.
ResourceCache& resources() {
  static ResourceCache* cache = new ResourceCache;
  return *cache;
}

class FontResourceReleaser : public MemoryReleaser {
 public:
  bool release() override { return font_resources_purge(); }
};
FontResourceReleaser releaser;

}  // namespace

uint32_t HashKey<FontDescriptor>::hash(const FontDescriptor& key) {
  char bytes[sizeof(LOGFONTA)];
  int n = descriptor_fixed_bytes + face_length(key.font);
  std::memcpy(bytes, &key.font, n);
  return hash_bytes(bytes, n);
}

bool HashKey<FontDescriptor>::equal(const FontDescriptor& a, const FontDescriptor& b) {
  int n = descriptor_fixed_bytes + face_length(a.font);
  if (face_length(b.font) + descriptor_fixed_bytes != n) return false;
  return std::memcmp(&a.font, &b.font, n) == 0;
}

FontResource* font_resource_get(const LOGFONTA& font) {
  ResourceCache& cache = resources();
  cache.init_capacity(50);
  FontDescriptor key;
  key.font = font;
  key.font.lfFaceName[LF_FACESIZE - 1] = 0;
  int n = face_length(key.font);
  std::memset(key.font.lfFaceName + n, 0, LF_FACESIZE - n);
  bool added = cache.bucket_find(key) == nullptr;
  FontResource* resource = &cache.bucket_find_or_add(key)->value;
  // A request whose handle could not be made is tried again.
  if (!resource->font) {
    resource->font = font_gdi().create_font(&key.font);
    if (!resource->font) {
      resource->last_release_tick = tick_now();
      if (font_resources_purge()) {
        // The purge never removes this entry: it was used just now.
        resource->font = font_gdi().create_font(&key.font);
      }
    }
  }
  ++resource->references;
  if (added) font_table_grow(cache);
  return resource;
}

void font_resource_release(FontResource* resource) {
  if (!resource) return;
  --resource->references;
  resource->last_release_tick = tick_now();
}

bool font_resources_purge() {
  ResourceCache& cache = resources();
  uint32_t now = tick_now();
  bool removed = false;
  auto walk = cache.entries().begin();
  while (!(walk == CollectionEnd{})) {
    FontResource& r = walk->value;
    if (r.references <= 0 && static_cast<int32_t>(now - r.last_release_tick) > static_cast<int32_t>(font_idle_purge_ms)) {
      if (r.font) DeleteObject(r.font);
      walk.remove_current();
      removed = true;
    }
    ++walk;
  }
  return removed;
}

void font_resources_delete_all() {
  ResourceCache& cache = resources();
  for (FontResource& r : cache) {
    if (r.font) DeleteObject(r.font);
    r.font = nullptr;
  }
}

int font_resources_count() { return resources().count; }
