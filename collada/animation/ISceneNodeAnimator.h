#ifndef PELUNE_COLLADA_ISCENENODEANIMATOR_H
#define PELUNE_COLLADA_ISCENENODEANIMATOR_H

#include <boost/intrusive_ptr.hpp>

#include "collada/animation/CEventsManager.h"
#include "collada/animation/IAnimationTrackEx.h"
#include "collada/resource/SResolvedAnimation.h"
#include "scene/ISceneNodeAnimator.h"

namespace pelune
{
namespace scene
{
class ISceneNode;
} // namespace scene

namespace collada
{

enum E_INTERPOLATION_MODE
{
	EIM_DEFAULT = 0,
	EIM_STEP,
	EIM_LINEAR
};

//! "Default", "Step", "Linear", then null.
const char* const* getStringsInternal(E_INTERPOLATION_MODE*);

//! The base of the animators that play model resources: targets, one per animated channel,
//! bound by name under the root of a constructed resource scene; channel compatibility, by
//! which one animator's channels find another's targets; and the time update that advances
//! the timeline and reports the events passed.
//!
//! A channel is the resolved animation that carries it (its first channel, its target name
//! and its track).
class ISceneNodeAnimator : public scene::ISceneNodeAnimator
{
public:
	typedef animation_track::CApplicatorInfo CApplicatorInfo;

	ISceneNodeAnimator();
	//! Drops the events manager; the base releases the timeline controller.
	~ISceneNodeAnimator() override;

	void animateNode(scene::ISceneNode* node, u32 timeMs) override = 0;
	//! Advances the timeline to the clock and reports the events passed on the way.
	void updateTime(u32 timeMs) override;
	scene::ISceneNodeAnimator* createClone() override { return nullptr; }
	//! Rebinds every target under node unless node is the bound root already.
	void onBind(scene::ISceneNode* node) override;
	//! Clears the targets that name the node.
	void onUnbind(scene::ISceneNode* node) override;
	int getLength() const override { return static_cast<int>(Length); }

	virtual const SResolvedAnimation* getAnimationTrack(int i) const = 0;
	virtual const IAnimationTrackEx* getAnimationTrackEx(int i) const = 0;
	//! True when some target of the channel's name accepts the channel's type (for morph
	//! weights: has the channel's morph index).
	virtual bool hasCompatibleTarget(const SResolvedAnimation* channel) const;
	//! Points the first such target at address; false when there is none.
	virtual bool setCompatibleTarget(const SResolvedAnimation* channel, void* address);
	//! The first target whose bind name equals uri (case-sensitive) gets address.
	virtual void setTarget(const char* uri, void* address);
	//! Target i gets address and a copy of info (or none).
	virtual void setTarget(int i, void* address, const CApplicatorInfo* info) = 0;
	virtual const char* getBindURI(int i) const = 0;
	virtual int getTargetCount() const = 0;
	virtual int getTargetSize(int i) const = 0;
	virtual int getTargetsSize() const = 0;
	//! Evaluates target i alone at a time into out.
	virtual void getAnimationValue(int i, u32 timeMs, void* out) = 0;
	virtual bool isTrackEnabled(int i) const
	{
		(void)i;
		return true;
	}
	virtual void onUnbindAll() { forceUnbindAll(); }
	//! The parameter name of a material channel's target (types 86 to 91), else null.
	virtual const char* getBindParameter(int i) const = 0;

	//! Resolves every target under the bound root; nothing without one.
	void forceBind();
	//! Clears every target whose channel names uid (exact).
	void forceUnbind(const char* uid);
	//! Leaves every node bound and clears every target; the animator is unbound afterwards.
	void forceUnbindAll();

	scene::ISceneNode* getBoundRoot() const { return BoundRoot; }
	E_INTERPOLATION_MODE getInterpolationMode() const { return InterpolationMode; }
	void setInterpolationMode(E_INTERPOLATION_MODE mode) { InterpolationMode = mode; }
	const boost::intrusive_ptr<CEventsManager>& getEventsManager() const { return EventsManager; }
	void setEventsCallback(CEventsManager::Callback callback, void* userData)
	{
		EventCallback = callback;
		UserData = userData;
	}

	//! The events of the playing animation, or null; owners may clear it.
	boost::intrusive_ptr<CEventsManager> EventsManager;
	//! Copied into every events manager the animator creates.
	CEventsManager::Callback EventCallback;
	void* UserData;

protected:
	//! A new events manager over events carrying the callback, or none without events.
	void resetEventsManager(const SResolvedEvents* events);
	//! The first target that accepts the channel, or -1.
	int findCompatibleTarget(const SResolvedAnimation* channel) const;

	E_INTERPOLATION_MODE InterpolationMode;
	u32 Length;

private:
	void bindTarget(int i);
	void bindMaterial(int i, u32 type);
	void bindParticle(int i, u32 type);

	scene::ISceneNode* BoundRoot;
};

} // namespace collada
} // namespace pelune

#endif
