#ifndef PELUNE_IO_ZIPSIGNATURES_H
#define PELUNE_IO_ZIPSIGNATURES_H

#include "core/Types.h"

namespace pelune
{
namespace io
{

//! Record signatures and fixed record sizes of the zip format, for its reader and writer.
const u32 ZIP_LOCAL_HEADER_SIG = 0x04034b50;
const u32 ZIP_CENTRAL_HEADER_SIG = 0x02014b50;
const u32 ZIP_END_OF_CENTRAL_SIG = 0x06054b50;
const u32 ZIP_LOCAL_HEADER_SIZE = 30;
const u32 ZIP_CENTRAL_HEADER_SIZE = 46;
const u32 ZIP_END_OF_CENTRAL_SIZE = 22;

} // namespace io
} // namespace pelune

#endif
