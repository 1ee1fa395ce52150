/*
 * Test doubles for the scene tests, with state that a test can set and read directly in place of
 * engine behaviour. The nodes answer with boxes, ids or a mesh held in public fields. The animator
 * counts its frame calls, may run an action that changes the tree in mid-walk, and logs binding
 * and unbinding, the latter with the reference count at that moment. The timeline finds clips by
 * name and passes the index on to its other setClip.
 */
#ifndef KV_TESTS_SCENE_SCENETESTNODES_H
#define KV_TESTS_SCENE_SCENETESTNODES_H

#include <strings.h>

#include <functional>
#include <string>
#include <vector>

#include "scene/CEmptySceneNode.h"
#include "scene/IMeshSceneNode.h"
#include "scene/ISceneNodeAnimator.h"
#include "scene/ITimelineController.h"

namespace scenetest
{

using namespace pelune;
using namespace pelune::scene;

//! A node of no clonable class.
class CFixedNode : public ISceneNode
{
public:
	explicit CFixedNode(s32 id = -1) : ISceneNode(id) {}
	void render(void*) override {}
	const core::aabbox3d<f32>& getBoundingBox() const override { return Box; }
	core::aabbox3d<f32> Box;
};

//! A node with a unique id and scope id, as resource nodes have.
class CIdNode : public CEmptySceneNode
{
public:
	// Both strings are copied, so the arguments need not outlive the call; the pointers the
	// getters return last until the member changes or the node is deleted.
	CIdNode(const char* uid, const char* scope) : Uid(uid), Scope(scope) {}
	const char* getUID() const override { return Uid.c_str(); }
	const char* getScopeID() const override { return Scope.c_str(); }
	std::string Uid;
	std::string Scope;
};

class CTestMeshNode : public IMeshSceneNode
{
public:
	CTestMeshNode()
		: IMeshSceneNode(-1, core::vector3d<f32>(), core::quaternion(), core::vector3d<f32>(1.0f, 1.0f, 1.0f))
	{
	}
	void render(void*) override {}
	const core::aabbox3d<f32>& getBoundingBox() const override { return Box; }
	void setMesh(const boost::intrusive_ptr<IMesh>& mesh) override { Mesh = mesh; }
	boost::intrusive_ptr<IMesh> getMesh() const override { return Mesh; }
	core::aabbox3d<f32> Box;
	boost::intrusive_ptr<IMesh> Mesh;
};

//! An animator that runs a callback and counts its calls.
class CScriptedAnimator : public ISceneNodeAnimator
{
public:
	typedef std::function<void(ISceneNode*)> Action;
	explicit CScriptedAnimator(Action action = Action()) : Run(action) {}
	// Counts first, so the call is on record even if the action takes this animator off its node.
	// The caller must hold a reference meanwhile, because the running action is stored in this
	// object.
	void animateNode(ISceneNode* node, u32) override
	{
		++Animated;
		if (Run)
			Run(node);
	}
	void updateTime(u32) override { ++Updated; }
	// The clone gets a copy of the action but starts with zero counters and no events.
	ISceneNodeAnimator* createClone() override { return new CScriptedAnimator(Run); }
	void onBind(ISceneNode* node) override { Events.push_back("bind " + std::string(node->getName())); }
	void onUnbind(ISceneNode* node) override
	{
		Events.push_back("unbind " + std::string(node->getName()) + " refs " + std::to_string(getReferenceCount()));
	}
	Action Run;
	int Animated = 0;
	int Updated = 0;
	std::vector<std::string> Events;
};

//! A clip clock over a fixed list of names.
class CListTimeline : public ITimelineController
{
public:
	explicit CListTimeline(std::vector<std::string> names) : Names(names) {}
	void setClip(int index) override { Current = index; }
	// An unknown name gives -1 and leaves the current clip as it was.
	int setClip(const char* name) override
	{
		const int i = getClipIndex(name);
		if (i >= 0)
			setClip(i);
		return i;
	}
	// Case is ignored and the first match wins when a name occurs twice.
	int getClipIndex(const char* name) const override
	{
		for (size_t i = 0; i < Names.size(); ++i)
			if (strcasecmp(Names[i].c_str(), name) == 0)
				return static_cast<int>(i);
		return -1;
	}
	int getClipCount() const override { return static_cast<int>(Names.size()); }
	int getClipStart(int) const override { return 0; }
	int getClipEnd(int) const override { return 0; }
	int getClipLength(int) const override { return 0; }
	int getCurrentClipStart() const override { return 0; }
	int getCurrentClipEnd() const override { return 0; }
	int getCurrentClipLength() const override { return 0; }
	int getCurrentClipIndex() const override { return Current; }
	const char* getClipName(int index) const override { return Names[index].c_str(); }
	void setLoop(bool) override {}
	void setRange(int, int, bool) override {}
	std::vector<std::string> Names;
	int Current = 0;
};

} // namespace scenetest

#endif
