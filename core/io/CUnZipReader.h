#ifndef PELUNE_IO_CUNZIPREADER_H
#define PELUNE_IO_CUNZIPREADER_H

#include "core/io/CZipReader.h"

namespace pelune
{
namespace io
{

class IFileSystem;

//! The folder archive: opens plain files under a folder path.
class CUnZipReader : public CZipReader
{
public:
	CUnZipReader(IFileSystem* parent, const char* basename, bool ignoreCase, bool ignorePaths);

	IReadFile* openFile(const char* filename) override;
	//! 1 when the file opens, else -1.
	s32 findFile(const char* filename);
	void buildDirectory() {}

	//! The folder path, always ending with a separator.
	const core::stringc& getPath() const { return Base; }
	IFileSystem* getFileSystem() const { return Parent; }

private:
	IFileSystem* Parent;
	core::stringc Base;
};

} // namespace io
} // namespace pelune

#endif
