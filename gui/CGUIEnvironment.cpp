/*
 * Runs the root of the GUI: it holds the skin, fonts, sprite banks and element factories, creates
 * widgets and routes input to them. A mouse event first updates the hovered element, may then move
 * the focus, and goes to the focused element, or to the hovered one when nothing has the focus.
 * drawAll fits the root to the render target, draws, and then lets OnPostRender raise a tooltip
 * that is due. Hovered, Focus and the tooltip are counted references, except that the root takes
 * none on itself, so a change to them must pair its grab with a drop.
 */
#include "gui/CGUIEnvironment.h"

#include <algorithm>

#include <cstring>
#include <memory>

#include <boost/intrusive_ptr.hpp>

#include "core/IOSOperator.h"
#include "core/io/IFileSystem.h"
#include "core/io/IReadFile.h"
#include "core/os.h"
#include "core/toLowerAscii.h"
#include "gui/BuiltInFontData.h"
#include "gui/CDefaultGUIElementFactory.h"
#include "gui/CGUIButton.h"
#include "gui/CGUICheckBox.h"
#include "gui/CGUIEditBox.h"
#include "gui/CGUIFont.h"
#include "gui/CGUIImage.h"
#include "gui/CGUIModalScreen.h"
#include "gui/CGUIScrollBar.h"
#include "gui/CGUISpinBox.h"
#include "gui/CGUIStaticText.h"
#include "gui/CGUITTFace.h"
#include "gui/CGUITTFont.h"
#include "gui/CGUISkin.h"
#include "gui/CGUISpriteBank.h"
#include "gui/GUIEvent.h"
#include "gui/IGUIStaticText.h"
#include "video/driver/IRenderTarget.h"
#include "video/driver/IVideoDriver.h"

namespace pelune
{
namespace gui
{

namespace
{

// Holds a reference for the length of a scope. A handler may remove its element or change Hovered
// and Focus, so a local of this type keeps the called element alive until the scope ends.
typedef boost::intrusive_ptr<IGUIElement> ElementRef;

const char* const BuiltInFontName = "#DefaultFont";

} // namespace

// The file system pointer is stored without a grab, so the caller must keep it alive for as long
// as the environment uses it.
CGUIEnvironment::CGUIEnvironment(io::IFileSystem* fs, video::IVideoDriver* driver, IOSOperator* op)
	: IGUIElement(EGUIET_ELEMENT, nullptr, nullptr, 0, core::rect<s32>(0, 0, 0, 0)), Driver(driver),
	  Hovered(nullptr), Focus(nullptr), CurrentSkin(nullptr), FileSystem(fs), UserReceiver(nullptr), Operator(op)
{
	ToolTip.Element = nullptr;
	ToolTip.LastTime = 0;
	ToolTip.LaunchTime = 1000;
	const core::rect<s32> screen = renderTargetRect();
	RelativeRect = AbsoluteRect = AbsoluteClippingRect = DesiredRect = screen;
	if (Driver)
		Driver->grab();
	if (Operator)
		Operator->grab();

	// Registered first, so it gets index 0, which getDefaultGUIElementFactory returns. The
	// registry grabs its own reference, and the drop gives up the one from new.
	IGUIElementFactory* factory = new CDefaultGUIElementFactory(this);
	registerGUIElementFactory(factory);
	factory->drop();

	// Must come before createSkin, which takes its font and sprite bank from this font.
	loadBuiltInFont();

	IGUISkin* skin = createSkin(EGST_WINDOWS_METALLIC);
	setSkin(skin);
	skin->drop();

	// The base class was constructed with a null environment, because this object is the
	// environment itself.
	Environment = this;
	// Lets the upward search for a tab group in getNextElement stop at the root at the latest.
	setTabGroup(true);
}

CGUIEnvironment::~CGUIEnvironment()
{
	// The root is stored in Hovered without a grab, since a reference on itself would keep it from
	// being destroyed; so it must not be dropped here either.
	if (Hovered && Hovered != this)
		Hovered->drop();
	Hovered = nullptr;
	if (Driver)
		Driver->drop();
	if (Focus)
		Focus->drop();
	Focus = nullptr;
	if (ToolTip.Element)
		ToolTip.Element->drop();
	if (Operator)
		Operator->drop();
	if (CurrentSkin)
		CurrentSkin->drop();
	for (SSpriteBank& b : Banks)
		b.Bank->drop();
	for (SFont& f : Fonts)
		f.Font->drop();
	for (STTFace& f : TTFaces)
		f.Face->drop();
	for (STTFont& f : TTFonts)
		f.Font->drop();
	for (IGUIElementFactory* f : Factories)
		f->drop();
}

core::rect<s32> CGUIEnvironment::renderTargetRect() const
{
	const video::IRenderTarget* target = Driver ? Driver->getCurrentRenderTarget() : nullptr;
	// Without a driver or a current target the root simply has an empty rectangle.
	if (!target)
		return core::rect<s32>(0, 0, 0, 0);
	return core::rect<s32>(0, 0, target->getSize().Width, target->getSize().Height);
}

core::stringc CGUIEnvironment::lowerName(const char* name)
{
	// A null name gives the empty key. "Menu.PNG" becomes "menu.png"; characters outside ASCII
	// stay as they are.
	core::stringc s(name ? name : "");
	for (char& c : s)
		c = core::toLowerAscii(c);
	return s;
}

void CGUIEnvironment::loadBuiltInFont()
{
	// The font's texture is made with the driver's forced texture commit off.
	std::unique_ptr<video::SScopedDriverOption> guard;
	// The guard is declared outside this branch so that it lasts until the function ends, past the
	// loading of the font.
	if (Driver)
		guard.reset(new video::SScopedDriverOption(Driver, video::EVDO_FORCE_COMMIT_TEXTURE));
	io::IReadFile* file = io::createMemoryReadFile(const_cast<u8*>(BuiltInFontData),
												   static_cast<long>(BuiltInFontDataSize), BuiltInFontName, false);
	CGUIFont* font = new CGUIFont(this, BuiltInFontName);
	if (file && font->load(file))
	{
		// On success the reference from new passes to Fonts, and the destructor releases it. On
		// failure the font is dropped, getBuiltInFont finds an empty list and returns null, and
		// construction goes on.
		const SFont entry = {BuiltInFontName, font};
		Fonts.push_back(entry);
	}
	else
	{
		font->drop();
		os::Printer::log("Error: Could not load built-in Font. Did you compile without the BMP loader?", ELL_ERROR);
	}
	if (file)
		file->drop();
}

void CGUIEnvironment::drawAll()
{
	if (Driver)
	{
		const core::rect<s32> target = renderTargetRect();
		// Catches a resized or switched target. When it goes from 800x600 to 1024x768 the corners
		// differ, the root takes the new size, and updateAbsolutePosition lets the children
		// follow.
		if (AbsoluteRect.LowerRightCorner != target.LowerRightCorner)
		{
			DesiredRect = core::rect<s32>(DesiredRect.UpperLeftCorner, target.getSize());
			AbsoluteRect = AbsoluteClippingRect = DesiredRect;
			updateAbsolutePosition();
		}
	}
	// Elements added or raised since the last frame would otherwise cover the tooltip.
	if (ToolTip.Element)
		bringToFront(ToolTip.Element);
	draw();
	// Runs after draw, so a tooltip raised here is first seen in the next frame.
	OnPostRender(os::Timer::getTime());
}

void CGUIEnvironment::OnPostRender(u32 time)
{
	// The unsigned subtraction stays right when the timer wraps. With LastTime 5000 and LaunchTime
	// 1000 the tooltip is due from 6000 on. The tests for the skin and its font are needed because
	// showToolTip uses both unchecked.
	if (time - ToolTip.LastTime >= ToolTip.LaunchTime && Hovered && Hovered != this && !ToolTip.Element &&
		!Hovered->getToolTipText().empty() && CurrentSkin && CurrentSkin->getFont(EGDF_TOOLTIP))
		showToolTip();
	IGUIElement::OnPostRender(time);
}

void CGUIEnvironment::showToolTip()
{
	IGUIFont* font = CurrentSkin->getFont(EGDF_TOOLTIP);
	const core::dimension2d<s32> d = font->getDimension(Hovered->getToolTipText().c_str());
	const s32 tx = CurrentSkin->getSize(EGDS_TEXT_DISTANCE_X);
	const s32 ty = CurrentSkin->getSize(EGDS_TEXT_DISTANCE_Y);
	const core::position2d<s32> p = LastHoveredMousePos;
	// The label wraps while a line stays below its width less 6: leave it that room, so a
	// tooltip that fits the screen stays on one line.
	const s32 room = std::max(2 * tx, 7);
	// For the mouse at (100, 50), a text of 60x12 and text distances 2 and 3, the room is 7 and
	// the box runs from (100, 31) to (167, 48), ending just above the pointer. Its width of 67
	// less 6 is 61, so the 60 wide text does not wrap.
	core::rect<s32> r(p.X, p.Y - d.Height - 2 * ty - 1, p.X + d.Width + room, p.Y - 2);

	const core::rect<s32>& root = AbsoluteRect;
	// Only a box that fits is moved, so pushing it in from one edge cannot push it out at the
	// opposite one. In a root 800 wide, a box from 760 to 827 moves left by 27, to 733 to 800.
	if (r.getWidth() <= root.getWidth() && r.getHeight() <= root.getHeight())
	{
		if (r.LowerRightCorner.X > root.LowerRightCorner.X)
			r -= core::position2d<s32>(r.LowerRightCorner.X - root.LowerRightCorner.X, 0);
		if (r.LowerRightCorner.Y > root.LowerRightCorner.Y)
			r -= core::position2d<s32>(0, r.LowerRightCorner.Y - root.LowerRightCorner.Y);
		if (r.UpperLeftCorner.X < root.UpperLeftCorner.X)
			r += core::position2d<s32>(root.UpperLeftCorner.X - r.UpperLeftCorner.X, 0);
		if (r.UpperLeftCorner.Y < root.UpperLeftCorner.Y)
			r += core::position2d<s32>(0, root.UpperLeftCorner.Y - r.UpperLeftCorner.Y);
	}

	IGUIStaticText* text = addStaticText(Hovered->getToolTipText().c_str(), r, true, true, this, -1, true);
	if (!text)
		return;
	ToolTip.Element = text;
	// addStaticText leaves the label owned by the tree alone. This second reference keeps
	// ToolTip.Element valid if the label is removed from the tree by other means.
	text->grab();
	text->setOverrideColor(CurrentSkin->getColor(EGDC_TOOLTIP));
	text->setBackgroundColor(CurrentSkin->getColor(EGDC_TOOLTIP_BACKGROUND));
	text->setOverrideFont(font);
	// writeGUIElement skips sub-elements, so a visible tooltip does not end up in a saved GUI
	// file.
	text->setSubElement(true);
	// The height is measured only now, because it depends on the override font and the wrapping
	// set above. Only the bottom edge moves.
	core::rect<s32> placed = text->getRelativePosition();
	placed.LowerRightCorner.Y = placed.UpperLeftCorner.Y + text->getTextHeight();
	text->setRelativePosition(placed);
}

// Sends the leave and hover events only when the element changed, but renews the mouse position
// and the reference on each call.
void CGUIEnvironment::updateHoveredElement(core::position2d<s32> mousePos)
{
	IGUIElement* previous = Hovered;
	LastHoveredMousePos = mousePos;
	Hovered = getElementFromPoint(mousePos);
	if (Hovered)
	{
		ElementRef hovered(Hovered);
		if (Hovered != this)
			Hovered->grab();
		if (hovered.get() != previous)
		{
			// The reference taken when this element became hovered is given up only at the end of
			// the function, so it is still alive while it handles the leave event.
			if (previous)
				previous->onEvent(makeGUIEvent(previous, nullptr, EGEK_LEFT));
			if (ToolTip.Element)
			{
				ToolTip.Element->remove();
				ToolTip.Element->drop();
				ToolTip.Element = nullptr;
				// Shortens the wait for the next tooltip: with LastTime 5000 it becomes 5500, so
				// the next one is due from 6500 on, not a full second after the move.
				ToolTip.LastTime += 500;
			}
			else
			{
				const u32 now = os::Timer::getTime();
				if (ToolTip.LastTime > now - ToolTip.LastTime)
					ToolTip.LastTime += 500;
				else
					ToolTip.LastTime = now;
			}
			hovered->onEvent(makeGUIEvent(hovered.get(), nullptr, EGEK_HOVERED));
		}
	}
	// If the element did not change, this drop cancels the grab above and the count stays the
	// same.
	if (previous && previous != this)
		previous->drop();
}

// Asks both sides before anything changes: a handler that returns true to the lost or the focused
// event refuses the move, and Focus stays as it was. The result is true only if the focus moved.
bool CGUIEnvironment::setFocus(IGUIElement* element)
{
	// The root never holds the focus; passing it means clearing the focus.
	if (element == this)
		element = nullptr;
	if (element == Focus)
		return false;

	// Keeps the new element alive through both handlers, until Focus takes its own reference.
	const ElementRef next(element);
	if (Focus)
	{
		const ElementRef current(Focus);
		if (current->onEvent(makeGUIEvent(current.get(), element, EGEK_FOCUS_LOST)))
			return false;
	}
	if (element && element->onEvent(makeGUIEvent(element, Focus, EGEK_FOCUSED)))
		return false;

	// Reads Focus again instead of using the earlier value, because a handler may have changed it
	// meanwhile.
	if (Focus)
		Focus->drop();
	Focus = element;
	if (Focus)
		Focus->grab();
	return true;
}

bool CGUIEnvironment::removeFocus(IGUIElement* element)
{
	if (Focus && Focus == element)
	{
		const ElementRef current(Focus);
		// As in setFocus, a handler that returns true keeps the focus.
		if (current->onEvent(makeGUIEvent(current.get(), nullptr, EGEK_FOCUS_LOST)))
			return false;
	}
	if (Focus)
	{
		Focus->drop();
		Focus = nullptr;
	}
	return true;
}

void CGUIEnvironment::clear()
{
	// The references go without a focus-lost or leave event, before the elements themselves are
	// removed.
	if (Focus)
	{
		Focus->drop();
		Focus = nullptr;
	}
	if (Hovered && Hovered != this)
		Hovered->drop();
	Hovered = nullptr;
	// The loop ends because remove() takes the child out of Children; an override that left it
	// there would loop forever.
	while (!Children.empty())
		Children.back()->remove();
}

bool CGUIEnvironment::postEventFromUser(const SEvent& event)
{
	switch (event.EventType)
	{
	case EET_MOUSE_INPUT_EVENT:
		return postMouseEvent(event);
	case EET_KEY_INPUT_EVENT:
		return postKeyEvent(event);
	default:
		return false;
	}
}

bool CGUIEnvironment::postMouseEvent(const SEvent& event)
{
	updateHoveredElement(core::position2d<s32>(event.MouseInput.X, event.MouseInput.Y));
	// A press on the bare background has the root as Hovered, which setFocus turns into null, so
	// it clears the focus.
	if (event.MouseInput.Event == EMIE_LMOUSE_PRESSED_DOWN && Hovered && Hovered != Focus)
		setFocus(Hovered);
	if (Focus)
	{
		const ElementRef focus(Focus);
		if (focus->onEvent(event))
			return true;
		// A focused element that declines the event ends the routing, so the hovered element does
		// not get it. Only if the handler gave up the focus does the event go on to the hovered
		// element.
		if (Focus)
			return false;
	}
	if (!Hovered)
		return false;
	const ElementRef hovered(Hovered);
	return hovered->onEvent(event);
}

bool CGUIEnvironment::postKeyEvent(const SEvent& event)
{
	// Tab moves the focus, Shift reverses the direction and Control steps between tab groups. If
	// no move comes about, the focused element gets the key like any other.
	if (event.KeyInput.PressedDown && event.KeyInput.Key == KEY_TAB)
	{
		IGUIElement* next = getNextElement(event.KeyInput.Shift, event.KeyInput.Control);
		if (next && next != Focus && setFocus(next))
			return true;
	}
	if (!Focus)
		return false;
	const ElementRef focus(Focus);
	return focus->onEvent(event);
}

IGUIElement* CGUIEnvironment::getNextElement(bool reverse, bool group)
{
	// Finds the nearest tab group, starting with the focused element itself; without a focus it is
	// null and the search covers the whole tree.
	IGUIElement* tabGroup = Focus;
	while (tabGroup && !tabGroup->isTabGroup())
		tabGroup = tabGroup->getParent();

	IGUIElement* scope = this;
	s32 startOrder = -1;
	if (group)
		startOrder = tabGroup ? tabGroup->getTabOrder() : -1;
	else
	{
		// A focused tab group keeps the start order at -1, so the search begins afresh inside it.
		// An element whose own order is -1 borrows that of its nearest ancestor that has one.
		if (Focus && !Focus->isTabGroup())
		{
			startOrder = Focus->getTabOrder();
			for (IGUIElement* e = Focus; startOrder == -1 && e->getParent();)
			{
				e = e->getParent();
				startOrder = e->getTabOrder();
			}
		}
		if (tabGroup)
			scope = tabGroup;
	}

	IGUIElement* first = nullptr;
	IGUIElement* closest = nullptr;
	scope->getNextElement(startOrder, reverse, group, first, closest, false);
	// closest is the next element in the wanted direction. When there is none, first makes the
	// tabbing wrap around.
	if (closest)
		return closest;
	if (first)
		return first;
	// Handing the root to setFocus clears the focus when no other tab group is found.
	return group ? this : nullptr;
}

bool CGUIEnvironment::onEvent(const SEvent& event)
{
	// Mouse and key events stop here, so a caller of postEventFromUser sees false and knows that
	// the GUI did not use them.
	if (!UserReceiver || event.EventType == EET_MOUSE_INPUT_EVENT || event.EventType == EET_KEY_INPUT_EVENT)
		return false;
	if (event.EventType == EET_GUI_EVENT && event.GUIEvent.Caller == this)
		return false;
	return UserReceiver->onEvent(event);
}

void CGUIEnvironment::setSkin(IGUISkin* skin)
{
	// Needed for more than speed: dropping the current skin first could destroy the very skin that
	// was passed in.
	if (skin == CurrentSkin)
		return;
	if (CurrentSkin)
		CurrentSkin->drop();
	CurrentSkin = skin;
	if (CurrentSkin)
		CurrentSkin->grab();
}

// The caller owns the returned reference and drops it after setSkin, which takes its own.
IGUISkin* CGUIEnvironment::createSkin(EGUI_SKIN_TYPE type)
{
	IGUISkin* skin = new CGUISkin(type, Driver);
	IGUIFont* font = getBuiltInFont();
	skin->setFont(font);
	// The type test makes the cast valid, since only a bitmap font has a sprite bank to share.
	if (font && font->getType() == EGFT_BITMAP)
		skin->setSpriteBank(static_cast<IGUIFontBitmap*>(font)->getSpriteBank());
	return skin;
}

IGUIElement* CGUIEnvironment::getElementById(s32 id, IGUIElement* start)
{
	if (!start)
		start = this;
	// Searches depth first and tests the start element before its children, so with duplicate ids
	// the first one in tree order wins.
	if (start->getID() == id)
		return start;
	for (IGUIElement* child : start->getChildren())
		if (IGUIElement* found = getElementById(id, child))
			return found;
	return nullptr;
}

IGUIElement* CGUIEnvironment::getElementByName(const char* name, IGUIElement* start)
{
	if (!start)
		start = this;
	// The comparison is case sensitive, and a null name matches nothing.
	if (name && std::strcmp(start->getName(), name) == 0)
		return start;
	for (IGUIElement* child : start->getChildren())
		if (IGUIElement* found = getElementByName(name, child))
			return found;
	return nullptr;
}

IGUIFont* CGUIEnvironment::getBuiltInFont() const { return Fonts.empty() ? nullptr : Fonts.front().Font; }

IGUISpriteBank* CGUIEnvironment::getSpriteBank(const char* filename)
{
	const core::stringc key = lowerName(filename);
	for (const SSpriteBank& b : Banks)
		if (b.Name == key)
			return b.Bank;
	if (FileSystem && !FileSystem->existFile(key.c_str()))
		os::Printer::log("Could not load sprite bank because the file does not exist", key.c_str(), ELL_ERROR);
	return nullptr;
}

// A name already in use gives null instead of the existing bank. The registry keeps the reference
// from new, so the caller must grab the bank to hold it longer than the environment does.
IGUISpriteBank* CGUIEnvironment::addEmptySpriteBank(const char* name)
{
	const core::stringc key(name ? name : "");
	for (const SSpriteBank& b : Banks)
		if (b.Name == key)
			return nullptr;
	const SSpriteBank entry = {key, new CGUISpriteBank(this)};
	Banks.push_back(entry);
	return entry.Bank;
}

void CGUIEnvironment::registerGUIElementFactory(IGUIElementFactory* factoryToAdd)
{
	if (!factoryToAdd)
		return;
	// Nothing filters duplicates: a factory registered twice has two entries and two references,
	// and the destructor drops one per entry.
	factoryToAdd->grab();
	Factories.push_back(factoryToAdd);
}

IGUIElementFactory* CGUIEnvironment::getGUIElementFactory(u32 index) const
{
	return index < Factories.size() ? Factories[index] : nullptr;
}

IGUIElement* CGUIEnvironment::addGUIElement(const char* elementName, IGUIElement* parent)
{
	if (!parent)
		parent = this;
	// Factories are asked in order of registration and the first result wins, so a later one
	// cannot replace a type that the default factory already makes.
	for (IGUIElementFactory* factory : Factories)
		if (IGUIElement* element = factory->addGUIElement(elementName, parent))
			return element;
	return nullptr;
}

IGUIElement* CGUIEnvironment::creatorParent(IGUIElement* parent, bool modal)
{
	if (!parent)
		parent = this;
	if (modal)
	{
		CGUIModalScreen* screen = new CGUIModalScreen(this, parent, -1);
		// The parent now holds the only reference, so the returned pointer is borrowed. The
		// creators below drop their new widgets for the same reason.
		screen->drop();
		parent = screen;
	}
	return parent;
}

IGUIButton* CGUIEnvironment::addButton(const core::rect<s32>& rectangle, IGUIElement* parent, s32 id,
									   const wchar_t* text, const wchar_t* tooltiptext)
{
	IGUIButton* button = new CGUIButton(this, creatorParent(parent), id, rectangle, false);
	if (text)
		button->setText(text);
	if (tooltiptext)
		button->setToolTipText(tooltiptext);
	button->drop();
	return button;
}

IGUIElement* CGUIEnvironment::addModalScreen(IGUIElement* parent) { return creatorParent(parent, true); }

IGUIScrollBar* CGUIEnvironment::addScrollBar(bool horizontal, const core::rect<s32>& rectangle, IGUIElement* parent,
											 s32 id)
{
	IGUIScrollBar* bar = new CGUIScrollBar(horizontal, this, creatorParent(parent), id, rectangle, false);
	bar->drop();
	return bar;
}

IGUIImage* CGUIEnvironment::addImage(const TexturePtr& image, core::position2d<s32> pos, bool useAlphaChannel,
									 IGUIElement* parent, s32 id, const wchar_t* text)
{
	// The element takes the size of the image; a null image gives an element of size 0x0.
	core::dimension2d<s32> size(0, 0);
	if (image)
		size = core::dimension2d<s32>(static_cast<s32>(image->getWidth()), static_cast<s32>(image->getHeight()));
	IGUIImage* element = new CGUIImage(this, creatorParent(parent), id, core::rect<s32>(pos, size));
	if (text)
		element->setText(text);
	if (useAlphaChannel)
		element->setUseAlphaChannel(true);
	if (image)
		element->setImage(image);
	element->drop();
	return element;
}

IGUIImage* CGUIEnvironment::addImage(const core::rect<s32>& rectangle, IGUIElement* parent, s32 id,
									 const wchar_t* text)
{
	IGUIImage* element = new CGUIImage(this, creatorParent(parent), id, rectangle);
	if (text)
		element->setText(text);
	element->drop();
	return element;
}

IGUICheckBox* CGUIEnvironment::addCheckBox(bool checked, const core::rect<s32>& rectangle, IGUIElement* parent,
										   s32 id, const wchar_t* text)
{
	IGUICheckBox* box = new CGUICheckBox(checked, this, creatorParent(parent), id, rectangle);
	if (text)
		box->setText(text);
	box->drop();
	return box;
}

IGUIStaticText* CGUIEnvironment::addStaticText(const wchar_t* text, const core::rect<s32>& rectangle, bool border,
											   bool wordWrap, IGUIElement* parent, s32 id, bool fillBackground)
{
	IGUIStaticText* label =
		new CGUIStaticText(text, border, this, creatorParent(parent), id, rectangle, fillBackground);
	label->setWordWrap(wordWrap);
	label->drop();
	return label;
}

IGUIEditBox* CGUIEnvironment::addEditBox(const wchar_t* text, const core::rect<s32>& rectangle, bool border,
										 IGUIElement* parent, s32 id)
{
	IGUIEditBox* box = new CGUIEditBox(text, border, this, creatorParent(parent), id, rectangle);
	box->drop();
	return box;
}

IGUISpinBox* CGUIEnvironment::addSpinBox(const wchar_t* text, const core::rect<s32>& rectangle, IGUIElement* parent,
										 s32 id)
{
	IGUISpinBox* box = new CGUISpinBox(text, this, creatorParent(parent), id, rectangle);
	box->drop();
	return box;
}

} // namespace gui
} // namespace pelune
