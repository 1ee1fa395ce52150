#ifndef KV_TESTS_GUI_WIDGETFIXTURE_H
#define KV_TESTS_GUI_WIDGETFIXTURE_H

#include <string>
#include <vector>

#include "core/IOSOperator.h"
#include "core/os.h"
#include "gui/IGUIElement.h"
#include "tests/gui/GuiFixture.h"

namespace pelune
{
namespace test
{

//! A clipboard in memory: what the edit box hands over and what it reads back.
class CFakeOSOperator : public IOSOperator
{
public:
	const char* getOperationSystemVersion() const override { return "test"; }
	void setClipboardText(const char* text) override
	{
		Text = text ? text : "";
		Empty = false;
	}
	const char* getClipboardText() const override { return Empty ? nullptr : Text.c_str(); }

	std::string Text;
	bool Empty = true;
};

//! A parent that records the GUI events that reach it, and absorbs none.
class CEventRecorder : public gui::IGUIElement
{
public:
	CEventRecorder(gui::IGUIEnvironment* environment, gui::IGUIElement* parent, const core::rect<s32>& r)
		: IGUIElement(gui::EGUIET_ELEMENT, environment, parent, -1, r)
	{
		drop(); // the parent holds it
	}
	bool onEvent(const SEvent& event) override
	{
		if (event.EventType == EET_GUI_EVENT)
		{
			Kinds.push_back(event.GUIEvent.EventType);
			Callers.push_back(event.GUIEvent.Caller);
		}
		else
			++Passed;
		return false;
	}
	//! How many events of the kind arrived.
	int count(gui::EGUI_EVENT_KIND kind) const
	{
		int n = 0;
		for (gui::EGUI_EVENT_KIND k : Kinds)
			n += k == kind ? 1 : 0;
		return n;
	}
	void clear()
	{
		Kinds.clear();
		Callers.clear();
		Passed = 0;
	}

	std::vector<gui::EGUI_EVENT_KIND> Kinds;
	std::vector<gui::IGUIElement*> Callers;
	int Passed = 0;
};

inline SEvent mouseEvent(EMOUSE_INPUT_EVENT kind, s32 x, s32 y, f32 wheel = 0.0f)
{
	SEvent e;
	e.EventType = EET_MOUSE_INPUT_EVENT;
	e.MouseInput = {0, x, y, wheel, kind};
	return e;
}

inline SEvent keyEvent(EKEY_CODE code, bool down, wchar_t character = 0, bool shift = false, bool control = false)
{
	SEvent e;
	e.EventType = EET_KEY_INPUT_EVENT;
	e.KeyInput = {character, code, down, shift, control};
	return e;
}

//! A click of a button as the button reports it.
inline SEvent makeClick(gui::IGUIElement* button)
{
	SEvent e;
	e.EventType = EET_GUI_EVENT;
	e.GUIEvent.Caller = button;
	e.GUIEvent.Element = nullptr;
	e.GUIEvent.EventType = gui::EGEK_BUTTON_CLICKED;
	return e;
}

//! The environment over the recording driver, with a fake clipboard, a recording parent
//! covering the screen, and the virtual clock at 0.
class WidgetFixture : public GuiDriverFixture
{
protected:
	void SetUp() override
	{
		GuiDriverFixture::SetUp();
		os::Timer::reset();
		Operator = new CFakeOSOperator();
		Environment = new gui::CGUIEnvironment(FileSystem, Driver, Operator);
		Parent = new CEventRecorder(Environment, Environment, core::rect<s32>(0, 0, 1024, 600));
	}
	void TearDown() override
	{
		Environment->drop();
		Operator->drop();
		os::Timer::reset();
		GuiDriverFixture::TearDown();
	}
	//! An event the user makes, through the environment.
	bool post(const SEvent& event) { return Environment->postEventFromUser(event); }
	bool press(s32 x, s32 y) { return post(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, x, y)); }
	bool release(s32 x, s32 y) { return post(mouseEvent(EMIE_LMOUSE_LEFT_UP, x, y)); }
	void type(EKEY_CODE code, wchar_t character = 0, bool shift = false, bool control = false)
	{
		post(keyEvent(code, true, character, shift, control));
		post(keyEvent(code, false, character, shift, control));
	}

	boost::intrusive_ptr<video::ITexture> texture(const char* name, u32 width, u32 height)
	{
		video::STextureDesc desc;
		desc.Width = width;
		desc.Height = height;
		Driver->allowAnyTextureSize();
		return Driver->createTexture(name, desc);
	}

	CFakeOSOperator* Operator = nullptr;
	gui::CGUIEnvironment* Environment = nullptr;
	CEventRecorder* Parent = nullptr;
};

} // namespace test
} // namespace pelune

#endif
