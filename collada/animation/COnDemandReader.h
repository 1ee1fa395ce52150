#ifndef PELUNE_COLLADA_CONDEMANDREADER_H
#define PELUNE_COLLADA_CONDEMANDREADER_H

#include "core/Types.h"

namespace pelune
{
namespace io
{
class IReadFile;
} // namespace io

namespace collada
{

//! Reads byte ranges of an open file: one seek, one read.
class COnDemandReader
{
public:
	//! Takes a reference on the file.
	explicit COnDemandReader(io::IReadFile* file);
	~COnDemandReader();
	COnDemandReader(const COnDemandReader&) = delete;
	COnDemandReader& operator=(const COnDemandReader&) = delete;

	//! True when size bytes at offset from the start lie in the file and were read.
	bool read(u32 size, u32 offset, void* buffer);

private:
	io::IReadFile* File;
};

} // namespace collada
} // namespace pelune

#endif
