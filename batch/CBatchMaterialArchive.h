#ifndef PELUNE_BATCH_CBATCHMATERIALARCHIVE_H
#define PELUNE_BATCH_CBATCHMATERIALARCHIVE_H

#include "batch/IBatchMaterialArchive.h"

namespace pelune
{
namespace scene
{

//! The engine's own form of batch materials: "materials.xml", one attribute block per
//! material with the name of its pass's shader, the pass's render state, its light count
//! and the material's values. Loading asks the driver's shader manager for each shader by
//! name, so the shaders the materials were drawn with must be loaded first.
class CBatchMaterialArchive : public IBatchMaterialArchive
{
public:
	const char* getEntryName() const override { return "materials.xml"; }
	bool save(const std::vector<const video::CMaterial*>& materials, io::IWriteFile* file) override;
	bool load(io::IReadFile* file, video::IVideoDriver* driver,
		std::vector<boost::intrusive_ptr<video::CMaterial> >& materials) override;
};

} // namespace scene
} // namespace pelune

#endif
