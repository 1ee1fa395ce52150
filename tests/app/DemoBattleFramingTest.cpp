// The framing of the demo's first battle with Lysty joined (null driver, the build's content):
// once the battle's view has settled, and while the attack waits for its target, every standing
// fighter's body stands clear of the HUD's panels as the HUD draws them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/CBattleManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "menus/MenuMgr.h"
#include "menus/UI_MenuBase.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "tests/app/DemoBattleFixture.h"

using namespace pelune;
using core::vector3df;

namespace
{

class DemoBattleFraming : public apptest::DemoBattleWithLystyFixture
{
protected:
	void SetUp() override { ASSERT_NO_FATAL_FAILURE(startWithLysty("demo_battle_framing")); }

	//! The HUD's panels that show, on the 1024 x 600 screen: the command panel, the members'
	//! status panels, the action gauge, the pause and party-control buttons.
	std::vector<core::rect<s32>> hudPanels() const
	{
		std::vector<core::rect<s32>> panels;
		for (const char* name : {"command_bg", "char0_bg", "char1_bg", "char2_bg", "action_gauge_txt", "pause_btn",
				 "ai0_btn", "ai1_btn", "ai2_btn", "ai3_btn", "ai4_btn"})
		{
			swfrt::character* clip = Hud->Find((std::string("_root.") + name).c_str());
			if (!clip || !clip->get_visible())
				continue;
			const auto member = [clip](const char* key) {
				swfrt::as_value value;
				clip->get_member(swfrt::kx_stringi(key), &value);
				return value.to_number();
			};
			// The movie's stage is 480 x 320.
			const double x = member("_x") * 1024.0 / 480.0, y = member("_y") * 600.0 / 320.0;
			panels.push_back(core::rect<s32>(s32(x), s32(y), s32(x + member("_width") * 1024.0 / 480.0),
				s32(y + member("_height") * 600.0 / 320.0)));
		}
		return panels;
	}
	//! The screen rectangle of a fighter's body (its mesh's box).
	core::rect<s32> bodyRect(const CCharacterLogic* fighter) const
	{
		const core::aabbox3df box = fighter->GetMeshNode()->getTransformedBoundingBox();
		core::rect<s32> area;
		for (int i = 0; i < 8; ++i)
		{
			const core::position2d<s32> at = onScreen(vector3df((i & 1) ? box.MaxEdge.X : box.MinEdge.X,
				(i & 2) ? box.MaxEdge.Y : box.MinEdge.Y, (i & 4) ? box.MaxEdge.Z : box.MinEdge.Z));
			if (i == 0)
				area = core::rect<s32>(at, at);
			else
				area.addInternalPoint(at);
		}
		return area;
	}
	void expectClearOfThePanels(const std::string& what)
	{
		const std::vector<core::rect<s32>> panels = hudPanels();
		ASSERT_GE(panels.size(), 4u) << "the command panel, two status panels and the pause button at least";
		for (s16 slot = 0; slot < Db->m_nPartyNum + Db->m_nEnemyNum; ++slot)
		{
			const CCharacterLogic* fighter = Db->GetCharacterLogic(slot);
			if (!fighter || fighter->IsFallen())
				continue;
			const core::rect<s32> body = bodyRect(fighter);
			for (const core::rect<s32>& panel : panels)
				EXPECT_FALSE(body.isRectCollided(panel))
					<< what << ": " << fighter->m_CharInfo.Key << "'s body (" << body.UpperLeftCorner.X << ", "
					<< body.UpperLeftCorner.Y << ")-(" << body.LowerRightCorner.X << ", " << body.LowerRightCorner.Y
					<< ") lies under the panel at (" << panel.UpperLeftCorner.X << ", " << panel.UpperLeftCorner.Y << ")-("
					<< panel.LowerRightCorner.X << ", " << panel.LowerRightCorner.Y << ")";
		}
	}
};

} // namespace

// Open: the eye kept clear of the trees comes in past the framing, and Zadozod still stands
// under the status panels here; enable once the clear-place search keeps to the panels too.
TEST_F(DemoBattleFraming, DISABLED_EveryStandingFighterStandsClearOfTheHudsPanels)
{
	frame(6 * Second);
	expectClearOfThePanels("the settled view");
	for (int f = 0; f < 30 * Second && !gaugeFull(); ++f)
		frame();
	ASSERT_TRUE(gaugeFull());
	tap(AttackX, AttackY);
	frame(Second);
	expectClearOfThePanels("while the attack waits for its target");
}
