// Taking the file entries of the payload's archive, one at a time.
//
// Each request gives the next SetupFileEntry: a record from the byte queue
// when one is complete, else one more archive block is read, checked,
// deciphered and inflated as the payload says, appended to the queue, and
// the attempt repeats. So at most one decoded block waits beyond the entry
// being taken.
#pragma once

#include <cstdint>

#include "installer/payload_reader.h"
#include "installer/setup_cursor.h"
#include "qx/core/byte_queue.h"
#include "qx/core/string.h"
#include "qx/system/file_timestamp.h"

struct SetupFileEntry {
  String name;  // framework path text
  uint32_t type = 0;
  uint32_t flags = 0;
  uint32_t attributes = 0;
  FileTimestamp time;
  String label;
  String icon;  // only with entry flag bit 0 or 1
  String arguments;
  String target;
  String aux;
  uint32_t ui_level = 0;  // only for type 11
  String data;
  uint32_t data_checksum = 0;
};

class SetupArchive {
 public:
  // The archive of an opened payload; `zlib_blocks` is the script's product
  // flag for compressed blocks.
  void start(SetupPayload& payload, bool zlib_blocks);
  // 0 and the entry, or a corrupt-installer number.
  int take_next(SetupFileEntry& entry);

  int entries_taken() const { return taken; }
  // Called before each block is read (null: nothing).
  void (*before_block)() = nullptr;
  // Decoded bytes waiting in the queue.
  int64_t queued_bytes() const { return queue.unread_bytes(); }
  // Archive bytes not yet taken as blocks.
  int64_t archive_bytes_left() const { return blocks.left(); }

 private:
  SetupPayload* payload = nullptr;
  SetupCursor blocks;
  ByteQueue queue;
  bool zlib = false;
  int taken = 0;

  int read_block();
  int parse_entry(const String& record, SetupFileEntry& entry);
};
