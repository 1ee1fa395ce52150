/*
 * Ties a light to a scene node by letting the light's transformation source point at the node's
 * absolute matrix. Construction allocates or clones the light, attaches it and settles box and
 * culling. Later, registration puts the node in the light pass, and render hands the light to the
 * driver. The light can outlive the node, so the destructor leaves it a matrix of its own.
 */
#include "scene/CLightSceneNode.h"

#include <algorithm>
#include <limits>
#include <new>

#include "core/Matrix4Pool.h"
#include "core/attributes/IAttributes.h"
#include "scene/CSceneManager.h"
#include "video/driver/IVideoDriver.h"

namespace pelune
{
namespace scene
{

CLightSceneNode::CLightSceneNode(bool)
	: ISceneNode(-1, core::vector3d<f32>(0.0f, 0.0f, 0.0f), core::quaternion(), core::vector3d<f32>(1.0f, 1.0f, 1.0f)),
	  TransformationSource(nullptr)
{
	Light = video::CLight::allocate(&TransformationSource);
	attach();
	doLightRecalc();
}

CLightSceneNode::CLightSceneNode(s32 id, const core::vector3d<f32>& position, const video::SColorf& color, f32 radius)
	: ISceneNode(id, position, core::quaternion(), core::vector3d<f32>(1.0f, 1.0f, 1.0f)), TransformationSource(nullptr)
{
	Light = video::CLight::allocate(&TransformationSource);
	attach();
	Light->Radius = radius;
	Light->DiffuseColor = color;
	// Specular never falls below 0.3 for a channel of 0 or more: 0 gives 0.3, 0.5 gives 0.65 and 1
	// gives 1.
	Light->SpecularColor = video::SColorf(0.3f + 0.7f * color.r, 0.3f + 0.7f * color.g, 0.3f + 0.7f * color.b,
		0.3f + 0.7f * color.a);
	doLightRecalc();
}

CLightSceneNode::CLightSceneNode(CLightSceneNode& other)
	: IReferenceCounted(), ISceneNode(-1, core::vector3d<f32>(0.0f, 0.0f, 0.0f), core::quaternion(), core::vector3d<f32>(1.0f, 1.0f, 1.0f)),
	  TransformationSource(nullptr)
{
	Light = other.Light->clone(&TransformationSource);
	attach();
	// Has to follow attach, which resets the box to the unit default.
	BoundingBox = other.BoundingBox;
	cloneMembers(&other);
}

CLightSceneNode::~CLightSceneNode()
{
	// Whoever still holds the light keeps where it was, not a pointer into this node.
	if (Light->getReferenceCount() > 1 && TransformationSource->Attached)
	{
		void* block = memory::Matrix4Pool::malloc();
		const core::CMatrix4<f32>& last =
			TransformationSource->Matrix ? *TransformationSource->Matrix : core::IdentityMatrix;
		// Placement new into the pool block, to match the destructor call and pool free in attach.
		// If the pool has no block, the light is left with a null matrix.
		TransformationSource->Matrix = block ? new (block) core::CMatrix4<f32>(last) : nullptr;
		TransformationSource->Attached = false;
	}
	Light.reset();
}

void CLightSceneNode::attach()
{
	LightType = Light->Type;
	BoundingBox = core::aabbox3d<f32>(-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f);
	// A detached source owns its matrix as a pool block, which is released before the pointer is
	// replaced. An attached one points into a node, and that matrix must not be freed.
	if (!TransformationSource->Attached && TransformationSource->Matrix)
	{
		TransformationSource->Matrix->~CMatrix4<f32>();
		memory::Matrix4Pool::free(TransformationSource->Matrix);
	}
	TransformationSource->Attached = true;
	TransformationSource->Matrix = &AbsoluteTransformation;
}

void CLightSceneNode::recalc()
{
	const u32 type = Light->Type;
	// A type other than point, spot or directional keeps its present box and culling.
	if (type == video::ELT_POINT || type == video::ELT_SPOT)
	{
		// The largest float stands for an unbounded radius: no box could enclose it, and squaring
		// it would overflow.
		if (Light->Radius == std::numeric_limits<f32>::max())
			setAutomaticCulling(EAC_OFF);
		else
		{
			// Half the squared radius, as lights were always sized; a small light's box still
			// reaches as far as it lights.
			const f32 r = std::max(Light->Radius * Light->Radius * 0.5f, Light->Radius);
			// Radius 10 gives r = 50. Radius 1 gives 1 and not 0.5; the two terms meet at radius
			// 2.
			BoundingBox = core::aabbox3d<f32>(-r, -r, -r, r, r, r);
			setAutomaticCulling(EAC_BOX);
		}
	}
	else if (type == video::ELT_DIRECTIONAL)
	{
		BoundingBox = core::aabbox3d<f32>(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
		setAutomaticCulling(EAC_OFF);
	}
	LightType = type;
}

void CLightSceneNode::doLightRecalc()
{
	recalc();
	// The world-space box derives from the one just changed, so it is marked for recomputing.
	Flags |= ESNF_TRANSFORMED_BOX_STALE;
}

const core::aabbox3d<f32>& CLightSceneNode::getBoundingBox() const
{
	// Only a change of type is noticed here. After a new radius, the box stays as it was until
	// doLightRecalc is called.
	if (Light->Type != LightType)
		const_cast<CLightSceneNode*>(this)->doLightRecalc();
	return BoundingBox;
}

bool CLightSceneNode::onRegisterSceneNode()
{
	if (SceneManager)
		SceneManager->registerNodeForRendering(this, boost::intrusive_ptr<video::CMaterial>(), nullptr, ESNRP_LIGHT,
			nullptr, 0x7FFFFFFF);
	return true;
}

void CLightSceneNode::render(void*)
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (driver)
		driver->addDynamicLight(Light);
}

ISceneNode* CLightSceneNode::clone()
{
	return new CLightSceneNode(*this);
}

void CLightSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	ISceneNode::serializeAttributes(out, options);
	if (!out)
		return;
	out->push("Light");
	Light->serializeAttributes(out, options);
	out->pop();
}

void CLightSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	ISceneNode::deserializeAttributes(in, options);
	if (!in)
		return;
	in->push("Light");
	Light->deserializeAttributes(in, options);
	in->pop();
}

} // namespace scene
} // namespace pelune
