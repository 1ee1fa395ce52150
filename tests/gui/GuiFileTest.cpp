#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "core/StringConversions.h"
#include "core/io/IFileSystem.h"
#include "gui/CGUIEnvironment.h"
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
#include "tests/gui/WidgetFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Requirement.h"

using namespace pelune;
using namespace pelune::gui;

namespace
{

std::string guiFileText(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream s;
	s << in.rdbuf();
	return s.str();
}

//! The characters of a file the engine's XML writer wrote, 32 bits each.
std::wstring wideGuiText(const std::string& bytes)
{
	std::wstring text(bytes.size() / 4, L' ');
	std::memcpy(&text[0], bytes.data(), text.size() * 4);
	return text;
}

//! The engine writes XML in wide characters, 32 bits each behind a byte-order mark, which
//! xmllint does not read: iconv turns it into UTF-8 first, failing on anything malformed.
bool xmllintAccepts(const std::string& path)
{
	const std::string command =
		"set -o pipefail; iconv -f UTF-32LE -t UTF-8 '" + path + "' | xmllint --noout - 2>/dev/null";
	return std::system(("bash -c \"" + command + "\"").c_str()) == 0;
}

class GuiFile : public test::WidgetFixture
{
protected:
	void SetUp() override
	{
		WidgetFixture::SetUp();
		Parent->remove();
	}
	//! One of each widget built so far, with settings that differ from the defaults.
	void buildTree()
	{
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
		password->setText(L"secret");
		IGUIImage* image = Environment->addImage(core::rect<s32>(220, 10, 320, 110), nullptr, 5, L"picture");
		image->setScaleImage(true);
		image->setColor(video::SColor(255, 1, 2, 3));
		IGUIScrollBar* bar = Environment->addScrollBar(true, core::rect<s32>(220, 120, 420, 140), nullptr, 6);
		bar->setMax(40);
		bar->setPos(7);
		bar->setSmallStep(3);
		IGUISpinBox* spin = Environment->addSpinBox(L"2.5", core::rect<s32>(220, 150, 320, 170), nullptr, 7);
		spin->setRange(-10.0f, 10.0f);
		spin->setDecimalPlaces(2);
		IGUIStaticText* text = Environment->addStaticText(L"a label\nwith two lines", core::rect<s32>(10, 200, 200, 240),
														  true, true, nullptr, 8, true);
		text->setTextAlignment(EGA_CENTER, EGA_LOWER_RIGHT);
		IGUIElement* modal = Environment->addModalScreen(nullptr);
		Environment->addCheckBox(false, core::rect<s32>(400, 300, 500, 320), modal, 9, L"inside");
	}
	//! One of each of the other widgets, with items, pages, rows and sub-menus.
	void buildComposites()
	{
		IGUIListBox* list = Environment->addListBox(core::rect<s32>(500, 10, 600, 110), nullptr, 20, true);
		list->addItem(L"first <item>");
		list->addItem(L"second & last");
		list->setItemOverrideColor(1, EGUI_LBC_TEXT, video::SColor(255, 200, 10, 10));
		IGUIComboBox* combo = Environment->addComboBox(core::rect<s32>(500, 120, 600, 140), nullptr, 21);
		combo->addItem(L"one");
		combo->addItem(L"two");
		combo->setSelected(1);
		IGUITabControl* tabs = Environment->addTabControl(core::rect<s32>(620, 10, 820, 160), nullptr, true, true, 22);
		tabs->addTab(L"page one", 23);
		tabs->addTab(L"page two", 24);
		tabs->setActiveTab(1);
		IGUIWindow* window = Environment->addWindow(core::rect<s32>(10, 300, 210, 400), false, L"A window", nullptr, 25);
		Environment->addCheckBox(true, core::rect<s32>(10, 30, 110, 50), window, 26, L"in the window");
		Environment->addMessageBox(L"Question", L"Go on?", false, 4 | 8, nullptr, 27);
		IGUIContextMenu* menu = Environment->addMenu(nullptr, 28);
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

TEST_F(GuiFile, SaveLoadSaveGivesTheSameWellFormedFile)
{
	buildTree();
	const std::string first = test::guiFixtureName("first.xml");
	const std::string second = test::guiFixtureName("second.xml");
	ASSERT_TRUE(Environment->saveGUI(first.c_str()));
	const std::string firstText = guiFileText(test::guiFixturePath("first.xml"));
	ASSERT_FALSE(firstText.empty());
	EXPECT_TRUE(xmllintAccepts(test::guiFixturePath("first.xml"))) << firstText;
	const std::wstring wide = wideGuiText(firstText);
	EXPECT_NE(std::wstring::npos, wide.find(L"<pelune_gui>"));
	EXPECT_NE(std::wstring::npos, wide.find(L"type=\"spinBox\""));
	// The modal screen has no attributes: its child stands in its place.
	EXPECT_EQ(std::wstring::npos, wide.find(L"modalScreen"));
	// Nor is a password ever written.
	EXPECT_EQ(std::wstring::npos, wide.find(L"secret"));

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
	buildTree();
	buildComposites();
	const std::string first = test::guiFixtureName("all_first.xml");
	const std::string second = test::guiFixtureName("all_second.xml");
	ASSERT_TRUE(Environment->saveGUI(first.c_str()));
	const std::string firstText = guiFileText(test::guiFixturePath("all_first.xml"));
	EXPECT_TRUE(xmllintAccepts(test::guiFixturePath("all_first.xml"))) << firstText.size();
	const std::wstring wide = wideGuiText(firstText);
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
	EXPECT_TRUE(firstText == secondText);
	if (firstText != secondText)
	{
		const std::wstring a = wideGuiText(firstText), b = wideGuiText(secondText);
		std::size_t at = 0;
		while (at < a.size() && at < b.size() && a[at] == b[at])
			++at;
		ADD_FAILURE() << "first difference at " << at << ": "
					  << core::stringw2stringc(core::stringw(a.substr(at > 200 ? at - 200 : 0, 400).c_str())) << "\n---\n"
					  << core::stringw2stringc(core::stringw(b.substr(at > 200 ? at - 200 : 0, 400).c_str()));
	}
}

TEST_F(GuiFile, AnElementOfAnUnknownTypeIsSkippedAndItsChildrenGoToTheRoot)
{
	ASSERT_TRUE(test::writeText("unknown.xml",
								"<?xml version=\"1.0\"?>\n<pelune_gui>\n<element type=\"gizmo\">\n<attributes>"
								"<int name=\"Id\" value=\"5\" /></attributes>\n<element type=\"button\">\n"
								"<attributes><int name=\"Id\" value=\"6\" /><bool name=\"Visible\" value=\"true\" />"
								"</attributes>\n</element>\n</element>\n<strange/>\n</pelune_gui>\n"));
	test::LogCapture log;
	ASSERT_TRUE(Environment->loadGUI(test::guiFixtureName("unknown.xml").c_str()));
	EXPECT_TRUE(log.contains("Could not create GUI element of unknown type", ELL_INFORMATION)) << log.text();
	EXPECT_TRUE(log.contains("Found unknown element in pelune GUI file", ELL_INFORMATION)) << log.text();
	ASSERT_EQ(1u, Environment->getChildren().size());
	EXPECT_EQ(6, Environment->getChildren().front()->getID());
	EXPECT_EQ(nullptr, Environment->getElementById(5));
}

TEST_F(GuiFile, AFileNestingTooDeepIsRefusedWithALogLine)
{
	std::string text = "<?xml version=\"1.0\"?>\n<pelune_gui>\n";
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

TEST_F(GuiFile, ValuesAtTheEndsOfTheIntegerRangeAreClampedWhenTheFileIsRead)
{
	// Every widget type, and the skin, given the extremes a file can hold.
	const std::string low = "-2147483648", high = "2147483647";
	std::string text = "<?xml version=\"1.0\"?>\n<pelune_gui>\n<attributes><enum name=\"Skin\" value=\"windowsClassic\" />";
	for (s32 i = 0; GUISkinSizeNames[i]; ++i)
		text += "<int name=\"" + std::string(GUISkinSizeNames[i]) + "\" value=\"" + (i % 2 ? low : high) + "\" />";
	text += "</attributes>\n";
	for (s32 i = 0; GUIElementTypeNames[i]; ++i)
	{
		text += "<element type=\"" + std::string(GUIElementTypeNames[i]) + "\">\n<attributes>";
		text += "<int name=\"Id\" value=\"" + std::to_string(100 + i) + "\" /><bool name=\"Visible\" value=\"true\" />";
		text += "<bool name=\"Enabled\" value=\"true\" />";
		text += "<rect name=\"Rect\" value=\"" + low + ", " + low + ", " + high + ", " + high + "\" />";
		text += "<position name=\"MinSize\" value=\"" + high + ", " + high + "\" />";
		text += "<position name=\"MaxSize\" value=\"" + low + ", " + high + "\" />";
		for (const char* name : {"Max", "SmallStep", "LargeStep", "TabHeight", "CellWidthPadding", "CellHeightPadding",
								 "MaxChars", "DecimalPlaces", "TabNumber", "TabOrder", "ItemHeight"})
			text += "<int name=\"" + std::string(name) + "\" value=\"" + high + "\" />";
		for (const char* name : {"Value", "Selected", "ActiveTab"})
			text += "<int name=\"" + std::string(name) + "\" value=\"" + low + "\" />";
		text += "<int name=\"ColumnCount\" value=\"2\" /><int name=\"Column0width\" value=\"" + high +
			"\" /><int name=\"Column1width\" value=\"" + low + "\" /><int name=\"RowCount\" value=\"1\" />"
			"<string name=\"Row0cell0text\" value=\"a cell\" />";
		text += "</attributes>\n</element>\n";
	}
	text += "</pelune_gui>\n";
	ASSERT_TRUE(test::writeText("extremes.xml", text));
	ASSERT_TRUE(Environment->loadGUI(test::guiFixtureName("extremes.xml").c_str()));

	// Drawing, pointing and clicking at the loaded elements compute with what was read.
	Environment->drawAll();
	for (s32 x : {0, 500, 1023})
	{
		Environment->postEventFromUser(test::mouseEvent(EMIE_MOUSE_MOVED, x, 300));
		Environment->postEventFromUser(test::mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, x, 300));
		Environment->postEventFromUser(test::mouseEvent(EMIE_LMOUSE_LEFT_UP, x, 300));
		Environment->drawAll();
	}
	// A rectangle grows to its minimum size and moves with its parent: a few read values add
	// up, far from the ends of the range.
	const s32 limit = 1 << 14;
	s32 found = 0;
	for (s32 i = 0; GUIElementTypeNames[i]; ++i)
	{
		const IGUIElement* e = Environment->getElementById(100 + i, nullptr);
		if (!e)
			continue;
		++found;
		const core::rect<s32> r = e->getRelativePosition();
		for (s32 v : {r.UpperLeftCorner.X, r.UpperLeftCorner.Y, r.LowerRightCorner.X, r.LowerRightCorner.Y})
			EXPECT_LE(std::abs(v), 4 * limit) << GUIElementTypeNames[i];
	}
	EXPECT_GE(found, 20);
	const IGUIScrollBar* bar = static_cast<const IGUIScrollBar*>(Environment->getElementById(100 + EGUIET_SCROLL_BAR, nullptr));
	ASSERT_NE(nullptr, bar);
	EXPECT_EQ(limit, bar->getMax());
	EXPECT_EQ(limit, bar->getSmallStep());
	const IGUITable* table = static_cast<const IGUITable*>(Environment->getElementById(100 + EGUIET_TABLE, nullptr));
	ASSERT_NE(nullptr, table);
	EXPECT_STREQ(L"a cell", table->getCellText(0, 0));
}

TEST_F(GuiFile, MissingFilesAndFontsFailWithTheirLogLines)
{
	test::LogCapture log;
	EXPECT_FALSE(Environment->loadGUI("no/such/gui.xml"));
	EXPECT_TRUE(log.contains("Unable to open gui file", ELL_ERROR));
	EXPECT_EQ(nullptr, Environment->getFont("#DefaultFont"));
	EXPECT_TRUE(log.contains("Could not load font because the file does not exist", ELL_ERROR));
	EXPECT_NE(nullptr, Environment->getBuiltInFont());
}

TEST_F(GuiFile, FontsAreFoundByTheirNameInAnyLetterCase)
{
	std::ifstream in(KV_BUILTIN_FONT_BMP, std::ios::binary);
	std::ostringstream bytes;
	bytes << in.rdbuf();
	ASSERT_TRUE(test::writeText("font.bmp", bytes.str()));
	const std::string name = test::guiFixtureName("font.bmp");
	IGUIFont* font = Environment->getFont(name.c_str());
	ASSERT_NE(nullptr, font);
	std::string upper = name;
	for (char& c : upper)
		c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
	EXPECT_EQ(font, Environment->getFont(upper.c_str()));
}
