// Where the fighters and the HUD's words stand in the demo's three battles, each met two ways
// (null driver, the build's content): every fighter's body is clear of the level's trees and
// rocks, the command's caption stands over no fighter, each damage number stands over the
// fighter it hit and apart from the others, and the total under the action's name adds up
// that action's blows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/battle/IBattleGame.h"
#include "game/data/Singleton.h"
#include "game/fighter/CBuff.h"
#include "game/rpg/CInventory.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "tests/app/DemoBattleFixture.h"
#include "tests/app/DemoFieldFixture.h"
#include "tests/app/LevelSolids.h"

using namespace pelune;

namespace
{

using apptest::DemoFight;

using apptest::DemoMeeting;
using apptest::ScreenBox;

//! A box of the movie's 480 x 320 design space.
using DesignBox = ScreenBox;

class DemoBattlePlaces : public apptest::DemoHeldGaugesFixture, public testing::WithParamInterface<DemoMeeting>
{
protected:
	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(meetPastThePopup("battle_places", GetParam()));
	}
	swfrt::as_value member(const char* clip, const char* field) const { return apptest::hudMember(Hud, clip, field); }
	//! The box round a fighter's mesh as the screen shows it, in the design space.
	DesignBox bodyBox(const CCharacterLogic* f) const
	{
		const ScreenBox b = bodyScreenBox(f);
		return DesignBox{b.left * 480.0f / 1024.0f, b.top * 320.0f / 600.0f, b.right * 480.0f / 1024.0f, b.bottom * 320.0f / 600.0f};
	}
	std::vector<CCharacterLogic*> fightersShown() const
	{
		std::vector<CCharacterLogic*> shown;
		for (s16 s = 0; s < Db->m_nPartyNum + Db->m_nEnemyNum; ++s)
			if (CCharacterLogic* f = Db->GetCharacterLogic(s))
				if (f->GetMeshNode() && f->GetMeshNode()->isVisible())
					shown.push_back(f);
		return shown;
	}
	//! The damage and heal numbers on show now, checked: each within reach of its fighter's
	//! body and clear of every other number. Returns how many showed.
	int checkNumbers(const std::string& when)
	{
		struct Number
		{
			std::string clip;
			int slot;
			DesignBox box;
		};
		std::vector<Number> numbers;
		for (int r = 0; r < 12; ++r)
		{
			const std::string clip = (r < 6 ? "dmg" : "heal") + std::to_string(r % 6) + "_txt";
			// A number first seen at this check may have come up in this frame's logic, after the
			// HUD moved the numbers (a film's end and a camera cut may come between): from the
			// next check on it keeps to its fighter.
			const bool visible = member(clip.c_str(), "_visible").to_bool();
			const bool seenBefore = SeenNumbers.count(clip) != 0;
			if (visible)
				SeenNumbers.insert(clip);
			else
				SeenNumbers.erase(clip);
			if (!visible || !seenBefore)
				continue;
			// The digits stand centred in the 90 wide field, at most 13 high.
			const float x = float(member(clip.c_str(), "_x").to_number());
			const float y = float(member(clip.c_str(), "_y").to_number());
			const float half = 3.0f * float(std::string(member(clip.c_str(), "text").to_string()).size());
			numbers.push_back(Number{clip, r % 6, DesignBox{x + 45.0f - half, y, x + 45.0f + half, y + 13.0f}});
		}
		for (std::size_t i = 0; i < numbers.size(); ++i)
		{
			const Number& n = numbers[i];
			SCOPED_TRACE(testing::Message() << when << ", " << n.clip << " \"" << std::string(member(n.clip.c_str(), "text").to_string())
												 << "\" at " << n.box.left << ", " << n.box.top);
			const CCharacterLogic* f = Db->GetCharacterLogic(s16(n.slot));
			if (f && f->GetMeshNode() && f->GetMeshNode()->isVisible())
			{
				const DesignBox body = bodyBox(f);
				EXPECT_LE(apptest::boxGap(n.box, body), 40.0f)
					<< "over " << f->m_CharInfo.Key << " at " << body.left << ", " << body.top << " to " << body.right << ", "
					<< body.bottom;
			}
			for (std::size_t j = i + 1; j < numbers.size(); ++j)
				EXPECT_FALSE(apptest::boxesMeet(n.box, numbers[j].box)) << "on " << numbers[j].clip << " at " << numbers[j].box.left
																<< ", " << numbers[j].box.top;
		}
		return int(numbers.size());
	}
	//! The command's caption, while it shows, over no fighter's body.
	bool checkCaption(const std::string& when)
	{
		if (!member("action_txt", "_visible").to_bool())
			return false;
		const std::string text = std::string(member("action_txt", "text").to_string());
		const float y = float(member("action_txt", "_y").to_number());
		// Its words centred on its field (x 90 to 390), 6 a letter at the least.
		const float half = 3.0f * float(text.size());
		// Clear of the bodies by a little: words touching a head read as over it.
		const DesignBox caption{240.0f - half - 3.0f, y - 3.0f, 240.0f + half + 3.0f, y + 19.0f};
		for (const CCharacterLogic* f : fightersShown())
		{
			const DesignBox body = bodyBox(f);
			EXPECT_FALSE(apptest::boxesMeet(caption, body))
				<< when << ": \"" << text << "\" at " << caption.left << ", " << caption.top << " over " << f->m_CharInfo.Key
				<< " at " << body.left << ", " << body.top << " to " << body.right << ", " << body.bottom;
		}
		return true;
	}

	//! The letters of a text clip on show, centred across its field, from its top down; false
	//! while it is hidden or has faded out.
	bool lettersBox(const std::string& clip, DesignBox& box) const { return apptest::hudLettersBox(Hud, clip.c_str(), box); }
	//! Every damage or heal number, MISS, CRITICAL and the action's name on show, checked against
	//! the plates and buttons on show: none stands over one. Returns how many were on show.
	int checkOffTheHud(const std::string& when)
	{
		std::vector<std::pair<std::string, DesignBox>> boxes;
		for (const char* clip : {"current_bg", "acting_mc", "char0_bg", "char1_bg", "char2_bg", "target1_btn", "target2_btn",
				 "target3_btn", "queue1_btn", "queue2_btn", "queue3_btn", "list_bg", "command_bg", "pause_btn"})
			if (member(clip, "_visible").to_bool())
			{
				const float x = float(member(clip, "_x").to_number()), y = float(member(clip, "_y").to_number());
				boxes.push_back({clip, DesignBox{x, y, x + float(member(clip, "_width").to_number()),
										   y + float(member(clip, "_height").to_number())}});
			}
		std::vector<std::string> popups = {"dodge_txt", "critical_txt", "skill_txt"};
		for (int r = 0; r < 12; ++r)
			popups.push_back((r < 6 ? "dmg" : "heal") + std::to_string(r % 6) + "_txt");
		int shown = 0;
		for (const std::string& popup : popups)
		{
			DesignBox letters{};
			if (!lettersBox(popup, letters))
				continue;
			++shown;
			for (const auto& box : boxes)
			{
				const std::string label = box.first.find("_btn") != std::string::npos
				                              ? " \"" + menuTestFieldText(*Hud, ("_root." + box.first + ".label_txt").c_str()) + "\""
				                              : "";
				EXPECT_EQ(0.0f, apptest::boxOverlap(letters, box.second))
					<< when << ": " << popup << " \"" << std::string(member(popup.c_str(), "text").to_string()) << "\" at "
					<< letters.left << ", " << letters.top << " to " << letters.right << ", " << letters.bottom << " stands over "
					<< box.first << label << " at " << box.second.left << ", " << box.second.top << " to " << box.second.right << ", "
					<< box.second.bottom;
			}
		}
		return shown;
	}

	//! The numbers on show at the last check.
	std::set<std::string> SeenNumbers;
};

} // namespace

TEST_P(DemoBattlePlaces, EveryFightersBodyStandsClearOfTheLevelsSolids)
{
	apptest::LevelSolids solids;
	ASSERT_NO_FATAL_FAILURE(solids.build(*State));
	for (CCharacterLogic* f : fightersShown())
	{
		// Upright lines through the middle of the body and half way to its sides, from above the
		// feet to below the top.
		const core::aabbox3df b = f->GetMeshNode()->getTransformedBoundingBox();
		const core::vector3df centre = b.getCenter();
		const core::vector3df half = (b.MaxEdge - b.MinEdge) * 0.25f;
		const float low = b.MinEdge.Z + (b.MaxEdge.Z - b.MinEdge.Z) * 0.15f, high = b.MaxEdge.Z - 5.0f;
		for (const core::vector3df& d : {core::vector3df(0, 0, 0), core::vector3df(half.X, 0, 0), core::vector3df(-half.X, 0, 0),
				 core::vector3df(0, half.Y, 0), core::vector3df(0, -half.Y, 0)})
		{
			const core::vector3df from(centre.X + d.X, centre.Y + d.Y, low), to(centre.X + d.X, centre.Y + d.Y, high);
			EXPECT_FALSE(solids.blocked(from, to) || solids.blocked(to, from))
				<< f->m_CharInfo.Key << " (slot " << f->m_Index << ") meets a solid at " << from.X << ", " << from.Y;
		}
	}
}

// The ridge's things that stand off the slope's floor, as drawn (content/levels/demo_ridge.py):
// the cairn of the way back, the boulders and the camp fire's ring.
struct DrawnThing
{
	const char* name;
	float x0, y0, x1, y1;
};
const DrawnThing RidgeThings[] = {{"the cairn", -740, -1040, -660, -960}, {"the fire's ring", -472, -112, -368, -8},
	{"boulder 1", -690, -281, -510, -119}, {"boulder 2", 530, -608, 770, -392}, {"boulder 3", -970, 237, -830, 363},
	{"boulder 4", 800, 160, 1000, 340}, {"boulder 5", 320, -1172, 480, -1028}};

// The battle's eye looks down across the stage from its side: a thing nearer a fighter's drawn
// body than this is drawn against him, and he seems to stand in it.
TEST_P(DemoBattlePlaces, OnTheRidgeEveryFightersDrawnBodyStandsApartFromTheCairnTheRocksAndTheFire)
{
	if (GetParam().fight != apptest::DemoFight::Taric)
		GTEST_SKIP() << "the ridge's battle only";
	const float apart = 120.0f;
	for (CCharacterLogic* f : fightersShown())
	{
		const core::aabbox3df b = demofield::drawnParts(f->GetMeshNode(), true);
		for (const DrawnThing& t : RidgeThings)
		{
			const float dx = std::max({t.x0 - b.MaxEdge.X, 0.0f, b.MinEdge.X - t.x1});
			const float dy = std::max({t.y0 - b.MaxEdge.Y, 0.0f, b.MinEdge.Y - t.y1});
			EXPECT_GE(std::hypot(dx, dy), apart) << f->m_CharInfo.Key << " (slot " << f->m_Index << ") at " << f->m_vPos.X
			                                     << ", " << f->m_vPos.Y << " stands by " << t.name;
		}
	}
}

TEST_P(DemoBattlePlaces, TheCaptionStandsOverNoFighterAndTheNumbersOverTheirOwn)
{
	// The hero's command waits: its caption is checked while it shows, on the HUD's way to the
	// target and through the blow.
	readyTheHero();
	int captions = 0, numbers = 0;
	if (checkCaption("the hero's turn"))
		++captions;
	// The dive strikes every foe: numbers over each of them, then the fight goes on.
	tap(SkillTabX, SkillTabY);
	frame(Second / 2);
	tap(FirstEntryX, FirstEntryY);
	frame(Second / 2);
	if (checkCaption("the dive's target"))
		++captions;
	for (const char* clip : {"target1_btn", "target2_btn", "target3_btn"})
		if (member(clip, "_visible").to_bool())
		{
			tap(int((member(clip, "_x").to_number() + 40.0) * 1024.0 / 480.0),
				int((member(clip, "_y").to_number() + 12.0) * 600.0 / 320.0));
			break;
		}
	HeroReady = false;
	for (int f = 0; f < 12 * Second && inPlay(); ++f)
	{
		frame();
		if (f % 4 == 0)
		{
			if (checkCaption("frame " + std::to_string(f)))
				++captions;
			// The dive's film draws through its own eye: the numbers are checked on the battle's
			// view, with the HUD's commands back.
			if (Hud->isHudShown() && IBattleGame::CurrentCamera() != &Battle->m_CinematicCamera)
				numbers = std::max(numbers, checkNumbers("frame " + std::to_string(f)));
		}
	}
	EXPECT_GT(captions, 0) << "the caption showed";
	EXPECT_GT(numbers, 0) << "the dive's numbers showed";
	// Blows that land at once, two on one fighter (a hurt and a heal): each number over its own
	// and none on another, while the camera goes on.
	if (!inPlay())
		return;
	std::vector<CCharacterLogic*> struck;
	for (CCharacterLogic* f : fightersShown())
		if (!f->IsFallen())
			struck.push_back(f);
	ASSERT_FALSE(struck.empty());
	for (CCharacterLogic* f : struck)
		f->ModifyHP(-1.0f, true);
	struck.front()->ModifyHP(1.0f, true);
	numbers = 0;
	for (int f = 0; f < Second; ++f)
	{
		frame();
		if (f % 4 == 0)
			numbers = std::max(numbers, checkNumbers("the blows at once, frame " + std::to_string(f)));
	}
	EXPECT_GT(numbers, 1) << "the numbers showed at once";
}

TEST_P(DemoBattlePlaces, TheTotalUnderAnActionsNameAddsUpThatActionsBlows)
{
	CCharacterLogic* wolf = standingWolf();
	ASSERT_NE(nullptr, wolf);
	const float before = wolf->m_CharInfo.Stat.HP;
	HeroReady = true;
	Hero->m_CharInfo.Gauge = Hero->m_CharInfo.GaugeMax;
	frame(Second / 2);
	tap(AttackX, AttackY);
	frame(Second / 4);
	const core::position2d<s32> at = bodyOnScreen(wolf);
	tap(at.X, at.Y);
	HeroReady = false;
	for (int f = 0; f < 6 * Second && wolf->m_CharInfo.Stat.HP == before; ++f)
		frame();
	ASSERT_LT(wolf->m_CharInfo.Stat.HP, before) << "the hero's blow struck";
	frame(4);
	const int dealt = int(before - wolf->m_CharInfo.Stat.HP + 0.5f);
	EXPECT_EQ("Total damage: " + std::to_string(dealt), std::string(member("total_txt", "text").to_string()));
	// The wolf's own action is named next: a total that shows with it is its own, not the hero's.
	const std::string heroAction = std::string(member("skill_txt", "text").to_string());
	const std::string heroTotal = std::string(member("total_txt", "text").to_string());
	std::string name = heroAction;
	for (int f = 0; f < 6 * Second && name == heroAction; ++f)
	{
		wolf->m_CharInfo.Gauge = wolf->m_CharInfo.GaugeMax;
		DemoMeetingFixture::frame();
		name = std::string(member("skill_txt", "text").to_string());
	}
	ASSERT_NE(heroAction, name) << "the wolf acted";
	for (int f = 0; f < 3 * Second && std::string(member("skill_txt", "text").to_string()) == name; ++f)
	{
		if (member("total_txt", "_visible").to_bool())
		{
			ASSERT_NE(heroTotal, std::string(member("total_txt", "text").to_string()))
				<< "\"" << name << "\" shows with the total of \"" << heroAction << "\"";
		}
		frame();
	}
}

// While the hero aims his dive through "All enemies", the monsters and the other members strike
// and blows miss and go home hard: every number, MISS, CRITICAL and monster's action name stands
// off the plates and the buttons on show, on each frame looked at.
TEST_P(DemoBattlePlaces, TheNumbersWordsAndActionNamesStandOffThePlatesAndButtons)
{
	readyTheHero();
	tap(SkillTabX, SkillTabY);
	frame(Second / 2);
	tap(FirstEntryX, FirstEntryY);
	frame(Second / 2);
	ASSERT_TRUE(member("target1_btn", "_visible").to_bool() || member("target2_btn", "_visible").to_bool() ||
				member("target3_btn", "_visible").to_bool())
		<< "the dive waits for its target";
	int looked = 0, names = 0, words = 0;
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
		// A blow that misses and one that goes home hard, on each fighter by turns, marked where
		// the game marks them: over its head.
		if (f % 20 == 0)
		{
			CCharacterLogic* struck = Db->GetCharacterLogic(s16((f / 20) % (Db->m_nPartyNum + Db->m_nEnemyNum)));
			if (struck && struck->GetMeshNode()->isVisible())
			{
				const core::position2d<s32> head = CBuff::ToScreen(struck->m_pApp, struck->GetHeadPos());
				if ((f / 20) % 2 == 0)
					Hud->showDodge(head.X, head.Y, struck->m_Index);
				else
					Hud->showCritical(head.X, head.Y, struck->m_Index);
				struck->ModifyHP(-3.0f, true);
			}
		}
		DemoMeetingFixture::frame();
		if (f % 2 != 0 || !Hud->isHudShown() || IBattleGame::CurrentCamera() == &Battle->m_CinematicCamera)
			continue;
		looked += checkOffTheHud("frame " + std::to_string(f)) > 0;
		names += member("skill_txt", "_visible").to_bool();
		words += member("dodge_txt", "_visible").to_bool() || member("critical_txt", "_visible").to_bool();
		if (HasFailure())
			break;
	}
	EXPECT_GT(looked, 0) << "numbers and words showed";
	EXPECT_GT(names, 0) << "an action's name showed";
	EXPECT_GT(words, 0) << "MISS or CRITICAL showed";
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoBattlePlaces, testing::ValuesIn(apptest::DemoMeetings));
