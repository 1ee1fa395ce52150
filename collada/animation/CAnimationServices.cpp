/*
 * Connects the resource code to the animation library through one stateless instance that
 * registerAsAnimationServices installs. An animator goes through createAnimator, then
 * bindAnimations, then addToScene, which gives up the creator's reference.
 */
#include "collada/animation/CAnimationServices.h"

#include "collada/animation/CAnimationStreamingManager.h"
#include "collada/animation/CEventsManager.h"
#include "collada/animation/CSceneNodeAnimator.h"
#include "collada/animation/CTrackSelection.h"
#include "collada/resource/CRootSceneNode.h"

namespace pelune
{
namespace collada
{

const IAnimationTrackEx* CAnimationServices::selectTrack(const SResolvedAnimation& animation,
														 SKeyLayout& layout) const
{
	return CTrackSelection::select(animation, layout);
}

CSceneNodeAnimator* CAnimationServices::createAnimator(const CColladaDatabase& database,
													   const SLibraryAnimationClips* clips) const
{
	return new CSceneNodeAnimator(database, clips);
}

void CAnimationServices::bindAnimations(CSceneNodeAnimator& animator, const CColladaDatabase& database) const
{
	const SCollada* root = database.getRoot();
	for (int i = 0; root && i < static_cast<int>(root->Animations.Count); ++i)
	{
		const SResolvedAnimation* a = database.getResolvedAnimation(i);
		// Only animations that resolved to a track are bound; the events are set afterwards even
		// when the database has no root.
		if (a && a->Track)
			animator.addAnimationTrack(a->Record);
	}
	animator.setEvents(database.getEvents());
}

void CAnimationServices::addToScene(CRootSceneNode& scene, CSceneNodeAnimator* animator) const
{
	scene.addAnimator(animator);
	// Dropping must follow adding. The caller's reference ends here, so the animator may be used
	// afterwards only by someone holding another one.
	animator->drop();
}

void CAnimationServices::releaseStreamed(const CColladaDatabase& database) const
{
	if (CAnimationStreamingManager::Instance)
		CAnimationStreamingManager::Instance->release(&database);
}

void CAnimationServices::registerAsAnimationServices()
{
	// The local static is built on the first call and lives until exit, so the registered pointer
	// stays valid.
	static const CAnimationServices services;
	IAnimationServices::set(&services);
}

} // namespace collada
} // namespace pelune
