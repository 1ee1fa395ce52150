/*
 * Connects animation channels to the objects they drive below one root node, and advances the
 * animator's time. onBind stores the root, then forceBind looks up the object for each channel by
 * URI and channel type and hands its address to setTarget; a failed lookup hands over null, which
 * clears an address from an earlier bind. updateTime moves the timeline and then reports the
 * events that were passed. The root is a plain pointer, so onUnbind has to run before that node
 * goes away.
 */
#include "collada/animation/ISceneNodeAnimator.h"

#include <cstring>

#include "collada/animation/CMaterialApplicatorInfo.h"
#include "collada/animation/CTimelineController.h"
#include "collada/animation/IColladaSceneNodeAnimatorChannelType.h"
#include "collada/animation/IParticleAnimationTarget.h"
#include "collada/resource/CLightSceneNode.h"
#include "collada/resource/CMorphingMesh.h"
#include "collada/resource/CRootSceneNode.h"
#include "collada/resource/IParticleSystemSceneNode.h"
#include "scene/ITimelineController.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"

namespace pelune
{
namespace collada
{

namespace
{

//! Qualified in full: another folder's detail namespace may be visible here too.
typedef pelune::collada::detail::IColladaSceneNodeAnimatorChannelType BindingChannelTypes;

const char* const InterpolationModeNames[] = {"Default", "Step", "Linear", nullptr};

const u32 BindingFirstParticleType = 28;
const u32 BindingLastParticleType = 70;

//! The particle parameter each channel type drives, from type 28 on.
const char* const BindingParticleParameterNames[BindingLastParticleType - BindingFirstParticleType + 1] = {"BirthRate", "TargetSize",
	"SizeVariation", "Speed", "SpeedVariation", "Direction", "DirectionVariation", "SpinTime", "SpinVariation",
	"SpinPhase", "SpinPhaseVariation", "SpinAxis", "SpinAxisVariation", "AnimOffset", "AnimOffsetVariation",
	"AnimLength", "AnimLengthVariation", "AnimScaleMultiplier", "AnimScaleMultiplierVariation", "BirthRate",
	"BirthRateVariation", "Life", "LifeVariation", "TargetSize", "SizeVariation", "SizeScale", "Speed",
	"SpeedVariation", "SpeedScale", "Direction", "DirectionVariation", "RadiusLength", "Width", "Height", "SpinPhase",
	"SpinPhaseVariation", "SpinTime", "SpinVariation", "SpinScale", "SpinPivotPoint", "MotionRandom",
	"MotionRandomVariation", "MotionRandomScale"};

// Types 6 to 8 are not included, and bindTarget gives them a null target.
bool bindingTargetsNode(u32 type) { return (type >= 1 && type <= 5) || (type >= 9 && type <= 13) || type == 20; }

//! The own curve that stops the channel type, or EPOC_COUNT when none does.
E_PARTICLE_OWN_CURVE bindingOwnCurveOf(u32 type)
{
	// These are the scale entries of the name table: 53 - 28 = 25 is "SizeScale", and 56, 66 and
	// 70 lead to indices 28, 38 and 42.
	switch (type)
	{
	case 53: return EPOC_SIZE_SCALE;
	case 56: return EPOC_SPEED_SCALE;
	case 66: return EPOC_SPIN_SCALE;
	case 70: return EPOC_MOTION_RANDOM_SCALE;
	default: return EPOC_COUNT;
	}
}

// A missing channel yields 0, a type no branch of bindTarget handles, so its target becomes null.
u32 bindingChannelTypeOf(const SResolvedAnimation* a) { return a && a->Channels ? a->Channels[0].Kind : 0; }

// Only the low byte counts: a SubTarget of 0x0102 gives index 2. The animation must have a
// channel.
u8 bindingMorphIndexOf(const SResolvedAnimation* a) { return static_cast<u8>(a->Channels[0].SubTarget & 0xFFu); }

// A null name matches nothing, not even another null.
bool bindingSameName(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

} // namespace

// The argument only selects the overload; the list ends with a null pointer.
const char* const* getStringsInternal(E_INTERPOLATION_MODE*) { return InterpolationModeNames; }

ISceneNodeAnimator::ISceneNodeAnimator()
	: EventCallback(&CEventsManager::FxEchoNotHandledEvents), UserData(nullptr), InterpolationMode(EIM_DEFAULT),
	  Length(0), BoundRoot(nullptr)
{
}

ISceneNodeAnimator::~ISceneNodeAnimator() { EventsManager.reset(); }

void ISceneNodeAnimator::updateTime(u32 timeMs)
{
	scene::ITimelineController* timeline = getTimelineCtrl();
	if (!timeline)
		return;
	// The old time must be read before update, which overwrites it; events are reported for the
	// span between the two.
	const int from = timeline->getCurrentTime();
	timeline->update(static_cast<int>(timeMs));
	const int to = timeline->getCurrentTime();
	if (!EventsManager)
		return;
	// A clip's range lets the events manager follow a wrap, for example from 950 to 20 in a range
	// of 0 to 1000. Other timelines get the plain form.
	if (const CTimelineController* clip = dynamic_cast<const CTimelineController*>(timeline))
		EventsManager->onUpdate(from, to, clip->getRangeStart(), clip->getRangeEnd());
	else
		EventsManager->onUpdate(from, to);
}

void ISceneNodeAnimator::onBind(scene::ISceneNode* node)
{
	// Binding the same root again does nothing; looking the targets up anew takes a forceBind.
	if (node == BoundRoot)
		return;
	// Stored even when there are no targets yet, so a later forceBind has a root to search.
	BoundRoot = node;
	if (getTargetCount() != 0)
		forceBind();
}

void ISceneNodeAnimator::onUnbind(scene::ISceneNode* node)
{
	if (!node)
		return;
	// Clears the targets whose URI is this node's own UID; targets on its children stay as they
	// are.
	forceUnbind(node->getUID());
	// The root is not counted: an animator that outlives it must not reach it again.
	if (node == BoundRoot)
		BoundRoot = nullptr;
}

void ISceneNodeAnimator::resetEventsManager(const SResolvedEvents* events)
{
	EventsManager.reset();
	if (!events)
		return;
	// The false stops the pointer from adding a reference, so it takes over the one the new object
	// was created with.
	EventsManager = boost::intrusive_ptr<CEventsManager>(new CEventsManager(events), false);
	// The callback and its data are copied at this point, so they must be set on the animator
	// beforehand to be picked up here.
	EventsManager->EventCallback = EventCallback;
	EventsManager->UserData = UserData;
}

// Returns the first match in index order, or -1 for a null channel, an unknown type or no match.
int ISceneNodeAnimator::findCompatibleTarget(const SResolvedAnimation* channel) const
{
	const u32 type = bindingChannelTypeOf(channel);
	if (!channel || !channel->Channels || type >= BindingChannelTypes::TypeCount)
		return -1;
	const int n = getTargetCount();
	for (int i = 0; i < n; ++i)
	{
		const SResolvedAnimation* own = getAnimationTrack(i);
		if (!own || !own->Channels || !bindingSameName(getBindURI(i), channel->Target))
			continue;
		// Morph channels of one mesh share URI and type and differ only in the morph index, so the
		// table alone would take target 2 for target 3. For other types the animator's own type
		// selects the row and the given channel's type the bit.
		const bool hit = type == 14 ? bindingChannelTypeOf(own) == 14 && bindingMorphIndexOf(own) == bindingMorphIndexOf(channel)
									: BindingChannelTypes::isCompatible(bindingChannelTypeOf(own), type);
		if (hit)
			return i;
	}
	return -1;
}

bool ISceneNodeAnimator::hasCompatibleTarget(const SResolvedAnimation* channel) const
{
	return findCompatibleTarget(channel) >= 0;
}

bool ISceneNodeAnimator::setCompatibleTarget(const SResolvedAnimation* channel, void* address)
{
	const int i = findCompatibleTarget(channel);
	if (i < 0)
		return false;
	setTarget(i, address, nullptr);
	return true;
}

// Only the first target with the URI is set, whatever its channel type, while forceUnbind clears
// them all.
void ISceneNodeAnimator::setTarget(const char* uri, void* address)
{
	const int n = getTargetCount();
	for (int i = 0; i < n; ++i)
		if (bindingSameName(getBindURI(i), uri))
		{
			setTarget(i, address, nullptr);
			return;
		}
}

// Without a root the targets are left as they were, not cleared.
void ISceneNodeAnimator::forceBind()
{
	if (!BoundRoot)
		return;
	const int n = getTargetCount();
	for (int i = 0; i < n; ++i)
		bindTarget(i);
}

void ISceneNodeAnimator::bindTarget(int i)
{
	const char* uri = getBindURI(i);
	const u32 type = bindingChannelTypeOf(getAnimationTrack(i));
	// Null when the bound node is not a CRootSceneNode. Node targets can still be found then, but
	// meshes, lights, materials and particle systems cannot, and their targets become null.
	CRootSceneNode* root = dynamic_cast<CRootSceneNode*>(BoundRoot);
	if (bindingTargetsNode(type))
	{
		scene::ISceneNode* node = uri ? BoundRoot->getSceneNodeFromUID(uri) : nullptr;
		setTarget(i, node, nullptr);
		// Registers the animator with the node it drives; forceUnbindAll takes it off again.
		if (node)
			node->addBindedAnimator(this);
	}
	else if (type == 14)
	{
		// The target is the address of one weight inside the mesh, not the mesh itself.
		CMorphingMesh* mesh = root && uri ? dynamic_cast<CMorphingMesh*>(root->getMorphingMesh(uri)) : nullptr;
		setTarget(i, mesh ? mesh->getTargetWeightAddress(bindingMorphIndexOf(getAnimationTrack(i))) : nullptr, nullptr);
	}
	else if (type == 15)
		setTarget(i, BoundRoot, nullptr);
	else if (type == 16)
	{
		CLightSceneNode* light = root && uri ? root->getLight(uri) : nullptr;
		setTarget(i, light ? light->getLight().get() : nullptr, nullptr);
	}
	else if (type == 26 || (type >= 86 && type <= 91))
		bindMaterial(i, type);
	else if (type >= BindingFirstParticleType && type <= BindingLastParticleType)
		bindParticle(i, type);
	else
		setTarget(i, nullptr, nullptr);
}

void ISceneNodeAnimator::bindMaterial(int i, u32 type)
{
	CRootSceneNode* root = dynamic_cast<CRootSceneNode*>(BoundRoot);
	const char* uri = getBindURI(i);
	// The root keeps the material alive after this reference goes.
	boost::intrusive_ptr<video::CMaterial> material = root && uri ? root->getMaterial(uri, nullptr) : nullptr;
	// Type 26 takes the material as a whole, so it needs no parameter info. A missing material
	// ends here too, with a null target.
	if (!material || type == 26)
	{
		setTarget(i, material.get(), nullptr);
		return;
	}
	const char* name = getBindParameter(i);
	const video::CMaterialRenderer* renderer = material->getMaterialRenderer().get();
	// Without a renderer or a parameter name the id is 0xFFFF, and the material is still set as
	// the target.
	const u16 id = renderer && name ? renderer->getParameterID(name, 0) : 0xFFFF;
	// This object ends with the call, so setTarget must not keep its address.
	const animation_track::CMaterialApplicatorInfo info(name, id);
	setTarget(i, material.get(), &info);
}

// Requires a type from 28 to 70, which bindTarget has checked; anything else would index outside
// the name table.
void ISceneNodeAnimator::bindParticle(int i, u32 type)
{
	CRootSceneNode* root = dynamic_cast<CRootSceneNode*>(BoundRoot);
	const char* uri = getBindURI(i);
	IParticleSystemSceneNode* system = root && uri ? root->getParticleSystem(uri) : nullptr;
	// A null system, or one that does not implement the interface, gives null here; in the second
	// case the parameter is bound as having no own curve.
	const IParticleAnimationTarget* curves = dynamic_cast<const IParticleAnimationTarget*>(system);
	const E_PARTICLE_OWN_CURVE curve = bindingOwnCurveOf(type);
	// A parameter its emitter drives itself takes no channel; a target kept from an earlier
	// bind would point into a system that may be gone.
	if (!system || (curves && curve != EPOC_COUNT && curves->hasOwnCurve(curve)))
	{
		setTarget(i, nullptr, nullptr);
		return;
	}
	// Type 56 gives index 56 - 28 = 28, which is "SpeedScale".
	setTarget(i, system->getParticleSystemParameter(BindingParticleParameterNames[type - BindingFirstParticleType]), nullptr);
}

// Only the addresses are cleared: the animator stays registered with the node, and BoundRoot is
// kept.
void ISceneNodeAnimator::forceUnbind(const char* uid)
{
	const int n = getTargetCount();
	for (int i = 0; i < n; ++i)
		if (bindingSameName(getBindURI(i), uid))
			setTarget(i, nullptr, nullptr);
}

void ISceneNodeAnimator::forceUnbindAll()
{
	// The nodes may hold the last references to this animator.
	grab();
	// The member is cleared before the loop, so a forceBind called while the nodes let go of the
	// animator finds no root. The local copy is still needed for the lookups.
	scene::ISceneNode* root = BoundRoot;
	BoundRoot = nullptr;
	const int n = getTargetCount();
	for (int i = 0; i < n; ++i)
	{
		const char* uri = getBindURI(i);
		scene::ISceneNode* node = root && uri ? root->getSceneNodeFromUID(uri) : nullptr;
		// bindTarget registers the animator once per node target, so it is removed target by
		// target as well.
		if (node)
			node->removeBindedAnimator(this);
		setTarget(i, nullptr, nullptr);
	}
	// This may destroy the animator, so no member may be touched after it.
	drop();
}

} // namespace collada
} // namespace pelune
