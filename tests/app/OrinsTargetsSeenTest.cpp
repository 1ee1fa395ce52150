// Lysty's skills aimed at the monsters in Orin's battle (the whole party led; null driver, the
// build's content): once one is chosen from her Skill tab the list and its note close, so the
// monsters to tap are seen while the skill waits for its target, with a button for each.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "menus/GameOption.h"
#include "swfrt/player/as_value.h"
#include "tests/app/DemoBattleFixture.h"
#include "tests/support/MenuTestSupport.h"

using namespace pelune;

namespace
{

class OrinsTargetsSeen : public apptest::DemoBattleWithLystyFixture, public testing::WithParamInterface<const char*>
{
protected:
	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(playOrinsBattleWithLysty("orins_targets_seen"));
	}
	void TearDown() override
	{
		GameOption::setFullPartyControl(0);
		DemoBattleWithLystyFixture::TearDown();
	}
	swfrt::as_value member(const char* clip, const char* field) const { return apptest::hudMember(Hud, clip, field); }
};

} // namespace

TEST_P(OrinsTargetsSeen, TheListClosesOnceTheSkillIsChosen)
{
	ASSERT_NO_FATAL_FAILURE(handCommandsToLysty());
	tap(SkillTabX, SkillTabY);
	frame(Second / 2);
	ASSERT_TRUE(member("list_bg", "_visible").to_bool()) << "the Skill tab opened her list";
	ASSERT_TRUE(chooseFromList(SkillTabX, SkillTabY, GetParam())) << GetParam() << " is on her list";
	frame(Second / 4);
	for (const char* clip : {"list_bg", "list_note_txt", "list0_btn", "list1_btn", "list2_btn", "list3_btn", "list4_btn", "list5_btn"})
		EXPECT_FALSE(member(clip, "_visible").to_bool()) << clip << " still shows while " << GetParam() << " waits";
	EXPECT_TRUE(Lysty->IsEmptyActionWaitListInUI()) << "the skill waits for its target";
	int buttons = 0;
	for (const char* clip : {"target1_btn", "target2_btn", "target3_btn"})
		buttons += member(clip, "_visible").to_bool();
	EXPECT_GT(buttons, 0) << "target buttons to tap";
}

INSTANTIATE_TEST_SUITE_P(LystysSkills, OrinsTargetsSeen, testing::Values("Light Fingers", "Call of Agir", "Shrinking Hex"),
	[](const testing::TestParamInfo<const char*>& info) {
		std::string name = info.param;
		name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
		return name;
	});
