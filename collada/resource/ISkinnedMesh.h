#ifndef PELUNE_COLLADA_ISKINNEDMESH_H
#define PELUNE_COLLADA_ISKINNEDMESH_H

#include "collada/resource/IMesh.h"

namespace pelune
{
namespace collada
{

class CRootSceneNode;

// stand-in until skinned meshes are built
//! A mesh moved by joints, which it finds in its model scene once that is complete.
class ISkinnedMesh : public IMesh
{
public:
	explicit ISkinnedMesh(const CColladaDatabase& database) : IMesh(database) {}

	//! Finds the joints under root.
	virtual void attach(CRootSceneNode* root) = 0;
};

} // namespace collada
} // namespace pelune

#endif
