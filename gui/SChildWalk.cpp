/*
 * Copies a parent's children into an array and holds a reference on each, so callers can change
 * the child list while walking.
 */
#include "gui/SChildWalk.h"

namespace pelune
{
namespace gui
{

SChildWalk::SChildWalk(const IGUIElement* parent) : Parent(parent), Count(0)
{
	const IGUIElement::ChildList& children = parent->getChildren();
	if (children.empty() || !Snapshot.allocate(children.size()))
		return;
	for (IGUIElement* child : children)
	{
		child->grab();
		Snapshot.get()[Count++] = child;
	}
}

SChildWalk::~SChildWalk()
{
	// Count covers only the children grabbed, so it stays 0 after a failed allocation.
	for (std::size_t i = 0; i < Count; ++i)
		Snapshot.get()[i]->drop();
}

IGUIElement* SChildWalk::get(std::size_t i) const
{
	IGUIElement* child = Snapshot.get()[i];
	return child->getParent() == Parent ? child : nullptr;
}

} // namespace gui
} // namespace pelune
