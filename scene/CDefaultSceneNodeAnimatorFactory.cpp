/*
 * Creates scene node animators from a type or a type name, with built-in default settings, and
 * lists the types it can make. Names are translated to types first, so both creation calls end in
 * createAnimator, which picks the class, and the result is then attached to the target if there is
 * one. The listing methods rely on the index, the enum value and the position in the name table
 * being the same number.
 */
#include "scene/CDefaultSceneNodeAnimatorFactory.h"

#include <cstring>
#include <vector>

#include "core/ICursorControl.h"
#include "core/os.h"
#include "scene/CSceneManager.h"
#include "scene/CSceneNodeAnimatorCameraFPS.h"
#include "scene/CSceneNodeAnimatorCameraMaya.h"
#include "scene/CSceneNodeAnimatorCollisionResponse.h"
#include "scene/CSceneNodeAnimatorDelete.h"
#include "scene/CSceneNodeAnimatorFlyCircle.h"
#include "scene/CSceneNodeAnimatorFlyStraight.h"
#include "scene/CSceneNodeAnimatorFollowSpline.h"
#include "scene/CSceneNodeAnimatorRotation.h"
#include "scene/CSceneNodeAnimatorTexture.h"

namespace pelune
{
namespace scene
{

namespace
{

// Types run from 0 through ESNAT_CAMERA_MAYA without gaps. A new type placed after it would need
// this count, the name table and the switch in createAnimator changed together.
const u32 FactoryAnimatorTypeCount = ESNAT_CAMERA_MAYA + 1;

} // namespace

CDefaultSceneNodeAnimatorFactory::CDefaultSceneNodeAnimatorFactory(CSceneManager* manager,
	gui::ICursorControl* cursorControl)
	: Manager(manager), CursorControl(cursorControl)
{
	// The cursor control is optional and held by reference until the destructor. Manager is stored
	// as a plain pointer with no reference taken.
	if (CursorControl)
		CursorControl->grab();
}

CDefaultSceneNodeAnimatorFactory::~CDefaultSceneNodeAnimatorFactory()
{
	if (CursorControl)
		CursorControl->drop();
}

E_SCENE_NODE_ANIMATOR_TYPE CDefaultSceneNodeAnimatorFactory::getTypeFromName(const char* name) const
{
	// The table ends with a null entry, which stops the search. Matching is exact, including case,
	// and a null name skips the loop.
	if (name)
		for (u32 i = 0; SceneNodeAnimatorTypeNames[i]; ++i)
			if (std::strcmp(SceneNodeAnimatorTypeNames[i], name) == 0)
				return static_cast<E_SCENE_NODE_ANIMATOR_TYPE>(i);
	return ESNAT_UNKNOWN;
}

u32 CDefaultSceneNodeAnimatorFactory::getCreatableSceneNodeAnimatorTypeCount() const
{
	return FactoryAnimatorTypeCount;
}

E_SCENE_NODE_ANIMATOR_TYPE CDefaultSceneNodeAnimatorFactory::getCreateableSceneNodeAnimatorType(u32 index) const
{
	return index < FactoryAnimatorTypeCount ? static_cast<E_SCENE_NODE_ANIMATOR_TYPE>(index) : ESNAT_UNKNOWN;
}

const char* CDefaultSceneNodeAnimatorFactory::getCreateableSceneNodeAnimatorTypeName(u32 index) const
{
	return index < FactoryAnimatorTypeCount ? SceneNodeAnimatorTypeNames[index] : nullptr;
}

const char* CDefaultSceneNodeAnimatorFactory::getCreateableSceneNodeAnimatorTypeName(
	E_SCENE_NODE_ANIMATOR_TYPE type) const
{
	// The type serves directly as an index, so a type outside the range gives a null name.
	return getCreateableSceneNodeAnimatorTypeName(static_cast<u32>(type));
}

ISceneNodeAnimator* CDefaultSceneNodeAnimatorFactory::createSceneNodeAnimator(const char* typeName, ISceneNode* target)
{
	// An unrecognised name becomes ESNAT_UNKNOWN, which has no case in createAnimator, so the
	// result is null and nothing is attached.
	return createSceneNodeAnimator(getTypeFromName(typeName), target);
}

// Only builds the object and leaves attaching to the caller. The target matters just for collision
// response, which receives it in its constructor.
ISceneNodeAnimator* CDefaultSceneNodeAnimatorFactory::createAnimator(E_SCENE_NODE_ANIMATOR_TYPE type,
	ISceneNode* target) const
{
	const u32 now = os::Timer::getTime();
	const core::vector3d<f32> origin(0.0f, 0.0f, 0.0f);
	switch (type)
	{
	case ESNAT_FLY_CIRCLE:
		return new CSceneNodeAnimatorFlyCircle(now, origin, 10.0f, 0.001f, core::vector3d<f32>(0.0f, 1.0f, 0.0f));
	case ESNAT_FLY_STRAIGHT:
		return new CSceneNodeAnimatorFlyStraight(origin, core::vector3d<f32>(100.0f, 100.0f, 100.0f), 10000, true, now);
	case ESNAT_FOLLOW_SPLINE:
	{
		const std::vector<core::vector3d<f32> > points = {origin, core::vector3d<f32>(10.0f, 5.0f, 10.0f)};
		return new CSceneNodeAnimatorFollowSpline(0, points, 1.0f, 0.5f);
	}
	case ESNAT_ROTATION:
		return new CSceneNodeAnimatorRotation(now, core::quaternion(0.3f, 0.0f, 0.0f));
	case ESNAT_TEXTURE:
		// The texture list starts out empty, so the caller has to supply the textures.
		return new CSceneNodeAnimatorTexture(CSceneNodeAnimatorTexture::TextureList(), 250, true, now);
	case ESNAT_DELETION:
		// The deletion time is absolute, not a delay: created at 2000, the animator receives 7000.
		return new CSceneNodeAnimatorDelete(Manager, now + 5000);
	case ESNAT_COLLISION_RESPONSE:
		return new CSceneNodeAnimatorCollisionResponse(Manager, nullptr, target, core::vector3d<f32>(30.0f, 60.0f, 30.0f),
			core::vector3d<f32>(0.0f, -100.0f, 0.0f), origin, 0.0005f);
	case ESNAT_CAMERA_FPS:
		return new CSceneNodeAnimatorCameraFPS(CursorControl, 100.0f, 500.0f, 0.0f, nullptr, 0, false);
	case ESNAT_CAMERA_MAYA:
		return new CSceneNodeAnimatorCameraMaya(CursorControl, -1500.0f, 200.0f, 1500.0f);
	default:
		return nullptr;
	}
}

ISceneNodeAnimator* CDefaultSceneNodeAnimatorFactory::createSceneNodeAnimator(E_SCENE_NODE_ANIMATOR_TYPE type,
	ISceneNode* target)
{
	ISceneNodeAnimator* animator = createAnimator(type, target);
	if (animator && target)
		target->addAnimator(animator);
	// The reference from new is not dropped here, so it passes to the caller, who must release it
	// even when the animator was attached. With a null target the animator is returned unattached.
	return animator;
}

} // namespace scene
} // namespace pelune
