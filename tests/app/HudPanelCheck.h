// The battle HUD's drawn panels and the fighters' bodies on the 1024 x 600 screen, for tests that
// check that the battle's framing keeps the standing fighters clear of the panels.
#ifndef KV_TESTS_APP_HUDPANELCHECK_H
#define KV_TESTS_APP_HUDPANELCHECK_H

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/rect.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "menus/UI_MenuBase.h"
#include "scene/ISceneNode.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"

namespace apptest
{

using ScreenPoint = std::function<pelune::core::position2d<pelune::s32>(const pelune::core::vector3df&)>;

//! The HUD's panels that show: the command panel, the members' status panels, the action gauge,
//! the pause button, read from the movie (its stage is 480 x 320).
inline std::vector<pelune::core::rect<pelune::s32>> hudPanelsShown(IMenuBase* hud)
{
	std::vector<pelune::core::rect<pelune::s32>> panels;
	for (const char* name : {"command_bg", "char0_bg", "char1_bg", "char2_bg", "action_gauge_txt", "pause_btn"})
	{
		swfrt::character* clip = hud ? hud->Find((std::string("_root.") + name).c_str()) : nullptr;
		if (!clip || !clip->get_visible())
			continue;
		const auto member = [clip](const char* key) {
			swfrt::as_value value;
			clip->get_member(swfrt::kx_stringi(key), &value);
			return value.to_number();
		};
		const double x = member("_x") * 1024.0 / 480.0, y = member("_y") * 600.0 / 320.0;
		panels.push_back(pelune::core::rect<pelune::s32>(pelune::s32(x), pelune::s32(y),
			pelune::s32(x + member("_width") * 1024.0 / 480.0), pelune::s32(y + member("_height") * 600.0 / 320.0)));
	}
	return panels;
}

//! The screen rectangle of a fighter's body (its mesh's box).
inline pelune::core::rect<pelune::s32> bodyOnScreenRect(const CCharacterLogic* fighter, const ScreenPoint& onScreen)
{
	const pelune::core::aabbox3df box = fighter->GetMeshNode()->getTransformedBoundingBox();
	pelune::core::rect<pelune::s32> area;
	for (int i = 0; i < 8; ++i)
	{
		const pelune::core::position2d<pelune::s32> at = onScreen(pelune::core::vector3df(
			(i & 1) ? box.MaxEdge.X : box.MinEdge.X, (i & 2) ? box.MaxEdge.Y : box.MinEdge.Y,
			(i & 4) ? box.MaxEdge.Z : box.MinEdge.Z));
		if (i == 0)
			area = pelune::core::rect<pelune::s32>(at, at);
		else
			area.addInternalPoint(at);
	}
	return area;
}

//! Every standing fighter's body clear of every panel the HUD shows.
inline void expectBodiesClearOfHudPanels(IMenuBase* hud, CCharacterManager* db, const ScreenPoint& onScreen,
	const std::string& what)
{
	const std::vector<pelune::core::rect<pelune::s32>> panels = hudPanelsShown(hud);
	ASSERT_GE(panels.size(), 4u) << what << ": the command panel, two status panels and the pause button at least";
	for (pelune::s16 slot = 0; slot < db->m_nPartyNum + db->m_nEnemyNum; ++slot)
	{
		const CCharacterLogic* fighter = db->GetCharacterLogic(slot);
		if (!fighter || fighter->IsFallen())
			continue;
		const pelune::core::rect<pelune::s32> body = bodyOnScreenRect(fighter, onScreen);
		for (const pelune::core::rect<pelune::s32>& panel : panels)
			EXPECT_FALSE(body.isRectCollided(panel))
				<< what << ": " << fighter->m_CharInfo.Key << "'s body (" << body.UpperLeftCorner.X << ", "
				<< body.UpperLeftCorner.Y << ")-(" << body.LowerRightCorner.X << ", " << body.LowerRightCorner.Y
				<< ") lies under the panel at (" << panel.UpperLeftCorner.X << ", " << panel.UpperLeftCorner.Y << ")-("
				<< panel.LowerRightCorner.X << ", " << panel.LowerRightCorner.Y << ")";
	}
}

} // namespace apptest

#endif
