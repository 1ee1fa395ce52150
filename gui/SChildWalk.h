#ifndef PELUNE_GUI_SCHILDWALK_H
#define PELUNE_GUI_SCHILDWALK_H

#include <cstddef>

#include "core/ProcessBuffer.h"
#include "gui/IGUIElement.h"

namespace pelune
{
namespace gui
{

//! A walk over an element's children that survives removals made during the walk: it
//! holds a reference on every child it will visit until it ends, and skips children that
//! left the parent after the walk began.
class SChildWalk
{
public:
	explicit SChildWalk(const IGUIElement* parent);
	~SChildWalk();

	SChildWalk(const SChildWalk&) = delete;
	SChildWalk& operator=(const SChildWalk&) = delete;

	std::size_t size() const { return Count; }
	//! The i-th child of the walk, or null when it has left the parent since.
	IGUIElement* get(std::size_t i) const;

private:
	const IGUIElement* Parent;
	core::SScopedProcessArray<IGUIElement*> Snapshot;
	std::size_t Count;
};

} // namespace gui
} // namespace pelune

#endif
