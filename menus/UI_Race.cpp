/*
 * Drives the race movie through calls on "_root" and turns the commands it sends back into calls
 * on the host. init puts the joystick and the field HUD away and switches the race slot on;
 * setExit switches it off and brings the joystick back, so the two belong together. Between them
 * callers push in time, flags, steering, speed and the result; steering and speed are clamped and
 * the result's times split before they are sent. The class adds no fields to its base, and only
 * formatTime's static text is shared between calls.
 */
#include "menus/UI_Race.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "game/data/CTextManager.h"
#include "menus/GameOption.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/MenuScreenAccess.h"
#include "menus/UI_GetItem.h"
#include "swfrt/player/as_value.h"

namespace
{

enum
{
	kRaceCmdSlotOff = 1,
	kRaceCmdSpeed = 2,
	kRaceCmdRacing = 3,
	kRaceCmdEnd = 4,
	kRaceCmdPause = 5,
	kRaceCmdSound = 20000
};

// States given to the host, not command numbers: command 3 sets state 3, but command 4 sets state
// 7.
const int kRaceStateRacing = 3;
const int kRaceStateEnd = 7;
//! What a missing record is sent as.
const int kRaceNoRecord = -10;

UI_GetItem* raceFieldHud()
{
	// Null without a manager or when the slot holds another type of screen, so callers test it
	// before use.
	MenuMgr* manager = MenuMgr::getInstance();
	return manager ? dynamic_cast<UI_GetItem*>(manager->Get_GetItem()) : nullptr;
}

//! A float truncated towards 0 into an int; NaN reads as 0, the ends saturate.
int raceTruncate(double value)
{
	// NaN has to go first: both range tests below are false for it, and the cast is undefined for
	// NaN and for values outside int.
	if (std::isnan(value))
		return 0;
	if (value >= 2147483647.0)
		return 2147483647;
	if (value <= -2147483648.0)
		return -2147483647 - 1;
	return static_cast<int>(value);
}

//! A time in ms as minutes, seconds and hundredths.
void raceSplitTime(int t, swfrt::as_value* out)
{
	// 65070 ms gives 1, 5 and 7: 65070 / 60000 = 1, 65 - 60 = 5 and 6507 - 6500 = 7. The mark -10
	// gives 0, 0 and -1, which no time from 0 up can give.
	out[0].set_double(t / 60000);
	out[1].set_double(t / 1000 - 60 * (t / 60000));
	out[2].set_double(t / 10 - 100 * (t / 1000));
}

} // namespace


// The last two: a run that ran out of time, as its banner and title and as its note.
const pelune::u32 UI_Race::kTexts[13] = {1047, 1048, 1049, 1050, 1051, 1052, 1053, 1010, 1013, 2321, 2322, 9105, 9106};

UI_Race::UI_Race(const char* path)
{
	if (path)
		Create(path);
}

void UI_Race::init()
{
	host().setJoystickShown(false);
	menuSetSlot(MenuMgr::SlotJoystick, false);
	if (UI_GetItem* field = raceFieldHud())
		field->hideAll();
	menuSetSlot(MenuMgr::SlotGetItem, false);
	menuSetSlot(MenuMgr::SlotRace, true);
	setStr();
	InvokeASCallback("_root", "init", nullptr, 0);
}

void UI_Race::setStr()
{
	swfrt::as_value values[13];
	for (int i = 0; i < 13; ++i)
	{
		const char* text = CTextManager::GetInstance()->GetStr(kTexts[i]);
		values[i].set_string(text ? text : "");
	}
	InvokeASCallback("_root", "setStr", values, 13);
	swfrt::as_value language(GameOption::getLanguage());
	InvokeASCallback("_root", "setLanguage", &language, 1);
}

void UI_Race::setStart() { InvokeASCallback("_root", "startCountdown", nullptr, 0); }

const char* UI_Race::formatTime(int minutes, int seconds, int hundredths)
{
	// The returned text lasts until the next call. 48 bytes hold three ints of up to 11
	// characters, the separators and the end mark.
	static char s_text[48];
	if (minutes < 1)
		std::snprintf(s_text, sizeof s_text, "%02d.%02d", seconds, hundredths);
	else
		std::snprintf(s_text, sizeof s_text, "%d:%02d.%02d", minutes, seconds, hundredths);
	return s_text;
}

void UI_Race::displayTime(int minutes, int seconds, int hundredths)
{
	swfrt::as_value text(formatTime(minutes, seconds, hundredths));
	InvokeASCallback("_root", "displayTime", &text, 1);
}

void UI_Race::displayFlag(int taken, int total)
{
	swfrt::as_value values[2] = {swfrt::as_value(taken), swfrt::as_value(total)};
	InvokeASCallback("_root", "displayFlag", values, 2);
}

int UI_Race::handleValue(float steering, float sense)
{
	// Steering 2 with sense 10 gives 70; steering -6 gives -10, which is raised to 1. NaN is
	// caught before raceTruncate, whose 0 would put the indicator at its end instead of the
	// centre.
	const double raw = 50.0 + static_cast<double>(steering) * static_cast<double>(sense);
	const int value = std::isnan(raw) ? 50 : raceTruncate(raw);
	if (value <= 0)
		return 1;
	if (value >= 100)
		return 100;
	return value;
}

int UI_Race::speedValue(float speed, float multiplier, float maxSpeed)
{
	// Speed and maximum lose their fractions before scaling as well as after: 12.9 at multiplier 3
	// gives 12 * 3 = 36, where setSpeed sends 38.
	const int value = raceTruncate(static_cast<double>(raceTruncate(speed)) * multiplier);
	const int limit = raceTruncate(static_cast<double>(raceTruncate(maxSpeed)) * multiplier);
	if (value < 0)
		return 0;
	return value < limit ? value : limit;
}

void UI_Race::setHandle(float steering)
{
	swfrt::as_value value(handleValue(steering, host().getHandlingSense()));
	InvokeASCallback("_root", "setHandle", &value, 1);
}

void UI_Race::setSpeed(float speed)
{
	const float multiplier = host().getSpeedMultiplier();
	const float maxSpeed = host().getMaxSpeed();
	// The gauge takes the speed as it is, not its whole units: a burst of a spur shows on it.
	const int limit = raceTruncate(static_cast<double>(maxSpeed) * multiplier);
	const int scaled = raceTruncate(static_cast<double>(speed) * multiplier);
	swfrt::as_value value(scaled < 0 ? 0 : std::min(scaled, limit));
	// The gauge's fill is the figure's share of its top.
	if (limit > 0)
		SetMember("_root", "speedTop", limit);
	// Sent after speedTop, so the new top is in place when the figure arrives. A top of 0 or less
	// is not sent and the old one stays.
	InvokeASCallback("_root", "setSpeed", &value, 1);
}

void UI_Race::displayFinish() { InvokeASCallback("_root", "displayFinish", nullptr, 0); }

void UI_Race::displayResult(int time, int record, int limit, int reward)
{
	// Both marks become -10 because raceSplitTime turns -1 into 0, 0, 0, the same as a time of
	// zero.
	const bool noRecord = record == -1 || record == kRaceNoRecord;
	if (noRecord)
		record = kRaceNoRecord;
	const bool beaten = noRecord || time < record;
	const char* kindName = nullptr;
	if (MenuMgr* manager = MenuMgr::getInstance())
		kindName = manager->getItemKindName(reward);
	swfrt::as_value values[13] = {swfrt::as_value(reward), swfrt::as_value(kindName ? kindName : ""),
		swfrt::as_value(beaten), swfrt::as_value(time < limit)};
	raceSplitTime(time, values + 4);
	// A finished run that beats the record (or sets the first) is the best time now.
	const bool inTime = time < limit;
	// With a limit of 60000, a run of 62000 against a record of 65000 counts as beaten but is
	// late, so 65000 stays the best time. An equal time neither beats the record nor meets the
	// limit.
	raceSplitTime(beaten && inTime ? time : record, values + 7);
	raceSplitTime(limit, values + 10);
	InvokeASCallback("_root", "setResult", values, 13);
}

void UI_Race::hideAll() { InvokeASCallback("_root", "hideAll", nullptr, 0); }

void UI_Race::setPause(bool pause)
{
	// The race runs on here; a pausing caller pauses the race manager itself afterwards.
	host().setRacePause(false);
	swfrt::as_value flag(pause);
	InvokeASCallback("_root", "setPause", &flag, 1);
}

void UI_Race::setExit()
{
	menuSetSlot(MenuMgr::SlotRace, false);
	InvokeASCallback("_root", "setExit", nullptr, 0);
	menuSetSlot(MenuMgr::SlotJoystick, true);
	host().setJoystickShown(true);
	if (UI_GetItem* field = raceFieldHud())
	{
		field->setState(0);
		field->showPauseButton(true);
	}
}

void UI_Race::OnFSCommand(const char* command, const char* args)
{
	if (!command)
		return;
	const long code = std::strtol(command, nullptr, 10);
	switch (code)
	{
	case kRaceCmdSlotOff:
		menuSetSlot(MenuMgr::SlotRace, false);
		break;
	case kRaceCmdSpeed:
		host().speedButtonPressed();
		break;
	case kRaceCmdRacing:
		host().setRaceState(kRaceStateRacing);
		break;
	case kRaceCmdEnd:
		host().setRaceState(kRaceStateEnd);
		break;
	case kRaceCmdPause:
		// The host is told to pause before the menu opens; setPause is the call that sends it
		// false again.
		host().setRacePause(true);
		host().openInGameMenuFromRace();
		break;
	case kRaceCmdSound:
		UI_GetItem::playMenuSound("UI_Race", args);
		break;
	default:
		break;
	}
}

void UI_Race::OnEvent(RenderFX::Event& event) { static_cast<void>(event); }
