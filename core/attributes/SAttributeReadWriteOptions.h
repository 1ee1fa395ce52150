#ifndef PELUNE_IO_SATTRIBUTEREADWRITEOPTIONS_H
#define PELUNE_IO_SATTRIBUTEREADWRITEOPTIONS_H

#include "core/Types.h"

namespace pelune
{
namespace io
{

// Options of one attribute serialisation; callers may pass none (a null pointer).
struct SAttributeReadWriteOptions
{
	// What the objects read or write; each object gives its own bits their meaning
	// (2: values only, or the extras an editor wants).
	s32 Flags = 0;
};

} // namespace io
} // namespace pelune

#endif
