#ifndef KV_MENUS_UI_RACE_H
#define KV_MENUS_UI_RACE_H

#include "menus/UI_MenuBase.h"

//! The ride race HUD of menu slot 20 (movie "race"): countdown, remaining time, flags, the
//! steering indicator, the speed gauge, the finish banner and the result.
class UI_Race : public IMenuBase
{
public:
	//! The texts of "setStr", in order.
	static const pelune::u32 kTexts[13];

	explicit UI_Race(const char* path = nullptr);

	void init();
	void setStr();
	void setStart();
	void displayTime(int minutes, int seconds, int hundredths);
	void displayFlag(int taken, int total);
	void setHandle(float steering);
	void setSpeed(float speed);
	void displayFinish();
	//! Times in ms; a record of -1 or -10 is no record yet; reward -1 for none. The record is the
	//! one before the run: a finished run that beats it shows its own time as the best.
	void displayResult(int time, int record, int limit, int reward);
	void hideAll();
	void setPause(bool pause);
	void setExit();

	//! The time text of displayTime ("05.07", "1:05.07"); one buffer shared by all calls.
	static const char* formatTime(int minutes, int seconds, int hundredths);
	//! The steering indicator's value, 1-100 centred at 50.
	static int handleValue(float steering, float sense);
	//! The speed gauge's value, 0 up to the scaled maximum.
	static int speedValue(float speed, float multiplier, float maxSpeed);

	//! 1 slot off, 2 speed button, 3 racing, 4 race end, 5 pause into the in-game menu,
	//! 20000 sound.
	void OnFSCommand(const char* command, const char* args) override;
	void OnEvent(RenderFX::Event& event) override;
};

#endif
