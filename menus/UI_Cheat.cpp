/*
 * Drives the cheat screen and applies its commands to the running game. init opens the slot, sends
 * the current gold and level, and fills the warp page; OnFSCommand then receives the button codes.
 * Gold and test items go to the inventory, the level goes to the field character, and the win
 * button and skill switches go through the screen host to the battle HUD. Warp codes become menu
 * events.
 */
#include "menus/UI_Cheat.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "game/rpg/CInventory.h"
#include "game/rpg/CPlayer.h"
#include "game/rpg/IPartyState.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Battle.h"
#include "swfrt/player/as_value.h"

namespace
{

enum
{
	CheatCommandWinButton = 0,
	CheatCommandGold = 1,
	CheatCommandLevel = 2,
	CheatCommandAllSkills = 3,
	CheatCommandTestItems = 4,
	CheatCommandClose = 5
};

// OnFSCommand finds the event by adding the button's index to WarpFirst, so the build stops if the
// number of warps and the event range differ.
static_assert(menuEventCode(MenuEvent::WarpFirst) + UI_Cheat::kWarpCount - 1 == menuEventCode(MenuEvent::WarpLast),
	"every warp has its menu event");

// The position is the warp's index, and several labels repeat, so only the index identifies a
// warp. Too few entries would still compile and leave null labels at the end.
const char* const CheatWarpLabels[UI_Cheat::kWarpCount] = {"(ch0)arena_out", "arena_in", "city1", "city2",
	"skydock", "(ch1)seekers_room", "plain", "dry_area", "volcano_enter", "volcano_in", "(ch2)desert",
	"desert_temple", "(ch3)desert", "dry_area", "plain", "cave", "skydock", "prison", "skydock",
	"(ch4)ice_mountain", "holy_tower", "ice_mountain", "volcano_entrance", "desert", "ice_mountain", "ice_gorge",
	"ice_city", "holy_tower", "training_room", "holy_tower", "ice_mountain", "ice_gorge", "ice_city",
	"(ch5)forest", "holy_forest", "chamber_of_trials", "forest_temple", "holy_forest", "forest",
	"(ch6)oracle_temple", "moon_final_level", "(spe)airship"};

//! A decimal number from the movie; a missing or non-numeric text is 0, a long digit run
//! saturates.
long cheatParseNumber(const char* text)
{
	if (!text)
		return 0;
	// Where long has 64 bits strtol can return more than an int holds; the clamp makes the later
	// casts to int lossless.
	const long value = std::strtol(text, nullptr, 10);
	return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : value;
}

CInventory* cheatInventory() { return Singleton<CInventory>::GetInstance(); }

UI_Battle* cheatBattleHud()
{
	MenuMgr* manager = MenuMgr::getInstance();
	// Null without a manager, or when the battle slot holds no UI_Battle; callers have to check.
	return manager ? dynamic_cast<UI_Battle*>(manager->Get_UIBattle()) : nullptr;
}

IScreenHost& cheatLinks() { return IMenuBase::host(); }

} // namespace

void IScreenHost::setWinButton(int on)
{
	// Without a battle HUD the switch is dropped, not remembered for the next battle.
	if (UI_Battle* hud = cheatBattleHud())
		hud->setWinButton(on);
}

void IScreenHost::setUseAllSkill(int on)
{
	if (UI_Battle* hud = cheatBattleHud())
		hud->setUseAllSkill(on);
}

const char* UI_Cheat::getWarpLabel(int index)
{
	return index >= 0 && index < kWarpCount ? CheatWarpLabels[index] : nullptr;
}

UI_Cheat::UI_Cheat(const char* path) : m_bOpen(0), m_nTestItems(0)
{
	if (path)
		Create(path);
}

void UI_Cheat::init()
{
	m_bOpen = 1;
	if (MenuMgr* manager = MenuMgr::getInstance())
		manager->setUIProcessEnable(MenuMgr::SlotCheat, 1);
	const CPlayer* player = IPartyState::FieldCharacter();
	// Level 0 tells the movie that there is no field character.
	const unsigned level = player ? player->m_Level : 0;
	const swfrt::as_value values[2] = {
		swfrt::as_value(static_cast<double>(cheatInventory()->GetGold())), swfrt::as_value(static_cast<double>(level))};
	InvokeASCallback("_root", "initCheat", values, 2);
	setMapSelectButton();
	const char* version = cheatLinks().getVersionText();
	const swfrt::as_value text(version ? version : "");
	InvokeASCallback("_root", "setVersionText", &text, 1);
}

void UI_Cheat::setMapSelectButton()
{
	for (int i = 0; i < kWarpCount; ++i)
	{
		// The last value is the code the button sends back: button 3 carries kWarpFirstCommand +
		// 3, which OnFSCommand turns back into index 3.
		const swfrt::as_value values[4] = {
			swfrt::as_value(true), swfrt::as_value(i), swfrt::as_value(CheatWarpLabels[i]), swfrt::as_value(kWarpFirstCommand + i)};
		InvokeASCallback("_root", "setMapButton", values, 4);
	}
	const swfrt::as_value page(1);
	InvokeASCallback("_root", "setCheatPage", &page, 1);
}

void UI_Cheat::OnFSCommand(const char* command, const char* args)
{
	const long code = cheatParseNumber(command);
	const long value = cheatParseNumber(args);
	switch (code)
	{
	case CheatCommandWinButton:
		cheatLinks().setWinButton(static_cast<int>(value));
		return;
	case CheatCommandGold:
		// The purse is unsigned: a negative amount would wrap to a fortune.
		if (value < 0)
		{
			std::printf("UI_Cheat: gold %ld refused\n", value);
			return;
		}
		// Parsing has capped the amount at INT_MAX, so an entry of 99999999999 sets 2147483647,
		// which fits the unsigned purse.
		cheatInventory()->SetGold(static_cast<pelune::u32>(value), false);
		return;
	case CheatCommandLevel:
		if (value < 1)
		{
			std::printf("UI_Cheat: level %ld refused\n", value);
			return;
		}
		if (CPlayer* player = IPartyState::FieldCharacter())
		{
			// Capped while still a long, before the cast to unsigned; a level above MaxLevel
			// becomes MaxLevel and is not refused.
			const unsigned level = value > long(CPlayer::MaxLevel) ? CPlayer::MaxLevel : static_cast<unsigned>(value);
			player->InitStatus(level);
		}
		return;
	case CheatCommandAllSkills:
		cheatLinks().setUseAllSkill(static_cast<int>(value));
		return;
	case CheatCommandTestItems:
		m_nTestItems = 1;
		cheatInventory()->Test_Code();
		return;
	case CheatCommandClose:
		if (MenuMgr* manager = MenuMgr::getInstance())
			manager->setUIProcessEnable(MenuMgr::SlotCheat, 0);
		m_bOpen = 0;
		return;
	// Only codes without a case of their own leave the switch and reach the warp check below.
	default:
		break;
	}
	// Only the warp buttons' values map onto the level table; anything past them would reach
	// other game events (10042 and up, 20000 a touch).
	if (code >= kWarpFirstCommand && code < kWarpFirstCommand + kWarpCount)
		SendMenuEvent(menuEventOf(menuEventCode(MenuEvent::WarpFirst) + static_cast<pelune::s32>(code - kWarpFirstCommand)));
}

void UI_Cheat::OnEvent(RenderFX::Event& event)
{
	static_cast<void>(event);
}
