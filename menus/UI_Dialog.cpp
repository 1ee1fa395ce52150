/*
 * Splits a talk into pages of raw text lines and sends the current page to the movie on each
 * update. initPage drops the old pages, has setPage measure and cut the text, and starts the
 * typing. From then on Update drives updateDialog, while the movie's command 0 reaches
 * gotoNextPage, which finishes the typing, turns the page or ends the talk. Colour markers stay in
 * the stored lines and become font tags in setText, so byte counts while typing refer to the raw
 * text. The pages own their line texts, and freePageData is where they are released.
 */
#include "menus/UI_Dialog.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/data/CTextManager.h"
#include "menus/GameOption.h"
#include "menus/MenuMgr.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_Joystick.h"
#include "menus/UTF8String.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"

namespace
{

//! A conversation takes the screen: the stick (with the pause button) and the action buttons,
//! which lie in the slots above and below the box, go away. The field brings them back once
//! no conversation is up.
void dialogHideFieldHud()
{
	MenuMgr* manager = MenuMgr::getInstance();
	if (!manager)
		return;
	// The casts give null for an empty slot or a screen of another class, which is then passed
	// over. The stick is asked first whether it is out; the buttons need no such test, as setState
	// returns when the state is unchanged.
	if (UI_Joystick* joystick = dynamic_cast<UI_Joystick*>(manager->Get_Joystic()))
		if (joystick->isShown())
			joystick->setShow(false);
	if (UI_GetItem* hud = dynamic_cast<UI_GetItem*>(manager->Get_GetItem()))
		hud->setState(GameCommon::UI_BUTTON_HIDDEN);
}

enum
{
	kDialogNextPage = 0,
	kDialogPopupClosed = 1,
	kDialogSkip = 2,
	kDialogSound = 20000
};


const int kDialogJapanese = 5;

void dialogEnableSlot()
{
	if (MenuMgr* manager = MenuMgr::getInstance())
		manager->setUIProcessEnable(MenuMgr::SlotDialog, 1);
}

//! Byte offsets of every character of the view and, last, its byte length.
std::vector<int> dialogCharOffsets(const UTF8String& text)
{
	std::vector<int> offsets;
	offsets.reserve(size_t(text.getLength()) + 1);
	int offset = 0;
	for (int i = 0; i < text.getLength(); ++i)
	{
		offsets.push_back(offset);
		offset += text.charSizeAt(offset);
	}
	// The extra last entry makes offsets[i + 1] the end of character i even for the last one. A
	// one-byte character followed by a two-byte one gives 0, 1, 3.
	offsets.push_back(text.getByteLength());
	return offsets;
}

//! The marker index of the two characters starting at k, -1 when none.
int dialogMarkerAt(const char* text, const std::vector<int>& offsets, int k)
{
	const int count = int(offsets.size()) - 1;
	// A marker needs two characters, and this test also keeps offsets[k + 2] below within the
	// table.
	if (k + 1 >= count)
		return -1;
	// Marker characters are one byte each, so a longer character on either side rules a marker out
	// before its bytes are compared.
	if (offsets[k + 1] - offsets[k] != 1 || offsets[k + 2] - offsets[k + 1] != 1)
		return -1;
	for (int m = 0; m < 4; ++m)
		if (text[offsets[k]] == UI_Dialog::htmlCommand[m][0] && text[offsets[k + 1]] == UI_Dialog::htmlCommand[m][1])
			return m;
	return -1;
}

// Searches from character from onwards and returns a character position, not a byte offset. When
// nothing is found it returns -1 and leaves *index as it was.
int dialogFindMarker(const char* text, const std::vector<int>& offsets, int from, int* index)
{
	const int count = int(offsets.size()) - 1;
	for (int k = from; k + 1 < count; ++k)
	{
		const int m = dialogMarkerAt(text, offsets, k);
		if (m >= 0)
		{
			*index = m;
			return k;
		}
	}
	return -1;
}

// Copies with new[], terminator included, so that callers can release the result with delete[].
char* dialogCopy(const std::string& text)
{
	char* copy = new char[text.size() + 1];
	std::memcpy(copy, text.c_str(), text.size() + 1);
	return copy;
}

} // namespace

// The constants get their values in the class; before C++17 these definitions are also needed
// wherever one is bound to a reference.
const int UI_Dialog::kLineWidth;
const pelune::u32 UI_Dialog::kTextPopupFirst;
const pelune::u32 UI_Dialog::kTextPopupSecond;
const char* const UI_Dialog::htmlCommand[4] = {"::", ";;", "~~", "``"};
const char* const UI_Dialog::htmlCommandColorVal[4] = {"00ffff", "ff0000", "00ff00", "ffffff"};

UI_Dialog::UI_Dialog(const char* path)
	: m_popupShown(false), m_dialogMode(0), m_showFlag{false, false}, m_pageCount(0), m_currentPage(0),
	  m_lineCounter(0), m_typingLine(1), m_typingLineCount(0), m_typedLength(0), m_typingActive(false)
{
	if (path)
		Create(path);
}

// The pages of a talk still running go with the screen.
UI_Dialog::~UI_Dialog() { freePageData(); }

// The mode has to be set before setShow, which files its flag under the mode current at that time.
void UI_Dialog::setDialogMode(int mode)
{
	dialogEnableSlot();
	m_dialogMode = mode;
	swfrt::as_value value(mode);
	InvokeASCallback("_root", "setDialogMode", &value, 1);
}

void UI_Dialog::setShow(bool show)
{
	// m_showFlag has two entries, so any other mode is passed to the movie without being recorded.
	if (m_dialogMode == 0 || m_dialogMode == 1)
		m_showFlag[m_dialogMode] = show;
	if (show)
	{
		dialogEnableSlot();
		if (m_dialogMode == 0 || m_dialogMode == 1)
			dialogHideFieldHud();
	}
	swfrt::as_value value(show);
	InvokeASCallback("_root", "showDialog", &value, 1);
}

void UI_Dialog::setCharName(const char* name)
{
	dialogEnableSlot();
	char* converted = convertHtmlText2(name);
	// An empty name puts the name box away instead of sending an empty text.
	if (*converted)
	{
		swfrt::as_value value(converted);
		InvokeASCallback("_root", "setNameText", &value, 1);
	}
	else
	{
		swfrt::as_value value(false);
		InvokeASCallback("_root", "showNameDialog", &value, 1);
	}
	delete[] converted;
}

void UI_Dialog::setStr()
{
	dialogEnableSlot();
	CTextManager* texts = CTextManager::GetInstance();
	const char* first = texts ? texts->GetStr(kTextPopupFirst) : nullptr;
	const char* second = texts ? texts->GetStr(kTextPopupSecond) : nullptr;
	// GetStr may have no text to give, so null is replaced by an empty string before the values
	// are built.
	const swfrt::as_value values[2] = {first ? first : "", second ? second : ""};
	InvokeASCallback("_root", "setStr", values, 2);
}

void UI_Dialog::setPopupBox(const char* title, const char* text)
{
	dialogEnableSlot();
	setStr();
	char* convertedTitle = convertHtmlText2(title);
	char* convertedText = convertHtmlText2(text);
	// Stays set until the movie reports the popup closed with command 1.
	m_popupShown = true;
	const swfrt::as_value values[2] = {convertedTitle, convertedText};
	InvokeASCallback("_root", "setPopupText", values, 2);
	delete[] convertedTitle;
	delete[] convertedText;
}

// Walks the text marker by marker: the first marker of a pair picks the colour, and the next
// marker of any kind closes it. In "a::b;;c" the b is coloured 00ffff, and the ;; only ends the
// run.
char* UI_Dialog::convertHtmlText2(const char* text)
{
	UTF8String view(text);
	const char* bytes = view.getText();
	const std::vector<int> offsets = dialogCharOffsets(view);
	const int count = view.getLength();
	std::string out;
	out.reserve(size_t(view.getByteLength()) + 32);
	int p = 0;
	while (p < count)
	{
		int m = -1;
		const int k = dialogFindMarker(bytes, offsets, p, &m);
		if (k < 0)
		{
			out.append(bytes + offsets[p], size_t(offsets[count] - offsets[p]));
			break;
		}
		out.append(bytes + offsets[p], size_t(offsets[k] - offsets[p]));
		// The finished tag takes 24 characters, well within the buffer.
		char tag[48];
		std::snprintf(tag, sizeof tag, "%s %s %s", "<font color='#", htmlCommandColorVal[m], "'>");
		out += tag;
		const int q = k + 2;
		int closing = -1;
		const int c = dialogFindMarker(bytes, offsets, q, &closing);
		if (c < 0)
		{
			// An opening marker without a partner colours the rest of the text. Half-typed lines
			// depend on this, since their closing marker has not been reached yet.
			out.append(bytes + offsets[q], size_t(offsets[count] - offsets[q]));
			out += "</font>";
			break;
		}
		out.append(bytes + offsets[q], size_t(offsets[c] - offsets[q]));
		out += "</font>";
		p = c + 2;
	}
	return dialogCopy(out);
}

int UI_Dialog::getStrWidth(const char* text)
{
	// Without the measuring field each width is 0, so setPage then breaks lines at commands only.
	swfrt::character* tool = Find("_root.widthTool");
	if (!tool)
		return 0;
	SetText(tool, text ? text : "", false);
	swfrt::as_value width;
	tool->get_member(swfrt::kx_stringi("textWidth"), &width);
	SetText(tool, "", false);
	const double pixels = width.to_number();
	if (!std::isfinite(pixels) || pixels <= 0.0)
		return 0;
	// Capped before the cast, because converting a double beyond the range of int is undefined.
	return pixels >= 1e9 ? 1000000000 : int(pixels);
}

int UI_Dialog::checkCommand(const char* ch)
{
	if (!ch)
		return 0;
	if (std::strcmp(ch, "\n") == 0)
		return 1;
	if (std::strcmp(ch, "|") == 0)
		return 2;
	return 0;
}

bool UI_Dialog::getWordDivid(const char* ch)
{
	// With every character a break, setPage never has to search backwards for one.
	if (GameOption::getLanguage() == kDialogJapanese)
		return true;
	static const char* const breaks[] = {" ", "\xE3\x80\x82", "\xEF\xBC\x8C", "?", "!", ".", ","};
	for (const char* mark : breaks)
		if (std::strcmp(ch, mark) == 0)
			return true;
	return false;
}

void UI_Dialog::setPage(const UTF8String& text)
{
	dialogEnableSlot();
	// Offsets are taken once: a line is cut from them without stepping from the start again.
	const std::vector<int> offsets = dialogCharOffsets(text);
	const int n = text.getLength();
	// Room for a four-byte UTF-8 character and its terminator. charText reuses this buffer, so a
	// result lasts only until the next call.
	char ch[5];
	auto charText = [&](int i) -> const char* {
		const int size = offsets[i + 1] - offsets[i];
		std::memcpy(ch, text.getText() + offsets[i], size_t(size));
		ch[size] = '\0';
		return ch;
	};
	// Characters [from, to) as a line; none gives " ".
	auto line = [&](int from, int to) -> char* {
		return to > from ? text.copyBytes(offsets[from], offsets[to]) : text.getSubString(from, 0);
	};
	// s is the first character not yet placed on a line. The line from s to i is measured again
	// for each character, markers included, until it passes kLineWidth.
	int s = 0;
	for (int i = 0; i < n; ++i)
	{
		const int command = checkCommand(charText(i));
		if (command)
		{
			addPageLine(line(s, i), command == 2);
			s = i + 1;
			continue;
		}
		char* measured = line(s, i + 1);
		const int width = getStrWidth(measured);
		delete[] measured;
		if (width <= kLineWidth)
			continue;
		if (getWordDivid(charText(i)) || i == s)
		{
			// A break character, or a single character wider than a line, ends the line.
			addPageLine(line(s, i + 1), false);
			s = i + 1;
			continue;
		}
		// Goes back to the last break after s. If "Hello world" gets too wide at the r (i = 8), j
		// stops at the space (5), "Hello " becomes the line and s moves to 6, the w.
		int j = i - 1;
		while (j > s && !getWordDivid(charText(j)))
			--j;
		if (j > s)
		{
			addPageLine(line(s, j + 1), false);
			s = j + 1;
		}
		else
		{
			// No break was found, so the word is cut just before the character that did not fit.
			addPageLine(line(s, i), false);
			s = i;
		}
	}
	// The remainder becomes the last line; a text that ends in a command leaves none.
	if (s < n)
		addPageLine(line(s, n), false);
}

void UI_Dialog::addPageLine(char* line, bool pageEnd)
{
	// An even counter opens a page and an odd one fills its second line. The empty test keeps
	// back() from being called without a page.
	if (m_lineCounter % 2 == 0 || m_pageData.empty())
	{
		DialogPageData_* page = new DialogPageData_;
		page->lineStr[0] = line;
		page->lineStr[1] = nullptr;
		m_pageData.push_back(page);
	}
	else
		m_pageData.back()->lineStr[1] = line;
	++m_lineCounter;
	// A page ended after its first line skips the second: for "A|B" the counter goes from 0 to 1
	// to 2, so B opens a new page.
	if (pageEnd && m_lineCounter % 2 == 1)
		++m_lineCounter;
}

void UI_Dialog::initPage(const char* text)
{
	UTF8String view(text);
	if (view.getLength() == 0)
		return;
	setStr();
	if (!m_pageData.empty())
	{
		cleanText();
		freePageData();
	}
	m_currentPage = 0;
	// Must be 0 before setPage, or the first line of the new talk could be counted as a second
	// line.
	m_lineCounter = 0;
	cleanText();
	setPage(view);
	m_pageCount = pelune::s32(m_pageData.size());
	initTypingEffect();
}

void UI_Dialog::initTypingEffect()
{
	m_typingLine = 1;
	m_typedLength = 0;
	m_typingActive = true;
	m_typingLineCount = 0;
	if (m_currentPage < 0 || m_currentPage >= pelune::s32(m_pageData.size()))
		return;
	const DialogPageData_* page = m_pageData[size_t(m_currentPage)];
	m_typingLineCount = (page->lineStr[0] ? 1 : 0) + (page->lineStr[1] ? 1 : 0);
}

// Moves on by one byte per call, and leaving a finished line costs a call of its own. Lines of 3
// and 2 bytes take 3 + 1 + 2 + 1 = 7 calls until typing stops. m_typingLine counts from 1, the
// lineStr index from 0.
void UI_Dialog::updateTypingEffect()
{
	if (m_currentPage < 0 || m_currentPage >= pelune::s32(m_pageData.size()))
		return;
	const DialogPageData_* page = m_pageData[size_t(m_currentPage)];
	const char* line = m_typingLine == 2 ? page->lineStr[1] : page->lineStr[0];
	if (!line)
		return;
	if (pelune::s32(std::strlen(line)) > m_typedLength)
		++m_typedLength;
	else if (m_typingLine < m_typingLineCount)
	{
		++m_typingLine;
		m_typedLength = 0;
	}
	else
		m_typingActive = false;
}

void UI_Dialog::setTypedText(int line, const char* text, int bytes)
{
	// One byte a frame, but only whole characters reach the movie.
	UTF8String view(text);
	int shown = 0;
	while (shown < view.getByteLength())
	{
		const int size = view.getCharSize(text[shown]);
		// A three-byte character stays out while bytes is 1 or 2 and appears at 3. The second test
		// stops at a character cut off by the end of the text.
		if (shown + size > bytes || shown + size > view.getByteLength())
			break;
		shown += size;
	}
	char* prefix = view.copyBytes(0, shown);
	setText(line, prefix);
	delete[] prefix;
}

void UI_Dialog::updateDialog()
{
	if (m_currentPage < 0 || m_currentPage >= pelune::s32(m_pageData.size()))
		return;
	const DialogPageData_* page = m_pageData[size_t(m_currentPage)];
	if (m_typingActive)
	{
		updateTypingEffect();
		for (int i = 0; i < m_typingLine && i < 2; ++i)
		{
			if (!page->lineStr[i])
				continue;
			// Lines before the typing one are complete and go out whole.
			if (i < m_typingLine - 1)
				setText(i, page->lineStr[i]);
			else
				setTypedText(i, page->lineStr[i], m_typedLength);
		}
		return;
	}
	if (page->lineStr[0])
		setText(0, page->lineStr[0]);
	if (page->lineStr[1])
		setText(1, page->lineStr[1]);
}

void UI_Dialog::Update(int milliseconds, bool catchUp)
{
	MenuFX::Update(milliseconds, catchUp);
	if (!m_pageData.empty())
		updateDialog();
}

void UI_Dialog::OnEvent(RenderFX::Event& event) { static_cast<void>(event); }

void UI_Dialog::OnFSCommand(const char* command, const char* args)
{
	if (!command)
		return;
	switch (std::strtol(command, nullptr, 10))
	{
	case kDialogNextPage:
		// strtol answers 0 for any text: only a real "0" turns the page.
		if (command[0] == '0')
			gotoNextPage();
		break;
	case kDialogPopupClosed:
		m_popupShown = false;
		SendMenuEvent(MenuEvent::DialogPopupClosed);
		break;
	case kDialogSkip:
		// Skipping is reported only in the two modes that setShow keeps flags for.
		if (m_dialogMode == 0 || m_dialogMode == 1)
			SendMenuEvent(MenuEvent::DialogSkip);
		break;
	case kDialogSound:
		UI_GetItem::playMenuSound("UI_Dialog", args);
		break;
	default:
		break;
	}
}

void UI_Dialog::setText(int line, const char* text)
{
	char* converted = convertHtmlText2(text);
	const swfrt::as_value values[2] = {line, converted};
	InvokeASCallback("_root", "setTextMultiLine", values, 2);
	delete[] converted;
}

void UI_Dialog::cleanText()
{
	swfrt::as_value first(0);
	InvokeASCallback("_root", "cleanText", &first, 1);
	swfrt::as_value second(1);
	InvokeASCallback("_root", "cleanText", &second, 1);
}

void UI_Dialog::gotoNextPage()
{
	// After the last page m_currentPage equals m_pageCount, so further taps do nothing until
	// initPage resets both.
	if (m_currentPage >= m_pageCount)
		return;
	if (m_typingActive)
	{
		// The first tap only stops the typing; the next updateDialog then sends both lines in
		// full.
		m_typingActive = false;
		return;
	}
	++m_currentPage;
	// updateDialog passes over a missing second line, so without this a one-line page would keep
	// the old page's second line on screen.
	cleanText();
	// Sent for the last page too, so its turn reports DialogPage first and DialogEnd after it.
	NextButtonReleased();
	if (m_currentPage >= m_pageCount)
		EndDialog();
	else
		initTypingEffect();
}

void UI_Dialog::NextButtonReleased() { SendMenuEvent(MenuEvent::DialogPage); }

void UI_Dialog::EndDialog()
{
	// Freed before the event goes out, so pages that a receiver sets up while handling it are not
	// lost here.
	freePageData();
	SendMenuEvent(MenuEvent::DialogEnd);
	swfrt::as_value flag(false);
	InvokeASCallback("_root", "setShowSkip", &flag, 1);
}

void UI_Dialog::freePageData()
{
	for (DialogPageData_* page : m_pageData)
	{
		delete[] page->lineStr[0];
		delete[] page->lineStr[1];
		delete page;
	}
	// Clearing drops the dangling pointers, and the empty list is also what stops Update from
	// calling updateDialog.
	m_pageData.clear();
}
