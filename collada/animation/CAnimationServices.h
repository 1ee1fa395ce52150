#ifndef PELUNE_COLLADA_CANIMATIONSERVICES_H
#define PELUNE_COLLADA_CANIMATIONSERVICES_H

#include "collada/resource/IAnimationServices.h"

namespace pelune
{
namespace collada
{

//! The animation library's side of the resources: its tracks, its animator and its
//! streaming manager.
class CAnimationServices : public IAnimationServices
{
public:
	const IAnimationTrackEx* selectTrack(const SResolvedAnimation& animation, SKeyLayout& layout) const override;
	CSceneNodeAnimator* createAnimator(const CColladaDatabase& database,
									   const SLibraryAnimationClips* clips) const override;
	void bindAnimations(CSceneNodeAnimator& animator, const CColladaDatabase& database) const override;
	void addToScene(CRootSceneNode& scene, CSceneNodeAnimator* animator) const override;
	void releaseStreamed(const CColladaDatabase& database) const override;

	//! Makes the resources choose tracks and build animators through this class.
	static void registerAsAnimationServices();
};

} // namespace collada
} // namespace pelune

#endif
