#ifndef PELUNE_GUI_CGUIFILEOPENDIALOG_H
#define PELUNE_GUI_CGUIFILEOPENDIALOG_H

#include "core/String.h"
#include "gui/CGUIDialog.h"
#include "gui/IGUIFileOpenDialog.h"

namespace pelune
{
namespace io
{
class IFileList;
class IFileSystem;
}

namespace gui
{

class IGUIButton;
class IGUIListBox;
class IGUIStaticText;

//! A movable 350 x 250 dialog listing a directory through the engine's file system. A
//! directory selected twice is entered; OK with a chosen file reports EGEK_DIALOG_SELECTED.
//! The dialog keeps the directory it shows as its own path: walking into directories
//! never changes the working directory of the file system or of the process.
class CGUIFileOpenDialog : public CGUIDialog<IGUIFileOpenDialog>
{
public:
	CGUIFileOpenDialog(const wchar_t* title, IGUIEnvironment* environment, IGUIElement* parent, s32 id);
	~CGUIFileOpenDialog() override;

	const wchar_t* getFileName() const override { return FileName.c_str(); }

	//! The directory shown, "" until the file system names one.
	const char* getDirectory() const { return Directory.c_str(); }
	IGUIListBox* getFileBox() const { return FileBox; }

private:
	void fillListBox();
	void enterDirectory(const char* name);
	void chooseEntry(s32 index, bool again);
	bool onGUI(const SEvent& event) override;
	bool onMouse(const SEvent& event) override;

	core::stringw FileName;
	core::stringc Directory;
	IGUIListBox* FileBox;
	IGUIStaticText* FileNameText;
	io::IFileSystem* FileSystem;
	io::IFileList* FileList;
};

} // namespace gui
} // namespace pelune

#endif
