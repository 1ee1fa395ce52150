/*
 * Shows files and directories in a list box and turns list and button events into a chosen path or
 * a cancel. The constructor builds the widgets, takes the starting path and then fills the list.
 * List events go through chooseEntry, which stores a full path in FileName for a file and empties
 * it for a directory. FileName is thus the state that links the list to the OK button, which acts
 * while it is not empty.
 */
#include "gui/CGUIFileOpenDialog.h"

#include "core/StringConversions.h"
#include "core/io/IFileList.h"
#include "core/io/IFileSystem.h"
#include "gui/GUIDrag.h"
#include "gui/GUIEvent.h"
#include "gui/IGUIButton.h"
#include "gui/IGUIEnvironment.h"
#include "gui/IGUIFont.h"
#include "gui/IGUIListBox.h"
#include "gui/IGUISkin.h"
#include "gui/IGUIStaticText.h"

namespace pelune
{
namespace gui
{

namespace
{

// Centres the dialog in parent-relative coordinates: an 800 by 600 parent gives left 225 and top
// 175, so the rectangle is (225, 175, 575, 425). The parent must not be null.
core::rect<s32> fileDialogRect(const IGUIElement* parent)
{
	const core::rect<s32>& p = parent->getAbsolutePosition();
	const s32 left = (p.getWidth() - 350) / 2;
	const s32 top = (p.getHeight() - 250) / 2;
	return core::rect<s32>(left, top, left + 350, top + 250);
}

} // namespace

CGUIFileOpenDialog::CGUIFileOpenDialog(const wchar_t* title, IGUIEnvironment* environment, IGUIElement* parent,
									   s32 id)
	: CGUIDialog(environment, parent, id, fileDialogRect(parent)), FileBox(nullptr), FileNameText(nullptr),
	  FileSystem(nullptr), FileList(nullptr)
{
	Text = title ? title : L"";
	addDialogButtons();
	const s32 w = RelativeRect.getWidth();

	FileBox = Environment->addListBox(core::rect<s32>(10, 55, w - 90, 230), this, -1, true);
	FileBox->setSubElement(true);
	FileBox->setEdgeAlignment(EGA_UPPER_LEFT, EGA_LOWER_RIGHT, EGA_UPPER_LEFT, EGA_LOWER_RIGHT);
	// The dialog keeps its own references to both child widgets, and the destructor drops them.
	// FileSystem is borrowed and is not dropped.
	FileBox->grab();

	FileNameText = Environment->addStaticText(nullptr, core::rect<s32>(10, 30, w - 90, 50), true, false, this, -1,
											  false);
	FileNameText->setSubElement(true);
	FileNameText->setEdgeAlignment(EGA_UPPER_LEFT, EGA_LOWER_RIGHT, EGA_UPPER_LEFT, EGA_UPPER_LEFT);
	FileNameText->grab();

	FileSystem = Environment->getFileSystem();
	if (FileSystem && FileSystem->getWorkingDirectory())
		Directory = FileSystem->getWorkingDirectory();
	setTabGroup(true);
	// Comes last because it uses both widgets and FileSystem.
	fillListBox();
}

CGUIFileOpenDialog::~CGUIFileOpenDialog()
{
	FileBox->drop();
	FileNameText->drop();
	if (FileList)
		FileList->drop();
}

void CGUIFileOpenDialog::fillListBox()
{
	IGUISkin* skin = Environment->getSkin();
	if (!FileSystem || !skin)
		return;
	if (FileList)
		FileList->drop();
	FileBox->clear();
	FileList = FileSystem->createFileList();
	// Items are added in list order, so a row number in FileBox is also an index into FileList;
	// chooseEntry depends on that. If no list could be created, the box stays empty.
	for (u32 i = 0; FileList && i < FileList->getFileCount(); ++i)
		FileBox->addItem(core::stringc2stringw(FileList->getFileName(i)).c_str(),
						 static_cast<s32>(skin->getIcon(FileList->isDirectory(i) ? EGDI_DIRECTORY : EGDI_FILE)));
	FileNameText->setText(core::stringc2stringw(Directory).c_str());
}

void CGUIFileOpenDialog::enterDirectory(const char* name)
{
	const core::stringc entry = name;
	if (entry == ".")
		return;
	if (entry == "..")
	{
		// Cuts the last path component: "/home/user" becomes "/home", "/home" becomes "/", and "/"
		// stays "/". A name without a slash becomes empty.
		const std::size_t slash = Directory.find_last_of('/');
		Directory = slash == core::stringc::npos || slash == 0 ? Directory.substr(0, slash == 0 ? 1 : 0)
															   : Directory.substr(0, slash);
		return;
	}
	if (!Directory.empty() && Directory.back() != '/')
		Directory += '/';
	Directory += entry;
}

void CGUIFileOpenDialog::chooseEntry(s32 index, bool again)
{
	// A negative index means no row is selected; the upper bound guards the FileList calls below.
	if (index < 0 || static_cast<u32>(index) >= FileList->getFileCount())
		return;
	const u32 i = static_cast<u32>(index);
	if (FileList->isDirectory(i))
	{
		FileName.clear();
		if (again)
		{
			enterDirectory(FileList->getFileName(i));
			fillListBox();
			FileName.clear();
		}
		return;
	}
	core::stringc full = Directory;
	if (!full.empty() && full.back() != '/')
		full += '/';
	full += FileList->getFileName(i);
	FileName = core::stringc2stringw(full);
}

bool CGUIFileOpenDialog::onGUI(const SEvent& event)
{
	const IGUIElement* caller = event.GUIEvent.Caller;
	switch (event.GUIEvent.EventType)
	{
	case EGEK_FOCUS_LOST:
		Drag.Active = false;
		break;
	case EGEK_BUTTON_CLICKED:
		if (caller == CloseButton || caller == CancelButton)
		{
			// The event is sent while the dialog is still in place, so a receiver can read
			// getFileName. After remove() the dialog may be gone, hence the immediate return.
			sendCancelEvent();
			remove();
			return true;
		}
		if (caller == OKButton && !FileName.empty())
		{
			sendSelectedEvent();
			remove();
			return true;
		}
		break;
	case EGEK_LISTBOX_CHANGED:
		if (FileList && FileSystem)
			chooseEntry(FileBox->getSelected(), false);
		break;
	case EGEK_LISTBOX_SELECTED_AGAIN:
		if (FileList && FileSystem)
		{
			const s32 selected = FileBox->getSelected();
			// Worked out before chooseEntry, because entering a directory replaces FileList and
			// the row number would then refer to another list.
			const bool isFile = selected >= 0 && !FileList->isDirectory(static_cast<u32>(selected));
			chooseEntry(selected, true);
			if (isFile)
				return true;
		}
		break;
	default:
		break;
	}
	return passToParent(this, event);
}

bool CGUIFileOpenDialog::onMouse(const SEvent& event)
{
	if (event.MouseInput.Event == EMIE_MOUSE_WHEEL)
		return FileBox->onEvent(event);
	return dragWindow(this, Drag, event, [this] { Environment->setFocus(this); }, [] {});
}

} // namespace gui
} // namespace pelune
