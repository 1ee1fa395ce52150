#ifndef PELUNE_COLLADA_IANIMATIONSERVICES_H
#define PELUNE_COLLADA_IANIMATIONSERVICES_H

#include "collada/resource/SKeyLayout.h"
#include "collada/resource/SResolvedAnimation.h"

namespace pelune
{
namespace collada
{

class CColladaDatabase;
class CRootSceneNode;
class CSceneNodeAnimator;

//! What the resources need of the animation library, which implements it and registers it.
//! Without one registered, no animation gets a track and no resource gets an animator.
class IAnimationServices
{
public:
	virtual ~IAnimationServices() = default;

	//! The shared track that evaluates the animation and the layout of its keys, or null
	//! for a channel type or encoding that no track plays (layout then untouched).
	virtual const IAnimationTrackEx* selectTrack(const SResolvedAnimation& animation, SKeyLayout& layout) const = 0;
	//! A new animator over the clips, with one reference owned by the caller.
	virtual CSceneNodeAnimator* createAnimator(const CColladaDatabase& database,
											   const SLibraryAnimationClips* clips) const = 0;
	//! Gives the animator every animation of the database that has a track, and the
	//! database's events when it has some.
	virtual void bindAnimations(CSceneNodeAnimator& animator, const CColladaDatabase& database) const = 0;
	//! Adds the animator to the scene, which takes over the caller's reference.
	virtual void addToScene(CRootSceneNode& scene, CSceneNodeAnimator* animator) const = 0;
	//! Drops the animation keys streamed for the database's file.
	virtual void releaseStreamed(const CColladaDatabase& database) const = 0;

	//! The services registered, or null.
	static const IAnimationServices* get();
	static void set(const IAnimationServices* services);
};

} // namespace collada
} // namespace pelune

#endif
