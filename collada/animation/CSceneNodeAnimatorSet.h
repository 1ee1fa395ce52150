#ifndef PELUNE_COLLADA_CSCENENODEANIMATORSET_H
#define PELUNE_COLLADA_CSCENENODEANIMATORSET_H

#include <memory>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "collada/animation/CAnimationBlock.h"
#include "collada/animation/CAnimationSet.h"
#include "collada/animation/ISceneNodeAnimator.h"

namespace pelune
{
namespace collada
{

//! Plays one library of a compiled animation set at a time: the set's channels are its
//! targets; each frame a target gets the current library's rest value, then its animated
//! value where the library animates it. Switching libraries is instant.
class CSceneNodeAnimatorSet : public ISceneNodeAnimator
{
public:
	explicit CSceneNodeAnimatorSet(CAnimationSet* set);
	~CSceneNodeAnimatorSet() override;

	//! Takes the set, sizes the targets to its channels and plays library 0.
	void init(CAnimationSet* set);

	void animateNode(scene::ISceneNode* node, u32 timeMs) override { applyAnimationValues(timeMs); (void)node; }
	void computeAnimationValues(u32 timeMs) override { evaluate(timeMs, false); }
	void applyAnimationValues(u32 timeMs) override { evaluate(timeMs, true); }
	const SResolvedAnimation* getAnimationTrack(int i) const override { return Set->getAnimationTrack(i); }
	const IAnimationTrackEx* getAnimationTrackEx(int i) const override { return Set->getAnimationTrackEx(i); }
	void setTarget(int i, void* address, const CApplicatorInfo* info) override;
	using ISceneNodeAnimator::setTarget;
	const char* getBindURI(int i) const override { return Set->getAnimationTrack(i)->Target; }
	int getTargetCount() const override { return static_cast<int>(Set->getAnimatedTrackCount()); }
	int getTargetSize(int i) const override { return getAnimationTrackEx(i)->getValueSize(); }
	int getTargetsSize() const override;
	void getAnimationValue(int i, u32 timeMs, void* out) override;
	const char* getBindParameter(int i) const override { return Set->getChannelParameter(i); }

	//! Plays library a: its clip 0, or its whole range without clips; its events.
	virtual void setCurrentAnimation(int a);
	virtual void getIdentityValue(int i, void* out)
	{
		(void)i;
		(void)out;
	}

	u32 getAnimationCount() const { return Set->getAnimationCount(); }
	s32 getAnimationStart(int i) const { return Set->getAnimationStart(static_cast<unsigned>(i)); }
	s32 getAnimationEnd(int i) const { return Set->getAnimationEnd(static_cast<unsigned>(i)); }
	s32 getAnimationLength(int i) const { return Set->getAnimationLength(static_cast<unsigned>(i)); }
	int getCurrentAnimation() const { return CurrentAnimation; }
	const SAnimationData* getAnimationData(s32 t);
	//! The identifier of library i's first visual scene, or null.
	const char* getAnimationVisualSceneID(int i) const;
	CAnimationSet* getSet() const { return Set.get(); }
	void* getTarget(int i) const { return Targets[static_cast<std::size_t>(i)]; }

private:
	void evaluate(u32 timeMs, bool apply);
	const CColladaDatabase* currentLibrary() const;
	bool hasLibrary(int a) const { return a >= 0 && static_cast<u32>(a) < Set->getAnimationCount(); }

	boost::intrusive_ptr<CAnimationSet> Set;
	std::vector<void*> Targets;
	std::vector<std::unique_ptr<CApplicatorInfo> > Infos;
	std::vector<s32> KeyHints;
	s32 BindingRow;
	s32 CurrentAnimation;
	boost::intrusive_ptr<CAnimationBlock> CurrentBlock;
};

} // namespace collada
} // namespace pelune

#endif
