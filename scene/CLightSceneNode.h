#ifndef PELUNE_SCENE_CLIGHTSCENENODE_H
#define PELUNE_SCENE_CLIGHTSCENENODE_H

#include <boost/intrusive_ptr.hpp>

#include "core/SColorf.h"
#include "scene/ISceneNode.h"
#include "video/driver/CLight.h"

namespace pelune
{
namespace scene
{

//! "lght": a dynamic light placed by the node's world transformation, which the light reads
//! in place. Registers in the light pass; a kept light joins the driver's dynamic lights.
class CLightSceneNode : public ISceneNode
{
public:
	//! The default point light of unbounded radius; the argument has no effect.
	explicit CLightSceneNode(bool unused = true);
	//! Radius and diffuse colour as given; specular 0.3 + 0.7 × colour per channel.
	CLightSceneNode(s32 id, const core::vector3d<f32>& position, const video::SColorf& color, f32 radius);
	//! A light that still has other holders keeps the node's last world matrix.
	~CLightSceneNode() override;

	//! The node's keys, then the light's in the group "Light".
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	bool onRegisterSceneNode() override;
	void render(void* data) override;
	//! Recomputed first when the light's type changed.
	const core::aabbox3d<f32>& getBoundingBox() const override;
	E_SCENE_NODE_TYPE getType() const override { return ESNT_LIGHT; }
	ISceneNode* clone() override;

	//! Box and culling from the light's type and radius; called after changing the light.
	void doLightRecalc();

	const boost::intrusive_ptr<video::CLight>& getLight() const { return Light; }

protected:
	CLightSceneNode(CLightSceneNode& other);

	video::STransformationSource* TransformationSource;
	boost::intrusive_ptr<video::CLight> Light;
	u32 LightType;
	core::aabbox3d<f32> BoundingBox;

private:
	void attach();
	void recalc();
};

} // namespace scene
} // namespace pelune

#endif
