// The image cache: images shown by the HTML view and embedded in e-mail,
// held as ImageCacheFile objects (bytes in memory, a file on disk, or both)
// and shared through counted references (RDynamo) kept in a table by
// lower-cased name, most recently used last in the table's chain.
//
// An entry's object lives while references exist: the last release destroys
// it, and with it the temporary file that path() made on first demand. A
// file the entry was given (not temporary) is never deleted. The cache owns
// its blocks; holders release their references before the cache goes.
#pragma once

#include <cstdint>

#include "qx/containers/dynamo.h"
#include "qx/containers/hashtable.h"
#include "qx/core/string.h"

class ImageCacheFile {
 public:
  String file_path;          // path text of the file holding the image; empty when none
  String bytes;              // the image bytes once loaded
  bool owns_temp_file = false;  // file_path names a temporary file made by this object
  bool data_loaded = false;

  ImageCacheFile() = default;
  ImageCacheFile(const ImageCacheFile&) = delete;
  ImageCacheFile& operator=(const ImageCacheFile&) = delete;
  ~ImageCacheFile() { delete_file(); }

  // Takes the bytes (the source is left empty).
  void set_data(String& source);
  // A copy of the bytes, read from file_path first when not loaded; false
  // when that read fails.
  bool data(String& out);
  // The byte count when loaded, else the file's size (0 when missing).
  int32_t size();
  // The file of the image; loaded bytes without a file are written to a new
  // temporary file first. Empty text when there is none.
  const char* path();
  // Deletes an own temporary file and forgets its name; the result of the
  // deletion (true when there was nothing to delete).
  bool delete_file();
};

using ImageCacheRef = RDynamo<ImageCacheFile>;

class ImageCache {
 public:
  // Blocks by lower-cased name; the chain's newest entry is the most recent.
  HashTable<ImageCacheRef*, String> table;

  ImageCache() = default;
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;
  ~ImageCache() { clear(); }

  // The block of the name, made (holding `file`, which it then owns, and
  // destroying it at the last release) or replaced; the entry becomes the
  // most recent. A replaced object must have no holders.
  ImageCacheRef* insert(const char* name, ImageCacheFile* file);
  // Finds the name ignoring case and makes it the most recent; the holder
  // releases what it held and holds the entry with one more reference.
  bool lookup(const char* name, ImageCacheRef*& holder);
  // Frees every block (holders must have released theirs).
  void clear();
};
