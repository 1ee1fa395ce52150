#ifndef PELUNE_BATCH_IBATCHMATERIALARCHIVE_H
#define PELUNE_BATCH_IBATCHMATERIALARCHIVE_H

#include <vector>

#include <boost/intrusive_ptr.hpp>

namespace pelune
{
namespace io
{
class IReadFile;
class IWriteFile;
} // namespace io

namespace video
{
class CMaterial;
class IVideoDriver;
} // namespace video

namespace scene
{

//! Stores the batch materials of a baked batch file in one entry of the archive, material
//! i being the material numbered i in the batch records. The model resources may register
//! one that writes and reads a model file.
class IBatchMaterialArchive
{
public:
	virtual ~IBatchMaterialArchive() {}
	//! The archive entry the materials live in.
	virtual const char* getEntryName() const = 0;
	virtual bool save(const std::vector<const video::CMaterial*>& materials, io::IWriteFile* file) = 0;
	//! False (with a log line) when the entry does not give every material back.
	virtual bool load(io::IReadFile* file, video::IVideoDriver* driver,
		std::vector<boost::intrusive_ptr<video::CMaterial> >& materials) = 0;
};

} // namespace scene
} // namespace pelune

#endif
