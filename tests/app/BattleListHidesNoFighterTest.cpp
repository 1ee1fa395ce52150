// Lysty's and Taric's Skill and Item lists in Orin's battle by the thicket and in Taric's battle on
// the ridge: the list opens clear of II and of every fighter on show, since the middle of the
// screen between the members' plates and the fighters has room for it; and the target buttons of
// their skills keep off their own fighter's head and middle and off the yellow marks.
#include <gtest/gtest.h>

#include <string>

#include "game/data/Singleton.h"
#include "game/rpg/CInventory.h"
#include "menus/GameOption.h"
#include "tests/app/DemoBattleFixture.h"
#include "tests/support/MenuTestSupport.h"

using namespace pelune;

namespace
{

struct ListBattle
{
	const char* name;
	apptest::DemoFight fight;
	u32 seed;
	core::vector3df facing;
};

class BattleListHidesNoFighter : public apptest::DemoBattleWithLystyFixture, public testing::WithParamInterface<ListBattle>
{
protected:
	void SetUp() override
	{
		Seed = GetParam().seed;
		ASSERT_NO_FATAL_FAILURE(startNewGame("battle_list_hides_no_fighter"));
		State->m_pFieldCharacter->m_bDisregard = true;
		GameOption::setFullPartyControl(1);
		State->AdjustOption(false);
		joinLysty();
		if (GetParam().fight == apptest::DemoFight::Orin)
		{
			State->m_pFieldCharacter->SetDir(GetParam().facing);
			meetOrin();
		}
		else
			ASSERT_NO_FATAL_FAILURE(talkToTaric(GetParam().facing, Second));
		ASSERT_NO_FATAL_FAILURE(awaitBattle());
		Lysty = Db->GetCharacterLogic(1, TEAM_PLAYER);
		ASSERT_NE(nullptr, Lysty);
		ASSERT_NO_FATAL_FAILURE(toPlay());
		Singleton<CInventory>::GetInstance()->AddItemID(21001, -1, 9);
		frame(Second);
	}
	void TearDown() override
	{
		GameOption::setFullPartyControl(0);
		DemoBattleWithLystyFixture::TearDown();
	}
	float member(const char* clip, const char* field) const { return float(apptest::hudMember(Hud, clip, field).to_number()); }
	apptest::ScreenBox clipBox(const char* clip) const
	{
		const float x = member(clip, "_x"), y = member(clip, "_y");
		return apptest::ScreenBox{x, y, x + member(clip, "_width"), y + member(clip, "_height")};
	}
	//! Next until the member of that slot takes the commands, then frames until the gauge is full.
	bool commandBy(s16 slot)
	{
		for (int t = 0; t < 4 && Db->m_nControlIndex != slot; ++t)
		{
			tap(NextX, NextY);
			frame(Second / 4);
		}
		CCharacterLogic* m = Db->GetCharacterLogic(slot);
		for (int f = 0; f < 30 * Second && inPlay() && m->m_CharInfo.Gauge < m->m_CharInfo.GaugeMax; ++f)
			frame();
		return Db->m_nControlIndex == slot && inPlay();
	}
	//! The list on show checked against II, its entries against the HUD's panels (the plates
	//! are drawn over it) and, with fighters, against every fighter on show.
	void checkList(const std::string& what, bool fighters)
	{
		ASSERT_TRUE(apptest::hudMember(Hud, "list_bg", "_visible").to_bool()) << what << " opens";
		const apptest::ScreenBox list = clipBox("list_bg");
		SCOPED_TRACE(testing::Message() << what << " at " << list.left << ", " << list.top << " to " << list.right << ", "
										 << list.bottom);
		EXPECT_FALSE(apptest::boxesMeet(list, clipBox("pause_btn"))) << "covers II";
		static const char* const entries[] = {"list0_btn", "list1_btn", "list2_btn", "list3_btn", "list4_btn", "list5_btn"};
		for (const char* entry : entries)
		{
			if (!apptest::hudMember(Hud, entry, "_visible").to_bool())
				continue;
			for (const char* panel : {"command_bg", "char0_bg", "char1_bg", "char2_bg"})
			{
				if (apptest::hudMember(Hud, panel, "_visible").to_bool())
				{
					EXPECT_FALSE(apptest::boxesMeet(clipBox(entry), clipBox(panel))) << entry << " lies under " << panel;
				}
			}
		}
		// The note, in the list or beside it, as high as its lines: off the entries and II.
		const bool noted = apptest::hudMember(Hud, "list_note_txt", "_visible").to_bool();
		const float noteX = member("list_note_txt", "_x"), noteY = member("list_note_txt", "_y");
		const apptest::ScreenBox note{noteX, noteY, noteX + member("list_note_txt", "_width"),
			noteY + member("list_note_txt", "textHeight") + 4.0f};
		if (noted)
		{
			EXPECT_FALSE(apptest::boxesMeet(note, clipBox("pause_btn"))) << "the note covers II";
			for (const char* entry : entries)
				if (apptest::hudMember(Hud, entry, "_visible").to_bool())
				{
					EXPECT_FALSE(apptest::boxesMeet(note, clipBox(entry))) << "the note lies over " << entry;
				}
		}
		if (!fighters)
			return;
		const float sx = 1024.0f / 480.0f, sy = 600.0f / 320.0f;
		for (s16 s = 0; s < Db->m_nPartyNum + Db->m_nEnemyNum && s < CCharacterManager::BattleSlots; ++s)
		{
			const CCharacterLogic* f = Db->GetCharacterLogic(s);
			if (!f || !f->GetMeshNode() || !f->GetMeshNode()->isVisible())
				continue;
			const apptest::ScreenBox b = bodyScreenBox(f);
			const apptest::ScreenBox body{b.left / sx, b.top / sy, b.right / sx, b.bottom / sy};
			EXPECT_EQ(0.0f, apptest::boxOverlap(list, body)) << "covers " << f->m_CharInfo.Key << " (slot " << s << ") at "
															  << body.left << ", " << body.top << " to " << body.right << ", "
															  << body.bottom;
			if (noted)
			{
				EXPECT_EQ(0.0f, apptest::boxOverlap(note, body))
					<< "the note at " << note.left << ", " << note.top << " covers " << f->m_CharInfo.Key << " (slot " << s << ")";
			}
		}
	}
	void checkBothLists(const std::string& who, bool fighters)
	{
		tap(SkillTabX, SkillTabY);
		frame();
		checkList(who + "'s skill list", fighters);
		tap(ItemTabX, ItemTabY);
		frame();
		checkList(who + "'s item list", fighters);
		Hud->OnFSCommand("28", "");
		frame(Second / 4);
	}
	//! Both lists of each member past the leader, as he takes the commands.
	void checkEveryMembersLists(bool fighters)
	{
		int checked = 0;
		for (s16 slot = 1; slot < Db->m_nPartyNum; ++slot)
		{
			if (!commandBy(slot))
				continue;
			checkBothLists(Db->GetCharacterLogic(slot)->m_CharInfo.Key, fighters);
			++checked;
		}
		EXPECT_EQ(Db->m_nPartyNum - 1, checked) << "every member past the leader took the commands";
	}
};

} // namespace

TEST_P(BattleListHidesNoFighter, ForEachMemberButTheLeader)
{
	checkEveryMembersLists(true);
}

// Every entry of the lists can be tapped: none lies under the command panel or a plate.
TEST_P(BattleListHidesNoFighter, EveryEntryOfTheListsStandsClearOfTheHud)
{
	checkEveryMembersLists(false);
}

// The demo's two battles with more than one member, met from two sides each, on two seeds.
const ListBattle ListBattles[] = {
	{"OrinFacingNorthEast", apptest::DemoFight::Orin, 7u, {0.7071f, 0.7071f, 0}},
	{"OrinFacingSouth", apptest::DemoFight::Orin, 53u, {0, -1, 0}},
	{"OrinFacingWest", apptest::DemoFight::Orin, 54u, {-1, 0, 0}},
	{"TaricFromTheSouthWest", apptest::DemoFight::Taric, 7u, {0.7071f, 0.7071f, 0}},
	{"TaricFromTheEast", apptest::DemoFight::Taric, 53u, {-1, 0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Battles, BattleListHidesNoFighter, testing::ValuesIn(ListBattles),
	[](const testing::TestParamInfo<ListBattle>& info) { return std::string(info.param.name); });

// Each skill of the member's list that shows target buttons: a fighter's button keeps off his
// head and middle and off every yellow mark.
TEST_P(BattleListHidesNoFighter, TheTargetButtonsOfEachSkillKeepOffTheirFightersHeadsAndMarks)
{
	const float sx = 1024.0f / 480.0f, sy = 600.0f / 320.0f;
	int checked = 0;
	for (s16 slot = 1; slot < Db->m_nPartyNum; ++slot)
	{
		if (!commandBy(slot))
			continue;
		CCharacterLogic* m = Db->GetCharacterLogic(slot);
		m->m_CharInfo.Stat.MP = float(m->m_CharInfo.Stat.MaxMP);
		for (int entry = 0; entry < 6; ++entry)
		{
			tap(SkillTabX, SkillTabY);
			frame(Second / 2);
			const std::string path = "_root.list" + std::to_string(entry) + "_btn";
			if (!menuTestClipShown(*Hud, path.c_str()))
				break;
			const std::string skill = menuTestFieldText(*Hud, (path + ".label_txt").c_str());
			tap(entryX(entry), entryY(entry));
			frame(Second / 4);
			for (const char* clip : {"target1_btn", "target2_btn", "target3_btn"})
			{
				if (!apptest::hudMember(Hud, clip, "_visible").to_bool())
					continue;
				const int named = int(apptest::hudMember(Hud, clip, "slot").to_number());
				const apptest::ScreenBox b = clipBox(clip);
				const apptest::ScreenBox button{b.left * sx, b.top * sy, (b.left + 80.0f) * sx, (b.top + 24.0f) * sy};
				SCOPED_TRACE(testing::Message() << m->m_CharInfo.Key << "'s " << skill << ", " << clip << " (slot " << named
												 << ") at " << button.left << ", " << button.top);
				++checked;
				for (s16 s = 0; s < Db->m_nPartyNum + Db->m_nEnemyNum; ++s)
				{
					const CCharacterLogic* f = Db->GetCharacterLogic(s);
					if (!f || !f->GetMeshNode() || !f->GetMeshNode()->isVisible())
						continue;
					if (s == named)
					{
						const apptest::ScreenBox body = bodyScreenBox(f);
						const float across = body.right - body.left;
						const apptest::ScreenBox core{body.left + across / 4.0f, body.top + 4.0f * sy, body.right - across / 4.0f,
							(body.top + body.bottom) / 2.0f};
						EXPECT_EQ(0.0f, apptest::boxOverlap(button, core))
							<< "over the head and middle of " << f->m_CharInfo.Key << " at " << body.left << ", " << body.top << " to "
							<< body.right << ", " << body.bottom;
					}
					if (Battle->m_pMarkUpper[s] && Battle->m_pMarkUpper[s]->GetMeshNode() &&
						Battle->m_pMarkUpper[s]->GetMeshNode()->isVisible())
					{
						const apptest::ScreenBox mark = screenBoxOf(Battle->m_pMarkUpper[s]->GetMeshNode()->getTransformedBoundingBox());
						EXPECT_EQ(0.0f, apptest::boxOverlap(button, mark))
							<< "over the mark over " << f->m_CharInfo.Key << " at " << mark.left << ", " << mark.top;
					}
				}
			}
			Hud->OnFSCommand("28", "");
			frame(Second / 4);
		}
	}
	EXPECT_GT(checked, 0) << "the skills showed target buttons";
}
