/*
 * Drives the GUI environment from outside: tests post mouse and key events, set the clock and call
 * the creators, then check focus, hover, tooltips, sprite banks and the element factory. Probe
 * elements sit in the tree, record the GUI events that reach them and can veto focus changes
 * through their return value. One fixture uses a ready-made environment; the other builds a
 * subclass that writes creator calls down as strings. Tooltips depend on order: the pointer must
 * move first, then the clock advances, and the label appears only during the next draw.
 */
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/os.h"
#include "gui/CDefaultGUIElementFactory.h"
#include "gui/IGUIFontBitmap.h"
#include "gui/IGUISpriteBank.h"
#include "gui/CGUIStaticText.h"
#include "gui/IGUISpinBox.h"
#include "tests/gui/GuiFixture.h"
#include "tests/support/LogCapture.h"

namespace
{
namespace environment {

using namespace pelune;
using namespace pelune::gui;

typedef core::rect<s32> Rect;

//! Records the GUI events it receives and answers with the configured refusals.
class CProbe : public IGUIElement
{
public:
	// The parent must not be null: the drop gives up the creation reference, and without another
	// holder the object would be deleted inside its own constructor.
	CProbe(IGUIEnvironment* environment, IGUIElement* parent, const Rect& r, const wchar_t* tooltip = nullptr)
		: IGUIElement(EGUIET_ELEMENT, environment, parent, -1, r)
	{
		if (tooltip)
			setToolTipText(tooltip);
		drop(); // the parent holds it
	}
	// Returning true for a focus event is the veto that makes setFocus or removeFocus fail. Other
	// events go on to the base class.
	bool onEvent(const SEvent& event) override
	{
		if (event.EventType == EET_GUI_EVENT)
		{
			// Recorded before the refusal checks, so a vetoed event is still in the list.
			Kinds.push_back(event.GUIEvent.EventType);
			if (event.GUIEvent.EventType == EGEK_FOCUS_LOST && RefuseLoss)
				return true;
			if (event.GUIEvent.EventType == EGEK_FOCUSED && RefuseFocus)
				return true;
		}
		if (event.EventType == EET_MOUSE_INPUT_EVENT && ClearOnPress && event.MouseInput.Event == EMIE_LMOUSE_PRESSED_DOWN)
		{
			Environment->clear();
			Handled = true; // still alive: the environment holds it while it handles the event
			return true;
		}
		return IGUIElement::onEvent(event);
	}
	std::vector<EGUI_EVENT_KIND> Kinds;
	bool RefuseLoss = false;
	bool RefuseFocus = false;
	bool ClearOnPress = false;
	bool Handled = false;
};

// Returns false so that an event it gets still counts as unhandled, and a true result from the
// environment can't come from here.
class CReceiver : public IEventReceiver
{
public:
	bool onEvent(const SEvent& event) override
	{
		Types.push_back(event.EventType);
		return false;
	}
	std::vector<EEVENT_TYPE> Types;
};

//! Creators that record their calls; the static texts are the real ones.
class CRecordingEnvironment : public CGUIEnvironment
{
public:
	using CGUIEnvironment::CGUIEnvironment;

	// Forwards to the real creator after logging, so tooltip labels exist and can be inspected.
	// The three digits are border, word wrap and fill: "010" is a wrapping text with neither
	// border nor background. The suffix " text" appears only for a non-null text.
	IGUIStaticText* addStaticText(const wchar_t* text, const Rect& r, bool border, bool wordWrap, IGUIElement* parent,
								  s32 id, bool fill) override
	{
		Calls.push_back("staticText " + rectText(r) + " " + std::to_string(border) + std::to_string(wordWrap) +
						std::to_string(fill) + " " + std::to_string(id) + (text ? " text" : ""));
		++Labels;
		return CGUIEnvironment::addStaticText(text, r, border, wordWrap, parent, id, fill);
	}
	// Only logs and returns null, so no window is made. The suffix " root" tells that the
	// environment passed itself as the parent.
	gui::IGUIWindow* addWindow(const Rect& r, bool modal, const wchar_t* text, IGUIElement* parent, s32 id) override
	{
		Calls.push_back("window " + rectText(r) + " " + std::to_string(modal) + " " + std::to_string(id) +
						(text ? " text" : "") + (parent == this ? " root" : ""));
		return nullptr;
	}
	// The text must not be null, as its length is taken. Each wide character is narrowed to one
	// char, which suits plain ASCII such as "0.0".
	IGUISpinBox* addSpinBox(const wchar_t* text, const Rect& r, IGUIElement*, s32 id) override
	{
		Calls.push_back("spinBox " + rectText(r) + " " + std::to_string(id) + " " +
						std::string(text, text + std::wcslen(text)));
		return nullptr;
	}
	gui::IGUIInOutFader* addInOutFader(const Rect* r, IGUIElement*, s32 id) override
	{
		// A null rectangle is logged as "screen", telling it apart from an explicit area.
		Calls.push_back(std::string("inOutFader ") + (r ? "rect" : "screen") + " " + std::to_string(id));
		return nullptr;
	}

	static std::string rectText(const Rect& r)
	{
		return std::to_string(r.UpperLeftCorner.X) + "," + std::to_string(r.UpperLeftCorner.Y) + "," +
			   std::to_string(r.LowerRightCorner.X) + "," + std::to_string(r.LowerRightCorner.Y);
	}

	std::vector<std::string> Calls;
	// Counts labels ever created and never goes down, so it shows when a new tooltip is made even
	// after the previous one is gone.
	int Labels = 0;
};

SEvent mouse(EMOUSE_INPUT_EVENT kind, s32 x, s32 y)
{
	SEvent e;
	e.EventType = EET_MOUSE_INPUT_EVENT;
	e.MouseInput = {0, x, y, 0.0f, kind};
	return e;
}

// Shift is the only modifier a caller can choose; with Tab it reverses the direction.
SEvent key(EKEY_CODE code, bool shift = false)
{
	SEvent e;
	e.EventType = EET_KEY_INPUT_EVENT;
	e.KeyInput = {0, code, true, shift, false};
	return e;
}

// Only gives the shared fixture a name of its own for this group of tests.
class GuiEnvironment : public test::GuiEnvironmentFixture
{
};

// Builds its own environment on the driver fixture, because the creators can only be overridden in
// an object of the recording class.
class GuiEnvironmentRecording : public test::GuiDriverFixture
{
protected:
	void SetUp() override
	{
		// The base runs first, since the environment needs its file system and driver. The timer
		// is reset before construction so that no time from an earlier test gets in.
		GuiDriverFixture::SetUp();
		os::Timer::reset();
		Environment = new CRecordingEnvironment(FileSystem, Driver, nullptr);
	}
	void TearDown() override
	{
		// The environment goes before the base tears down the driver and file system it was built
		// on. The second timer reset keeps a time set here from reaching later tests.
		Environment->drop();
		os::Timer::reset();
		GuiDriverFixture::TearDown();
	}
	// Sets the clock before drawing, because the draw compares the current time with the hover
	// times.
	void at(u32 time)
	{
		os::Timer::setTime(time);
		Environment->drawAll();
	}
	CRecordingEnvironment* Environment = nullptr;
};

TEST_F(GuiEnvironment, BuiltAsTheDeviceBuildsIt)
{
	EXPECT_EQ(Rect(0, 0, 1024, 600), Environment->getAbsolutePosition());
	EXPECT_EQ(EGUIET_ELEMENT, Environment->getType());
	EXPECT_EQ(0, Environment->getID());
	EXPECT_TRUE(Environment->isTabGroup());
	EXPECT_EQ(Environment, Environment->getEnvironment());

	IGUIFont* font = Environment->getBuiltInFont();
	ASSERT_TRUE(font);
	ASSERT_EQ(EGFT_BITMAP, font->getType());
	// The cast relies on the type assertion just above.
	IGUISpriteBank* bank = static_cast<IGUIFontBitmap*>(font)->getSpriteBank();
	EXPECT_EQ(247u, bank->getSprites().size());
	EXPECT_EQ(247u, bank->getPositions().size());
	EXPECT_EQ(1u, bank->getTextureCount());
	// Queries are lowercased before the lookup, so a name with capitals finds no bank.
	EXPECT_EQ(nullptr, Environment->getSpriteBank("#DefaultFont"));
	// Five glyphs of 6 pixels make 30; the next text has one glyph on each of two lines, so it is
	// 6 wide and 2 x 8 = 16 high.
	EXPECT_EQ(core::dimension2d<s32>(30, 8), font->getDimension(L"Hello"));
	EXPECT_EQ(core::dimension2d<s32>(6, 16), font->getDimension(L"\u00e9\n~"));

	IGUISkin* skin = Environment->getSkin();
	ASSERT_TRUE(skin);
	EXPECT_EQ(EGST_WINDOWS_METALLIC, skin->getType());
	EXPECT_EQ(font, skin->getFont());
	EXPECT_EQ(font, skin->getFont(EGDF_TOOLTIP));
	EXPECT_EQ(bank, skin->getSpriteBank());
	EXPECT_EQ(1u, Environment->getRegisteredGUIElementFactoryCount());
	EXPECT_TRUE(Environment->getDefaultGUIElementFactory());
	EXPECT_FALSE(Environment->getGUIElementFactory(1));
}

TEST_F(GuiEnvironment, TheBuiltInFontFileIsTheFourBitMarkerImage)
{
	// Read from the pipe: no file that another test process could be writing.
	const std::string command = std::string("identify -format '%m %w %h %z %b' '") + KV_BUILTIN_FONT_BMP + "'";
	FILE* pipe = ::popen(command.c_str(), "r");
	ASSERT_NE(nullptr, pipe);
	char line[128] = {};
	const bool read = std::fgets(line, sizeof(line), pipe) != nullptr;
	// The pipe is closed before the read is asserted, so a failed read can't leave it open.
	EXPECT_EQ(0, ::pclose(pipe));
	ASSERT_TRUE(read);
	// At 4 bits a pixel, 128 x 128 pixels take 8192 bytes; headers and palette make up the other
	// 74.
	EXPECT_EQ("BMP3 128 128 4 8266B", std::string(line));
}

TEST_F(GuiEnvironment, DrawAllWithOnlyTheRootMakesNo2DCall)
{
	// Cleared first so that rectangles drawn during setup don't count.
	Driver->Rectangles.clear();
	Environment->drawAll();
	Environment->drawAll();
	EXPECT_TRUE(Driver->Rectangles.empty());
}

// The root never takes the focus, so neither the tap nor Tab without any tab stop is handled, and
// the receiver sees none of the mouse events.
TEST_F(GuiEnvironment, ATapWithNoWidgetsHoversTheRootAndMovesNoFocus)
{
	CReceiver receiver;
	Environment->setUserEventReceiver(&receiver);
	EXPECT_FALSE(Environment->postEventFromUser(mouse(EMIE_LMOUSE_PRESSED_DOWN, 10, 10)));
	EXPECT_FALSE(Environment->postEventFromUser(mouse(EMIE_LMOUSE_LEFT_UP, 10, 10)));
	EXPECT_EQ(nullptr, Environment->getFocus());
	EXPECT_TRUE(receiver.Types.empty());
	EXPECT_FALSE(Environment->postEventFromUser(key(KEY_TAB)));
	EXPECT_EQ(nullptr, Environment->getFocus());
}

TEST_F(GuiEnvironment, FocusMovesOnPressesAndCanBeRefused)
{
	CProbe* a = new CProbe(Environment, Environment, Rect(0, 0, 100, 100));
	CProbe* b = new CProbe(Environment, Environment, Rect(200, 0, 300, 100));

	Environment->postEventFromUser(mouse(EMIE_LMOUSE_PRESSED_DOWN, 50, 50));
	EXPECT_EQ(a, Environment->getFocus());
	// The press updates the hovered element before it moves the focus, hence this order.
	EXPECT_EQ((std::vector<EGUI_EVENT_KIND>{EGEK_HOVERED, EGEK_FOCUSED}), a->Kinds);

	a->Kinds.clear();
	// Setting the focus where it already is returns false and sends no event.
	EXPECT_FALSE(Environment->setFocus(a));
	EXPECT_TRUE(a->Kinds.empty());

	a->RefuseLoss = true;
	EXPECT_FALSE(Environment->setFocus(b));
	EXPECT_EQ(a, Environment->getFocus());
	EXPECT_FALSE(Environment->removeFocus(a));
	EXPECT_EQ(a, Environment->getFocus());

	a->RefuseLoss = false;
	// a agrees to lose the focus but b declines it, so a must still have it afterwards: a change
	// needs both sides.
	b->RefuseFocus = true;
	EXPECT_FALSE(Environment->setFocus(b));
	EXPECT_EQ(a, Environment->getFocus());
	b->RefuseFocus = false;
	EXPECT_TRUE(Environment->setFocus(b));
	EXPECT_TRUE(Environment->hasFocus(b));
	// Focusing the root succeeds and is stored as no focus at all.
	EXPECT_TRUE(Environment->setFocus(Environment));
	EXPECT_EQ(nullptr, Environment->getFocus());
}

TEST_F(GuiEnvironment, TabMovesTheFocusAlongTheTabOrder)
{
	IGUIElement* stops[3];
	for (s32 i = 0; i < 3; ++i)
	{
		stops[i] = new CProbe(Environment, Environment, Rect(10 * i, 0, 10 * i + 5, 5));
		stops[i]->setTabStop(true);
		stops[i]->assignTabOrder(-1);
	}
	// With nothing focused, the first Tab picks the lowest order; after the last stop it wraps to
	// the first. Shift then goes back from stop 0 to stop 2.
	const s32 forward[] = {0, 1, 2, 0};
	for (s32 i : forward)
	{
		EXPECT_TRUE(Environment->postEventFromUser(key(KEY_TAB)));
		EXPECT_EQ(stops[i], Environment->getFocus());
	}
	EXPECT_TRUE(Environment->postEventFromUser(key(KEY_TAB, true)));
	EXPECT_EQ(stops[2], Environment->getFocus());
}

TEST_F(GuiEnvironment, SpriteBankLookupsLowerTheQuery)
{
	test::LogCapture log;
	IGUISpriteBank* lower = Environment->addEmptySpriteBank("icons");
	ASSERT_TRUE(lower);
	EXPECT_EQ(lower, Environment->getSpriteBank("ICONS"));
	EXPECT_EQ(nullptr, Environment->addEmptySpriteBank("icons"));
	// The name is stored as given while queries are lowercased, so this bank is created but can't
	// be found. The failed lookup goes on to try a file, which causes the logged error.
	ASSERT_TRUE(Environment->addEmptySpriteBank("Mixed"));
	EXPECT_EQ(nullptr, Environment->getSpriteBank("Mixed"));
	EXPECT_TRUE(log.contains("Could not load sprite bank because the file does not exist", ELL_ERROR));
}

TEST_F(GuiEnvironment, AnElementThatClearsTheTreeWhileHandlingAPressOutlivesItsHandler)
{
	CProbe* a = new CProbe(Environment, Environment, Rect(0, 0, 100, 100));
	// Hovering and focusing a first means the environment refers to it in more ways than through
	// the tree when clear() runs.
	Environment->postEventFromUser(mouse(EMIE_MOUSE_MOVED, 50, 50));
	Environment->setFocus(a);
	a->ClearOnPress = true;
	EXPECT_TRUE(Environment->postEventFromUser(mouse(EMIE_LMOUSE_PRESSED_DOWN, 50, 50)));
	// Only the environment is checked from here on, as a may already be deleted.
	EXPECT_TRUE(Environment->getChildren().empty());
	EXPECT_EQ(nullptr, Environment->getFocus());
}

TEST_F(GuiEnvironment, TheFactoryKnowsTheTwentyTwoNamesAndOnlyThose)
{
	// Every creator makes an element of its type; the two dialogs sit on a modal screen.
	const struct
	{
		const char* Name;
		bool Modal;
	} names[] = {{"button", false},		 {"checkBox", false},		   {"comboBox", false},	   {"contextMenu", false},
				 {"menu", false},		 {"editBox", false},		   {"fileOpenDialog", true}, {"colorSelectDialog", true},
				 {"inOutFader", false},	 {"image", false},			   {"listBox", false},	   {"meshViewer", false},
				 {"messageBox", false},	 {"modalScreen", false},	   {"scrollBar", false},	   {"spinBox", false},
				 {"staticText", false},	 {"tab", false},			   {"tabControl", false},	   {"table", false},
				 {"toolBar", false},	 {"window", false}};
	// The table must stay in the order of the type enumeration, because each index is compared
	// with the type value itself.
	CDefaultGUIElementFactory* factory = static_cast<CDefaultGUIElementFactory*>(Environment->getDefaultGUIElementFactory());
	ASSERT_EQ(22, factory->getCreatableGUIElementTypeCount());
	for (s32 i = 0; i < 22; ++i)
	{
		EXPECT_EQ(i, factory->getTypeFromName(names[i].Name)) << names[i].Name;
		EXPECT_STREQ(names[i].Name, factory->getCreateableGUIElementTypeName(i));
		EXPECT_EQ(i, factory->getCreateableGUIElementType(i));
		IGUIElement* element = Environment->addGUIElement(names[i].Name);
		ASSERT_NE(nullptr, element) << names[i].Name;
		EXPECT_STREQ(names[i].Name, element->getTypeName());
		EXPECT_EQ(-1, element->getID());
		// For the dialogs the modal screen is the direct child of the root. Removing that screen
		// takes the dialog along, so nothing is left for the next round.
		IGUIElement* top = names[i].Modal ? element->getParent() : element;
		if (names[i].Modal)
		{
			EXPECT_EQ(EGUIET_MODAL_SCREEN, top->getType()) << names[i].Name;
		}
		EXPECT_EQ(Environment, top->getParent()) << names[i].Name;
		top->remove();
	}
	// Names are case sensitive and must match fully. An unknown one gives a null element and, by
	// design of these checks, no log line.
	for (const char* unknown : {"Window", "", "windows", "root"})
	{
		test::LogCapture log;
		EXPECT_EQ(EGUIET_ELEMENT, factory->getTypeFromName(unknown)) << unknown;
		EXPECT_EQ(nullptr, Environment->addGUIElement(unknown));
		EXPECT_TRUE(log.lines().empty()) << log.text();
	}
	EXPECT_EQ(EGUIET_ELEMENT, factory->getCreateableGUIElementType(22));
	EXPECT_EQ(EGUIET_ELEMENT, factory->getCreateableGUIElementType(-1));
	EXPECT_EQ(nullptr, factory->getCreateableGUIElementTypeName(22));
	EXPECT_EQ(nullptr, factory->getCreateableGUIElementTypeName(EGUIET_ELEMENT));

	// Left to the end because it takes the skin away from the shared environment; without one, a
	// message box is silently not created.
	Environment->setSkin(nullptr);
	test::LogCapture log;
	EXPECT_EQ(nullptr, Environment->addGUIElement("messageBox"));
	EXPECT_TRUE(log.lines().empty());
}

TEST_F(GuiEnvironmentRecording, FactoryCreatorsGetTheDefaults)
{
	Environment->addGUIElement("window");
	Environment->addGUIElement("spinBox");
	Environment->addGUIElement("inOutFader");
	Environment->addGUIElement("staticText");
	// The defaults are a 100 x 100 rectangle and id -1, with the root as the window's parent. The
	// spin box starts with "0.0", the fader gets no rectangle, and the static text only wraps.
	EXPECT_EQ((std::vector<std::string>{"window 0,0,100,100 0 -1 root", "spinBox 0,0,100,100 -1 0.0",
										"inOutFader screen -1", "staticText 0,0,100,100 010 -1"}),
			  Environment->Calls);
}

TEST_F(GuiEnvironmentRecording, TooltipsFollowAfterOneSecondThenHalfASecond)
{
	new CProbe(Environment, Environment, Rect(0, 100, 100, 200), L"a");
	new CProbe(Environment, Environment, Rect(200, 100, 300, 200), L"b");
	// The pointer enters at 5000, so the first label is due at 6000 and not at 5999.
	os::Timer::setTime(5000);
	Environment->postEventFromUser(mouse(EMIE_MOUSE_MOVED, 50, 150));
	at(5999);
	EXPECT_EQ(0, Environment->Labels);
	at(6000);
	ASSERT_EQ(1, Environment->Labels);
	// Two probes and the label, which was added last and is therefore at the back.
	ASSERT_EQ(3u, Environment->getChildren().size());
	CGUIStaticText* label = static_cast<CGUIStaticText*>(Environment->getChildren().back());
	// "a" is 6 x 8; text distance 0 above the pointer, and room for the label's inner margin
	// so the word stays on one line (it used to wrap into a second one).
	EXPECT_EQ(Rect(50, 141, 63, 149), label->getRelativePosition());
	EXPECT_TRUE(label->isSubElement());
	EXPECT_EQ(Environment->getSkin()->getColor(EGDC_TOOLTIP), label->getOverrideColor());
	EXPECT_TRUE(label->isOverrideColorEnabled());
	EXPECT_EQ(Environment->getSkin()->getColor(EGDC_TOOLTIP_BACKGROUND), label->getBackgroundColor());
	EXPECT_EQ(Environment->getBuiltInFont(), label->getOverrideFont());
	EXPECT_STREQ(L"a", label->getText());

	os::Timer::setTime(6200);
	// Leaving a removes its label at once. The next one appears at 6500, which is 500 after the
	// draw at 6000 that showed the first label but only 300 after the pointer entered b.
	Environment->postEventFromUser(mouse(EMIE_MOUSE_MOVED, 250, 150));
	EXPECT_EQ(2u, Environment->getChildren().size());
	at(6499);
	EXPECT_EQ(1, Environment->Labels);
	at(6500);
	EXPECT_EQ(2, Environment->Labels);

	os::Timer::setTime(9000);
	Environment->postEventFromUser(mouse(EMIE_MOUSE_MOVED, 50, 150));
	// No time passes between the move and the draw, yet a label appears: 2500 have gone by since
	// the label draw at 6500, so the shorter delay is already over.
	at(9000);
	EXPECT_EQ(3, Environment->Labels);
}

TEST_F(GuiEnvironmentRecording, TooltipsStayInsideTheScreen)
{
	new CProbe(Environment, Environment, Rect(900, 0, 1024, 100), L"long tip");
	// Posted on the freshly reset clock, so the draw at 1000 completes the full first delay.
	Environment->postEventFromUser(mouse(EMIE_MOUSE_MOVED, 1020, 3));
	at(1000);
	// The label would span 1020 to 1075, so it shifts left by 51 to 969. Its top would be at -6,
	// so it shifts down by 6.
	ASSERT_EQ(1, Environment->Labels);
	// 48 x 8 plus 7: moved left by its overhang on the right and down by the one on top; one line.
	EXPECT_EQ(Rect(969, 0, 1024, 8), Environment->getChildren().back()->getRelativePosition());
}

} // namespace environment
} // namespace
