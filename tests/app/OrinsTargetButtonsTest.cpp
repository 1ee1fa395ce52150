// Lysty's steal in Orin's battle (two wolves and a boar, the whole party led; null driver, the
// build's content), on the seeds players used: each of the three target buttons stands nearer
// the monster it names than any other, and over no monster's body.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "menus/GameOption.h"
#include "swfrt/player/as_value.h"
#include "tests/app/DemoBattleFixture.h"
#include "tests/support/MenuTestSupport.h"

using namespace pelune;

namespace
{

// Fixture for Orin's battle run once for each seed. SetUp stores the parameter and brings the
// battle up, the test hands the commands to Lysty and picks her skill, and the button positions
// are then read back from the HUD through member(). TearDown runs before the next seed starts.
class OrinsTargetButtons : public apptest::DemoBattleWithLystyFixture, public testing::WithParamInterface<u32>
{
protected:
	void SetUp() override
	{
		// Set before the battle is played, so that this run's parameter is the seed in force when
		// the fight begins.
		Seed = GetParam();
		ASSERT_NO_FATAL_FAILURE(playOrinsBattleWithLysty("orins_target_buttons"));
	}
	void TearDown() override
	{
		// This option is static and outlives the fixture, so it is put back before the base class
		// tears down; otherwise later tests would inherit it.
		GameOption::setFullPartyControl(0);
		DemoBattleWithLystyFixture::TearDown();
	}
	swfrt::as_value member(const char* clip, const char* field) const { return apptest::hudMember(Hud, clip, field); }
};

} // namespace

TEST_P(OrinsTargetButtons, EachMonstersButtonStandsByItsOwnMonster)
{
	ASSERT_NO_FATAL_FAILURE(handCommandsToLysty());
	ASSERT_TRUE(chooseFromList(SkillTabX, SkillTabY, "Light Fingers"));
	frame(Second / 4);
	// The clips are placed in a 480 x 320 design space while the bodies are measured on the 1024 x
	// 600 screen. A button at _x 100 runs from 213.3 to 384 on the screen, since its 80 units
	// become about 170.7 pixels.
	const float sx = 1024.0f / 480.0f, sy = 600.0f / 320.0f;
	int shown = 0;
	for (const char* clip : {"target1_btn", "target2_btn", "target3_btn"})
	{
		if (!member(clip, "_visible").to_bool())
			continue;
		++shown;
		const int slot = int(member(clip, "slot").to_number());
		const CCharacterLogic* own = Db->GetCharacterLogic(s16(slot));
		ASSERT_NE(nullptr, own) << clip << " names slot " << slot;
		const apptest::ScreenBox box{float(member(clip, "_x").to_number()) * sx, float(member(clip, "_y").to_number()) * sy,
			float(member(clip, "_x").to_number() + 80.0) * sx, float(member(clip, "_y").to_number() + 24.0) * sy};
		// Nearness is judged across the screen only, from the middle of the button to the middle
		// of a body; heights matter just for the overlap check below.
		const float middle = (box.left + box.right) / 2.0f;
		const apptest::ScreenBox ownBody = bodyScreenBox(own);
		const float ownGap = std::fabs(middle - (ownBody.left + ownBody.right) / 2.0f);
		SCOPED_TRACE(testing::Message() << clip << " \"" << menuTestFieldText(*Hud, ("_root." + std::string(clip) + ".label_txt").c_str())
											 << "\" at " << box.left << ", " << box.top << " for " << own->m_CharInfo.Key << " at "
											 << ownBody.left << " to " << ownBody.right);
		// Party members take the first battle slots and the monsters follow, so two members and
		// three monsters give slots 2 to 4.
		for (s16 s = Db->m_nPartyNum; s < Db->m_nPartyNum + Db->m_nEnemyNum; ++s)
		{
			// The named monster is left out: its gap could not be less than itself, and a button
			// may reach over its own monster's body.
			if (s == slot)
				continue;
			const CCharacterLogic* other = Db->GetCharacterLogic(s);
			const apptest::ScreenBox body = bodyScreenBox(other);
			EXPECT_LT(ownGap, std::fabs(middle - (body.left + body.right) / 2.0f))
				<< "nearer " << other->m_CharInfo.Key << " (slot " << s << ") at " << body.left << " to " << body.right;
			EXPECT_EQ(0.0f, apptest::boxOverlap(box, body)) << "over " << other->m_CharInfo.Key << " (slot " << s << ")";
		}
	}
	// Hidden buttons are skipped above, so without this count the test would pass with none on
	// show.
	EXPECT_EQ(3, shown) << "a button for each monster";
}

INSTANTIATE_TEST_SUITE_P(Seeds, OrinsTargetButtons, testing::Values(7u, 44u, 45u, 46u, 47u));
