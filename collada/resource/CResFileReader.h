#ifndef PELUNE_COLLADA_CRESFILEREADER_H
#define PELUNE_COLLADA_CRESFILEREADER_H

#include "collada/resource/FileReader.h"

namespace pelune
{
namespace io
{
class IReadFile;
} // namespace io

namespace collada
{

//! Reads a resource from an engine file, which it borrows.
class CResFileReader : public res::FileReader
{
public:
	explicit CResFileReader(io::IReadFile* file) : File(file) {}

	s32 tell() override;
	s32 read(void* buffer, s32 count) override;
	bool seek(s32 position, bool relative) override;
	s32 getSize() override;

private:
	io::IReadFile* File;
};

} // namespace collada
} // namespace pelune

#endif
