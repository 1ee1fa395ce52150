/*
 * Shows a message above a centred row of answer buttons and turns a click or a key into one answer
 * event for the parent. The flag bits decide which buttons exist, and refreshControls() builds,
 * moves or removes them and fits the box's height to the text. Clicks arrive in onEvent() as
 * events from the buttons, while keys work in two steps: the press marks a button and sets
 * Pressed, and the release answers. Both ways end in answer(), after which the box has left the
 * tree.
 */
#include "gui/CGUIMessageBox.h"

#include <cmath>

#include "core/attributes/IAttributes.h"
#include "gui/GUIEvent.h"
#include "gui/IGUIButton.h"
#include "gui/IGUIEnvironment.h"
#include "gui/IGUISkin.h"
#include "gui/IGUIStaticText.h"

namespace pelune
{
namespace gui
{

namespace
{

// Both tables are indexed by flag bit, as is the button array in refreshControls(): bit 0 is OK
// (0x1) and bit 3 is No (0x8). The labels are also the attribute names, so changing one loses that
// setting in files already written.
const char* const MessageBoxFlagLabels[4] = {"OkayButton", "CancelButton", "YesButton", "NoButton"};
const EGUI_DEFAULT_TEXT MessageBoxTexts[4] = {EGDT_MSG_BOX_OK, EGDT_MSG_BOX_CANCEL, EGDT_MSG_BOX_YES,
											  EGDT_MSG_BOX_NO};

//! Keeps an element alive to the end of a handler that may remove it from the tree.
class SMessageBoxHold
{
public:
	explicit SMessageBoxHold(IGUIElement* element) : Element(element) { Element->grab(); }
	~SMessageBoxHold() { Element->drop(); }
	// A copy would drop the element a second time without a grab of its own.
	SMessageBoxHold(const SMessageBoxHold&) = delete;
	SMessageBoxHold& operator=(const SMessageBoxHold&) = delete;

private:
	IGUIElement* Element;
};

} // namespace

CGUIMessageBox::CGUIMessageBox(IGUIEnvironment* environment, const wchar_t* caption, const wchar_t* text, s32 flags,
							   IGUIElement* parent, s32 id, core::rect<s32> rectangle)
	: CGUIWindow(environment, parent, id, rectangle), OkButton(nullptr), CancelButton(nullptr), YesButton(nullptr),
	  NoButton(nullptr), StaticText(nullptr), Flags(flags), MessageText(text ? text : L""), Pressed(false)
{
	Type = EGUIET_MESSAGE_BOX;
	Environment->setFocus(nullptr);
	RestoreButton->remove();
	MinButton->remove();
	if (caption)
		setText(caption);
	// The box must have the focus before refreshControls(), which hands it on to a button only if
	// the box itself holds it.
	Environment->setFocus(this);
	refreshControls();
}

CGUIMessageBox::~CGUIMessageBox()
{
	// These drops match the grabs made when the controls were created; a control that was never
	// made is null.
	if (StaticText)
		StaticText->drop();
	for (IGUIButton* b : {OkButton, CancelButton, YesButton, NoButton})
		if (b)
			b->drop();
}

IGUIButton* CGUIMessageBox::getButton(EMESSAGE_BOX_FLAG flag) const
{
	switch (flag)
	{
	case EMBF_OK:
		return OkButton;
	case EMBF_CANCEL:
		return CancelButton;
	case EMBF_YES:
		return YesButton;
	default:
		return NoButton;
	}
}

void CGUIMessageBox::layOutMessage(s32 bh, s32 bw, s32 t)
{
	const s32 w = AbsoluteClippingRect.getWidth();
	const s32 h = AbsoluteClippingRect.getHeight();
	// The text is narrower than the box by one button width, half on each side. With w = 300 and
	// bw = 80 it runs from x = 40 to x = 260.
	const core::rect<s32> r(bw / 2, bh / 2 + t, bw / 2 + w - bw, bh / 2 + t + h - 3 * bh);
	if (!StaticText)
	{
		StaticText = Environment->addStaticText(MessageText.c_str(), r, false, false, this, -1, false);
		StaticText->setWordWrap(true);
		StaticText->setSubElement(true);
		StaticText->grab();
	}
	else
	{
		StaticText->setRelativePosition(r);
		StaticText->setText(MessageText.c_str());
	}
	// Wrapping depends on the width, so the height can be fitted only after the full rectangle and
	// the text are set.
	core::rect<s32> fitted = StaticText->getRelativePosition();
	fitted.LowerRightCorner.Y = fitted.UpperLeftCorner.Y + StaticText->getTextHeight();
	StaticText->setRelativePosition(fitted);
}

void CGUIMessageBox::refreshControls()
{
	IGUISkin* skin = Environment->getSkin();
	// Without a skin there are no sizes to work with, so the controls stay as they are, which is
	// null after construction.
	if (!skin)
		return;
	const s32 bh = skin->getSize(EGDS_BUTTON_HEIGHT);
	const s32 bw = skin->getSize(EGDS_BUTTON_WIDTH);
	const s32 d = skin->getSize(EGDS_WINDOW_BUTTON_WIDTH);
	const s32 t = d + 2;
	layOutMessage(bh, bw, t);
	const s32 th = StaticText->getTextHeight();

	// With th = 40, t = 22 and bh = 25 the height is 40 + 22 + 62 = 124, and a parent 600 high
	// puts the top at 238.
	const s32 h = th + t + static_cast<s32>(std::floor(2.5f * static_cast<f32>(bh)));
	const s32 parentHeight = Parent ? Parent->getAbsolutePosition().getHeight() : 0;
	const s32 top = (parentHeight - h) / 2;
	setRelativePosition(core::rect<s32>(RelativeRect.UpperLeftCorner.X, top, RelativeRect.LowerRightCorner.X, top + h));

	IGUIButton** buttons[4] = {&OkButton, &CancelButton, &YesButton, &NoButton};
	s32 n = 0;
	for (int i = 0; i < 4; ++i)
		n += (Flags >> i) & 1;
	// With a width of 300, two buttons, bw = 80 and d = 20, the row starts at (300 - 200) / 2 = 50
	// and the second button at 150.
	s32 x = (AbsoluteClippingRect.getWidth() - n * (bw + d)) / 2;
	const s32 buttonTop = 2 * (bh / 2) + t + th;
	for (int i = 0; i < 4; ++i)
	{
		IGUIButton*& button = *buttons[i];
		if (!((Flags >> i) & 1))
		{
			if (button)
			{
				// The member is cleared before the button leaves the tree, and the box's own
				// reference is dropped last, so the button outlives remove().
				IGUIButton* gone = button;
				button = nullptr;
				gone->remove();
				gone->drop();
			}
			continue;
		}
		const core::rect<s32> r(x, buttonTop, x + bw, buttonTop + bh);
		// Only buttons that are shown advance x, so a missing one leaves no gap.
		x += bw + d;
		if (!button)
		{
			button = Environment->addButton(r, this, -1, L"");
			button->setSubElement(true);
			button->grab();
		}
		else
			button->setRelativePosition(r);
		button->setText(skin->getDefaultText(MessageBoxTexts[i]));
	}
	// A refresh while the focus is elsewhere leaves it there. Otherwise the first existing button
	// in the order OK, Cancel, Yes, No receives it.
	if (Environment->hasFocus(this))
		for (IGUIButton* b : {OkButton, CancelButton, YesButton, NoButton})
			if (b)
			{
				Environment->setFocus(b);
				break;
			}
}

bool CGUIMessageBox::answer(EGUI_EVENT_KIND kind)
{
	// The parent's handler or remove() may release the last other reference to the box. Callers
	// must return straight away without touching members, as the box may be gone once this
	// returns.
	SMessageBoxHold hold(this);
	if (Parent)
		Parent->onEvent(makeGUIEvent(this, nullptr, kind));
	remove();
	return true;
}

bool CGUIMessageBox::pressButton(IGUIButton* button)
{
	// A missing button leaves Pressed alone, so a key without its button prepares no answer.
	if (!button)
		return false;
	button->setPressed(true);
	Pressed = true;
	return true;
}

bool CGUIMessageBox::onKeyDown(EKEY_CODE key)
{
	switch (key)
	{
	case KEY_RETURN:
		pressButton(OkButton);
		break;
	case KEY_KEY_Y:
		pressButton(YesButton);
		break;
	case KEY_KEY_N:
		pressButton(NoButton);
		break;
	case KEY_ESCAPE:
		// Escape first withdraws a pending press: after Y down and Escape down, releasing both
		// keys answers nothing. With nothing pending it presses Cancel, or a visible close button
		// if there is no Cancel.
		if (Pressed)
		{
			for (IGUIButton* b : {OkButton, YesButton, NoButton})
				if (b)
					b->setPressed(false);
			Pressed = false;
		}
		else if (!pressButton(CancelButton) && CloseButton->isVisible())
			pressButton(CloseButton);
		break;
	default:
		break;
	}
	// The press is not consumed, so onEvent() still passes it to the window.
	return false;
}

bool CGUIMessageBox::onKeyUp(EKEY_CODE key)
{
	// A release whose press went elsewhere, such as the Return that opened the box, gives no
	// answer.
	if (!Pressed)
		return false;
	if (key == KEY_RETURN && OkButton)
		return answer(EGEK_MESSAGEBOX_OK);
	if (key == KEY_ESCAPE && (CancelButton || CloseButton))
		return answer(EGEK_MESSAGEBOX_CANCEL);
	if (key == KEY_KEY_Y && YesButton)
		return answer(EGEK_MESSAGEBOX_YES);
	if (key == KEY_KEY_N && NoButton)
		return answer(EGEK_MESSAGEBOX_NO);
	return false;
}

bool CGUIMessageBox::onEvent(const SEvent& event)
{
	if (IsEnabled && event.EventType == EET_GUI_EVENT && event.GUIEvent.EventType == EGEK_BUTTON_CLICKED)
	{
		const IGUIElement* caller = event.GUIEvent.Caller;
		// Absent buttons are null, so without the check on caller an event with no caller would
		// match one of them.
		if (caller && caller == OkButton)
			return answer(EGEK_MESSAGEBOX_OK);
		if (caller && (caller == CancelButton || caller == CloseButton))
			return answer(EGEK_MESSAGEBOX_CANCEL);
		if (caller && caller == YesButton)
			return answer(EGEK_MESSAGEBOX_YES);
		if (caller && caller == NoButton)
			return answer(EGEK_MESSAGEBOX_NO);
	}
	if (IsEnabled && event.EventType == EET_KEY_INPUT_EVENT)
	{
		if (event.KeyInput.PressedDown)
			onKeyDown(event.KeyInput.Key);
		else if (onKeyUp(event.KeyInput.Key))
			return true;
	}
	return CGUIWindow::onEvent(event);
}

void CGUIMessageBox::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	CGUIWindow::serializeAttributes(out, options);
	for (int i = 0; i < 4; ++i)
		out->addBool(MessageBoxFlagLabels[i], ((Flags >> i) & 1) != 0);
	out->addString("MessageText", MessageText.c_str());
}

void CGUIMessageBox::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	// The flags are rebuilt from nothing: OK and No together give 1 | 8 = 9.
	Flags = 0;
	for (int i = 0; i < 4; ++i)
		Flags |= in->getBool(MessageBoxFlagLabels[i]) ? (1 << i) : 0;
	MessageText = in->getStringW("MessageText");
	CGUIWindow::deserializeAttributes(in, options);
	// Comes last because it creates and removes buttons by the new flags and lays out the new
	// text.
	refreshControls();
}

} // namespace gui
} // namespace pelune
