#ifndef KV_MENUS_UI_MAPTITLE_H
#define KV_MENUS_UI_MAPTITLE_H

#include "menus/UI_MenuBase.h"

//! The banner of menu slot 1 (movie "mapTitle") that shows a map's title on arrival, and the
//! old-film overlay that stands in for the sepia effect on the weakest devices.
class UI_MapTitle : public IMenuBase
{
public:
	explicit UI_MapTitle(const char* path = nullptr);

	//! Enables slot 1 and shows the text of that index as the title.
	void showMapTitle(pelune::u32 textIndex);
	//! Switches the old-film overlay; switching it on enables slot 1 (off leaves the slot to
	//! the movie's closing command).
	void setOldEffect(bool on);
	bool isOldEffectOn() const { return m_bOldEffect; }
	void setChapterTitle(const char* text);

	//! 100: the banner has finished, slot 1 off.
	void OnFSCommand(const char* command, const char* args) override;
	void OnEvent(RenderFX::Event& event) override;

private:
	bool m_bOldEffect;
};

#endif
