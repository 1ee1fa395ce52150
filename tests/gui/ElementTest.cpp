/*
 * Exercises IGUIElement on small trees built without an environment, so layout, clipping, hit
 * testing, tab order, attributes and child removal run by themselves. Each tree hangs from a
 * parentless root that the test owns: children lose their creation reference once attached, and
 * dropping the root releases the rest. A test usually changes a property, triggers the
 * recalculation or traversal that uses it, and compares the result with hand-worked rectangles or
 * pointers. The drawing test uses a probe that changes the tree from inside the traversal.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/attributes/CAttributes.h"
#include "gui/IGUIElement.h"

namespace
{
namespace element {

using namespace pelune;
using namespace pelune::gui;

typedef core::rect<s32> Rect;

//! A plain element; the creation reference is left to the parent when one is given.
IGUIElement* element(IGUIElement* parent, const Rect& r, s32 id = -1)
{
	// A parentless element keeps its creation reference, so the caller must drop it. A child's
	// pointer is only borrowed from the tree.
	IGUIElement* e = new IGUIElement(EGUIET_ELEMENT, nullptr, parent, id, r);
	if (parent)
		e->drop();
	return e;
}

//! Counts its draws; may remove itself or another element while it draws.
class CDrawProbe : public IGUIElement
{
public:
	// Unlike element(), this leaves the creation reference with the caller, who has to drop it
	// after construction.
	CDrawProbe(IGUIElement* parent, std::vector<std::string>& log, const char* name)
		: IGUIElement(EGUIET_ELEMENT, nullptr, parent, -1, Rect(0, 0, 10, 10)), Log(log)
	{
		setName(name);
	}
	void draw() override
	{
		// Logged before any removal, so the entry shows that the traversal reached this element
		// even if it then removes itself.
		Log.push_back(getName());
		// Victim may be this very element. The base draw below still runs on it, so the object has
		// to outlive its own removal until the draw is over.
		if (Victim)
			Victim->remove();
		IGUIElement::draw();
	}
	// Held by reference, so the vector must outlive the probes.
	std::vector<std::string>& Log;
	// Not owned and not reset after the removal, so it must point to a live element whenever this
	// probe draws.
	IGUIElement* Victim = nullptr;
};

struct SAlignmentCase
{
	const char* Name;
	EGUI_ALIGNMENT Left, Right, Top, Bottom;
	Rect Expected;
};

// The parent grows from 200 x 100 to 400 x 200, which is 200 wider, 100 higher and twice the size.
// For the left edge at 50, upper left keeps 50, lower right adds the growth (250), center adds
// half of it (150) and scale multiplies (100). Each edge follows its own alignment, so "stretch"
// keeps the left at 50 and moves the right from 150 to 350.
TEST(GuiElement, EveryAlignmentFollowsAParentResize)
{
	const SAlignmentCase cases[] = {
		{"upper left", EGA_UPPER_LEFT, EGA_UPPER_LEFT, EGA_UPPER_LEFT, EGA_UPPER_LEFT, Rect(50, 10, 150, 60)},
		{"lower right", EGA_LOWER_RIGHT, EGA_LOWER_RIGHT, EGA_LOWER_RIGHT, EGA_LOWER_RIGHT, Rect(250, 110, 350, 160)},
		{"center", EGA_CENTER, EGA_CENTER, EGA_CENTER, EGA_CENTER, Rect(150, 60, 250, 110)},
		{"scale", EGA_SCALE, EGA_SCALE, EGA_SCALE, EGA_SCALE, Rect(100, 20, 300, 120)},
		{"stretch", EGA_UPPER_LEFT, EGA_LOWER_RIGHT, EGA_UPPER_LEFT, EGA_LOWER_RIGHT, Rect(50, 10, 350, 160)},
		{"scale left only", EGA_SCALE, EGA_UPPER_LEFT, EGA_UPPER_LEFT, EGA_UPPER_LEFT, Rect(100, 10, 150, 60)},
	};
	for (const SAlignmentCase& c : cases)
	{
		IGUIElement* parent = element(nullptr, Rect(0, 0, 200, 100));
		IGUIElement* child = element(parent, Rect(50, 10, 150, 60));
		child->setEdgeAlignment(c.Left, c.Right, c.Top, c.Bottom);
		parent->setRelativePosition(Rect(0, 0, 400, 200));
		// The parent sits at the origin, so relative and absolute rectangles must be equal.
		EXPECT_EQ(c.Expected, child->getRelativePosition()) << c.Name;
		EXPECT_EQ(c.Expected, child->getAbsolutePosition()) << c.Name;
		parent->drop();
	}
}

// The lower limit is one pixel even when the minimum size is zero or negative, and a zero in the
// maximum size means no limit in that direction.
TEST(GuiElement, SizesAreAtLeastOnePixelAndWithinTheMaximum)
{
	IGUIElement* root = element(nullptr, Rect(0, 0, 400, 300));
	IGUIElement* e = element(root, Rect(10, 10, 10, 10));
	e->updateAbsolutePosition();
	EXPECT_EQ(Rect(10, 10, 11, 11), e->getRelativePosition());

	e->setMinimumSize(core::dimension2d<s32>(0, -5));
	EXPECT_EQ(Rect(10, 10, 11, 11), e->getRelativePosition());

	e->setRelativePosition(Rect(10, 10, 110, 60));
	// Only the width is limited: 100 is cut to 40, so the right edge becomes 10 + 40 = 50 while
	// the bottom stays at 60.
	e->setMaximumSize(core::dimension2d<s32>(40, 0));
	EXPECT_EQ(Rect(10, 10, 50, 60), e->getRelativePosition());

	// Right left of left and bottom above top: the minimum size pulls the far edges past
	// the near ones, so the rectangle comes out in order.
	e->setMaximumSize(core::dimension2d<s32>(0, 0));
	e->setRelativePosition(Rect(100, 50, 20, 10));
	const Rect r = e->getRelativePosition();
	EXPECT_EQ(Rect(100, 50, 101, 51), r);
	EXPECT_LE(r.UpperLeftCorner.X, r.LowerRightCorner.X);
	EXPECT_LE(r.UpperLeftCorner.Y, r.LowerRightCorner.Y);
	root->drop();
}

// Child coordinates are relative: 50 to 400 inside a parent at 100 gives 150 to 500. By default
// the visible part ends at the parent's edge (200, 200). Not clipped extends it to the root's
// (400, 300), and ignoring all clipping leaves the full rectangle.
TEST(GuiElement, ClippingAgainstParentRootOrNothing)
{
	IGUIElement* root = element(nullptr, Rect(0, 0, 400, 300));
	IGUIElement* parent = element(root, Rect(100, 100, 200, 200));
	IGUIElement* child = element(parent, Rect(50, 50, 400, 400));
	EXPECT_EQ(Rect(150, 150, 500, 500), child->getAbsolutePosition());
	EXPECT_EQ(Rect(150, 150, 200, 200), child->getAbsoluteClippingRect());

	child->setNotClipped(true);
	// The flag is followed by an update because the clipping rectangle read next is expected from
	// a fresh calculation.
	child->updateAbsolutePosition();
	EXPECT_EQ(Rect(150, 150, 400, 300), child->getAbsoluteClippingRect());

	child->setIgnoreAllClipping(true);
	child->updateAbsolutePosition();
	EXPECT_EQ(Rect(150, 150, 500, 500), child->getAbsoluteClippingRect());
	root->drop();
}

// c lies at (60, 60)-(80, 80) in absolute terms. The point (80, 80) hits it, so the lower right
// corner counts as inside. At (100, 100) both a and b match, and b wins as the later sibling.
TEST(GuiElement, HitTestsFindTheFrontMostVisibleElement)
{
	IGUIElement* root = element(nullptr, Rect(0, 0, 400, 300), 0);
	IGUIElement* a = element(root, Rect(10, 10, 100, 100), 1);
	IGUIElement* b = element(root, Rect(50, 50, 150, 150), 2);
	IGUIElement* c = element(b, Rect(10, 10, 30, 30), 3);

	const struct
	{
		core::position2d<s32> Point;
		IGUIElement* Hit;
	} hits[] = {{{70, 70}, c}, {{55, 55}, b}, {{20, 20}, a}, {{300, 250}, root}, {{100, 100}, b},
				{{80, 80}, c}, {{401, 10}, nullptr}};
	for (const auto& h : hits)
		EXPECT_EQ(h.Hit, root->getElementFromPoint(h.Point)) << h.Point.X << "," << h.Point.Y;

	// Hiding b takes its child c out of the search too, so (70, 70) falls through to a, and (120,
	// 120), which only b covered, to the root.
	b->setVisible(false);
	EXPECT_EQ(a, root->getElementFromPoint(core::position2d<s32>(70, 70)));
	EXPECT_EQ(root, root->getElementFromPoint(core::position2d<s32>(120, 120)));
	root->setVisible(false);
	EXPECT_EQ(nullptr, root->getElementFromPoint(core::position2d<s32>(20, 20)));
	root->drop();
}

// Passing -1 asks for the next free number, counted from 1 here. The search returns true only when
// it meets the direct neighbour of the start order; otherwise it returns false and leaves
// candidates in first and closest.
TEST(GuiElement, TabOrderIsAssignedAndSearchedInBothDirections)
{
	IGUIElement* root = element(nullptr, Rect(0, 0, 400, 300));
	root->setTabGroup(true);
	IGUIElement* stops[3];
	for (IGUIElement*& s : stops)
	{
		s = element(root, Rect(0, 0, 10, 10));
		s->setTabStop(true);
		s->assignTabOrder(-1);
	}
	EXPECT_EQ(1, stops[0]->getTabOrder());
	EXPECT_EQ(2, stops[1]->getTabOrder());
	EXPECT_EQ(3, stops[2]->getTabOrder());

	IGUIElement* first = nullptr;
	IGUIElement* closest = nullptr;
	EXPECT_TRUE(root->getNextElement(1, false, false, first, closest));
	EXPECT_EQ(stops[1], closest);

	// Both pointers are passed by reference and keep their values between calls, so they are
	// cleared before each search.
	first = closest = nullptr;
	EXPECT_FALSE(root->getNextElement(-1, true, false, first, closest));
	// Searching backwards, first is the stop with the highest order, which is where a wrap-around
	// has to land.
	EXPECT_EQ(stops[2], first);

	// An invisible stop is passed over; the search then ends at the closest one beyond.
	stops[1]->setVisible(false);
	first = closest = nullptr;
	EXPECT_FALSE(root->getNextElement(1, false, false, first, closest));
	EXPECT_EQ(stops[2], closest);
	EXPECT_EQ(stops[0], first);
	root->drop();
}

TEST(GuiElement, TheRootsTypeHasAnEmptyNameAndTheOthersTheirs)
{
	IGUIElement root(EGUIET_ELEMENT, nullptr, nullptr, 0, Rect());
	EXPECT_STREQ("", root.getTypeName());
	IGUIElement window(EGUIET_WINDOW, nullptr, nullptr, 0, Rect());
	EXPECT_STREQ("window", window.getTypeName());
	IGUIElement button(EGUIET_BUTTON, nullptr, nullptr, 0, Rect());
	EXPECT_STREQ("button", button.getTypeName());
}

// Every value set on a differs from what a plain element would likely hold, so a lost attribute
// shows up in b.
TEST(GuiElement, AttributesRoundTrip)
{
	IGUIElement* root = element(nullptr, Rect(0, 0, 400, 300));
	IGUIElement* a = element(root, Rect(10, 20, 110, 70), 42);
	a->setName("panel");
	a->setText(L"Caption \u00e9");
	a->setEdgeAlignment(EGA_LOWER_RIGHT, EGA_SCALE, EGA_CENTER, EGA_UPPER_LEFT);
	a->setMinimumSize(core::dimension2d<s32>(5, 6));
	a->setMaximumSize(core::dimension2d<s32>(300, 200));
	a->setNotClipped(true);
	a->setVisible(false);
	a->setTabStop(true);
	a->setTabOrder(7);

	io::CAttributes attributes;
	a->serializeAttributes(&attributes);
	// Count and first and last names pin the order of the list, which the index-based comparison
	// at the end relies on.
	ASSERT_EQ(17, attributes.getAttributeCount());
	EXPECT_STREQ("Id", attributes.getAttributeName(0));
	EXPECT_STREQ("TabOrder", attributes.getAttributeName(16));
	EXPECT_STREQ("scale", attributes.getEnum("RightAlign"));

	// b has the same parent as a, so the restored rectangle is laid out against the same size.
	IGUIElement* b = element(root, Rect());
	b->deserializeAttributes(&attributes);
	EXPECT_EQ(42, b->getID());
	EXPECT_STREQ("panel", b->getName());
	EXPECT_STREQ(L"Caption \u00e9", b->getText());
	EXPECT_EQ(a->getRelativePosition(), b->getRelativePosition());
	EXPECT_TRUE(b->isNotClipped());
	EXPECT_FALSE(b->isVisible());
	EXPECT_TRUE(b->isTabStop());
	EXPECT_EQ(7, b->getTabOrder());

	io::CAttributes again;
	b->serializeAttributes(&again);
	// Comparing everything as text also covers the alignments and size limits, which are not read
	// back through getters above.
	for (s32 i = 0; i < attributes.getAttributeCount(); ++i)
		EXPECT_EQ(attributes.getStringW(i), again.getStringW(i)) << attributes.getAttributeName(i);
	root->drop();
}

TEST(GuiElement, ChildrenRemovedDuringADrawAreReleasedAfterIt)
{
	std::vector<std::string> log;
	IGUIElement* root = element(nullptr, Rect(0, 0, 400, 300));
	CDrawProbe* a = new CDrawProbe(root, log, "a");
	CDrawProbe* b = new CDrawProbe(root, log, "b");
	CDrawProbe* c = new CDrawProbe(root, log, "c");
	a->drop();
	b->drop();
	c->drop();
	// b removes itself and c while it draws: the parent held the only references.
	b->Victim = b;
	// This draw detaches only b. c comes later in the order and is still drawn, so the log has
	// three names while two children remain.
	root->draw();
	EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), log);
	EXPECT_EQ(2u, root->getChildren().size());

	log.clear();
	// From here b must not be used, as its last reference may be gone. Now a removes c before its
	// turn comes, so c is never logged and only a is left.
	a->Victim = c;
	root->draw();
	EXPECT_EQ((std::vector<std::string>{"a"}), log);
	EXPECT_EQ(1u, root->getChildren().size());
	root->drop();
}

TEST(GuiElement, AddAndRemoveIgnoreWhatIsNotThere)
{
	IGUIElement* root = element(nullptr, Rect(0, 0, 400, 300));
	IGUIElement* a = element(root, Rect(0, 0, 10, 10), 5);
	// It lives on the stack and was never attached, so removeChild must not drop a reference on
	// it.
	IGUIElement other(EGUIET_ELEMENT, nullptr, nullptr, 0, Rect());
	root->addChild(nullptr);
	root->removeChild(&other);
	EXPECT_EQ(1u, root->getChildren().size());
	EXPECT_EQ(a, root->getElementFromId(5));
	EXPECT_FALSE(root->bringToFront(&other));
	root->drop();
}

} // namespace element
} // namespace
