#ifndef KV_MENUS_UI_LOADING_H
#define KV_MENUS_UI_LOADING_H

#include "core/Types.h"
#include "menus/UI_MenuBase.h"

//! The loading screen of menu slot 19 (movie "loading"): the chapter, a random tip, two more
//! texts and the level loader's progress.
class UI_Loading : public IMenuBase
{
public:
	//! The texts of "setTextFieldVal" around the tip, and the tips 2151 to 2176.
	static const pelune::u32 kTextTitle = 992;
	static const pelune::u32 kTextAfterTip = 994;
	static const pelune::u32 kTextLast = 993;
	//! The chapter line: a format of the chapter's number.
	static const pelune::u32 kTextChapter = 2375;
	static const pelune::u32 kFirstTip = 2151;
	static const int kTipCount = 26;

	explicit UI_Loading(const char* path = nullptr);

	//! Enables slot 19, hides the field's buttons and fills the screen for the chapter (shown
	//! one-based, in words: "setChapter") with a tip drawn from the process's rand: one value is
	//! discarded, the next picks the tip.
	void init(int chapter);
	//! "setProgress"(value).
	void setProgress(int value);

	//! 1 the movie has ended: slot 19 off and event 26; 3 a loading step: event 25; 20000 a
	//! menu sound; others are ignored.
	void OnFSCommand(const char* command, const char* args) override;
	void OnEvent(RenderFX::Event& event) override;
};

#endif
