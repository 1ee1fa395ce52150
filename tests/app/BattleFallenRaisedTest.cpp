// The revival potion in the demo's first battle, through the HUD's Item tab and target buttons:
// the battle line names the member it raises, not the one who hands it over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/CBattleManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CInventory.h"
#include "tests/app/DemoBattleFixture.h"

using namespace pelune;

namespace
{

const u32 RaisedRevivalPotion = 25101;

class BattleFallenRaised : public apptest::DemoBattleWithLystyFixture
{
protected:
	//! Frames, keeping each battle line that comes up.
	void frameKeepingLines(int count)
	{
		for (int i = 0; i < count; ++i)
		{
			frame();
			for (const auto& message : Battle->m_dequeMessage)
				if (Lines.empty() || Lines.back() != message.strText)
					Lines.push_back(message.strText);
		}
	}
	std::vector<std::string> Lines;
};

} // namespace

TEST_F(BattleFallenRaised, TheRevivalPotionsLineNamesTheMemberItRaises)
{
	ASSERT_NO_FATAL_FAILURE(startWithLysty("battle_fallen_raised"));
	Singleton<CInventory>::GetInstance()->AddItemID(RaisedRevivalPotion, -1, 1);
	Lysty->ModifyHP(-100000.0f, false);
	Lysty->CharStateStart(CCharacterLogic::STATE_DEAD);
	for (int f = 0; f < 30 * Second && inPlay() && !gaugeFull(); ++f)
		frame();
	ASSERT_TRUE(gaugeFull());
	ASSERT_TRUE(Lysty->IsFallen());
	ASSERT_TRUE(chooseFromList(ItemTabX, ItemTabY, "Revival Potion"));
	ASSERT_TRUE(tapTarget("Lysty"));
	for (int f = 0; f < 10 * Second && inPlay() && Lysty->IsFallen(); ++f)
		frameKeepingLines(1);
	ASSERT_FALSE(Lysty->IsFallen());
	frameKeepingLines(Second);
	std::string said;
	for (const std::string& line : Lines)
		said += " [" + line + "]";
	bool namesHer = false;
	for (const std::string& line : Lines)
		namesHer = namesHer || (line.find("Lysty") != std::string::npos && line.find("Zadozod") == std::string::npos);
	EXPECT_TRUE(namesHer) << "the battle lines:" << said;
}
