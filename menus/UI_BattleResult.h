#ifndef KV_MENUS_UI_BATTLERESULT_H
#define KV_MENUS_UI_BATTLERESULT_H

#include <string>
#include <vector>

#include "game/rpg/CCharacterInfo.h"
#include "game/rpg/SDropItem.h"
#include "menus/UI_MenuBase.h"

namespace GameCommon
{
//! One party member's line of a battle result.
struct ResultChar_
{
	std::string name;
	pelune::s32 expBefore = 0;
	//! The EXP at which the member's next level starts, after the battle's experience.
	pelune::s32 expNext = 0;
	pelune::s32 charId = 0;
	pelune::s32 expAfter = 0;
	//! The EXP at which the counting shows the level-up line (the next level as the battle
	//! began); 0 when it is expNext.
	pelune::s32 expLevelUp = 0;
};
} // namespace GameCommon

//! The won battle's result screen of menu slot 3 (movie "battleResult"): each member's
//! experience, the gold, the drops, the defeated monsters and the time and damage ranks. Its
//! closing answer leaves the battle.
class UI_BattleResult : public IMenuBase
{
public:
	//! The screen's texts, in the order "setStr" takes them.
	static const pelune::u32 kTexts[9];
	//! The texts of "setRankStr": the damage line's name, then the words of the time ranks
	//! 0-2 and of the damage ranks 0-2.
	static const pelune::u32 kRankTexts[7];
	//! The fixed value the battle passes after the gold.
	static const pelune::s32 kResultValue = 50000;

	explicit UI_BattleResult(const char* path = nullptr);

	//! 0 for a battle of at most 60 s, 1 for at most 120 s, else 2.
	static int timeRank(pelune::u32 battleMs);
	//! By the lost HP as a whole percentage of the party's maximum HP: 0 up to 20, 1 up to 50,
	//! else 2 (0 for a party without HP).
	static int damageRank(pelune::u32 lostHP, pelune::u32 totalMaxHP);

	//! "setLanguage", "setStr" and "setRankStr".
	void setStr();
	//! Fills and shows the result; one to three result lines fill the member panels, any
	//! other number leaves them out.
	void ShowResultVector(const std::vector<GameCommon::ResultChar_>& results, pelune::u32 gold, pelune::s32 value,
		int timeRank, int damageRank, const std::vector<SDropItem>& drops, const std::vector<CCharacterInfo>& monsters);

	//! 20000 sound file, 20001/20002 the score sound on/off, "BATTLE_RESULT" leaves the battle.
	void OnFSCommand(const char* command, const char* args) override;
	void OnEvent(RenderFX::Event& event) override;
};

#endif
