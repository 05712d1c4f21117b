// Picture construction, copies, loading, memory release and the file cache.
#include "qx/window/picture.h"

#include "qx/window/image_file.h"

namespace {

HMODULE resource_module = nullptr;

// The file-picture cache: pictures by file name, 50 bucket lists from the
// first load on.
constexpr int picture_cache_buckets = 50;

HashTable<Picture, String>& file_pictures() {
  static HashTable<Picture, String> table;
  return table;
}

}  // namespace

void picture_resource_module_set(HMODULE module) { resource_module = module; }

HMODULE picture_resource_module() { return resource_module; }

uint64_t rendering_key(int width, int height, double factor, int bits, bool alpha) {
  const uint64_t f = uint64_t(int64_t(factor * 256)) & 0xFFFF;
  const uint64_t w = uint64_t(width > 0 ? width : 0) & 0xFFFF;
  const uint64_t h = uint64_t(height > 0 ? height : 0) & 0xFFFF;
  uint64_t d = uint64_t(bits > 1 ? bits : 1) & 0xFFFF;
  if (alpha) d |= rendering_key_alpha;
  return f << 48 | w << 32 | h << 16 | d;
}

Picture::~Picture() {
  icons.free_bucket_array();
  renderings.free_bucket_array();
  renderings.forget_all();
  icons.forget_all();
  MemoryReleaser::unregister(this);
}

bool Picture::release() {
  if (renderings.count <= 1) return false;
  renderings.keep_last(1);
  return true;
}

void Picture::pending_clear() {
  rendering_limit = picture_rendering_limit;
  pending_resource = -1;
  pending_kind = PICTURE_KIND_BITMAP;
}

void Picture::bind(int32_t resource, int32_t kind) {
  pending_resource = resource;
  pending_kind = kind;
}

void Picture::load_pending() {
  if (pending_resource < 0 || image.width() > 0) return;
  int resource = pending_resource;
  if (pending_kind == PICTURE_KIND_BITMAP)
    image.bitmap_resource_load(resource, resource_module);
  else
    load_image_resource(resource, image, 0, 0, 0, resource_module);
  pending_resource = -1;
  caches_clear();
}

bool Picture::is_empty() {
  load_pending();
  return image.width() <= 0;
}

void Picture::image_set(const DIB_Image& source) {
  image.copy_from(source);
  caches_clear();
}

void Picture::assign(const Picture& other) {
  if (&other == this) return;
  image.copy_from(other.image);
  pending_resource = other.pending_resource;
  pending_kind = other.pending_kind;
  caches_clear();
}

void Picture::caches_clear() {
  renderings.clear();
  icons.clear();
}

// ---- the file-picture cache ----

Picture* picture_cache_get(const char* file_name, int flags) {
  if (!file_name) return nullptr;
  HashTable<Picture, String>& cache = file_pictures();
  const String name(file_name);
  if (cache.bucket_count() > 0) {
    if (Picture* found = cache.value_find(name)) return found;
  }
  if (flags & picture_cache_lookup_only) return nullptr;
  if (cache.bucket_count() == 0) cache.clear(picture_cache_buckets);
  auto* entry = cache.bucket_find_or_add(name);
  if (!entry) return nullptr;
  Picture& picture = entry->value;
  if (load_image_file(name, picture.image, 0, 0, 0) && !picture.is_empty()) {
    picture.caches_clear();
    picture.rendering_limit = picture_file_rendering_limit;
    return &picture;
  }
  cache.remove_bucket(entry);
  return nullptr;
}

void picture_cache_clear() { file_pictures().clear(); }

int picture_cache_count() { return file_pictures().count; }

void picture_tree_caches_clear(PictureTreeItem* items, int count) {
  if (!items) return;
  for (int i = 0; i < count; ++i) {
    if (items[i].picture) items[i].picture->caches_clear();
    picture_tree_caches_clear(items[i].children, items[i].child_count);
  }
}
