#ifndef KV_MENUS_UI_DIALOG_H
#define KV_MENUS_UI_DIALOG_H

#include <vector>

#include "menus/UI_MenuBase.h"

class UTF8String;

//! The conversation box of menu slot 5 (movie "dialog"): a speaker name and two text lines.
//! A talk is broken into lines by measured width, grouped into pages of two lines and typed
//! out page by page; a tap completes the page, the next one turns it. The same screen shows
//! a popup box (a title and a text) for script messages.
class UI_Dialog : public IMenuBase
{
public:
	//! A line wider than this many movie pixels is broken.
	static const int kLineWidth = 790;
	//! Texts of the popup box labels.
	static const pelune::u32 kTextPopupFirst = 1060;
	static const pelune::u32 kTextPopupSecond = 2215;

	//! Colour markers and their colours, in matching order.
	static const char* const htmlCommand[4];
	static const char* const htmlCommandColorVal[4];

	//! One page: two line texts (new[]), the second null for a page of one line.
	struct DialogPageData_
	{
		char* lineStr[2];
	};

	explicit UI_Dialog(const char* path = nullptr);
	~UI_Dialog() override;

	void setDialogMode(int mode);
	void setShow(bool show);
	void setCharName(const char* name);
	//! Starts a talk; an empty text changes nothing.
	void initPage(const char* text);
	void setStr();
	void setPopupBox(const char* title, const char* text);
	//! The text with colour markers turned into font tags; a new[] text the caller frees.
	static char* convertHtmlText2(const char* text);

	void Update(int milliseconds, bool catchUp) override;
	void OnEvent(RenderFX::Event& event) override;
	//! 0 next page, 1 popup closed, 2 skip, 20000 menu sound.
	void OnFSCommand(const char* command, const char* args) override;

	void setText(int line, const char* text);
	void cleanText();
	void gotoNextPage();
	void EndDialog();
	void NextButtonReleased();
	void freePageData();

	//! Width in movie pixels of the text as plain text in "_root.widthTool"; 0 without it.
	virtual int getStrWidth(const char* text);
	//! 1 for "\n", 2 for "|", 0 otherwise.
	static int checkCommand(const char* ch);
	//! Whether a line may end after this character (every one in Japanese).
	static bool getWordDivid(const char* ch);

	int getPageCount() const { return m_pageCount; }
	int getCurrentPage() const { return m_currentPage; }
	bool isTyping() const { return m_typingActive; }
	const std::vector<DialogPageData_*>& getPages() const { return m_pageData; }

	bool m_popupShown;
	pelune::s32 m_dialogMode;
	bool m_showFlag[2];

protected:
	void setPage(const UTF8String& text);
	//! Takes ownership of the line.
	void addPageLine(char* line, bool pageEnd);
	void initTypingEffect();
	void updateTypingEffect();
	void updateDialog();
	//! Sends the typing line's prefix, cut back to whole characters.
	void setTypedText(int line, const char* text, int bytes);

	std::vector<DialogPageData_*> m_pageData;
	pelune::s32 m_pageCount;
	pelune::s32 m_currentPage;
	pelune::s32 m_lineCounter;
	pelune::s32 m_typingLine;
	pelune::s32 m_typingLineCount;
	pelune::s32 m_typedLength;
	bool m_typingActive;
};

#endif
