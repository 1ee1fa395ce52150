#ifndef PELUNE_COLLADA_FILEREADER_H
#define PELUNE_COLLADA_FILEREADER_H

#include "core/Types.h"

namespace pelune
{
namespace res
{

//! The stream a resource image is read from.
class FileReader
{
public:
	virtual ~FileReader() {}

	virtual s32 tell() = 0;
	//! Bytes actually read.
	virtual s32 read(void* buffer, s32 count) = 0;
	virtual bool seek(s32 position, bool relative) = 0;
	virtual s32 getSize() = 0;
};

} // namespace res
} // namespace pelune

#endif
