/*
 * Keeps the tree of GUI elements: a parent holds a reference on its children, events travel up and
 * drawing travels down. The rectangle an element wants is turned into relative, absolute and
 * clipping rectangles by updateAbsolutePosition, which reads the parent's results and then updates
 * the children, so a parent has to be up to date first. Drawing and hit testing share the child
 * order: the last child is drawn last and asked first. Tab order search and attribute storage work
 * on the same tree and fields.
 */
#include "gui/IGUIElement.h"

#include <algorithm>
#include <limits>

#include "core/attributes/IAttributes.h"
#include "gui/GUIStoredGeometry.h"
#include "gui/SChildWalk.h"

namespace pelune
{
namespace gui
{

namespace
{

// Gives one edge after the parent's size changed by delta. For an edge at 75 and a parent growing
// from 100 to 120, lower right gives 95, centre 85, and scale with a fraction of 0.75 gives 90;
// otherwise the edge stays at 75.
s32 alignedEdge(EGUI_ALIGNMENT alignment, s32 edge, s32 delta, f32 scale, f32 parentSize)
{
	switch (alignment)
	{
	case EGA_LOWER_RIGHT:
		return edge + delta;
	case EGA_CENTER:
		return edge + delta / 2;
	case EGA_SCALE:
		return static_cast<s32>(scale * parentSize);
	default:
		return edge;
	}
}

} // namespace

IGUIElement::IGUIElement(EGUI_ELEMENT_TYPE type, IGUIEnvironment* environment, IGUIElement* parent, s32 id,
						 const core::rect<s32>& rectangle)
	: Parent(nullptr), RelativeRect(rectangle), AbsoluteRect(rectangle), AbsoluteClippingRect(rectangle),
	  DesiredRect(rectangle), ScaleRect(0.0f, 0.0f, 0.0f, 0.0f), MaxSize(0, 0), MinSize(1, 1), IsVisible(true),
	  IsEnabled(true), IsSubElement(false), NoClip(false), IgnoreAllClipping(false), ID(id), IsTabStop(false),
	  TabOrder(-1), IsTabGroup(false), AlignLeft(EGA_UPPER_LEFT), AlignRight(EGA_UPPER_LEFT),
	  AlignTop(EGA_UPPER_LEFT), AlignBottom(EGA_UPPER_LEFT), Environment(environment), Type(type)
{
	// addChild sets Parent and takes the parent's reference, so the code below tests Parent and
	// not the argument.
	if (parent)
		parent->addChild(this);
	if (Parent)
	{
		// Starting from the parent's present size makes the first updateAbsolutePosition see no
		// growth, so aligned edges stay where the caller put them.
		LastParentRect = Parent->getAbsolutePosition();
		AbsoluteRect += Parent->getAbsolutePosition().UpperLeftCorner;
		AbsoluteClippingRect = AbsoluteRect;
		AbsoluteClippingRect.clipAgainst(Parent->AbsoluteClippingRect);
	}
}

IGUIElement::~IGUIElement()
{
	for (IGUIElement* child : Children)
	{
		// A child that someone else still holds outlives this element, so its parent pointer is
		// cleared before the reference is given up.
		child->Parent = nullptr;
		child->drop();
	}
}

bool IGUIElement::onEvent(const SEvent& event) { return Parent ? Parent->onEvent(event) : false; }

const IGUIElement* IGUIElement::getRoot() const
{
	const IGUIElement* e = this;
	while (e->Parent)
		e = e->Parent;
	return e;
}

// Works out the rectangles in order: edges moved by alignment, size limits, absolute position,
// clipping, then the children, which depend on all of these.
void IGUIElement::updateAbsolutePosition()
{
	core::rect<s32> parentAbsolute(0, 0, 0, 0);
	core::rect<s32> parentClip;
	if (Parent)
	{
		parentAbsolute = Parent->AbsoluteRect;
		// NoClip swaps the parent's clipping rectangle for the root's, so the element may reach
		// outside its parent but not outside the root.
		parentClip = NoClip ? getRoot()->AbsoluteClippingRect : Parent->AbsoluteClippingRect;
	}

	// Only a change of size counts here; a parent that merely moved gives 0 and is followed
	// through its upper left corner below.
	const s32 dx = parentAbsolute.getWidth() - LastParentRect.getWidth();
	const s32 dy = parentAbsolute.getHeight() - LastParentRect.getHeight();
	const f32 fw = (AlignLeft == EGA_SCALE || AlignRight == EGA_SCALE) ? static_cast<f32>(parentAbsolute.getWidth()) : 0.0f;
	const f32 fh = (AlignTop == EGA_SCALE || AlignBottom == EGA_SCALE) ? static_cast<f32>(parentAbsolute.getHeight()) : 0.0f;

	DesiredRect.UpperLeftCorner.X = alignedEdge(AlignLeft, DesiredRect.UpperLeftCorner.X, dx, ScaleRect.UpperLeftCorner.X, fw);
	DesiredRect.LowerRightCorner.X = alignedEdge(AlignRight, DesiredRect.LowerRightCorner.X, dx, ScaleRect.LowerRightCorner.X, fw);
	DesiredRect.UpperLeftCorner.Y = alignedEdge(AlignTop, DesiredRect.UpperLeftCorner.Y, dy, ScaleRect.UpperLeftCorner.Y, fh);
	DesiredRect.LowerRightCorner.Y = alignedEdge(AlignBottom, DesiredRect.LowerRightCorner.Y, dy, ScaleRect.LowerRightCorner.Y, fh);

	// The limits are applied to a copy. DesiredRect keeps the wanted size, so an element squeezed
	// by a maximum gets its size back when the limit is lifted.
	RelativeRect = DesiredRect;
	const s32 w = RelativeRect.getWidth();
	const s32 h = RelativeRect.getHeight();
	if (w < MinSize.Width)
		RelativeRect.LowerRightCorner.X = RelativeRect.UpperLeftCorner.X + MinSize.Width;
	if (h < MinSize.Height)
		RelativeRect.LowerRightCorner.Y = RelativeRect.UpperLeftCorner.Y + MinSize.Height;
	// A maximum of 0 means no limit on that axis. w is the width before the minimum was applied,
	// so the maximum is compared with the wanted width.
	if (MaxSize.Width && MaxSize.Width < w)
		RelativeRect.LowerRightCorner.X = RelativeRect.UpperLeftCorner.X + MaxSize.Width;
	if (MaxSize.Height && MaxSize.Height < h)
		RelativeRect.LowerRightCorner.Y = RelativeRect.UpperLeftCorner.Y + MaxSize.Height;
	RelativeRect.repair();

	AbsoluteRect = RelativeRect + parentAbsolute.UpperLeftCorner;
	AbsoluteClippingRect = AbsoluteRect;
	if (Parent && !IgnoreAllClipping)
		AbsoluteClippingRect.clipAgainst(parentClip);

	// Without this the next call would add the same growth to the edges again.
	LastParentRect = parentAbsolute;

	SChildWalk walk(this);
	for (std::size_t i = 0; i < walk.size(); ++i)
		if (IGUIElement* child = walk.get(i))
			child->updateAbsolutePosition();
}

bool IGUIElement::isPointInside(const core::position2d<s32>& p) const
{
	// The clipped rectangle is tested, edges included, so a part cut off by the parent takes no
	// hits.
	const core::rect<s32>& c = AbsoluteClippingRect;
	return p.X >= c.UpperLeftCorner.X && p.X <= c.LowerRightCorner.X && p.Y >= c.UpperLeftCorner.Y &&
		   p.Y <= c.LowerRightCorner.Y;
}

void IGUIElement::addChild(IGUIElement* child)
{
	if (!child)
		return;
	// The order matters: remove drops the old parent's reference, which may be the last one, so
	// the new reference is taken first. Adding a child that is already here moves it to the end of
	// the list.
	child->grab();
	child->remove();
	child->LastParentRect = AbsoluteRect;
	child->Parent = this;
	Children.push_back(child);
}

void IGUIElement::removeChild(IGUIElement* child)
{
	for (ChildList::iterator it = Children.begin(); it != Children.end(); ++it)
		if (*it == child)
		{
			// The child is unlinked completely before drop, which may destroy it. An element that
			// is not in the list is left alone.
			child->Parent = nullptr;
			Children.erase(it);
			child->drop();
			return;
		}
}

void IGUIElement::remove()
{
	if (Parent)
		Parent->removeChild(this);
}

void IGUIElement::draw()
{
	// Hiding an element hides everything below it, because the walk over the children is not
	// reached.
	if (!isVisible())
		return;
	SChildWalk walk(this);
	for (std::size_t i = 0; i < walk.size(); ++i)
		if (IGUIElement* child = walk.get(i))
			child->draw();
}

void IGUIElement::OnPostRender(u32 timeMs)
{
	if (!isVisible())
		return;
	SChildWalk walk(this);
	for (std::size_t i = 0; i < walk.size(); ++i)
		if (IGUIElement* child = walk.get(i))
			child->OnPostRender(timeMs);
}

// Stores scaled edges as fractions of the parent's size: an edge at 50 in a parent 200 wide gives
// 0.25. It has to run after a change to DesiredRect or to the alignments, and before the next
// position update.
void IGUIElement::recalculateScaleEdges()
{
	if (!Parent)
		return;
	const f32 w = static_cast<f32>(Parent->AbsoluteRect.getWidth());
	const f32 h = static_cast<f32>(Parent->AbsoluteRect.getHeight());
	if (AlignLeft == EGA_SCALE)
		ScaleRect.UpperLeftCorner.X = static_cast<f32>(DesiredRect.UpperLeftCorner.X) / w;
	if (AlignRight == EGA_SCALE)
		ScaleRect.LowerRightCorner.X = static_cast<f32>(DesiredRect.LowerRightCorner.X) / w;
	if (AlignTop == EGA_SCALE)
		ScaleRect.UpperLeftCorner.Y = static_cast<f32>(DesiredRect.UpperLeftCorner.Y) / h;
	if (AlignBottom == EGA_SCALE)
		ScaleRect.LowerRightCorner.Y = static_cast<f32>(DesiredRect.LowerRightCorner.Y) / h;
}

void IGUIElement::move(core::position2d<s32> offset)
{
	DesiredRect += offset;
	// Otherwise updateAbsolutePosition would compute scaled edges from the old fractions and undo
	// the move.
	recalculateScaleEdges();
	updateAbsolutePosition();
}

void IGUIElement::setRelativePosition(const core::rect<s32>& r)
{
	DesiredRect = r;
	recalculateScaleEdges();
	updateAbsolutePosition();
}

void IGUIElement::setEdgeAlignment(EGUI_ALIGNMENT left, EGUI_ALIGNMENT right, EGUI_ALIGNMENT top,
								   EGUI_ALIGNMENT bottom)
{
	AlignLeft = left;
	AlignRight = right;
	AlignTop = top;
	AlignBottom = bottom;
	// The rectangles are not updated here; the new alignment first shows in the next
	// updateAbsolutePosition.
	recalculateScaleEdges();
}

void IGUIElement::setMinimumSize(core::dimension2d<s32> size)
{
	// A minimum below 1 is raised to 1, so the minimum step never leaves an element without width
	// or height.
	MinSize.Width = size.Width < 1 ? 1 : size.Width;
	MinSize.Height = size.Height < 1 ? 1 : size.Height;
	updateAbsolutePosition();
}

void IGUIElement::setMaximumSize(core::dimension2d<s32> size)
{
	MaxSize = size;
	updateAbsolutePosition();
}

void IGUIElement::setText(const wchar_t* text) { Text = text ? text : L""; }

void IGUIElement::setToolTipText(const wchar_t* text) { ToolTipText = text ? text : L""; }

bool IGUIElement::bringToFront(IGUIElement* child)
{
	for (ChildList::iterator it = Children.begin(); it != Children.end(); ++it)
		if (*it == child)
		{
			// Splicing moves the list node itself, so no reference is taken or dropped and the
			// child becomes the last drawn.
			Children.splice(Children.end(), Children, it);
			return true;
		}
	return false;
}

// Searches depth first: a child is compared before its own descendants, and those before its next
// sibling. The element itself is not compared.
IGUIElement* IGUIElement::getElementFromId(s32 id, bool searchChildren) const
{
	SChildWalk walk(this);
	for (std::size_t i = 0; i < walk.size(); ++i)
	{
		IGUIElement* child = walk.get(i);
		if (!child)
			continue;
		if (child->getID() == id)
			return child;
		if (searchChildren)
			if (IGUIElement* found = child->getElementFromId(id, true))
				return found;
	}
	return nullptr;
}

IGUIElement* IGUIElement::getElementFromPoint(const core::position2d<s32>& point)
{
	if (!isVisible())
		return nullptr;
	SChildWalk walk(this);
	// Goes backwards because later children are drawn on top. Children are asked before this
	// element's own rectangle, so one that reaches outside its parent can still be hit.
	for (std::size_t i = walk.size(); i-- > 0;)
		if (IGUIElement* child = walk.get(i))
			if (IGUIElement* hit = child->getElementFromPoint(point))
				return hit;
	return isPointInside(point) ? this : nullptr;
}

// Looks for the tab stop that follows startOrder and returns true on an exact neighbour. Otherwise
// closest holds the nearest one beyond, and first the one to wrap around to. With orders 1, 4 and
// 7, going forward from 4 looks for 5 and ends with closest at 7 and first at 1; the caller passes
// both in as null at the start.
bool IGUIElement::getNextElement(s32 startOrder, bool reverse, bool group, IGUIElement*& first,
								 IGUIElement*& closest, bool includeInvisible) const
{
	// Orders come from files too: the one next to the range's ends is none an element holds.
	s64 wanted = static_cast<s64>(startOrder) + (reverse ? -1 : 1);
	if (wanted == -2)
		wanted = 1073741824;

	for (IGUIElement* child : Children)
	{
		// Skipping here also skips the whole subtree, so a search for plain elements does not
		// enter a nested tab group.
		if (!(child->isVisible() || includeInvisible) || (!group && child->isTabGroup()))
			continue;
		if (child->isTabStop() && child->isTabGroup() == group)
		{
			const s32 o = child->getTabOrder();
			if (o == wanted)
			{
				closest = child;
				return true;
			}
			const bool beyond = reverse ? o < startOrder : o > startOrder;
			const bool nearer = closest && (reverse ? (closest->getTabOrder() < o && o < startOrder)
													: (startOrder < o && o < closest->getTabOrder()));
			if ((!closest && beyond) || nearer)
				closest = child;
			if (!first || (reverse ? o > first->getTabOrder() : o < first->getTabOrder()))
				first = child;
		}
		if (child->getNextElement(startOrder, reverse, group, first, closest, false))
			return true;
	}
	return false;
}

// Takes an order of 0 or more as it is; a negative one asks for the place after the highest order
// found in the element's tab group.
void IGUIElement::assignTabOrder(s32 index)
{
	if (index >= 0)
	{
		TabOrder = index;
		return;
	}
	TabOrder = 0;
	IGUIElement* groupElement = this;
	while (groupElement && !groupElement->isTabGroup())
		groupElement = groupElement->Parent;
	// A group is ordered among the other groups, so its search starts at the root instead of at
	// itself.
	if (groupElement == this)
		while (groupElement->Parent)
			groupElement = groupElement->Parent;
	if (!groupElement)
		return;
	IGUIElement* first = nullptr;
	IGUIElement* closest = nullptr;
	// No order of 0 or more lies below -1, so closest is of no use here; going in reverse, first
	// gathers the highest order met. With orders 3 and 7 the new one is 8.
	groupElement->getNextElement(-1, true, IsTabGroup, first, closest, true);
	if (first)
	{
		const s32 last = first->getTabOrder();
		// At the top of the range the order is shared, since adding 1 would overflow.
		TabOrder = last < std::numeric_limits<s32>::max() ? last + 1 : last;
	}
}

void IGUIElement::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
	out->addInt("Id", ID);
	out->addString("Name", Name.c_str());
	out->addString("Caption", getText());
	// The wanted rectangle is stored, not the limited one, so loading does not turn a size limit
	// into the element's own size.
	out->addRect("Rect", DesiredRect);
	out->addPosition2d("MinSize", core::position2d<s32>(MinSize.Width, MinSize.Height));
	out->addPosition2d("MaxSize", core::position2d<s32>(MaxSize.Width, MaxSize.Height));
	out->addBool("NoClip", NoClip);
	out->addBool("IgnoreAllClipping", IgnoreAllClipping);
	out->addEnum("LeftAlign", AlignLeft, GUIAlignmentNames);
	out->addEnum("RightAlign", AlignRight, GUIAlignmentNames);
	out->addEnum("TopAlign", AlignTop, GUIAlignmentNames);
	out->addEnum("BottomAlign", AlignBottom, GUIAlignmentNames);
	out->addBool("Visible", IsVisible);
	out->addBool("Enabled", IsEnabled);
	out->addBool("TabStop", IsTabStop);
	out->addBool("TabGroup", IsTabGroup);
	out->addInt("TabOrder", TabOrder);
}

namespace
{

core::dimension2d<s32> readSize(io::IAttributes* in, const char* name)
{
	const core::position2d<s32> p = readPosition(in, name);
	return core::dimension2d<s32>(p.X, p.Y);
}

//! The stored minimum size, no larger than the stored rectangle can grow by within the bound.
core::dimension2d<s32> readMinimumSize(io::IAttributes* in, const core::rect<s32>& r)
{
	const core::dimension2d<s32> size = readSize(in, "MinSize");
	// With the limit at 16384 and a left edge at 16000, a stored width of 1000 is cut to 384.
	return core::dimension2d<s32>(std::min(size.Width, StoredGeometryLimit - r.UpperLeftCorner.X),
								  std::min(size.Height, StoredGeometryLimit - r.UpperLeftCorner.Y));
}

} // namespace

void IGUIElement::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
	setID(in->getInt("Id"));
	setName(in->getString("Name").c_str());
	setText(in->getStringW("Caption").c_str());
	setVisible(in->getBool("Visible"));
	setEnabled(in->getBool("Enabled"));
	IsTabStop = in->getBool("TabStop");
	IsTabGroup = in->getBool("TabGroup");
	// Set directly, because assignTabOrder would replace a stored -1 with a computed order.
	TabOrder = in->getInt("TabOrder");
	const core::rect<s32> rect = readRect(in, "Rect");
	// Both size setters update the position while the old alignments still hold, which brings
	// LastParentRect up to date. The stored rectangle set at the end is then not shifted by an
	// earlier resize of the parent.
	setMaximumSize(readSize(in, "MaxSize"));
	setMinimumSize(readMinimumSize(in, rect));
	NoClip = in->getBool("NoClip");
	IgnoreAllClipping = in->getBool("IgnoreAllClipping");
	setEdgeAlignment(readAlignmentAttribute(in, "LeftAlign"), readAlignmentAttribute(in, "RightAlign"), readAlignmentAttribute(in, "TopAlign"),
					 readAlignmentAttribute(in, "BottomAlign"));
	// Comes last so that the scale fractions and the clipping are worked out from the loaded
	// alignments and flags.
	setRelativePosition(rect);
}

} // namespace gui
} // namespace pelune
