/*
 * Keeps a node from passing through the world's triangles by correcting its position after it has
 * moved. animateNode() takes the movement since LastPosition, adds gravity and lets the collision
 * manager decide where the node ends up. LastPosition and the frame times carry over between
 * calls, so a new node or world makes the times start again. The result of each query sets
 * Falling, which in turn scales the gravity of the next frame.
 */
#include "scene/CSceneNodeAnimatorCollisionResponse.h"

#include "core/attributes/IAttributes.h"
#include "scene/CSceneCollisionManager.h"
#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ITriangleSelector.h"

namespace pelune
{
namespace scene
{

CSceneNodeAnimatorCollisionResponse::CSceneNodeAnimatorCollisionResponse(CSceneManager* sceneManager,
	ITriangleSelector* world, ISceneNode* object, const core::vector3d<f32>& ellipsoidRadius,
	const core::vector3d<f32>& gravityPerSecond, const core::vector3d<f32>& ellipsoidTranslation, f32 slidingSpeed)
	: LastPosition(0.0f, 0.0f, 0.0f), Radius(ellipsoidRadius), Gravity(gravityPerSecond * 0.001f),
	  Translation(ellipsoidTranslation), World(world), Object(nullptr), SceneManager(sceneManager), LastTime(0),
	  FallingStartTime(0), SlidingSpeed(slidingSpeed), Falling(false), IsCamera(false), AnimateCameraTarget(true),
	  TimesSeeded(false)
{
	if (World)
		World->grab();
	setNode(object);
}

CSceneNodeAnimatorCollisionResponse::~CSceneNodeAnimatorCollisionResponse()
{
	if (World)
		World->drop();
}

void CSceneNodeAnimatorCollisionResponse::setNode(ISceneNode* node)
{
	// The node is kept as a plain pointer without a reference, unlike the world.
	Object = node;
	if (node)
	{
		LastPosition = node->getPosition();
		IsCamera = node->getType() == ESNT_CAMERA;
	}
	TimesSeeded = false;
}

void CSceneNodeAnimatorCollisionResponse::setWorld(ITriangleSelector* world)
{
	Falling = false;
	TimesSeeded = false;
	// The new world is grabbed before the old one is dropped, so passing the current world again
	// cannot release it in between.
	if (world)
		world->grab();
	if (World)
		World->drop();
	World = world;
}

void CSceneNodeAnimatorCollisionResponse::seedTimes(u32 timeMs)
{
	LastTime = timeMs;
	FallingStartTime = timeMs;
	TimesSeeded = true;
}

void CSceneNodeAnimatorCollisionResponse::animateNode(ISceneNode* node, u32 timeMs)
{
	if (node != Object)
	{
		// A different node is only bound here; its movement counts from this position, starting
		// with the next call.
		setNode(node);
		return;
	}
	if (!World || !Object)
		return;
	if (!TimesSeeded)
		seedTimes(timeMs);

	const u32 diff = timeMs - LastTime;
	LastTime = timeMs;
	core::vector3d<f32> pos = Object->getPosition();
	const core::vector3d<f32> vel = pos - LastPosition;
	// While falling, gravity grows with the time fallen (unsigned milliseconds, as counted).
	const f32 factor = Falling ? static_cast<f32>((timeMs - FallingStartTime) * diff) : 1.0f;
	// After 100 ms of falling, a 20 ms frame gives a factor of 2000, so a stored gravity of -0.01
	// moves the node by -20. When not falling the factor is 1, and non-zero gravity keeps the
	// query below running for a resting node, so it can notice that the ground is gone.
	const core::vector3d<f32> g = Gravity * factor;

	CSceneCollisionManager* collision = SceneManager ? SceneManager->getSceneCollisionManager() : nullptr;
	if (collision && vel + g != core::vector3d<f32>(0.0f, 0.0f, 0.0f))
	{
		core::triangle3d<f32> triangle(core::vector3d<f32>(0.0f, 0.0f, 0.0f), core::vector3d<f32>(0.0f, 0.0f, 0.0f),
			core::vector3d<f32>(0.0f, 0.0f, 0.0f));
		bool fell = false;
		// The sweep starts from the last accepted position, not the current one, so the whole
		// movement is tested. Translation is taken off to get the ellipsoid's place and added
		// again to get the node's.
		pos = collision->getCollisionResultPosition(World, LastPosition - Translation, Radius, vel, triangle, fell,
			SlidingSpeed, g) + Translation;
		if (fell)
		{
			if (!Falling)
				FallingStartTime = timeMs;
			Falling = true;
		}
		else
			Falling = false;
		Object->setPosition(pos);
	}

	if (AnimateCameraTarget && IsCamera)
	{
		ICameraSceneNode* camera = static_cast<ICameraSceneNode*>(Object);
		// This is the accepted position minus the wanted one: a move from 0 to 5 that is stopped
		// at 3 gives -2. Shifting the target by the same amount keeps the viewing direction.
		const core::vector3d<f32> correction = Object->getPosition() - LastPosition - vel;
		camera->setTarget(camera->getTarget() + correction);
	}
	// Read after the correction, so that the correction does not count as movement in the next
	// frame.
	LastPosition = Object->getPosition();
}

void CSceneNodeAnimatorCollisionResponse::serializeAttributes(io::IAttributes* out,
	io::SAttributeReadWriteOptions* options) const
{
	(void)options;
	if (!out)
		return;
	out->addVector3d("Radius", Radius);
	// Written as stored, already scaled by 0.001; reading it back must not scale it again.
	out->addVector3d("Gravity", Gravity);
	out->addVector3d("Translation", Translation);
	out->addBool("AnimateCameraTarget", AnimateCameraTarget);
}

void CSceneNodeAnimatorCollisionResponse::deserializeAttributes(io::IAttributes* in,
	io::SAttributeReadWriteOptions* options)
{
	(void)options;
	if (!in)
		return;
	Radius = in->getVector3d("Radius");
	Gravity = in->getVector3d("Gravity");
	Translation = in->getVector3d("Translation");
	AnimateCameraTarget = in->getBool("AnimateCameraTarget");
}

ISceneNodeAnimator* CSceneNodeAnimatorCollisionResponse::createClone()
{
	CSceneNodeAnimatorCollisionResponse* clone = new CSceneNodeAnimatorCollisionResponse(SceneManager, World, Object,
		Radius, Gravity * 1000.0f, Translation, SlidingSpeed);
	// Exactly this gravity: scaling by 1000 and back need not round-trip in floats.
	clone->setGravity(Gravity);
	return clone;
}

} // namespace scene
} // namespace pelune
