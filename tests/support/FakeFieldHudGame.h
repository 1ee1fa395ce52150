#ifndef KV_TESTS_SUPPORT_FAKEFIELDHUDGAME_H
#define KV_TESTS_SUPPORT_FAKEFIELDHUDGAME_H

#include <string>

#include "menus/IScreenHost.h"
#include "menus/UI_GetItem.h"

//! The game as the field HUD sees it: what the HUD asks of it goes into Log, e.g.
//! "pause on all;menu;script Name;".
class FakeFieldHudGame : public IScreenHost
{
public:
	bool isFieldPlay() const override { return FieldPlay; }
	bool isRiding() const override { return Riding; }
	void setPauseByButton(bool pause, bool allSounds) override
	{
		Log += std::string("pause ") + (pause ? "on" : "off") + (allSounds ? " all;" : ";");
	}
	void openInGameMenuFromField() override { Log += "menu;"; }
	void callScript(const char* name) override { Log += std::string("script ") + name + ";"; }

	bool FieldPlay = true;
	bool Riding = false;
	std::string Log;
};

#endif
