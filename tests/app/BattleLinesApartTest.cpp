// The battle's lines in the demo's three battles (null driver, the build's content): the
// action's name, "Total damage" and the command's caption, as their letters are drawn, keep a
// little room between each other and from the target buttons and the open list, frame after
// frame, while everybody fights and the hero's limit break waits for its target.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/battle/IBattleGame.h"
#include "tests/app/DemoBattleFixture.h"

using namespace pelune;

namespace
{

using apptest::ScreenBox;

//! The room two lines keep between them, in the design space: touching lines read as one stack.
const float LineRoom = 3.0f;

class BattleLinesApart : public apptest::DemoHeldGaugesFixture, public testing::WithParamInterface<apptest::DemoMeeting>
{
protected:
	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(meetPastThePopup("battle_lines_apart", GetParam()));
	}
	swfrt::as_value member(const char* clip, const char* field) const { return apptest::hudMember(Hud, clip, field); }
	//! The letters of a line on show, centred across its field; false while it is hidden or faded.
	bool letters(const char* clip, ScreenBox& box) const { return apptest::hudLettersBox(Hud, clip, box); }
	//! A clip's box as it is drawn, while it shows.
	bool clipBox(const char* clip, ScreenBox& box) const
	{
		if (!member(clip, "_visible").to_bool())
			return false;
		const float x = float(member(clip, "_x").to_number()), y = float(member(clip, "_y").to_number());
		box = ScreenBox{x, y, x + float(member(clip, "_width").to_number()), y + float(member(clip, "_height").to_number())};
		return true;
	}
	//! The lines on show, checked against each other and the buttons and the list; how many showed.
	int check(const std::string& when)
	{
		std::vector<std::pair<std::string, ScreenBox>> lines, others;
		for (const char* clip : {"skill_txt", "total_txt", "action_txt"})
		{
			ScreenBox box{};
			if (letters(clip, box))
				lines.push_back({clip, box});
		}
		for (const char* clip : {"target1_btn", "target2_btn", "target3_btn", "list_bg"})
		{
			ScreenBox box{};
			if (clipBox(clip, box))
				others.push_back({clip, box});
		}
		for (std::size_t i = 0; i < lines.size(); ++i)
		{
			const ScreenBox& a = lines[i].second;
			const ScreenBox room{a.left - LineRoom, a.top - LineRoom, a.right + LineRoom, a.bottom + LineRoom};
			const auto against = [&](const std::pair<std::string, ScreenBox>& other) {
				EXPECT_FALSE(apptest::boxesMeet(room, other.second))
					<< when << ": " << lines[i].first << " \"" << std::string(member(lines[i].first.c_str(), "text").to_string())
					<< "\" at " << a.left << ", " << a.top << " to " << a.right << ", " << a.bottom << " crowds " << other.first
					<< " at " << other.second.left << ", " << other.second.top << " to " << other.second.right << ", "
					<< other.second.bottom;
			};
			for (std::size_t j = i + 1; j < lines.size(); ++j)
				against(lines[j]);
			for (const auto& other : others)
				against(other);
		}
		return int(lines.size());
	}

};

} // namespace

TEST_P(BattleLinesApart, TheNameTheTotalAndTheCaptionKeepApartAndOffTheButtons)
{
	readyTheHero();
	tap(SkillTabX, SkillTabY);
	frame(Second / 2);
	tap(FirstEntryX, FirstEntryY);
	frame(Second / 2);
	ASSERT_TRUE(member("target1_btn", "_visible").to_bool() || member("target2_btn", "_visible").to_bool() ||
				member("target3_btn", "_visible").to_bool())
		<< "the dive waits for its target";
	int together = 0;
	for (int f = 0; f < 10 * Second && inPlay(); ++f)
	{
		// Everybody but the hero, who aims, acts as soon as the one before is done; nobody falls.
		for (s16 s = 0; s < Db->m_nPartyNum + Db->m_nEnemyNum; ++s)
			if (CCharacterLogic* fighter = Db->GetCharacterLogic(s))
			{
				fighter->m_CharInfo.Stat.HP = float(fighter->m_CharInfo.Stat.MaxHP);
				if (fighter != Hero)
					fighter->m_CharInfo.Gauge = fighter->m_CharInfo.GaugeMax;
			}
		DemoMeetingFixture::frame();
		if (!Hud->isHudShown() || IBattleGame::CurrentCamera() == &Battle->m_CinematicCamera)
			continue;
		together += check("frame " + std::to_string(f)) > 1;
		if (HasFailure())
			break;
	}
	if (!HasFailure())
	{
		EXPECT_GT(together, 0) << "two lines showed at once";
	}
}

INSTANTIATE_TEST_SUITE_P(Demo, BattleLinesApart, testing::ValuesIn(apptest::DemoMeetings));
