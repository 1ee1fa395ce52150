#ifndef PELUNE_SCENE_TWEAKSCENENODE_H
#define PELUNE_SCENE_TWEAKSCENENODE_H

#include <boost/intrusive_ptr.hpp>

#include "scene/CSceneNodeLife.h"

namespace pelune
{
namespace scene
{

//! Names a scene node without keeping it alive: get() answers null once the node is gone.
//! For what a node's own subtree names, where a counted reference would make a cycle.
template <class T>
class TWeakSceneNode
{
public:
	TWeakSceneNode() {}
	explicit TWeakSceneNode(T* node) { reset(node); }

	void reset(T* node)
	{
		Node = node;
		Life = node ? node->getLife() : nullptr;
	}
	T* get() const { return Life && Life->isAlive() ? Node : nullptr; }

private:
	T* Node = nullptr;
	boost::intrusive_ptr<const CSceneNodeLife> Life;
};

} // namespace scene
} // namespace pelune

#endif
