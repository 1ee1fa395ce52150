#ifndef KV_CORE_IO_FILEBYTES_H
#define KV_CORE_IO_FILEBYTES_H

#include <cstddef>
#include <string>
#include <vector>

#include "core/Types.h"

namespace pelune
{
namespace io
{

//! The whole file at path; false when it cannot be opened or read.
bool ReadFileBytes(const std::string& path, std::vector<u8>& bytes);

//! Called with the temporary file's path once it is written, before it replaces the target.
typedef void (*ReplaceHook)(const char* temporary);

//! Writes bytes to path + ".tmp", flushes it to the disk and renames it over path, so a
//! failure at any point keeps the old file. False (and no temporary file) on failure.
bool WriteFileReplacing(const std::string& path, const u8* bytes, std::size_t size, ReplaceHook hook = nullptr);

} // namespace io
} // namespace pelune

#endif
