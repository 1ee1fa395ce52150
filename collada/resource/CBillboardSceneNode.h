#ifndef PELUNE_COLLADA_CBILLBOARDSCENENODE_H
#define PELUNE_COLLADA_CBILLBOARDSCENENODE_H

#include "collada/resource/CSceneNode.h"

namespace pelune
{
namespace collada
{

//! A model node whose children turn towards the active camera, freely or only about one
//! axis, with a box large enough for every orientation it can take.
class CBillboardSceneNode : public CSceneNode
{
public:
	CBillboardSceneNode(const CColladaDatabase& database, const SNode* node);

	//! Rebuilds the absolute transformation on every call while a camera is active.
	void updateAbsolutePosition(bool recursive) override;
	//! The children's box grown to hold every orientation.
	void computeBoundingBox() override;
	//! The box carried by the parent's transformation, not by the billboard rotation.
	const core::aabbox3d<f32>& getTransformedBoundingBox() const override;

private:
	core::CMatrix4<f32> faceCamera(const SBillboard& billboard, const core::CMatrix4<f32>& parentFrame,
		const core::vector3d<f32>& parentPosition) const;

	const SBillboard* Billboard;
};

} // namespace collada
} // namespace pelune

#endif
