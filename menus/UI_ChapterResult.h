#ifndef KV_MENUS_UI_CHAPTERRESULT_H
#define KV_MENUS_UI_CHAPTERRESULT_H

#include "menus/UI_MenuBase.h"

//! The end-of-chapter screen of menu slot 25 (movie "chapterResult") with the party's
//! character buttons; its answer closes it and the field music returns.
class UI_ChapterResult : public IMenuBase
{
public:
	//! The chapter whose texts are not in the running order.
	static const int kLastChapter = 6;

	explicit UI_ChapterResult(const char* path = nullptr);

	//! Enables slot 25 and shows the chapter's result.
	void init(int chapter);
	//! "setCharBtn" for each of the three active party slots.
	void setCharBnt();
	//! From init until the closing command.
	bool isShown() const { return m_bShown; }

	//! 20000 sound file; 0 (or a command that is not a number) closes the screen.
	void OnFSCommand(const char* command, const char* args) override;
	void OnEvent(RenderFX::Event& event) override;

private:
	bool m_bShown;
};

#endif
