#ifndef KV_MENUS_GAMEOPTION_H
#define KV_MENUS_GAMEOPTION_H

#include <string>

#include "game/data/Singleton.h"

//! The player's nine settings and the options file "KV_Option.sav" (40 bytes, little-endian:
//! the version 4, then the nine values in the order of the getters below). The game keeps one
//! options object for the whole run (Singleton<GameOption>::GetInstance()): it loads the file
//! when it is made and writes it back when it is destroyed.
//!
//! The values live in static storage shared by every options object, so the getters and
//! setters can be called on the object or on the class (GameOption::getLanguage()). Every
//! value is range-checked: a setter ignores an out-of-range value and loading keeps the
//! current value for an out-of-range one, each with a log line.
class GameOption
{
public:
	static const unsigned FileVersion = 4;
	static const unsigned FileSize = 40;
	static const int LanguageCount = 9;
	//! The highest volume level (full volume).
	static const int MaxVolume = 10;
	static const int MaxBattleSpeed = 8;
	static const int MaxJoystickSens = 4;

	//! Sets the defaults, then loads the file of the folder ("data" by default).
	GameOption();
	explicit GameOption(const std::string& folder);
	//! Writes the file once more.
	~GameOption();
	GameOption(const GameOption&) = delete;
	GameOption& operator=(const GameOption&) = delete;

	//! Takes the values of a whole version-4 file (a shorter file or another version changes
	//! nothing) and hands the music level to the sound manager. 1 when the values were
	//! taken, 0 when there is no such file or it was ignored.
	int DoLoadOption();
	//! Writes the file through a temporary file renamed over it, so a failed write keeps the
	//! previous file. 0 when it cannot be written (with a log line), else 1.
	int DoSaveOption();

	//! The folder of the options file.
	void SetSaveDirectory(const std::string& folder) { m_strSaveDirectory = folder; }
	std::string GetFilePath() const;

	//! Music level in tenths of full volume (0..10); default 3.
	static int getMusicVolume() { return s_values[MUSIC]; }
	static void setMusicVolume(int level);
	//! Sound-effect level in tenths of full volume (0..10); default 3.
	static int getFXVolume() { return s_values[FX]; }
	static void setFXVolume(int level);
	//! Voices on (1, the default) or off (0).
	static int getVoiceEnable() { return s_values[VOICE]; }
	static void setVoiceEnable(int on) { store(VOICE, on); }
	//! Full party control in battle on (1) or off (0, the default).
	static int getFullPartyControl() { return s_values[PARTY_CONTROL]; }
	static void setFullPartyControl(int on) { store(PARTY_CONTROL, on); }
	//! Game tips on (1) or off (0, the default); stored and saved only.
	static int getGameTipEnable() { return s_values[GAME_TIPS]; }
	static void setGameTipEnable(int on) { store(GAME_TIPS, on); }
	//! Battle speed level 0..8 (the battle runs at (level + 5) / 13); default 3.
	static int getBattleSpeed() { return s_values[BATTLE_SPEED]; }
	static void setBattleSpeed(int level) { store(BATTLE_SPEED, level); }
	//! Joystick sensitivity level 0..4 (a factor of level x 0.5); default 2.
	static int getJoystickSens() { return s_values[JOYSTICK_SENS]; }
	static void setJoystickSens(int level) { store(JOYSTICK_SENS, level); }
	//! 0 English, 1 French, 2 German, 3 Italian, 4 Spanish, 5 Japanese, 6 Korean, 7 Chinese,
	//! 8 Brazilian Portuguese; default 0.
	static int getLanguage() { return s_values[LANGUAGE]; }
	static void setLanguage(int language) { store(LANGUAGE, language); }
	//! Virtual joystick in the left (0, the default) or right (1) quarter of the screen.
	static int getCustomizeJoystic() { return s_values[JOYSTICK_SIDE]; }
	static void setCustomizeJoystic(int side) { store(JOYSTICK_SIDE, side); }

private:
	//! The values in file order.
	enum EValue
	{
		MUSIC,
		FX,
		VOICE,
		PARTY_CONTROL,
		GAME_TIPS,
		BATTLE_SPEED,
		JOYSTICK_SENS,
		LANGUAGE,
		JOYSTICK_SIDE,
		VALUE_COUNT
	};

	static bool inRange(int which, int value);
	//! Stores the value when it is in range; false (with a log line) otherwise.
	static bool store(int which, int value);
	void setDefaults();

	std::string m_strSaveDirectory = "data";
	static inline int s_values[VALUE_COUNT] = {};
};

#endif
