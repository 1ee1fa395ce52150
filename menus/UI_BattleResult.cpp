/*
 * Turns a finished battle into calls on the result movie and passes the movie's answers back to
 * the game. ShowResultVector turns 3D rendering off, enables the menu slot, sends the texts, then
 * the items, the member lines and last the monsters. Each block goes over as one flat array whose
 * positions the movie reads, so the order of values matters. OnFSCommand takes the answers:
 * numbers control sounds, and the leave command turns 3D rendering on again and notifies the host.
 */
#include "menus/UI_BattleResult.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "auvra/game/AuvraSoundManager.h"
#include "game/data/CTextManager.h"
#include "menus/GameOption.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/UI_GetItem.h"
#include "swfrt/player/as_value.h"

namespace
{

const int kBattleResultSound = 20000;
const int kBattleResultScoreOn = 20001;
const int kBattleResultScoreOff = 20002;
const char* const kBattleResultLeave = "BATTLE_RESULT";
const char* const kBattleResultScoreSound = "Sound_score_up";
//! The battle command that leaves the battle scene.
const int kBattleResultCommandLeave = 3;

// The movie takes exactly this many monsters and drops: shorter lists are padded and longer ones
// are cut.
const std::size_t kBattleResultMonsters = 3;
const std::size_t kBattleResultDrops = 4;
//! What the items column says when nothing dropped.
const pelune::u32 kBattleResultNoItemsText = 9452;

void battleResultLanguage(IMenuBase& screen)
{
	swfrt::as_value language(GameOption::getLanguage());
	screen.InvokeASCallback("_root", "setLanguage", &language, 1);
}

//! The five values of one member, in the movie's order.
void battleResultMember(std::vector<swfrt::as_value>& values, const GameCommon::ResultChar_& line)
{
	values.emplace_back(line.name.c_str());
	values.emplace_back(line.expBefore);
	// The target the count runs towards. With expNext 500 and expLevelUp 300 the movie gets 300,
	// and ShowResultVector later writes 500 into the text field; with expLevelUp 0 it gets 500 at
	// once.
	values.emplace_back(line.expLevelUp != 0 ? line.expLevelUp : line.expNext);
	values.emplace_back(line.expAfter);
	// The id goes last, although the struct declares it before expAfter.
	values.emplace_back(line.charId);
}

} // namespace

const pelune::u32 UI_BattleResult::kTexts[9] = {1005, 1006, 2214, 1008, 1009, 1010, 1012, 2367, 1013};
const pelune::u32 UI_BattleResult::kRankTexts[7] = {2360, 2361, 2362, 2363, 2364, 2365, 2366};


UI_BattleResult::UI_BattleResult(const char* path)
{
	if (path)
		Create(path);
}

// Both limits are inclusive: 60000 ms gives 0, 60001 gives 1 and 120001 gives 2.
int UI_BattleResult::timeRank(pelune::u32 battleMs) { return battleMs <= 60000 ? 0 : battleMs <= 120000 ? 1 : 2; }

int UI_BattleResult::damageRank(pelune::u32 lostHP, pelune::u32 totalMaxHP)
{
	// A party without maximum HP would otherwise divide by zero.
	if (totalMaxHP == 0)
		return 0;
	// Widened first, since lostHP * 100 no longer fits 32 bits above 42949672. The division drops
	// the fraction: 209 lost of 1000 is 20 percent and rank 0, 210 is 21 percent and rank 1.
	const unsigned long long percent = static_cast<unsigned long long>(lostHP) * 100 / totalMaxHP;
	return percent <= 20 ? 0 : percent <= 50 ? 1 : 2;
}

void UI_BattleResult::setStr()
{
	battleResultLanguage(*this);
	const CTextManager* texts = CTextManager::GetInstance();
	swfrt::as_value values[9];
	for (int i = 0; i < 9; ++i)
		values[i].set_string(texts->GetStr(kTexts[i]));
	InvokeASCallback("_root", "setStr", values, 9);
	// The ranks read as words.
	for (int i = 0; i < 7; ++i)
		values[i].set_string(texts->GetStr(kRankTexts[i]));
	// The array is reused, so its last two entries still hold texts from setStr; the count of 7
	// keeps them out of this call.
	InvokeASCallback("_root", "setRankStr", values, 7);
}

void UI_BattleResult::ShowResultVector(const std::vector<GameCommon::ResultChar_>& results, pelune::u32 gold,
	pelune::s32 value, int timeRank, int damageRank, const std::vector<SDropItem>& drops,
	const std::vector<CCharacterInfo>& monsters)
{
	// Stays off until the leave command in OnFSCommand turns it on again.
	host().set3DRenderEnable(false);
	MenuMgr* manager = MenuMgr::getInstance();
	// The slot goes on first: a movie unloaded since the last battle must be there for the texts.
	if (manager)
		manager->setUIProcessEnable(MenuMgr::SlotBattleResult, 1);
	battleResultLanguage(*this);

	int monsterIds[kBattleResultMonsters];
	const char* monsterNames[kBattleResultMonsters];
	for (std::size_t i = 0; i < kBattleResultMonsters; ++i)
	{
		// Unused places get id -1 and an empty name. The name pointers borrow from the caller's
		// vector, which has to stay unchanged until the last call below.
		const bool filled = i < monsters.size();
		monsterIds[i] = filled ? monsters[i].Index : -1;
		monsterNames[i] = filled ? monsters[i].Name.c_str() : "";
	}
	setStr();

	int dropIds[kBattleResultDrops];
	for (std::size_t i = 0; i < kBattleResultDrops; ++i)
		dropIds[i] = i < drops.size() ? drops[i].ID : -1;
	swfrt::as_value increments(3);
	InvokeASCallback("_root", "setINC_EXP_VAL", &increments, 1);

	swfrt::as_value items[kBattleResultDrops * 2];
	for (std::size_t i = 0; i < kBattleResultDrops; ++i)
	{
		// Id and name alternate here: drop 0 fills entries 0 and 1, drop 1 fills 2 and 3.
		items[i * 2].set_double(dropIds[i]);
		items[i * 2 + 1].set_string(manager ? manager->getItemKindName(dropIds[i]) : "");
	}
	// No drop: the first line says so instead of leaving the column empty.
	if (drops.empty())
	{
		items[0].set_double(0);
		items[1].set_string(CTextManager::GetInstance()->GetStr(kBattleResultNoItemsText));
	}
	InvokeASCallback("_root", results.size() == 1 ? "setItemSingle" : "setItemMulti", items, kBattleResultDrops * 2);

	const char* resultFunction = nullptr;
	const char* monsterFunction = "ShowResult_multi_monster";
	switch (results.size())
	{
	case 1:
		resultFunction = "ShowResult_single";
		monsterFunction = "ShowResult_single_monster";
		break;
	case 2:
		resultFunction = "ShowResult_multi2";
		break;
	case 3:
		resultFunction = "ShowResult_multi3";
		break;
	default:
		// With no result line, or more than three, the function ends here: texts and items have
		// been sent, but gold, ranks and monsters have not.
		return;
	}
	std::vector<swfrt::as_value> values;
	for (const GameCommon::ResultChar_& line : results)
		battleResultMember(values, line);
	values.emplace_back(static_cast<double>(gold));
	values.emplace_back(value);
	// The parameters hide the static methods of the same names, so the caller has to pass finished
	// ranks.
	values.emplace_back(timeRank);
	values.emplace_back(damageRank);
	// Five values per member plus four shared ones: 9, 14 or 19 in all.
	InvokeASCallback("_root", resultFunction, values.data(), int(values.size()));
	// The movie counts towards the level-up line by the next level as the battle began; the
	// next level shown is the one after the battle.
	for (std::size_t i = 0; i < results.size(); ++i)
		if (results[i].expLevelUp != 0 && results[i].expLevelUp != results[i].expNext)
			SetText(("next" + std::to_string(i + 1) + "_txt").c_str(), std::to_string(results[i].expNext).c_str(), false);

	swfrt::as_value monsterValues[kBattleResultMonsters * 2];
	for (std::size_t i = 0; i < kBattleResultMonsters; ++i)
	{
		// Unlike the items, all ids come first and the names follow: monster 1 uses entries 1 and
		// 4.
		monsterValues[i].set_double(monsterIds[i]);
		monsterValues[kBattleResultMonsters + i].set_string(monsterNames[i]);
	}
	InvokeASCallback("_root", monsterFunction, monsterValues, kBattleResultMonsters * 2);
}

void UI_BattleResult::OnFSCommand(const char* command, const char* args)
{
	if (!command)
		return;
	// Compared as text before the switch, because strtol would turn this word into 0.
	if (std::strcmp(command, kBattleResultLeave) == 0)
	{
		host().set3DRenderEnable(true);
		host().onBattleCommand(kBattleResultCommandLeave, std::vector<int>(1, 0));
		return;
	}
	AuvraSoundManager* sound = AuvraSoundManager::s_instance;
	switch (std::strtol(command, nullptr, 10))
	{
	case kBattleResultSound:
		UI_GetItem::playMenuSound("UI_BattleResult", args);
		break;
	case kBattleResultScoreOn:
		if (sound)
			sound->PlayBeatName(kBattleResultScoreSound, true);
		break;
	case kBattleResultScoreOff:
		if (sound)
			sound->StopBeatName(kBattleResultScoreSound);
		break;
	default:
		break;
	}
}

void UI_BattleResult::OnEvent(RenderFX::Event& event) { static_cast<void>(event); }
