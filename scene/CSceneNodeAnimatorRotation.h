#ifndef PELUNE_SCENE_CSCENENODEANIMATORROTATION_H
#define PELUNE_SCENE_CSCENENODEANIMATORROTATION_H

#include "core/quaternion.h"
#include "scene/ISceneNodeAnimator.h"

namespace pelune
{
namespace scene
{

//! Keeps turning its node: every 10 milliseconds the node's rotation is followed by the
//! rotation quaternion once more (fractions of 10 ms turn by that fraction of its angle).
class CSceneNodeAnimatorRotation : public ISceneNodeAnimator
{
public:
	CSceneNodeAnimatorRotation(u32 time, const core::quaternion& rotation);

	//! "Rotation".
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	void animateNode(ISceneNode* node, u32 timeMs) override;
	ISceneNodeAnimator* createClone() override;
	E_SCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_ROTATION; }

private:
	core::quaternion Rotation;
	u32 StartTime;
};

} // namespace scene
} // namespace pelune

#endif
