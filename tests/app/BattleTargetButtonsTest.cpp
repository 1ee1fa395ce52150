// Where the battle HUD's target buttons stand (null driver, the build's content): in the first
// battle with Lysty in the party, each button on show stands just above the fighter it names,
// or above the middle of the group it names, so that a person taps the one by the fighter meant.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
	swfrt::as_value member(const char* clip, const char* field) const { return apptest::hudMember(Hud, clip, field); }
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
			float x = 0.0f, highest = 1e9f, leftmost = 1e9f, rightmost = -1e9f;
			for (CCharacterLogic* f : named)
			{
				x += float(topOnScreen(f).X) / float(named.size());
				highest = std::min(highest, float(topOnScreen(f).Y));
				leftmost = std::min(leftmost, float(topOnScreen(f).X));
				rightmost = std::max(rightmost, float(topOnScreen(f).X));
			}
			SCOPED_TRACE(testing::Message() << clip << " (slot " << slot << ") at " << left << ", " << top
												 << "; the top of what it names at " << x << ", " << highest);
			// Over the fighter, as far as the screen's edges let it; a group's over some of its
			// members (the HUD's texts at the top centre may stand over their middle).
			const float half = 40.0f * MovieScale;
			if (named.size() == 1)
				EXPECT_NEAR(std::clamp(x, half, 1024.0f - half), centre, 20.0f) << "over the fighter";
			else
				EXPECT_TRUE(left < rightmost + 20.0f && left + 2.0f * half > leftmost - 20.0f)
					<< "over the group, from " << leftmost << " to " << rightmost;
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

// In each of the demo's three battles, met as a player meets them, every command's target
// buttons stand beside what they name and over no other fighter's body (its mesh's box as the
// screen shows it), no mark over a fighter's head and no other button.
namespace
{

using apptest::DemoFight;

using apptest::DemoMeeting;
using TargetButtonBox = apptest::ScreenBox;

class BattleTargetButtonsInEveryBattle : public apptest::DemoHeldGaugesFixture, public testing::WithParamInterface<DemoMeeting>
{
protected:
	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(meetPastThePopup("battle_target_buttons_met", GetParam()));
		// A potion in the bag: an item aimed at a member.
		Singleton<CInventory>::GetInstance()->AddItemID(21001, -1, 1);
		// Enough for every skill, the limit break's among them.
		Hero->m_CharInfo.Stat.MP = float(Hero->m_CharInfo.Stat.MaxMP);
		Hero->ModifyLimitBreakGage(Hero->m_CharInfo.LimitGaugeMax);
		frame(2 * Second);
		HeroReady = true;
		Hero->m_CharInfo.Gauge = Hero->m_CharInfo.GaugeMax;
		frame(Second / 2);
	}
	swfrt::as_value member(const char* clip, const char* field) const { return apptest::hudMember(Hud, clip, field); }
	//! The box round a fighter's mesh as the screen shows it.
	TargetButtonBox bodyBox(const CCharacterLogic* f) const { return bodyScreenBox(f); }
	//! The target buttons on show checked; returns how many there were.
	int checkButtons(const std::string& what)
	{
		struct Shown
		{
			std::string clip;
			int slot;
			TargetButtonBox box;
		};
		std::vector<Shown> shown;
		for (const char* clip : {"target1_btn", "target2_btn", "target3_btn"})
			if (member(clip, "_visible").to_bool())
			{
				const float left = float(member(clip, "_x").to_number()) * 1024.0f / 480.0f;
				const float top = float(member(clip, "_y").to_number()) * 600.0f / 320.0f;
				shown.push_back(Shown{clip, int(member(clip, "slot").to_number()),
					TargetButtonBox{left, top, left + 80.0f * 1024.0f / 480.0f, top + 24.0f * 600.0f / 320.0f}});
			}
		for (std::size_t i = 0; i < shown.size(); ++i)
		{
			const Shown& button = shown[i];
			SCOPED_TRACE(testing::Message() << what << ", " << button.clip << " (slot " << button.slot << ") at "
												 << button.box.left << ", " << button.box.top);
			const bool group = button.slot >= 10000;
			bool named = false;
			TargetButtonBox namedBox{1e9f, 1e9f, -1e9f, -1e9f};
			std::vector<TargetButtonBox> others;
			for (s16 s = 0; s < Db->m_nPartyNum + Db->m_nEnemyNum; ++s)
			{
				CCharacterLogic* f = Db->GetCharacterLogic(s);
				if (!f || !f->GetMeshNode()->isVisible())
					continue;
				const TargetButtonBox body = bodyBox(f);
				const bool inGroup = group && !f->IsFallen() &&
				                     (button.slot == 10005 || (button.slot == 10003) == (s >= Db->m_nPartyNum));
				if (s == button.slot || inGroup)
				{
					named = true;
					namedBox = TargetButtonBox{std::min(namedBox.left, body.left), std::min(namedBox.top, body.top),
						std::max(namedBox.right, body.right), std::max(namedBox.bottom, body.bottom)};
				}
				// Over its own fighter at most; a group's button covers none of its members.
				if (s != button.slot && !inGroup)
					others.push_back(body);
				if (s != button.slot)
				{
					EXPECT_EQ(0.0f, apptest::boxOverlap(button.box, body))
						<< "covers " << f->m_CharInfo.Key << " (slot " << s << ") at " << body.left << ", " << body.top << " to "
						<< body.right << ", " << body.bottom;
				}
				// Nor the mark over any fighter's head.
				if (Battle->m_pMarkUpper[s] && Battle->m_pMarkUpper[s]->GetMeshNode() &&
					Battle->m_pMarkUpper[s]->GetMeshNode()->isVisible())
				{
					const TargetButtonBox mark = screenBoxOf(Battle->m_pMarkUpper[s]->GetMeshNode()->getTransformedBoundingBox());
					EXPECT_EQ(0.0f, apptest::boxOverlap(button.box, mark))
						<< "covers the mark over " << f->m_CharInfo.Key << " (slot " << s << ") at " << mark.left << ", " << mark.top
						<< " to " << mark.right << ", " << mark.bottom;
				}
			}
			if (!named)
			{
				ADD_FAILURE() << "names nobody on show";
				continue;
			}
			EXPECT_LE(apptest::boxGap(button.box, namedBox), 24.0f)
				<< "beside what it names, at " << namedBox.left << ", " << namedBox.top << " to " << namedBox.right << ", "
				<< namedBox.bottom;
			// Just above what it names wherever the room straight above it is free: on the screen,
			// off the queue column, the member's name and the top buttons, and off other fighters.
			const float sx = 1024.0f / 480.0f, sy = 600.0f / 320.0f;
			const float centre = std::clamp((namedBox.left + namedBox.right) / 2.0f, 40.0f * sx, 1024.0f - 40.0f * sx);
			const TargetButtonBox room{centre - 40.0f * sx, namedBox.top - 30.0f * sy, centre + 40.0f * sx, namedBox.top - 3.0f};
			bool free = room.top >= 0.0f;
			for (const TargetButtonBox& hud : {TargetButtonBox{0, 0, 128 * sx, 60 * sy}, TargetButtonBox{124 * sx, 0, 322 * sx, 20 * sy},
					 TargetButtonBox{320 * sx, 0, 480 * sx, 40 * sy}})
				free = free && apptest::boxOverlap(room, hud) == 0.0f;
			// Off other fighters by the two pixels a button keeps nearer its own.
			for (const TargetButtonBox& body : others)
				free = free && apptest::boxOverlap(room, TargetButtonBox{body.left - 2.0f, body.top - 2.0f, body.right + 2.0f,
									body.bottom + 2.0f}) == 0.0f;
			if (free)
			{
				EXPECT_LE(button.box.bottom, namedBox.top + 4.0f)
					<< "just above what it names, whose top is at " << namedBox.top << ", with room there";
			}
			for (std::size_t j = i + 1; j < shown.size(); ++j)
				EXPECT_EQ(0.0f, apptest::boxOverlap(button.box, shown[j].box)) << "covers " << shown[j].clip;
			if (!group)
			{
				std::vector<TargetButtonBox> rivals;
				for (const Shown& other : shown)
					if (other.slot != button.slot && other.slot < 10000)
						if (CCharacterLogic* f = Db->GetCharacterLogic(s16(other.slot)))
							rivals.push_back(bodyBox(f));
				checkOwnBody(button.box, button.slot, namedBox, others, rivals);
			}
			// A fighter's button reads as his: its middle nearer his than any other fighter's a
			// button on show names.
			if (group)
				continue;
			const float middle = (button.box.left + button.box.right) / 2.0f;
			const float own = std::fabs(middle - (namedBox.left + namedBox.right) / 2.0f);
			for (const Shown& other : shown)
				if (other.slot != button.slot && other.slot < 10000)
					if (CCharacterLogic* f = Db->GetCharacterLogic(s16(other.slot)))
					{
						const TargetButtonBox body = bodyBox(f);
						// Where two fighters crowd closer than a button's width, a button between
						// them cannot always stand nearer its own.
						const float apart = std::max(body.left - namedBox.right, namedBox.left - body.right);
						if (apart < button.box.right - button.box.left)
							continue;
						EXPECT_LT(own, std::fabs(middle - (body.left + body.right) / 2.0f))
							<< "nearer " << f->m_CharInfo.Key << " (slot " << other.slot << ") at " << body.left << " to " << body.right
							<< " than its own at " << namedBox.left << " to " << namedBox.right;
					}
		}
		return int(shown.size());
	}
	//! A fighter's button off his body wherever a place next to him is free, over the top edge
	//! of his box by a little at most; hemmed in, over his feet or a side, never his head and
	//! middle.
	void checkOwnBody(const TargetButtonBox& button, int slot, const TargetButtonBox& body,
		const std::vector<TargetButtonBox>& others, const std::vector<TargetButtonBox>& rivals)
	{
		SCOPED_TRACE(testing::Message() << "its own fighter (slot " << slot << ") at " << body.left << ", " << body.top << " to "
										 << body.right << ", " << body.bottom);
		const float sx = 1024.0f / 480.0f, sy = 600.0f / 320.0f;
		const float w = 80.0f * sx, h = 24.0f * sy, edge = 4.0f * sy;
		const float across = body.right - body.left;
		const TargetButtonBox core{body.left + across / 4.0f, body.top + edge, body.right - across / 4.0f, (body.top + body.bottom) / 2.0f};
		EXPECT_EQ(0.0f, apptest::boxOverlap(button, core)) << "over the head and middle of its own fighter";
		if (apptest::boxOverlap(button, TargetButtonBox{body.left, body.top + edge, body.right, body.bottom}) == 0.0f)
			return;
		// Hemmed in only where no place next to him is free: on the screen above the bottom
		// panels, off the HUD's top boxes and the other fighters, and nearer him than any other
		// fighter a button names.
		const float middleX = (body.left + body.right) / 2.0f, middleY = (body.top + body.bottom) / 2.0f;
		const TargetButtonBox rooms[] = {
			{middleX - w / 2.0f, body.top - h - 3.0f, middleX + w / 2.0f, body.top - 3.0f},
			{body.left - 3.0f - w, middleY - h / 2.0f, body.left - 3.0f, middleY + h / 2.0f},
			{body.right + 3.0f, middleY - h / 2.0f, body.right + 3.0f + w, middleY + h / 2.0f},
			{middleX - w / 2.0f, body.bottom + 3.0f, middleX + w / 2.0f, body.bottom + 3.0f + h},
		};
		for (const TargetButtonBox& room : rooms)
		{
			bool free = room.left >= 0.0f && room.top >= 0.0f && room.right <= 1024.0f && room.bottom <= 205.0f * sy;
			for (const TargetButtonBox& hud : {TargetButtonBox{0, 0, 128 * sx, 60 * sy}, TargetButtonBox{124 * sx, 0, 322 * sx, 20 * sy},
					 TargetButtonBox{320 * sx, 0, 480 * sx, 40 * sy}})
				free = free && apptest::boxOverlap(room, hud) == 0.0f;
			for (const TargetButtonBox& other : others)
				free = free && apptest::boxOverlap(room, other) == 0.0f;
			const float middle = (room.left + room.right) / 2.0f;
			for (const TargetButtonBox& rival : rivals)
				free = free && std::fabs(middle - middleX) < std::fabs(middle - (rival.left + rival.right) / 2.0f) &&
				       apptest::boxGap(room, rival) > apptest::boxGap(room, body) + 4.0f * sx;
			EXPECT_FALSE(free) << "over its own fighter, with room free at " << room.left << ", " << room.top;
		}
	}
	//! The choice shut without a command, the hero's gauge still full.
	void closeChoice()
	{
		Hud->OnFSCommand("28", "");
		frame(Second / 4);
	}

};

} // namespace

TEST_P(BattleTargetButtonsInEveryBattle, EachCommandsButtonsStandBesideWhatTheyNameAndCoverNothingElse)
{
	int checked = 0;
	// The attack is aimed by a touch on a monster; buttons it shows are checked too.
	tap(AttackX, AttackY);
	frame(Second / 2);
	checked += checkButtons("Attack");
	closeChoice();
	for (int i = 0; i < 6; ++i)
	{
		tap(SkillTabX, SkillTabY);
		frame(Second / 2);
		const std::string path = "_root.list" + std::to_string(i) + "_btn";
		if (!menuTestClipShown(*Hud, path.c_str()))
			break;
		const std::string name = menuTestFieldText(*Hud, (path + ".label_txt").c_str());
		tap(entryX(i), entryY(i));
		frame(Second / 2);
		checked += checkButtons(name);
		closeChoice();
	}
	EXPECT_GT(checked, 0) << "a skill is aimed through target buttons";
	tap(ItemTabX, ItemTabY);
	frame(Second / 2);
	tap(FirstEntryX, FirstEntryY);
	frame(Second / 2);
	EXPECT_GT(checkButtons("Potion"), 0) << "the potion is aimed through target buttons";
}

INSTANTIATE_TEST_SUITE_P(Demo, BattleTargetButtonsInEveryBattle, testing::ValuesIn(apptest::DemoMeetings));
