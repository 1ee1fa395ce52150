#ifndef PELUNE_COLLADA_SNODEWALK_H
#define PELUNE_COLLADA_SNODEWALK_H

#include <unordered_set>

#include "collada/resource/SCollada.h"
#include "core/os.h"

namespace pelune
{
namespace collada
{

//! The node records a walk down a node tree has entered and how deep it is. Each record is
//! entered once: child arrays that share records, or lead back to an ancestor, cannot make
//! a walk visit them again at every level.
class SNodeWalk
{
public:
	explicit SNodeWalk(u32 maxDepth) : MaxDepth(maxDepth), Depth(0) {}

	//! False, with a log line naming the node, for a record entered before or one too deep.
	bool enter(const SNode* node, const char* name)
	{
		if (Depth >= MaxDepth)
		{
			os::Printer::log("Node tree too deep", name, ELL_ERROR);
			return false;
		}
		if (!Entered.insert(node).second)
		{
			os::Printer::log("Node record reached twice", name, ELL_ERROR);
			return false;
		}
		++Depth;
		return true;
	}
	//! After the children of the node last entered.
	void leave() { --Depth; }

private:
	std::unordered_set<const SNode*> Entered;
	u32 MaxDepth;
	u32 Depth;
};

} // namespace collada
} // namespace pelune

#endif
