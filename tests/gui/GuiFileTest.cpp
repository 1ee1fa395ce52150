/*
 * Checks that a tree of GUI widgets keeps its settings when the environment saves it as XML and
 * loads it back, and that loading copes with unknown types, deep nesting, extreme numbers and long
 * item lists. A test gets its input either from the fixture's builders and saveGUI() or from XML
 * text it writes itself, then lets loadGUI() fill the environment and finds the results again by
 * their element ids. Ids therefore have to be unique within one tree, and the environment is
 * cleared before a second load, or a lookup could return an element of the earlier round.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/StringConversions.h"
#include "core/io/IFileSystem.h"
#include "gui/CGUIContextMenu.h"
#include "gui/CGUIEnvironment.h"
#include "gui/CGUITable.h"
#include "gui/IGUIButton.h"
#include "gui/IGUICheckBox.h"
#include "gui/IGUIEditBox.h"
#include "gui/IGUIImage.h"
#include "gui/IGUIScrollBar.h"
#include "gui/IGUIColorSelectDialog.h"
#include "gui/IGUIComboBox.h"
#include "gui/IGUIContextMenu.h"
#include "gui/IGUIFileOpenDialog.h"
#include "gui/IGUIInOutFader.h"
#include "gui/IGUIListBox.h"
#include "gui/IGUIMeshViewer.h"
#include "gui/IGUISkin.h"
#include "gui/IGUISpinBox.h"
#include "gui/IGUITabControl.h"
#include "gui/IGUITable.h"
#include "gui/IGUIToolBar.h"
#include "gui/IGUIWindow.h"
#include "gui/IGUIStaticText.h"
#include "tests/gui/FontFixtures.h"
#include "tests/gui/NameLookupCounter.h"
#include "tests/gui/WidgetFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Requirement.h"

using namespace pelune;
using namespace pelune::gui;

namespace
{

// Gives an empty string when the file cannot be opened, since a closed buffer has nothing to
// insert; a caller that needs the file has to check for that itself.
std::string guiFileText(const std::string& path)
{
	// Binary mode keeps the bytes as they are on disk: wideGuiText() cuts them into groups of
	// four, and the tests compare whole files.
	std::ifstream in(path, std::ios::binary);
	std::ostringstream s;
	s << in.rdbuf();
	return s.str();
}

//! The characters of a file the engine's XML writer wrote, 32 bits each.
std::wstring wideGuiText(const std::string& bytes)
{
	// Whole characters only: 10 bytes give 2 characters and the last 2 bytes are left out. The
	// byte-order mark stays in the text as its first character, which does not disturb a search
	// with find().
	std::wstring text(bytes.size() / 4, L' ');
	// Four bytes are copied per character, so this needs a wchar_t of 32 bits and a machine with
	// the file's byte order.
	std::memcpy(&text[0], bytes.data(), text.size() * 4);
	return text;
}

//! The engine writes XML in wide characters, 32 bits each behind a byte-order mark, which
//! xmllint does not read: iconv turns it into UTF-8 first, failing on anything malformed.
bool xmllintAccepts(const std::string& path)
{
	// Without pipefail the pipeline would report xmllint's result alone, and a failure of iconv
	// could go unnoticed. The path ends up in single quotes inside a double-quoted argument, so it
	// must hold no quotes, dollar signs or backticks.
	const std::string command =
		"set -o pipefail; iconv -f UTF-32LE -t UTF-8 '" + path + "' | xmllint --noout - 2>/dev/null";
	// system() runs the plain shell, which need not know pipefail, so bash is named. A tool that
	// is not installed gives a non-zero status too, so false does not have to mean malformed XML.
	return std::system(("bash -c \"" + command + "\"").c_str()) == 0;
}

// Fixture whose two builders use element ids that do not overlap, 1 to 9 and 20 to 40, so that one
// test can call both and still find each widget by its id.
class GuiFile : public test::WidgetFixture
{
protected:
	void SetUp() override
	{
		WidgetFixture::SetUp();
		// Tests count the root's children and compare whole files, so the element made by the base
		// fixture must not stand among them.
		Parent->remove();
	}
	//! One of each widget built so far, with settings that differ from the defaults.
	void buildTree()
	{
		// The label holds < and &, which XML has to escape: a writer that copied them raw would
		// give a file that xmllint refuses. The same label is compared again after loading.
		IGUIButton* button = Environment->addButton(core::rect<s32>(10, 10, 110, 40), nullptr, 1, L"<OK & \"go\">",
													L"a tip's text");
		button->setIsPushButton(true);
		button->setPressed(true);
		Environment->addCheckBox(true, core::rect<s32>(10, 50, 110, 70), nullptr, 2, L"check");
		IGUIEditBox* edit = Environment->addEditBox(L"edit me", core::rect<s32>(10, 80, 210, 110), true, nullptr, 3);
		edit->setMax(20);
		edit->setMultiLine(true);
		IGUIEditBox* password = Environment->addEditBox(L"", core::rect<s32>(10, 120, 210, 150), true, nullptr, 4);
		password->setPasswordBox(true, L'#');
		// The save test searches the file for this word and expects not to find it, so no other
		// widget here may use it.
		password->setText(L"secret");
		IGUIImage* image = Environment->addImage(core::rect<s32>(220, 10, 320, 110), nullptr, 5, L"picture");
		image->setScaleImage(true);
		image->setColor(video::SColor(255, 1, 2, 3));
		IGUIScrollBar* bar = Environment->addScrollBar(true, core::rect<s32>(220, 120, 420, 140), nullptr, 6);
		bar->setMax(40);
		// Position 7 and maximum 40 are read back after loading; a change here needs the same
		// change in the save test.
		bar->setPos(7);
		bar->setSmallStep(3);
		IGUISpinBox* spin = Environment->addSpinBox(L"2.5", core::rect<s32>(220, 150, 320, 170), nullptr, 7);
		spin->setRange(-10.0f, 10.0f);
		spin->setDecimalPlaces(2);
		IGUIStaticText* text = Environment->addStaticText(L"a label\nwith two lines", core::rect<s32>(10, 200, 200, 240),
														  true, true, nullptr, 8, true);
		text->setTextAlignment(EGA_CENTER, EGA_LOWER_RIGHT);
		// The eight widgets above are children of the root, and the modal screen is the ninth.
		// Saving leaves the screen out and puts its check box in its place, so the root has nine
		// children after loading as well.
		IGUIElement* modal = Environment->addModalScreen(nullptr);
		Environment->addCheckBox(false, core::rect<s32>(400, 300, 500, 320), modal, 9, L"inside");
	}
	//! One of each of the other widgets, with items, pages, rows and sub-menus.
	void buildComposites()
	{
		IGUIListBox* list = Environment->addListBox(core::rect<s32>(500, 10, 600, 110), nullptr, 20, true);
		list->addItem(L"first <item>");
		list->addItem(L"second & last");
		// Only the second item gets a colour, so the file has to tell an item with an override
		// from one without.
		list->setItemOverrideColor(1, EGUI_LBC_TEXT, video::SColor(255, 200, 10, 10));
		IGUIComboBox* combo = Environment->addComboBox(core::rect<s32>(500, 120, 600, 140), nullptr, 21);
		combo->addItem(L"one");
		combo->addItem(L"two");
		// The second entry is chosen here, as the second page is for the tabs below: index 0 might
		// equally be what a fresh widget starts with, and would prove less.
		combo->setSelected(1);
		IGUITabControl* tabs = Environment->addTabControl(core::rect<s32>(620, 10, 820, 160), nullptr, true, true, 22);
		tabs->addTab(L"page one", 23);
		tabs->addTab(L"page two", 24);
		tabs->setActiveTab(1);
		IGUIWindow* window = Environment->addWindow(core::rect<s32>(10, 300, 210, 400), false, L"A window", nullptr, 25);
		Environment->addCheckBox(true, core::rect<s32>(10, 30, 110, 50), window, 26, L"in the window");
		Environment->addMessageBox(L"Question", L"Go on?", false, 4 | 8, nullptr, 27);
		IGUIContextMenu* menu = Environment->addMenu(nullptr, 28);
		// The last argument gives the item a sub-menu, which has to exist before getSubMenu(0) is
		// used below.
		menu->addItem(L"File", 30, true, true);
		menu->getSubMenu(0)->addItem(L"Open", 31);
		menu->getSubMenu(0)->addSeparator();
		menu->getSubMenu(0)->addItem(L"Quit", 32, false, false, true);
		Environment->addToolBar(nullptr, 34)->addButton(35, L"Save", L"store it");
		IGUIInOutFader* fader = Environment->addInOutFader(nullptr, nullptr, 36);
		fader->setColor(video::SColor(255, 9, 8, 7));
		IGUITable* table = Environment->addTable(core::rect<s32>(220, 300, 520, 500), nullptr, 37, true);
		table->addColumn(L"Name");
		table->addColumn(L"Value");
		table->setColumnOrdering(1, EGCO_ASCEND_DESCEND);
		for (u32 r = 0; r < 3; ++r)
		{
			// The row has to be added before its cells can be set. The second column's text needs
			// escaping, and its cells carry a colour of their own.
			table->addRow(r);
			table->setCellText(r, 0, (L"row " + std::to_wstring(r)).c_str());
			table->setCellText(r, 1, L"<v>", video::SColor(255, 0, 0, 255));
		}
		Environment->addFileOpenDialog(L"Open a file", false, nullptr, 38);
		Environment->addColorSelectDialog(L"Pick a colour", false, nullptr, 39);
		Environment->addMeshViewer(core::rect<s32>(700, 400, 800, 500), nullptr, 40, L"viewer");
		// A pop-up closes once the focus goes elsewhere: it comes last, so it holds the focus.
		Environment->addContextMenu(core::rect<s32>(300, 300, 400, 400), nullptr, 29)->addItem(L"Copy", 33);
	}
};

} // namespace

// Equal bytes in both files show that loading lost and changed nothing that had been written. A
// setting that is never written would pass that comparison, so a few values are also read back
// through the widgets.
TEST_F(GuiFile, SaveLoadSaveGivesTheSameWellFormedFile)
{
	buildTree();
	// The environment opens the file by its fixture name, while the stream and the shell command
	// need its path; both calls get the same file name.
	const std::string first = test::guiFixtureName("first.xml");
	const std::string second = test::guiFixtureName("second.xml");
	ASSERT_TRUE(Environment->saveGUI(first.c_str()));
	const std::string firstText = guiFileText(test::guiFixturePath("first.xml"));
	ASSERT_FALSE(firstText.empty());
	EXPECT_TRUE(xmllintAccepts(test::guiFixturePath("first.xml"))) << firstText;
	// Each character takes four bytes in the file, so a search for narrow text in the raw bytes
	// would never match.
	const std::wstring wide = wideGuiText(firstText);
	EXPECT_NE(std::wstring::npos, wide.find(L"<pelune_gui>"));
	EXPECT_NE(std::wstring::npos, wide.find(L"type=\"spinBox\""));
	// The modal screen has no attributes: its child stands in its place.
	EXPECT_EQ(std::wstring::npos, wide.find(L"modalScreen"));
	// Nor is a password ever written.
	EXPECT_EQ(std::wstring::npos, wide.find(L"secret"));

	// The loaded elements must come from the file alone: old ones left in place would add to the
	// count and could answer the lookups by id.
	Environment->clear();
	ASSERT_TRUE(Environment->getChildren().empty());
	ASSERT_TRUE(Environment->loadGUI(first.c_str()));
	EXPECT_EQ(9u, Environment->getChildren().size());
	IGUIScrollBar* bar = static_cast<IGUIScrollBar*>(Environment->getElementById(6));
	ASSERT_NE(nullptr, bar);
	EXPECT_EQ(7, bar->getPos());
	EXPECT_EQ(40, bar->getMax());
	EXPECT_STREQ(L"<OK & \"go\">", Environment->getElementById(1)->getText());

	ASSERT_TRUE(Environment->saveGUI(second.c_str()));
	EXPECT_EQ(firstText, guiFileText(test::guiFixturePath("second.xml")));
}

TEST_F(GuiFile, EveryWidgetTypeSurvivesSaveLoadSaveInAWellFormedFile)
{
	// The order matters: buildComposites() ends with the pop-up that has to keep the focus, so
	// nothing may be built after it.
	buildTree();
	buildComposites();
	const std::string first = test::guiFixtureName("all_first.xml");
	const std::string second = test::guiFixtureName("all_second.xml");
	ASSERT_TRUE(Environment->saveGUI(first.c_str()));
	const std::string firstText = guiFileText(test::guiFixturePath("all_first.xml"));
	EXPECT_TRUE(xmllintAccepts(test::guiFixturePath("all_first.xml"))) << firstText.size();
	const std::wstring wide = wideGuiText(firstText);
	// The table of names ends with a null pointer, and its index is also the type's enum value. A
	// type that is added to the table but to neither builder fails here, which keeps the builders
	// complete.
	for (s32 i = 0; GUIElementTypeNames[i]; ++i)
		if (i != EGUIET_MODAL_SCREEN)
		{
			EXPECT_NE(std::wstring::npos, wide.find(L"type=\"" + core::stringc2stringw(GUIElementTypeNames[i]) + L"\""))
				<< GUIElementTypeNames[i];
		}

	Environment->clear();
	ASSERT_TRUE(Environment->loadGUI(first.c_str()));
	IGUITable* table = static_cast<IGUITable*>(Environment->getElementById(37));
	ASSERT_NE(nullptr, table);
	EXPECT_EQ(3, table->getRowCount());
	// Row 2 is the last of the three rows, so the rows before it must have been read in order for
	// the text to be found there.
	EXPECT_STREQ(L"<v>", table->getCellText(2, 1));
	IGUIListBox* list = static_cast<IGUIListBox*>(Environment->getElementById(20));
	ASSERT_NE(nullptr, list);
	EXPECT_STREQ(L"second & last", list->getListItem(1));
	IGUITabControl* tabs = static_cast<IGUITabControl*>(Environment->getElementById(22, nullptr));
	ASSERT_NE(nullptr, tabs);
	EXPECT_EQ(2, tabs->getTabCount());
	EXPECT_EQ(1, tabs->getActiveTab());

	ASSERT_TRUE(Environment->saveGUI(second.c_str()));
	const std::string secondText = guiFileText(test::guiFixturePath("all_second.xml"));
	// The comparison is made inside EXPECT_TRUE, so a mismatch does not print both files whole;
	// the block below shows the place instead.
	EXPECT_TRUE(firstText == secondText);
	if (firstText != secondText)
	{
		const std::wstring a = wideGuiText(firstText), b = wideGuiText(secondText);
		std::size_t at = 0;
		// Stops at the end of the shorter text if that one is a prefix of the other, so the
		// position never exceeds either length and substr() cannot throw.
		while (at < a.size() && at < b.size() && a[at] == b[at])
			++at;
		// Shows up to 400 characters of each file from 200 before the difference: a difference at
		// 1000 prints 800 to 1199, one at 50 prints 0 to 399.
		ADD_FAILURE() << "first difference at " << at << ": "
					  << core::stringw2stringc(core::stringw(a.substr(at > 200 ? at - 200 : 0, 400).c_str())) << "\n---\n"
					  << core::stringw2stringc(core::stringw(b.substr(at > 200 ? at - 200 : 0, 400).c_str()));
	}
}

TEST_F(GuiFile, AnElementOfAnUnknownTypeIsSkippedAndItsChildrenGoToTheRoot)
{
	// Element 5 has the unknown type and holds button 6; a stray tag follows them. The text has
	// 8-bit characters, unlike the engine's own files, so the reader has to take both.
	ASSERT_TRUE(test::writeText("unknown.xml",
								"<?xml version=\"1.0\"?>\n<pelune_gui>\n<element type=\"gizmo\">\n<attributes>"
								"<int name=\"Id\" value=\"5\" /></attributes>\n<element type=\"button\">\n"
								"<attributes><int name=\"Id\" value=\"6\" /><bool name=\"Visible\" value=\"true\" />"
								"</attributes>\n</element>\n</element>\n<strange/>\n</pelune_gui>\n"));
	// The capture has to exist before the load, since it is the load that logs.
	test::LogCapture log;
	ASSERT_TRUE(Environment->loadGUI(test::guiFixtureName("unknown.xml").c_str()));
	EXPECT_TRUE(log.contains("Could not create GUI element of unknown type", ELL_INFORMATION)) << log.text();
	EXPECT_TRUE(log.contains("Found unknown element in pelune GUI file", ELL_INFORMATION)) << log.text();
	// This has to stop the test on failure, because front() on an empty list is undefined.
	ASSERT_EQ(1u, Environment->getChildren().size());
	EXPECT_EQ(6, Environment->getChildren().front()->getID());
	EXPECT_EQ(nullptr, Environment->getElementById(5));
}

TEST_F(GuiFile, AMenuThatClosesWhileItsPartIsReadKeepsItsChildrenUntilItEnds)
{
	// The second pop-up goes to the root (a nested file's elements do) and takes the focus,
	// so the first one closes and leaves the tree while its window's part is still read.
	ASSERT_TRUE(test::writeText("closing.xml",
		"<?xml version=\"1.0\"?>\n<pelune_gui>\n<element type=\"contextMenu\">\n<element type=\"window\">\n"
		"<pelune_gui><element type=\"contextMenu\"><attributes><int name=\"Id\" value=\"2\" /></attributes></element>"
		"</pelune_gui>\n<element type=\"button\"><attributes><int name=\"Id\" value=\"3\" /></attributes></element>\n"
		"</element>\n</element>\n</pelune_gui>\n"));
	// The button with id 3 is read after the first menu has left the tree, so the window it is
	// added to must still be alive at that moment. Once the load is over, only the second pop-up
	// remains under the root.
	ASSERT_TRUE(Environment->loadGUI(test::guiFixtureName("closing.xml").c_str()));
	ASSERT_EQ(1u, Environment->getChildren().size());
	EXPECT_EQ(2, Environment->getChildren().front()->getID());
	EXPECT_EQ(nullptr, Environment->getElementById(3, nullptr));
	// Drawing visits the whole tree and would run into the closed menu if the environment still
	// pointed to it.
	Environment->drawAll();
}

TEST_F(GuiFile, AFileNestingTooDeepIsRefusedWithALogLine)
{
	std::string text = "<?xml version=\"1.0\"?>\n<pelune_gui>\n";
	// Has to lie beyond the depth the reader accepts. Each opened element is closed again, so the
	// file is well formed and the refusal comes from its depth.
	const int depth = 400;
	for (int i = 0; i < depth; ++i)
		text += "<element type=\"staticText\">";
	for (int i = 0; i < depth; ++i)
		text += "</element>";
	text += "\n</pelune_gui>\n";
	ASSERT_TRUE(test::writeText("deep.xml", text));
	test::LogCapture log;
	EXPECT_FALSE(Environment->loadGUI(test::guiFixtureName("deep.xml").c_str()));
	EXPECT_TRUE(log.contains("deeper than", ELL_ERROR)) << log.text();
}

namespace
{

//! An attribute of a GUI file stored as the given kind of element, with as many of the
//! values as that kind holds (the last one repeated where the list is short).
std::string storedAs(const std::string& kind, const std::string& name, const std::vector<std::string>& values)
{
	// A kind that is not listed makes at() throw below, so a new kind has to be added here with
	// its number of values.
	static const std::map<std::string, std::size_t> counts = {{"int", 1}, {"float", 1}, {"string", 1},
		{"position", 2}, {"vector3d", 3}, {"vector4d", 4}, {"quaternion", 4}, {"rect", 4}, {"box3d", 6}};
	std::string value;
	// With {"300"}, vector3d becomes "300, 300, 300"; with six values given, rect takes the first
	// four and int the first. The list must not be empty, as its last value is the fallback.
	for (std::size_t i = 0; i < counts.at(kind); ++i)
		value += (i ? ", " : "") + values[std::min(i, values.size() - 1)];
	return "<" + kind + " name=\"" + name + "\" value=\"" + value + "\" />";
}

} // namespace

TEST_F(GuiFile, GeometryAtTheEndsOfTheIntegerRangeIsBoundedWhateverKindOfElementHoldsIt)
{
	// Every widget type, and the skin, given the extremes a file can hold as each kind of
	// element the typed getters read: rectangles, sizes, positions, paddings, heights, steps.
	const std::string low = "-2147483648", high = "2147483647";
	// 16384, the bound the loaded geometry is expected to keep; the checks below are written in
	// terms of it.
	const s32 limit = 1 << 14;
	for (const char* kind : {"int", "float", "string", "position", "vector3d", "vector4d", "quaternion", "rect", "box3d"})
	{
		// Names the kind in failure messages, which would otherwise look the same in all nine
		// rounds.
		SCOPED_TRACE(kind);
		std::string text =
			"<?xml version=\"1.0\"?>\n<pelune_gui>\n<attributes><enum name=\"Skin\" value=\"windowsClassic\" />";
		// Sizes alternate, the first getting the highest value, the second the lowest and so on,
		// so both extremes reach the skin.
		for (s32 i = 0; GUISkinSizeNames[i]; ++i)
			text += storedAs(kind, GUISkinSizeNames[i], {i % 2 ? low : high});
		text += "</attributes>\n";
		for (s32 i = 0; GUIElementTypeNames[i]; ++i)
		{
			// The id is 100 plus the type's index, which lets the checks below find an element
			// through its enum value.
			text += "<element type=\"" + std::string(GUIElementTypeNames[i]) + "\">\n<attributes>";
			text += "<int name=\"Id\" value=\"" + std::to_string(100 + i) + "\" /><bool name=\"Visible\" value=\"true\" />";
			text += "<bool name=\"Enabled\" value=\"true\" />";
			for (const char* name : {"Rect", "ImageRect", "PressedImageRect"})
				text += storedAs(kind, name, {low, "0", high, "10", low, high});
			text += storedAs(kind, "MinSize", {high});
			text += storedAs(kind, "MaxSize", {low, high});
			text += storedAs(kind, "Position", {high, low});
			for (const char* name :
				 {"Max", "SmallStep", "LargeStep", "TabHeight", "CellWidthPadding", "CellHeightPadding", "Column0width"})
				text += storedAs(kind, name, {high});
			text += storedAs(kind, "Column1width", {low});
			text += storedAs(kind, "Value", {low});
			// Counts and orders rather than geometry: they stay int elements in each round,
			// whatever the kind.
			for (const char* name : {"MaxChars", "DecimalPlaces", "TabNumber", "TabOrder"})
				text += "<int name=\"" + std::string(name) + "\" value=\"" + high + "\" />";
			for (const char* name : {"Selected", "ActiveTab"})
				text += "<int name=\"" + std::string(name) + "\" value=\"" + low + "\" />";
			// A table needs a row and two columns before its stored widths and its cell text mean
			// anything, and the item widgets get one item each to work with.
			text += "<int name=\"ColumnCount\" value=\"2\" /><int name=\"RowCount\" value=\"1\" />"
				"<string name=\"Row0cell0text\" value=\"a cell\" /><int name=\"ItemCount\" value=\"1\" />"
				"<string name=\"Text0\" value=\"an item\" />";
			text += "</attributes>\n</element>\n";
		}
		text += "</pelune_gui>\n";
		ASSERT_TRUE(test::writeText("extremes.xml", text));
		// Each round uses the same ids, so the elements of the round before have to go first.
		Environment->clear();
		ASSERT_TRUE(Environment->loadGUI(test::guiFixtureName("extremes.xml").c_str()));

		// Drawing, pointing, clicking and tabbing through the loaded elements compute with
		// what was read.
		Environment->drawAll();
		for (s32 x : {0, 500, 1023})
		{
			Environment->postEventFromUser(test::mouseEvent(EMIE_MOUSE_MOVED, x, 300));
			Environment->postEventFromUser(test::mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, x, 300));
			Environment->postEventFromUser(test::mouseEvent(EMIE_LMOUSE_LEFT_UP, x, 300));
			Environment->drawAll();
		}
		for (bool shift : {false, true})
			type(KEY_TAB, 0, shift);
		// A rectangle grows to its minimum size and moves with its parent: a few read values
		// add up, far from the ends of the range.
		s32 found = 0;
		for (s32 i = 0; GUIElementTypeNames[i]; ++i)
		{
			const IGUIElement* e = Environment->getElementById(100 + i, nullptr);
			if (!e)
				continue;
			// Not every type leaves an element that can be found at this point, so the missing
			// ones are passed over. The count checked after the loop keeps it from succeeding with
			// hardly anything examined.
			++found;
			const core::rect<s32> r = e->getRelativePosition();
			for (s32 v : {r.UpperLeftCorner.X, r.UpperLeftCorner.Y, r.LowerRightCorner.X, r.LowerRightCorner.Y})
				EXPECT_LE(std::abs(v), 4 * limit) << GUIElementTypeNames[i];
		}
		EXPECT_GE(found, 20);
		const IGUIElement* button = Environment->getElementById(100 + EGUIET_BUTTON, nullptr);
		ASSERT_NE(nullptr, button);
		EXPECT_LE(button->getRelativePosition().getWidth(), limit);
		const IGUIScrollBar* bar =
			static_cast<const IGUIScrollBar*>(Environment->getElementById(100 + EGUIET_SCROLL_BAR, nullptr));
		ASSERT_NE(nullptr, bar);
		// The file asked for 2147483647, so reading exactly 16384 shows that the value was cut to
		// the bound and not refused or replaced by a default.
		EXPECT_EQ(limit, bar->getMax());
		EXPECT_EQ(limit, bar->getSmallStep());
		const IGUITabControl* tabs =
			static_cast<const IGUITabControl*>(Environment->getElementById(100 + EGUIET_TAB_CONTROL, nullptr));
		ASSERT_NE(nullptr, tabs);
		EXPECT_EQ(limit, tabs->getTabHeight());
		const CGUITable* table = static_cast<const CGUITable*>(Environment->getElementById(100 + EGUIET_TABLE, nullptr));
		ASSERT_NE(nullptr, table);
		EXPECT_STREQ(L"a cell", table->getCellText(0, 0));
		EXPECT_EQ(static_cast<u32>(limit), table->getColumnWidth(0));
	}
}

TEST_F(GuiFile, AStoredMinimumSizeGrowsAnElementNoFurtherThanTheBound)
{
	const s32 limit = 1 << 14;
	// The stored rectangle starts at (100, 10) and is 100 by 10. A minimum of 300 moves its corner
	// to 100 + 300 = 400 and 10 + 300 = 310. The bound holds for the corner itself: 16484 is 100 +
	// 16384, and the right edge still stops at 16384, as it does for the largest integer.
	const struct
	{
		const char* Value;
		s32 Right, Bottom;
	} sizes[] = {{"2147483647", limit, limit}, {"300", 400, 310}, {"16484", limit, limit}};
	// Each of these kinds holds at least two numbers, and storedAs() repeats the single value, so
	// width and height get the same minimum.
	for (const char* kind : {"position", "vector3d", "vector4d", "quaternion"})
		for (const auto& size : sizes)
		{
			ASSERT_TRUE(test::writeText("minimum.xml",
				"<?xml version=\"1.0\"?>\n<pelune_gui>\n<element type=\"button\"><attributes>"
				"<int name=\"Id\" value=\"7\" /><rect name=\"Rect\" value=\"100, 10, 200, 20\" />" +
				storedAs(kind, "MinSize", {size.Value}) + "</attributes></element>\n</pelune_gui>\n"));
			Environment->clear();
			ASSERT_TRUE(Environment->loadGUI(test::guiFixtureName("minimum.xml").c_str()));
			const IGUIElement* button = Environment->getElementById(7, nullptr);
			ASSERT_NE(nullptr, button);
			EXPECT_EQ(core::rect<s32>(100, 10, size.Right, size.Bottom), button->getRelativePosition())
				<< kind << " " << size.Value;
		}
}

// The counterpart of the tests on geometry: ids, command ids, orders, flags and character counts
// are no distances, so values above 16384 or below zero have to arrive unchanged.
TEST_F(GuiFile, IdsCommandIdsTabOrdersAndFlagsLoadAsWritten)
{
	ASSERT_TRUE(test::writeText("numbers.xml",
		"<?xml version=\"1.0\"?>\n<pelune_gui>\n"
		"<element type=\"button\"><attributes><int name=\"Id\" value=\"20000\" />"
		"<int name=\"TabOrder\" value=\"2147483647\" />"
		"<bool name=\"TabStop\" value=\"true\" /><bool name=\"Visible\" value=\"true\" /></attributes></element>\n"
		"<element type=\"button\"><attributes><int name=\"Id\" value=\"30000\" />"
		"<int name=\"TabOrder\" value=\"-2147483648\" />"
		"<bool name=\"TabStop\" value=\"true\" /><bool name=\"Visible\" value=\"true\" /></attributes></element>\n"
		"<element type=\"editBox\"><attributes><int name=\"Id\" value=\"-70000\" />"
		"<int name=\"MaxChars\" value=\"70000\" />"
		"</attributes></element>\n"
		"<element type=\"table\"><attributes><int name=\"Id\" value=\"2147483647\" />"
		"<int name=\"DrawFlags\" value=\"-65536\" />"
		"</attributes></element>\n"
		"<element type=\"contextMenu\"><attributes><int name=\"Id\" value=\"40000\" />"
		"<int name=\"ItemCount\" value=\"2\" />"
		"<string name=\"Text0\" value=\"cut\" /><int name=\"CommandID0\" value=\"40001\" />"
		"<string name=\"Text1\" value=\"paste\" /><int name=\"CommandID1\" value=\"-40002\" /></attributes></element>\n"
		"</pelune_gui>\n"));
	ASSERT_TRUE(Environment->loadGUI(test::guiFixtureName("numbers.xml").c_str()));
	const IGUIElement* first = Environment->getElementById(20000, nullptr);
	const IGUIElement* second = Environment->getElementById(30000, nullptr);
	ASSERT_NE(nullptr, first);
	ASSERT_NE(nullptr, second);
	EXPECT_EQ(2147483647, first->getTabOrder());
	// Written as a subtraction because 2147483648 does not fit in an int, so the literal would get
	// a wider type before the minus sign applied.
	EXPECT_EQ(-2147483647 - 1, second->getTabOrder());
	const IGUIEditBox* edit = static_cast<const IGUIEditBox*>(Environment->getElementById(-70000, nullptr));
	ASSERT_NE(nullptr, edit);
	EXPECT_EQ(70000u, edit->getMax());
	const IGUITable* table = static_cast<const IGUITable*>(Environment->getElementById(2147483647, nullptr));
	ASSERT_NE(nullptr, table);
	EXPECT_EQ(-65536, table->getDrawFlags());
	const IGUIContextMenu* menu = static_cast<const IGUIContextMenu*>(Environment->getElementById(40000, nullptr));
	ASSERT_NE(nullptr, menu);
	// Stops the test if an item is missing, since the next lines read both by index.
	ASSERT_EQ(2u, menu->getItemCount());
	EXPECT_EQ(40001, menu->getItemCommandId(0));
	EXPECT_EQ(-40002, menu->getItemCommandId(1));
	// Tabbing from the last order onwards, and back from the first, wraps without leaving the range.
	for (bool shift : {false, false, true, true})
		type(KEY_TAB, 0, shift);
}

namespace
{

//! A font of 8 x 16 glyphs that counts the texts it measures.
class CMeasureCounter : public IGUIFont
{
public:
	void draw(const wchar_t*, const core::rect<s32>&, video::SColor, bool, bool, const core::rect<s32>*) override {}
	void draw(const char*, const core::rect<s32>&, video::SColor, bool, bool, const core::rect<s32>*) override {}
	void drawInTexture(const wchar_t*, const boost::intrusive_ptr<video::ITexture>&, const core::rect<s32>&, video::SColor,
					   bool, bool) override
	{
	}
	void drawInTexture(const char*, const boost::intrusive_ptr<video::ITexture>&, const core::rect<s32>&, video::SColor,
					   bool, bool) override
	{
	}
	// Eight pixels per character: "item 12" has 7 characters and measures 56 by 16. Both overloads
	// count, so no measurement escapes by using the other character type.
	core::dimension2d<s32> getDimension(const wchar_t* text) const override
	{
		++Measures;
		return core::dimension2d<s32>(8 * static_cast<s32>(std::wcslen(text)), 16);
	}
	core::dimension2d<s32> getDimension(const char* text) const override
	{
		++Measures;
		return core::dimension2d<s32>(8 * static_cast<s32>(std::strlen(text)), 16);
	}
	s32 getCharacterFromPos(const wchar_t*, s32) const override { return -1; }
	void setKerningWidth(s32) override {}
	void setKerningHeight(s32) override {}
	void setBorder(u32, video::SColor) override {}
	s32 getKerningWidth(const wchar_t*, const wchar_t*) const override { return 0; }
	s32 getKerningHeight() const override { return 0; }
	void setTracking(s32) override {}
	s32 getTracking() const override { return 0; }
	// Mutable because getDimension() is const. The test sets it to zero just before the call it
	// wants to measure.
	mutable u32 Measures = 0;
};

} // namespace

// Compares the work of loading 100 and 400 items. Each round fills a source widget, stores it in
// an attribute list that counts name lookups, reads that list into a second widget and checks a
// few items of the two against each other.
TEST_F(GuiFile, StoredItemsAreReadInOnePassWhateverTheirCount)
{
	CMeasureCounter* font = new CMeasureCounter();
	// Both slots get the font, so a measurement through either one is counted.
	for (EGUI_DEFAULT_FONT which : {EGDF_DEFAULT, EGDF_MENU})
		Environment->getSkin()->setFont(font, which);
	// Gives up the test's own reference after the skin has taken the font. The pointer is still
	// used for its counter below, so the font has to stay set in the skin until the end.
	font->drop();
	const auto text = [](u32 i) { return L"item " + std::to_wstring(i); };
	const struct
	{
		// Make builds an empty widget under the root, Add appends item i, and Item packs what
		// should survive for one item into a string, so that a single comparison covers text, ids,
		// flags and colour.
		const char* Name;
		std::function<IGUIElement*()> Make;
		std::function<void(IGUIElement*, u32)> Add;
		std::function<std::wstring(IGUIElement*, u32)> Item;
	} widgets[] = {
		{"context menu",
		 [&] {
			 IGUIElement* menu =
				 new CGUIContextMenu(Environment, Environment, -1, core::rect<s32>(0, 0, 100, 100), false, false);
			 // The tree keeps its own reference, so the menu lives on until remove() is called at
			 // the end of the round.
			 menu->drop();
			 return menu;
		 },
		 [&](IGUIElement* e, u32 i) {
			 IGUIContextMenu* menu = static_cast<IGUIContextMenu*>(e);
			 // Each fifth entry is a separator and the flags follow different steps, so neighbours
			 // differ: item 4 is a separator, while item 6 is disabled and checked and reads "item
			 // 6/6/off/checked".
			 if (i % 5 == 4)
				 menu->addSeparator();
			 else
				 menu->addItem(text(i).c_str(), static_cast<s32>(i), i % 3 != 0, false, i % 2 == 0);
		 },
		 [](IGUIElement* e, u32 i) {
			 const IGUIContextMenu* menu = static_cast<IGUIContextMenu*>(e);
			 return std::wstring(menu->getItemText(i)) + L"/" + std::to_wstring(menu->getItemCommandId(i)) +
				 (menu->isItemEnabled(i) ? L"/on" : L"/off") + (menu->isItemChecked(i) ? L"/checked" : L"");
		 }},
		{"list box", [&] { return Environment->addListBox(core::rect<s32>(0, 0, 100, 100)); },
		 [&](IGUIElement* e, u32 i) {
			 IGUIListBox* list = static_cast<IGUIListBox*>(e);
			 list->addItem(text(i).c_str());
			 // Items 1, 4, 7 and so on get a colour whose red part is their index, so item 4 reads
			 // "item 4/4" and item 0 just "item 0".
			 if (i % 3 == 1)
				 list->setItemOverrideColor(i, EGUI_LBC_TEXT_HIGHLIGHT, video::SColor(255, i % 256, 2, 3));
		 },
		 [](IGUIElement* e, u32 i) {
			 const IGUIListBox* list = static_cast<IGUIListBox*>(e);
			 const bool colored = list->hasItemOverrideColor(i, EGUI_LBC_TEXT_HIGHLIGHT);
			 return std::wstring(list->getListItem(i)) +
				 (colored ? L"/" + std::to_wstring(list->getItemOverrideColor(i, EGUI_LBC_TEXT_HIGHLIGHT).getRed()) : L"");
		 }},
		{"combo box", [&] { return Environment->addComboBox(core::rect<s32>(0, 0, 100, 20)); },
		 [&](IGUIElement* e, u32 i) { static_cast<IGUIComboBox*>(e)->addItem(text(i).c_str()); },
		 [](IGUIElement* e, u32 i) { return std::wstring(static_cast<IGUIComboBox*>(e)->getItem(i)); }},
	};
	for (const auto& w : widgets)
	{
		// Slot 0 holds the counts for 100 items, slot 1 those for 400.
		u32 lookups[2] = {0, 0}, measures[2] = {0, 0};
		for (u32 size : {0u, 1u})
		{
			const u32 items = size ? 400 : 100;
			IGUIElement* source = w.Make();
			for (u32 i = 0; i < items; ++i)
				w.Add(source, i);
			test::CNameLookupCounter* a = new test::CNameLookupCounter();
			source->serializeAttributes(a);
			IGUIElement* copy = w.Make();
			// Cleared only now, after storing the source and building the copy, so both counters
			// cover deserializeAttributes() alone.
			a->Lookups = 0;
			font->Measures = 0;
			copy->deserializeAttributes(a);
			lookups[size] = a->Lookups;
			measures[size] = font->Measures;
			a->drop();
			// The first two items, the last two, and item 4, which is a separator in the menu and
			// a coloured item in the list box.
			for (u32 i : {0u, 1u, 4u, items - 2, items - 1})
				EXPECT_EQ(w.Item(source, i), w.Item(copy, i)) << w.Name << ", item " << i << " of " << items;
			source->remove();
			copy->remove();
		}
		// One search per item would make these numbers differ by at least 300, so equality means
		// that the items are read without looking up their names.
		EXPECT_EQ(lookups[0], lookups[1]) << w.Name << ": 400 items took as many name lookups as 100";
		// Four times the items may cost four times the measuring, plus a small constant: 100
		// measurements allow 408. Measuring all earlier items again for each new one would cost
		// about sixteen times as much and fail.
		EXPECT_LE(measures[1], 4 * measures[0] + 8) << w.Name << ": each item is measured a few times at most";
	}
}

TEST_F(GuiFile, MissingFilesAndFontsFailWithTheirLogLines)
{
	test::LogCapture log;
	EXPECT_FALSE(Environment->loadGUI("no/such/gui.xml"));
	EXPECT_TRUE(log.contains("Unable to open gui file", ELL_ERROR));
	// The default font's name is looked up like a file and fails here, while the built-in font
	// below needs no file.
	EXPECT_EQ(nullptr, Environment->getFont("#DefaultFont"));
	EXPECT_TRUE(log.contains("Could not load font because the file does not exist", ELL_ERROR));
	EXPECT_NE(nullptr, Environment->getBuiltInFont());
}

TEST_F(GuiFile, FontsAreFoundByTheirNameInAnyLetterCase)
{
	std::ifstream in(KV_BUILTIN_FONT_BMP, std::ios::binary);
	std::ostringstream bytes;
	bytes << in.rdbuf();
	// A copy in the test's own folder gives the font a name in the form that getFont() opens.
	ASSERT_TRUE(test::writeText("font.bmp", bytes.str()));
	const std::string name = test::guiFixtureName("font.bmp");
	IGUIFont* font = Environment->getFont(name.c_str());
	ASSERT_NE(nullptr, font);
	std::string upper = name;
	// Changes a to z alone and does not depend on the locale: 'b' becomes 'B', while digits, dots
	// and slashes stay.
	for (char& c : upper)
		c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
	// The same pointer, not just an equal font: the second call has to find the one already
	// loaded.
	EXPECT_EQ(font, Environment->getFont(upper.c_str()));
}
