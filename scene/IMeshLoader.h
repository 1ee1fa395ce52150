#ifndef PELUNE_SCENE_IMESHLOADER_H
#define PELUNE_SCENE_IMESHLOADER_H

#include <boost/intrusive_ptr.hpp>

#include "core/IReferenceCounted.h"

namespace pelune
{
namespace io
{
class IReadFile;
} // namespace io

namespace scene
{

class IMesh;

//! Turns a file of one format into a mesh (or into nodes added to the scene).
class IMeshLoader : public virtual IReferenceCounted
{
public:
	virtual bool isALoadableFileExtension(const char* fileName) const = 0;
	virtual boost::intrusive_ptr<IMesh> createMesh(io::IReadFile* file) = 0;
};

} // namespace scene
} // namespace pelune

#endif
