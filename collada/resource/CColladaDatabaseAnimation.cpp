/*
 * Animation lookup and animator building for the database handle. The lookups walk the resolved
 * animations in library order and judge each by its first channel alone, so the earliest match
 * wins and later channels of a record play no part. The blendable lookups reduce a channel or
 * animation to target, kind and sub-target byte and pass these to the same search. The static
 * builders load a file through the resource manager, wrap it in a temporary handle and end in the
 * member constructAnimator, which creates the animator through the factory before binding
 * animations to it.
 */
#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CResFileManager.h"
#include "collada/resource/IAnimationServices.h"
#include "core/equalsIgnoreCase.h"

#include <cstring>

namespace pelune
{
namespace collada
{

namespace
{

const u32 TextureTransformQuery = 256;
const u32 AnimatedImageKind = 1;

bool isPosition(u32 kind) { return kind >= 1 && kind <= 4; }
bool isQuaternionRotation(u32 kind) { return kind == 5 || kind == 9; }
bool isTextureTransform(u32 kind) { return kind >= 87 && kind <= 91; }

//! Channels that blend with one another: the position components with the whole position,
//! quaternion keys with their angle form, every texture transform with every other.
bool sameFamily(u32 query, const SChannel& channel, u8 subTarget)
{
	// The query picks the family and the sub-target is ignored within it: query 2 accepts a
	// channel of kind 4, and query 256 accepts kinds 87 to 91 but not a channel of kind 256
	// itself.
	if (isPosition(query))
		return isPosition(channel.Kind);
	if (isQuaternionRotation(query))
		return isQuaternionRotation(channel.Kind);
	if (isTextureTransform(query) || query == TextureTransformQuery)
		return isTextureTransform(channel.Kind);
	// Outside the families only the low byte of the sub-target counts, so 0x0103 matches a
	// subTarget of 3.
	return channel.Kind == query && (channel.SubTarget & 0xFFu) == subTarget;
}

// Two null texts do not match, so a null target finds nothing, even among animations without a
// target.
bool sameText(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

CSceneNodeAnimator* animatorOf(CResFile* file, CColladaFactory* factory)
{
	if (!file)
		return nullptr;
	CColladaDatabase database(file, factory ? factory : &CColladaDatabase::DefaultFactory);
	return database.constructAnimator();
}

} // namespace

const SAnimation* CColladaDatabase::getAnimation(const char* target, u32 kind, u8 subTarget) const
{
	const SCollada* root = getRoot();
	for (int i = 0; root && i < static_cast<int>(root->Animations.Count); ++i)
	{
		const SResolvedAnimation* a = getResolvedAnimation(i);
		if (a && a->ChannelCount > 0 && sameText(a->Target, target) && sameFamily(kind, a->Channels[0], subTarget))
			return a->Record;
	}
	return nullptr;
}

const SAnimation* CColladaDatabase::getAnimation(const char* target, u32 kind, const char* parameter) const
{
	const SCollada* root = getRoot();
	// A null parameter ends the loop before its first pass and gives null.
	for (int i = 0; parameter && root && i < static_cast<int>(root->Animations.Count); ++i)
	{
		const SResolvedAnimation* a = getResolvedAnimation(i);
		if (!a || a->ChannelCount < 1 || a->Channels[0].Kind != kind || !sameText(a->Target, target))
			continue;
		// Here the channel's sub-target is read as a text reference, where the u8 overload
		// compares its low byte as a number.
		const char* name = getText(res::String{a->Channels[0].SubTarget});
		if (name && core::equalsIgnoreCase(name, parameter))
			return a->Record;
	}
	return nullptr;
}

const SAnimation* CColladaDatabase::getBlendableAnimation(const SChannel* channel) const
{
	if (!channel)
		return nullptr;
	// The search does not exclude the channel's own animation, so the result can be the very
	// record the caller started from.
	return getAnimation(getText(channel->Target), channel->Kind, static_cast<u8>(channel->SubTarget & 0xFFu));
}

const SAnimation* CColladaDatabase::getBlendableAnimation(const SAnimation* animation) const
{
	const SResolvedAnimation* a = getResolvedAnimation(animation);
	return a && a->ChannelCount > 0 ? getBlendableAnimation(a->Channels) : nullptr;
}

CSceneNodeAnimator* CColladaDatabase::constructAnimator() const
{
	const SCollada* root = getRoot();
	if (!root)
		return nullptr;
	u32 animatedImages = 0;
	for (int i = 0; i < static_cast<int>(root->Images.Count); ++i)
	{
		const SImage* image = getImage(i);
		if (image && image->Kind == AnimatedImageKind)
			++animatedImages;
	}
	const SResolvedEvents* events = getEvents();
	// Animated images or events are enough to warrant an animator, even with an empty animation
	// library.
	if (root->Animations.Count == 0 && animatedImages == 0 && !events)
		return nullptr;

	const IAnimationServices* services = IAnimationServices::get();
	CSceneNodeAnimator* animator = services ? Factory->createAnimator(*this, getAnimationClipLibrary()) : nullptr;
	// A non-null animator implies non-null services, since it is only created when they exist.
	if (animator)
		services->bindAnimations(*animator, *this);
	return animator;
}

CSceneNodeAnimator* CColladaDatabase::constructAnimator(const char* path, CColladaFactory* factory)
{
	// Declared before the load, the guard is destroyed after animatorOf's temporary handle, so it
	// spans the moment that handle lets go of the file.
	CResFileManager::SKeepLoaded keep(CResFileManager::Inst);
	return animatorOf(CResFileManager::Inst ? CResFileManager::Inst->load(path, false, nullptr) : nullptr, factory);
}

CSceneNodeAnimator* CColladaDatabase::constructAnimator(io::IReadFile* file, CColladaFactory* factory)
{
	return constructAnimator(file, false, factory);
}

CSceneNodeAnimator* CColladaDatabase::constructAnimator(io::IReadFile* file, bool inMemory, CColladaFactory* factory)
{
	CResFileManager::SKeepLoaded keep(CResFileManager::Inst);
	return animatorOf(CResFileManager::Inst && file ? CResFileManager::Inst->load(file, false, nullptr, inMemory)
													: nullptr,
		factory);
}

} // namespace collada
} // namespace pelune
