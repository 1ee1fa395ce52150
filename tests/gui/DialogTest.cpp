/*
 * Tests the file open dialog and the colour select dialog by sending them the events their child
 * widgets would send, then checking their state and what the parent records. For walking
 * directories, a scripted file system supplies a fixed listing and counts its calls, so the result
 * does not depend on the disk. The colour ring is compared pixel by pixel with the output of a
 * Python script, which needs an interpreter with numpy.
 */
#include <cstdlib>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "core/io/CFileSystem.h"
#include "core/io/IFileList.h"
#include "core/io/IFileSystem.h"
#include "core/StringConversions.h"
#include "gui/CGUIColorSelectDialog.h"
#include "gui/CGUIEnvironment.h"
#include "gui/CGUIFileOpenDialog.h"
#include "gui/GUIEvent.h"
#include "gui/IGUIButton.h"
#include "gui/IGUIEditBox.h"
#include "gui/IGUIListBox.h"
#include "gui/IGUIScrollBar.h"
#include "tests/gui/FontFixtures.h"
#include "tests/gui/WidgetFixture.h"
#include "tests/support/Requirement.h"
#include "video/texture/CImage.h"

using namespace pelune;
using namespace pelune::gui;

namespace
{



//! A listing of fixed entries: a directory, then a file.
class CDialogFileList : public io::IFileList
{
public:
	u32 getFileCount() const override { return 2; }
	// Any index past the two entries gives null. Index 0 must stay the directory, because
	// isDirectory and the test that selects rows rely on this order.
	const char* getFileName(u32 index) const override
	{
		return index == 0 ? "maps" : (index == 1 ? "save.dat" : nullptr);
	}
	const char* getFullFileName(u32 index) override { return getFileName(index); }
	bool isDirectory(u32 index) const override { return index == 0; }
};

//! The engine's file system with a scripted listing; it counts working-directory changes.
class CDialogFileSystem : public io::CFileSystem
{
public:
	io::IFileList* createFileList() const override
	{
		++Listings;
		return new CDialogFileList();
	}
	bool changeWorkingDirectoryTo(const char* directory) override
	{
		// Counts the call and still carries it out, so a dialog that did change the directory
		// would show in the count and in the path.
		++Changes;
		return CFileSystem::changeWorkingDirectoryTo(directory);
	}
	// Mutable because createFileList is const but has to count.
	mutable int Listings = 0;
	int Changes = 0;
};

class Dialog : public test::WidgetFixture
{
protected:
	CGUIColorSelectDialog* colorDialog()
	{
		return static_cast<CGUIColorSelectDialog*>(Environment->addColorSelectDialog(L"Colour", false, Parent));
	}
	CGUIFileOpenDialog* fileDialog()
	{
		return static_cast<CGUIFileOpenDialog*>(Environment->addFileOpenDialog(L"Open", false, Parent));
	}
};

} // namespace

TEST_F(Dialog, DialogsAreCentredInTheirParent)
{
	CGUIFileOpenDialog* open = fileDialog();
	// Both rectangles are centred in 1024 x 600: for the 350 x 250 file dialog, (1024 - 350) / 2 =
	// 337 and (600 - 250) / 2 = 175. The colour dialog is 300 high, which gives 150.
	EXPECT_EQ(core::rect<s32>(337, 175, 687, 425), open->getRelativePosition());
	CGUIColorSelectDialog* colour = colorDialog();
	EXPECT_EQ(core::rect<s32>(337, 150, 687, 450), colour->getRelativePosition());
}

TEST_F(Dialog, OkWithoutAChosenFileKeepsTheDialogAndCancelRemovesIt)
{
	CGUIFileOpenDialog* open = fileDialog();
	Parent->clear();
	EXPECT_FALSE(open->onEvent(test::makeClick(open->getOkButton())));
	EXPECT_EQ(Parent, open->getParent());
	EXPECT_EQ(0, Parent->count(EGEK_DIALOG_SELECTED));
	// Cancel detaches the dialog from its parent, so a reference of our own is needed to ask for
	// the parent afterwards.
	open->grab();
	EXPECT_TRUE(open->onEvent(test::makeClick(open->getCancelButton())));
	EXPECT_EQ(1, Parent->count(EGEK_DIALOG_CANCELLED));
	EXPECT_EQ(nullptr, open->getParent());
	open->drop();
}

TEST_F(Dialog, TheFileDialogNeverChangesTheWorkingDirectory)
{
	const std::string before = FileSystem->getWorkingDirectory();
	CGUIFileOpenDialog* open = fileDialog();
	EXPECT_EQ(before, open->getDirectory());
	open->onEvent(test::makeClick(open->getCloseButton()));
	EXPECT_EQ(before, FileSystem->getWorkingDirectory());
}

TEST_F(Dialog, ADirectorySelectedTwiceIsEnteredInTheDialogsOwnPath)
{
	CDialogFileSystem* files = new CDialogFileSystem();
	// A separate environment, because the dialog must list through the scripted file system and
	// not through the fixture's.
	gui::CGUIEnvironment* environment = new gui::CGUIEnvironment(files, Driver, nullptr);
	test::CEventRecorder* parent = new test::CEventRecorder(environment, environment, core::rect<s32>(0, 0, 1024, 600));
	CGUIFileOpenDialog* open =
		static_cast<CGUIFileOpenDialog*>(environment->addFileOpenDialog(L"Open", false, parent));
	const std::string start = open->getDirectory();
	// With an empty start path there is no separator to add, so the expected path is "maps" and
	// not "/maps".
	const std::string prefix = start.empty() ? "" : start + "/";
	ASSERT_EQ(2u, open->getFileBox()->getItemCount());
	IGUIListBox* box = open->getFileBox();

	box->setSelected(0);
	// The first selection of a directory neither enters it nor offers it as a file name.
	open->onEvent(makeGUIEvent(box, nullptr, EGEK_LISTBOX_CHANGED));
	EXPECT_STREQ(L"", open->getFileName());
	open->onEvent(makeGUIEvent(box, nullptr, EGEK_LISTBOX_SELECTED_AGAIN));
	EXPECT_EQ(prefix + "maps", open->getDirectory());
	// One listing was made when the dialog opened and the second on entering "maps".
	EXPECT_EQ(2, files->Listings) << "the list is filled again";

	box->setSelected(1);
	EXPECT_TRUE(open->onEvent(makeGUIEvent(box, nullptr, EGEK_LISTBOX_SELECTED_AGAIN)));
	EXPECT_EQ(core::stringc2stringw((prefix + "maps/save.dat").c_str()), core::stringw(open->getFileName()));
	EXPECT_EQ(0, parent->count(EGEK_DIALOG_SELECTED)) << "only OK confirms";
	EXPECT_TRUE(open->onEvent(test::makeClick(open->getOkButton())));
	EXPECT_EQ(1, parent->count(EGEK_DIALOG_SELECTED));
	// The walk went through the dialog's own path only; the process directory was left alone.
	EXPECT_EQ(0, files->Changes);
	EXPECT_EQ(start, files->getWorkingDirectory());
	// The file system was still read just above, so the test gives up its reference to it last.
	environment->drop();
	files->drop();
}

TEST_F(Dialog, TheRingMatchesNumpyFloat32PixelForPixel)
{
	const std::string out = test::guiFixturePath("color_ring.txt");
	const std::string command = "/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/gui_color_ring.py 128 '" + out + "'";
	// The script has to succeed before its output file is opened, or the comparison would read an
	// old file or none.
	KV_REQUIRE(std::system(command.c_str()) == 0) << "python3-numpy is needed: " << command;
	const boost::intrusive_ptr<video::CImage> ring =
		CGUIColorSelectDialog::makeColorRing(core::dimension2d<int>(128, 128), 1);
	std::ifstream in(out);
	int mismatches = 0;
	for (u32 y = 0; y < 128; ++y)
		for (u32 x = 0; x < 128; ++x)
		{
			u32 a = 0, r = 0, g = 0, b = 0;
			// Four numbers are read for each pixel, row by row. A file that is too short stops the
			// test here instead of comparing zeros.
			ASSERT_TRUE(in >> a >> r >> g >> b) << x << "," << y;
			// The counter rises only for a pixel that differs, so the first five are described
			// while all are counted.
			if (ring->getPixel(x, y) != video::SColor(a, r, g, b) && mismatches++ < 5)
				ADD_FAILURE() << "pixel " << x << "," << y << ": " << ring->getPixel(x, y).color << " vs "
							  << video::SColor(a, r, g, b).color;
		}
	EXPECT_EQ(0, mismatches);
	const struct
	{
		// Points on the row through the centre at 64. Distances 33 and 57 are fully opaque, 59 is
		// a soft edge with alpha 85, a third of 255, and 60 is clear; 6 and 30 lie in the hole.
		u32 X, Y, Alpha;
	} probes[] = {{94, 64, 0}, {97, 64, 255}, {121, 64, 255}, {123, 64, 85}, {124, 64, 0}, {70, 64, 0}};
	for (const auto& p : probes)
		EXPECT_EQ(p.Alpha, ring->getPixel(p.X, p.Y).getAlpha()) << p.X;
	EXPECT_EQ(video::SColor(255, 255, 0, 0), ring->getPixel(64, 19)) << "opaque red above the centre";
}

TEST_F(Dialog, ASecondDialogReusesTheRingAndScrollBarsWriteTheirRows)
{
	CGUIColorSelectDialog* first = colorDialog();
	CGUIColorSelectDialog* second = colorDialog();
	// Checked first, since two empty textures would compare equal and hide a ring that was never
	// made.
	ASSERT_TRUE(first->getColorRingTexture());
	EXPECT_EQ(first->getColorRingTexture(), second->getColorRingTexture());

	ASSERT_EQ(7u, second->getRowCount());
	IGUIScrollBar* hue = second->getRowScrollBar(4);
	hue->setPos(hue->getMax());
	// The event is handed over after the bar has moved, so the dialog reads the new position, here
	// the maximum of 360, and writes it to the edit box of the same row.
	second->onEvent(makeGUIEvent(hue, nullptr, EGEK_SCROLL_BAR_CHANGED));
	EXPECT_STREQ(L"360", second->getRowEditBox(4)->getText());
	IGUIScrollBar* alpha = second->getRowScrollBar(0);
	alpha->setPos(alpha->getMax());
	second->onEvent(makeGUIEvent(alpha, nullptr, EGEK_SCROLL_BAR_CHANGED));
	EXPECT_STREQ(L"255", second->getRowEditBox(0)->getText());

	Parent->clear();
	EXPECT_TRUE(second->onEvent(test::makeClick(second->getOkButton())));
	EXPECT_EQ(1, Parent->count(EGEK_DIALOG_SELECTED));
}
