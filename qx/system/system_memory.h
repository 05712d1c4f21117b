// Heap services and global memory blocks (for the clipboard).
#pragma once

#include <windows.h>

#include <cstddef>

class String;

size_t heap_size(const void* block, HANDLE heap);  // null heap: the process heap
void heap_compact(HANDLE heap);                    // null: the process heap
void heap_compact_all();
HGLOBAL global_alloc(size_t bytes);                // movable
HGLOBAL global_from_string(const String& text);    // null for an empty text
size_t global_size(HGLOBAL block);
void* global_lock(HGLOBAL block);
bool global_unlock(HGLOBAL block);
bool global_to_string(HGLOBAL block, String& out);
bool is_readable_memory(const void* p, ptrdiff_t size);
bool is_writable_memory(void* p, ptrdiff_t size);
