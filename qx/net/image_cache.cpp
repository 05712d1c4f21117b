// Cached image files and the cache table.
#include "qx/net/image_cache.h"

#include "qx/system/file_ops.h"
#include "qx/system/file_transfer.h"

// Holds image bytes in memory, on disk or both, making either form from the other on demand, and
// maps names to shared blocks. Bytes read from a file are kept for later calls; path goes the
// other way and writes a temporary file that the object then owns. In the table, lookup adds a
// reference for its holder, while insert returns the block without adding one.
void ImageCacheFile::set_data(String& source) {
  bytes.take(source);
  data_loaded = true;
}

bool ImageCacheFile::data(String& out) {
  if (!data_loaded) {
    String loaded;
    if (file_path.is_empty() || file_load(file_path, loaded) != 0) return false;
    bytes.take(loaded);
    data_loaded = true;
  }
  out = bytes;
  return true;
}

int32_t ImageCacheFile::size() {
  if (data_loaded) return bytes.length;
  if (file_path.is_empty()) return 0;
  int n = file_size32(file_path);
  return n < 0 ? 0 : n;
}

const char* ImageCacheFile::path() {
  if (data_loaded && file_path.is_empty()) {
    String name;
    owns_temp_file = file_write_temp(bytes, name);
    if (owns_temp_file) file_path.take(name);
  }
  return file_path.c_str();
}

// A file that was given stays, path included. After an own file is deleted, path can write a new
// one from the loaded bytes.
bool ImageCacheFile::delete_file() {
  if (file_path.is_empty() || !owns_temp_file) return true;
  bool ok = file_delete(file_path, 0);
  file_path.clear();
  owns_temp_file = false;
  return ok;
}

namespace {

String cache_key(const char* name) {
  String key(name ? name : "");
  key.to_lower_ascii();
  return key;
}

}  // namespace

ImageCacheRef* ImageCache::insert(const char* name, ImageCacheFile* file) {
  if (table.bucket_count() <= 0) table.init_capacity(16);
  table.grow_if_loaded(4, 2.5);
  String key = cache_key(name);
  auto* entry = table.bucket_find_or_add(key);
  // A known name keeps its block and only the object inside is replaced.
  if (!entry->value) entry->value = new ImageCacheRef();
  ImageCacheRef* block = entry->value;
  block->object.adopt(file);
  block->delete_at_zero = true;
  table.value_find_touch(key);
  return block;
}

bool ImageCache::lookup(const char* name, ImageCacheRef*& holder) {
  ImageCacheRef** found = table.value_find_touch(cache_key(name));
  if (!found || !*found) return false;
  dynamo_hold(holder, *found);
  return true;
}

void ImageCache::clear() {
  for (ImageCacheRef* block : table) delete block;
  table.clear();
}
