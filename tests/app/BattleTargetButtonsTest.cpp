// Where the battle HUD's target buttons stand (null driver, the build's content): in the first
// battle with Lysty in the party, each button on show stands just above the fighter it names,
// or above the middle of the group it names, so that a person taps the one by the fighter meant.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/data/Singleton.h"
#include "game/fighter/CBuff.h"
#include "game/rpg/CInventory.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "tests/app/DemoBattleFixture.h"

using namespace pelune;

namespace
{

//! The movie's design space to the screen.
const float MovieScale = 1024.0f / 480.0f;
const float MovieScaleY = 600.0f / 320.0f;

class BattleTargetButtons : public apptest::DemoBattleWithLystyFixture
{
protected:
	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(startWithLysty("battle_target_buttons"));
		// A potion in the bag: the Item tab's first entry, aimed at a member.
		Singleton<CInventory>::GetInstance()->AddItemID(21001, -1, 1);
		frame(Second);
		for (int f = 0; f < 30 * Second && inPlay() && !gaugeFull(); ++f)
			frame();
		ASSERT_TRUE(gaugeFull());
	}
	swfrt::as_value member(const char* clip, const char* field) const
	{
		swfrt::as_value value;
		swfrt::character* root = Hud->GetFlashRoot();
		swfrt::as_value object;
		if (root && root->get_member(swfrt::kx_stringi(clip), &object) && object.to_object())
			object.to_object()->get_member(swfrt::kx_stringi(field), &value);
		return value;
	}
	//! The top of a fighter on the screen.
	core::position2d<s32> topOnScreen(CCharacterLogic* f) const { return CBuff::ToScreen(f->m_pApp, f->GetTop(false)); }
	//! Every target button on show stands by what it names; returns how many were on show.
	int checkButtons()
	{
		int shown = 0;
		for (const char* clip : {"target1_btn", "target2_btn", "target3_btn"})
		{
			if (!member(clip, "_visible").to_bool())
				continue;
			++shown;
			const int slot = int(member(clip, "slot").to_number());
			const float left = float(member(clip, "_x").to_number()) * MovieScale;
			const float top = float(member(clip, "_y").to_number()) * MovieScaleY;
			const float centre = left + 40.0f * MovieScale;
			const float bottom = top + 24.0f * MovieScaleY;
			std::vector<CCharacterLogic*> named;
			if (slot >= 0 && slot < CCharacterManager::BattleSlots)
				named.push_back(Db->GetCharacterLogic(s16(slot)));
			else
				for (s16 s = 0; s < Db->m_nPartyNum + Db->m_nEnemyNum; ++s)
					if ((slot == 10003) == (s >= Db->m_nPartyNum) && !Db->GetCharacterLogic(s)->IsFallen())
						named.push_back(Db->GetCharacterLogic(s));
			EXPECT_FALSE(named.empty()) << clip << " names slot " << slot;
			if (named.empty())
				continue;
			float x = 0.0f, highest = 1e9f;
			for (CCharacterLogic* f : named)
			{
				x += float(topOnScreen(f).X) / float(named.size());
				highest = std::min(highest, float(topOnScreen(f).Y));
			}
			SCOPED_TRACE(testing::Message() << clip << " (slot " << slot << ") at " << left << ", " << top
												 << "; the top of what it names at " << x << ", " << highest);
			// Over the fighter, as far as the screen's edges let it.
			const float half = 40.0f * MovieScale;
			EXPECT_NEAR(std::clamp(x, half, 1024.0f - half), centre, 20.0f) << "over the fighter";
			// Just above the head: its lower edge near the top, unless the queue and the top
			// buttons keep it lower.
			EXPECT_LE(bottom, std::max(highest, 84.0f * MovieScaleY) + 10.0f);
			EXPECT_GT(bottom, std::min(highest, 385.0f) - 3.0f * 28.0f * MovieScaleY);
		}
		return shown;
	}
};

TEST_F(BattleTargetButtons, TheFoesButtonStandsOverTheFoes)
{
	// The hero's dive, aimed at the foes through their group's button.
	Hero->ModifyLimitBreakGage(Hero->m_CharInfo.LimitGaugeMax);
	tap(SkillTabX, SkillTabY);
	frame(Second / 2);
	tap(FirstEntryX, FirstEntryY);
	frame(Second / 4);
	const int shown = checkButtons();
	ASSERT_FALSE(HasFatalFailure());
	EXPECT_GT(shown, 0) << "the dive is aimed through a target button";
}

TEST_F(BattleTargetButtons, TheMembersButtonsStandOverTheMembers)
{
	tap(ItemTabX, ItemTabY);
	frame(Second / 2);
	tap(FirstEntryX, FirstEntryY);
	frame(Second / 4);
	const int shown = checkButtons();
	ASSERT_FALSE(HasFatalFailure());
	EXPECT_GT(shown, 0) << "the potion is aimed through target buttons";
	// A tap on the drawn button of the hero chooses him.
	for (const char* clip : {"target1_btn", "target2_btn", "target3_btn"})
		if (member(clip, "_visible").to_bool() && int(member(clip, "slot").to_number()) == Hero->m_Index)
		{
			const int x = int((member(clip, "_x").to_number() + 40.0) * MovieScale);
			const int y = int((member(clip, "_y").to_number() + 12.0) * MovieScaleY);
			tap(x, y);
			frame(Second / 4);
			ASSERT_EQ(1u, Hero->GetActionListInUI().size());
			GameCommon::SSKILL_USE use;
			Hero->GetSkillUseDataInActionListInUI(0, use);
			ASSERT_EQ(1u, use.Targets.size());
			EXPECT_EQ(Hero->m_Index, use.Targets.front()) << "the button by the hero chose him";
			return;
		}
	ADD_FAILURE() << "no button names the hero";
}

} // namespace
