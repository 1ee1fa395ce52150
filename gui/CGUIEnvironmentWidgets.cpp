// The environment's creators for the composite widgets.
#include "gui/CGUIEnvironment.h"

#include "gui/CGUIColorSelectDialog.h"
#include "gui/CGUIComboBox.h"
#include "gui/CGUIContextMenu.h"
#include "gui/CGUIFileOpenDialog.h"
#include "gui/CGUIInOutFader.h"
#include "gui/CGUIListBox.h"
#include "gui/CGUIMenu.h"
#include "gui/CGUIMeshViewer.h"
#include "gui/CGUIMessageBox.h"
#include "gui/CGUITab.h"
#include "gui/CGUITabControl.h"
#include "gui/CGUITable.h"
#include "gui/CGUIToolBar.h"
#include "gui/CGUIWindow.h"
#include "gui/IGUIFontBitmap.h"
#include "video/driver/IRenderTarget.h"
#include "video/driver/IVideoDriver.h"

namespace pelune
{
namespace gui
{

IGUIWindow* CGUIEnvironment::addWindow(const core::rect<s32>& rectangle, bool modal, const wchar_t* text,
									   IGUIElement* parent, s32 id)
{
	IGUIWindow* window = new CGUIWindow(this, creatorParent(parent, modal), id, rectangle);
	// A null text leaves the caption as the constructor set it.
	if (text)
		window->setText(text);
	// Gives up the reference from new. The window then lives on the reference held by the element
	// tree, so a caller that wants to keep it beyond its removal must grab it, and must not drop
	// it otherwise. The other creators below hand out their widgets in the same way.
	window->drop();
	return window;
}

IGUIWindow* CGUIEnvironment::addMessageBox(const wchar_t* caption, const wchar_t* text, bool modal, s32 flags,
										   IGUIElement* parent, s32 id)
{
	// The box takes its size from the skin, so without a skin there is nothing to lay out and the
	// result is null.
	if (!CurrentSkin)
		return nullptr;
	// Has to come before the position is read, since the centring needs a real element.
	if (!parent)
		parent = this;
	// The new rectangle is relative to the parent, so just the width and height of p matter. An
	// 800 wide parent and a 300 wide box give x = (800 - 300) / 2 = 250; a box wider than its
	// parent gets a negative x.
	const core::rect<s32>& p = parent->getAbsolutePosition();
	const s32 w = CurrentSkin->getSize(EGDS_MESSAGE_BOX_WIDTH);
	const s32 h = CurrentSkin->getSize(EGDS_MESSAGE_BOX_HEIGHT);
	const s32 x = (p.getWidth() - w) / 2;
	const s32 y = (p.getHeight() - h) / 2;
	IGUIWindow* box = new CGUIMessageBox(this, caption, text, flags, creatorParent(parent, modal), id,
										 core::rect<s32>(x, y, x + w, y + h));
	box->drop();
	return box;
}

IGUIListBox* CGUIEnvironment::addListBox(const core::rect<s32>& rectangle, IGUIElement* parent, s32 id,
										 bool drawBackground)
{
	IGUIListBox* box = new CGUIListBox(this, creatorParent(parent), id, rectangle, true, drawBackground, false);
	// The skin's sprite bank has first call and the built-in font's bank is the fallback. The type
	// test is what makes the cast to IGUIFontBitmap valid, so a font of another type leaves the
	// bank unset here.
	if (CurrentSkin && CurrentSkin->getSpriteBank())
		box->setSpriteBank(CurrentSkin->getSpriteBank());
	else if (getBuiltInFont() && getBuiltInFont()->getType() == EGFT_BITMAP)
		box->setSpriteBank(static_cast<IGUIFontBitmap*>(getBuiltInFont())->getSpriteBank());
	box->drop();
	return box;
}

IGUIMeshViewer* CGUIEnvironment::addMeshViewer(const core::rect<s32>& rectangle, IGUIElement* parent, s32 id,
											   const wchar_t* text)
{
	IGUIMeshViewer* viewer = new CGUIMeshViewer(this, creatorParent(parent), id, rectangle);
	if (text)
		viewer->setText(text);
	viewer->drop();
	return viewer;
}

IGUIFileOpenDialog* CGUIEnvironment::addFileOpenDialog(const wchar_t* title, bool modal, IGUIElement* parent, s32 id)
{
	// No rectangle is passed because the dialog centres itself in the parent it is given. Its
	// constructor reads that parent's position, so creatorParent must deliver an element even when
	// the argument is null.
	IGUIFileOpenDialog* dialog = new CGUIFileOpenDialog(title, this, creatorParent(parent, modal), id);
	dialog->drop();
	return dialog;
}

IGUIColorSelectDialog* CGUIEnvironment::addColorSelectDialog(const wchar_t* title, bool modal, IGUIElement* parent,
															 s32 id)
{
	// The modal flag goes to creatorParent alone; the dialog is affected by it just through the
	// parent it receives.
	IGUIColorSelectDialog* dialog = new CGUIColorSelectDialog(title, this, creatorParent(parent, modal), id);
	dialog->drop();
	return dialog;
}

IGUIInOutFader* CGUIEnvironment::addInOutFader(const core::rect<s32>* rectangle, IGUIElement* parent, s32 id)
{
	// Without a caller's rectangle the fader covers the render target current at this moment: a
	// 1280 by 720 target gives (0, 0, 1280, 720). With no driver or no target, r stays as default
	// constructed.
	core::rect<s32> r;
	if (rectangle)
		r = *rectangle;
	else if (video::IRenderTarget* target = Driver ? Driver->getCurrentRenderTarget() : nullptr)
		r = core::rect<s32>(0, 0, target->getSize().Width, target->getSize().Height);
	IGUIInOutFader* fader = new CGUIInOutFader(this, creatorParent(parent), id, r);
	fader->drop();
	return fader;
}

IGUITabControl* CGUIEnvironment::addTabControl(const core::rect<s32>& rectangle, IGUIElement* parent,
											   bool fillbackground, bool border, s32 id)
{
	IGUITabControl* control = new CGUITabControl(this, creatorParent(parent), rectangle, fillbackground, border, id);
	control->drop();
	return control;
}

IGUITab* CGUIEnvironment::addTab(const core::rect<s32>& rectangle, IGUIElement* parent, s32 id)
{
	IGUITab* tab = new CGUITab(-1, this, creatorParent(parent), rectangle, id);
	tab->drop();
	return tab;
}

IGUIContextMenu* CGUIEnvironment::addContextMenu(const core::rect<s32>& rectangle, IGUIElement* parent, s32 id)
{
	IGUIContextMenu* menu = new CGUIContextMenu(this, creatorParent(parent), id, rectangle, true, true);
	menu->drop();
	return menu;
}

IGUIContextMenu* CGUIEnvironment::addMenu(IGUIElement* parent, s32 id)
{
	// Resolved first because the menu is sized from its parent, and a null argument has no size to
	// read.
	parent = creatorParent(parent);
	const core::rect<s32>& p = parent->getAbsolutePosition();
	IGUIContextMenu* menu = new CGUIMenu(this, parent, id, core::rect<s32>(0, 0, p.getWidth(), p.getHeight()));
	menu->drop();
	return menu;
}

IGUIToolBar* CGUIEnvironment::addToolBar(IGUIElement* parent, s32 id)
{
	// The caller has no say in the size: the bar is created 10 by 10 at its parent's origin.
	IGUIToolBar* bar = new CGUIToolBar(this, creatorParent(parent), id, core::rect<s32>(0, 0, 10, 10));
	bar->drop();
	return bar;
}

IGUIComboBox* CGUIEnvironment::addComboBox(const core::rect<s32>& rectangle, IGUIElement* parent, s32 id)
{
	IGUIComboBox* box = new CGUIComboBox(this, creatorParent(parent), id, rectangle);
	box->drop();
	return box;
}

IGUITable* CGUIEnvironment::addTable(const core::rect<s32>& rectangle, IGUIElement* parent, s32 id,
									 bool drawBackground)
{
	// Same fixed flags as in addListBox, with the background being the one choice left to the
	// caller.
	IGUITable* table = new CGUITable(this, creatorParent(parent), id, rectangle, true, drawBackground, false);
	table->drop();
	return table;
}

} // namespace gui
} // namespace pelune
