#ifndef KV_MENUS_UI_RACE_H
#define KV_MENUS_UI_RACE_H

#include "menus/UI_MenuBase.h"

//! The ride race HUD of menu slot 20 (movie "race"): countdown, remaining time, flags, the
//! steering indicator, the speed gauge, the finish banner and the result.
class UI_Race : public IMenuBase
{
public:
	//! What the HUD needs of the race manager, the race and the screens not built here; the
	//! race registers it with setGame. Without one the race commands go nowhere.
	class Game
	{
	public:
		virtual ~Game() {}
		//! CZaveraRaceManager::SetPause.
		virtual void setRacePause(bool pause) = 0;
		//! CZaveraRaceManager::SpeedButtonPressed.
		virtual void speedButtonPressed() = 0;
		//! The race enters state 3 (racing) or 7 (the end).
		virtual void setRaceState(int state) = 0;
		//! The race's maximum speed.
		virtual float getMaxSpeed() const = 0;
		//! The script-set scales of the steering indicator and the speed gauge.
		virtual float getHandlingSense() const = 0;
		virtual float getSpeedMultiplier() const = 0;
		//! UI_Joystick::setShow.
		virtual void setJoystickShown(bool shown) = 0;
		//! UI_InGameMenu::initFromRace.
		virtual void openInGameMenuFromRace() = 0;
	};

	static void setGame(Game* game) { s_pGame = game; }
	static Game* getGame() { return s_pGame; }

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
	//! Times in ms; a record of -1 or -10 is no record yet; reward -1 for none.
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

private:
	static Game* s_pGame;
};

#endif
