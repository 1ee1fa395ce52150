#ifndef PELUNE_COLLADA_CSCENENODEANIMATOR_H
#define PELUNE_COLLADA_CSCENENODEANIMATOR_H

#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "collada/animation/CEventsManager.h"
#include "collada/resource/CColladaDatabase.h"
#include "core/SAllocator.h"
#include "scene/ISceneNodeAnimator.h"

namespace pelune
{
namespace collada
{

// stand-in until animation binding is built
//! The animator over a resource's clips: its tracks and its events manager. Binding and
//! playing come with the animation binding.
class CSceneNodeAnimator : public scene::ISceneNodeAnimator
{
public:
	typedef std::vector<const SAnimation*, core::SAllocator<const SAnimation*> > AnimationArray;

	CSceneNodeAnimator(const CColladaDatabase& database, const SLibraryAnimationClips* clips)
		: EventCallback(&CEventsManager::FxEchoNotHandledEvents), UserData(nullptr), Database(database),
		  Clips(clips)
	{
	}

	void animateNode(scene::ISceneNode*, u32) override {}
	scene::ISceneNodeAnimator* createClone() override { return nullptr; }

	void addAnimationTrack(const SAnimation* animation) { Tracks.push_back(animation); }
	const AnimationArray& getAnimationTracks() const { return Tracks; }
	const SLibraryAnimationClips* getClips() const { return Clips; }
	const CColladaDatabase& getDatabase() const { return Database; }

	boost::intrusive_ptr<CEventsManager> EventsManager;
	CEventsManager::Callback EventCallback;
	void* UserData;

private:
	CColladaDatabase Database;
	const SLibraryAnimationClips* Clips;
	AnimationArray Tracks;
};

} // namespace collada
} // namespace pelune

#endif
