// What the demo's first battle shows a person on its HUD and its result screen (null driver, the
// build's content): the queue boxes after the commands ran, the plate behind the acting member's
// name, and the gold the wolves pay and the heading over them on the result screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/Application.h"
#include "core/IDevice.h"
#include "game/battle/CBattleManager.h"
#include "game/data/Singleton.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CInventory.h"
#include "menus/UI_MenuBase.h"
#include "menus/MenuMgr.h"
#include "menus/RenderFX.h"
#include "menus/UI_Battle.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "tests/app/DemoBattleFixture.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/CGlobalMaterialParameterManager.h"

using namespace pelune;

namespace
{

class DemoBattleHud : public apptest::DemoBattleFixture
{
protected:
	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(startBattle("battle_hud"));
		ASSERT_NO_FATAL_FAILURE(waitForPopup());
		ASSERT_NO_FATAL_FAILURE(closePopup());
		frame(Second);
	}

	swfrt::character* clip(IMenuBase* screen, const char* path) const { return screen ? screen->Find(path) : nullptr; }
	swfrt::character* hudClip(const char* path) const { return clip(App->getMenuMgr()->Get_UIBattle(), path); }
	bool shown(const char* path) const
	{
		const swfrt::character* c = hudClip(path);
		return c && c->get_visible();
	}
	static std::string textOf(swfrt::character* c)
	{
		swfrt::as_value value;
		if (c)
			c->get_member(swfrt::kx_stringi("text"), &value);
		return value.to_string();
	}
	static double number(swfrt::character* c, const char* member)
	{
		swfrt::as_value value;
		if (c)
			c->get_member(swfrt::kx_stringi(member), &value);
		return value.to_number();
	}

	void waitForGauge()
	{
		for (int f = 0; f < 30 * Second && inPlay() && !gaugeFull(); ++f)
			frame();
		ASSERT_TRUE(gaugeFull());
	}
	//! Attack, a short pause, then a tap on the wolf's body.
	void attack(const CCharacterLogic* wolf)
	{
		tap(AttackX, AttackY);
		frame(Second / 4);
		const core::position2d<s32> at = bodyOnScreen(wolf);
		tap(at.X, at.Y);
	}
	//! Frames until the hero has carried out everything queued and stands idle again.
	void waitUntilTheQueueHasRun()
	{
		for (int f = 0; f < 30 * Second && inPlay() &&
		     !(Hero->IsEmptyActionWaitListInUI() && Hero->GetKind() == CCharacterLogic::KIND_IDLE);
		     ++f)
			frame();
		ASSERT_TRUE(Hero->IsEmptyActionWaitListInUI());
		frame(Second / 2);
	}
};

} // namespace

TEST_F(DemoBattleHud, TheQueueBoxesAreEmptyOnceTheQueuedCommandsHaveRun)
{
	for (int commands : {1, 2})
	{
		SCOPED_TRACE(testing::Message() << commands << " queued");
		ASSERT_NO_FATAL_FAILURE(waitForGauge());
		CCharacterLogic* wolf = standingWolf();
		ASSERT_NE(nullptr, wolf);
		const float hp = wolf->m_CharInfo.Stat.HP;
		for (int c = 0; c < commands; ++c)
		{
			attack(wolf);
			frame(Second / 4);
		}
		EXPECT_TRUE(shown("queue1_btn")) << "the queued strike shows";
		ASSERT_NO_FATAL_FAILURE(waitUntilTheQueueHasRun());
		EXPECT_LT(wolf->m_CharInfo.Stat.HP, hp) << "the strikes ran";
		EXPECT_FALSE(shown("queue1_btn")) << "the first box still shows " << textOf(hudClip("queue1_btn.label_txt"));
		EXPECT_FALSE(shown("queue2_btn"));
		EXPECT_FALSE(shown("queue3_btn"));
		// The wolves are kept standing for the next round.
		wolf->m_CharInfo.Stat.HP = float(wolf->m_CharInfo.Stat.MaxHP);
	}
}

// The "> Name" line stands on a dark, partly see-through plate drawn under it, shown with it.
TEST_F(DemoBattleHud, TheActingMembersNameStandsOnAPlate)
{
	swfrt::character* name = hudClip("current_txt");
	swfrt::character* plate = hudClip("current_bg");
	ASSERT_NE(nullptr, name);
	ASSERT_NE(nullptr, plate) << "a plate behind the name";
	EXPECT_EQ("> " + Hero->m_CharInfo.Name, textOf(name));
	EXPECT_TRUE(plate->get_visible());
	EXPECT_LT(plate->get_depth(), name->get_depth()) << "drawn under the text";
	// The plate holds the text that the line shows.
	const double px = number(plate, "_x"), py = number(plate, "_y");
	const double nx = number(name, "_x"), ny = number(name, "_y");
	EXPECT_LE(px, nx);
	EXPECT_LE(py, ny);
	EXPECT_GE(px + number(plate, "_width"), nx + number(name, "textWidth"));
	EXPECT_GE(py + number(plate, "_height"), ny + number(name, "textHeight"));

	UI_Battle* hud = dynamic_cast<UI_Battle*>(App->getMenuMgr()->Get_UIBattle());
	ASSERT_NE(nullptr, hud);
	hud->SetEndScreen();
	frame();
	EXPECT_EQ(shown("current_txt"), plate->get_visible()) << "the plate goes with the line";
}

TEST_F(DemoBattleHud, TheWonBattlePaysTheWolvesGoldAndTheResultScreenShowsThePurseWithIt)
{
	CInventory* inventory = Singleton<CInventory>::GetInstance();
	const u32 purse = inventory->GetGold();
	// Both wolves near their end: two strikes win the battle.
	for (u16 i = 0; i < Db->m_nEnemyNum; ++i)
		Db->GetCharacterLogic(i, TEAM_ENEMY)->m_CharInfo.Stat.HP = 1.0f;
	for (int f = 0; f < 60 * Second && inPlay(); ++f)
	{
		if (gaugeFull() && Hero->IsEmptyActionWaitListInUI())
			if (CCharacterLogic* wolf = standingWolf())
				attack(wolf);
		frame();
	}
	ASSERT_EQ(0, Battle->m_nOutcome) << "won";
	IMenuBase* result = App->getMenuMgr()->GetBattleResult();
	for (int f = 0; f < 20 * Second && textOf(clip(result, "gold_txt")).empty(); ++f)
	{
		frame();
		result = App->getMenuMgr()->GetBattleResult();
	}
	// Each wolf carries 15 gold (content/tables/CHAR.tsv).
	const u32 paid = 2 * 15;
	EXPECT_EQ(purse + paid, inventory->GetGold());
	EXPECT_EQ(std::to_string(purse + paid), textOf(clip(result, "gold_txt"))) << "the purse after the battle";
	// The beaten wolves stand under a heading of their own, not the shop's "Total".
	EXPECT_EQ("Defeated", textOf(clip(result, "str8_txt")));
}

// A strike still queued when the last wolf falls leaves no chip over the victory pose.
TEST_F(DemoBattleHud, TheBattlesEndTakesTheQueuedChipsAway)
{
	for (u16 i = 0; i < Db->m_nEnemyNum; ++i)
		Db->GetCharacterLogic(i, TEAM_ENEMY)->m_CharInfo.Stat.HP = 1.0f;
	ASSERT_NO_FATAL_FAILURE(waitForGauge());
	for (u16 i = 0; i < 3; ++i)
	{
		attack(Db->GetCharacterLogic(i % Db->m_nEnemyNum, TEAM_ENEMY));
		frame(Second / 4);
	}
	EXPECT_TRUE(shown("queue1_btn"));
	for (int f = 0; f < 30 * Second && Battle->GetGameState() != GAME_STATE_CEREMONY; ++f)
		frame();
	ASSERT_EQ(GAME_STATE_CEREMONY, Battle->GetGameState()) << "won";
	frame(Second / 2);
	EXPECT_FALSE(shown("queue1_btn")) << "the chip still shows " << textOf(hudClip("queue1_btn.label_txt"));
	EXPECT_FALSE(shown("queue2_btn"));
	EXPECT_FALSE(shown("queue3_btn"));
}

// Kestrel Dive tints the scene with its purple fog; once the film is over and its fog has
// lifted, the sky, the fog and everything drawn with it have the colours of before.
TEST_F(DemoBattleHud, TheLimitBreaksTintEndsWithItsFilm)
{
	video::IVideoDriver* driver = App->getDevice()->getVideoDriver();
	ASSERT_NE(core::InvalidId16, driver->getFogColorParameter(0));
	video::CGlobalMaterialParameterManager* globals = driver->getGlobalMaterialParameterManager();
	const u16 first = driver->getFogColorParameter(0);
	struct Colours
	{
		video::SColor fog, clear;
		core::vector2df range;
		float density = 0.0f;
	};
	const auto colours = [&] {
		Colours c;
		globals->getParameter(first, 0, c.fog);
		globals->getParameter(u16(first + 1), 0, c.density);
		globals->getParameter(u16(first + 2), 0, c.range);
		c.clear = driver->getClearColor();
		return c;
	};
	const Colours before = colours();

	// Zadozod's limit break (content/scripts/battlescript/skill_info.lua).
	const s32 dive = 146;
	ASSERT_EQ("zadozod_kestrel_dive", Db->m_mapLimitBreakName[dive]);
	Hero->m_CharInfo.LimitGauge = Hero->m_CharInfo.LimitGaugeMax;
	Hero->m_LimitBreakState = 2;
	std::list<short> wolves;
	for (u16 i = 0; i < Db->m_nEnemyNum; ++i)
		wolves.push_back(Db->GetCharacterLogic(i, TEAM_ENEMY)->m_Index);
	ASSERT_NO_FATAL_FAILURE(waitForGauge());
	Hero->PushActionWaitListInUI(dive, -1, wolves);
	std::vector<int> confirm = {Hero->m_Index};
	Battle->OnBattleCommand(5, confirm);
	bool tinted = false;
	ASSERT_EQ(CCharacterLogic::KIND_LIMITBREAK, Hero->GetKind()) << "the film plays";
	for (int f = 0; f < 30 * Second && !tinted; ++f)
	{
		frame();
		tinted = colours().fog != before.fog;
	}
	ASSERT_TRUE(tinted) << "the film's fog tints the scene";
	for (int f = 0; f < 30 * Second &&
		 (Hero->GetKind() == CCharacterLogic::KIND_LIMITBREAK || Battle->m_bFogActive || Battle->m_bFogOpening);
		 ++f)
		frame();
	ASSERT_FALSE(Battle->m_bFogActive || Battle->m_bFogOpening) << "the fog has lifted";
	const Colours after = colours();
	EXPECT_EQ(before.clear, after.clear) << std::hex << before.clear.color << " then " << after.clear.color;
	EXPECT_EQ(before.fog, after.fog) << std::hex << before.fog.color << " then " << after.fog.color;
	EXPECT_EQ(before.range, after.range);
	EXPECT_EQ(before.density, after.density);
}

// Nothing on the HUD is a bare number for the automatic fighters' tendency ("AI1" ... "AI5"):
// no such button and no such mark on a member's panel, at the start of play or once the hero
// has a command queued.
TEST_F(DemoBattleHud, NoButtonOrPanelShowsAnUnexplainedAiNumber)
{
	UI_Battle* hud = dynamic_cast<UI_Battle*>(App->getMenuMgr()->Get_UIBattle());
	ASSERT_NE(nullptr, hud);
	auto aiMarks = [&]() {
		std::string found;
		RenderFX::CharacterIterator& shownClips = hud->FindCharacters(hud->GetFlashRoot(), nullptr, RenderFX::FIND_VISIBLE_ONLY);
		for (int i = 0; i < shownClips.size(); ++i)
		{
			const std::string text = textOf(shownClips[i]);
			if (text.size() >= 3 && text.compare(0, 2, "AI") == 0 && text[2] >= '0' && text[2] <= '9')
				found += std::string(" ") + shownClips[i]->get_name().c_str() + "=" + text;
		}
		return found;
	};
	EXPECT_TRUE(shown("attack_btn")) << "the commands are up";
	EXPECT_EQ("", aiMarks());
	ASSERT_NO_FATAL_FAILURE(waitForGauge());
	CCharacterLogic* wolf = standingWolf();
	ASSERT_NE(nullptr, wolf);
	attack(wolf);
	frame(Second / 4);
	EXPECT_EQ("", aiMarks());
}

// The queued commands' chips at the top left stand apart from the plate of the acting member's
// name beside them, for the longest name of the demo's skills too.
TEST_F(DemoBattleHud, TheQueuedChipsStandApartFromTheActingMembersName)
{
	ASSERT_NO_FATAL_FAILURE(waitForGauge());
	attack(standingWolf());
	frame(Second / 4);
	ASSERT_TRUE(shown("queue1_btn"));
	swfrt::character* plate = hudClip("current_bg");
	ASSERT_TRUE(plate && plate->get_visible());
	for (const char* chip : {"queue1_btn", "queue2_btn", "queue3_btn"})
	{
		swfrt::character* c = hudClip(chip);
		ASSERT_NE(nullptr, c);
		const double right = number(c, "_x") + number(c, "_width");
		const bool level = number(c, "_y") < number(plate, "_y") + number(plate, "_height");
		if (level)
		{
			EXPECT_LE(right + 4.0, number(plate, "_x")) << chip << " ends at " << right << ", the plate starts at "
			                                            << number(plate, "_x");
		}
	}
}

// "Total damage: N" shows under the skill's name wherever that leaves every fighter's body
// clear: it stands over a wolf or the hero at most for the frame in which the camera cut to
// another view, and is off by the next.
TEST_F(DemoBattleHud, TheTotalDamageStandsOverNoFightersBody)
{
	int seen = 0;
	bool coveredBefore = false;
	for (int f = 0; f < 90 * Second && inPlay() && seen < 4 * Second; ++f)
	{
		if (gaugeFull() && Hero->IsEmptyActionWaitListInUI())
			if (CCharacterLogic* wolf = standingWolf())
				attack(wolf);
		// The wolves are kept standing, and the hero too.
		for (u16 i = 0; i < Db->m_nEnemyNum; ++i)
			Db->GetCharacterLogic(i, TEAM_ENEMY)->m_CharInfo.Stat.HP = float(Db->GetCharacterLogic(i, TEAM_ENEMY)->m_CharInfo.Stat.MaxHP);
		Hero->m_CharInfo.Stat.HP = float(Hero->m_CharInfo.Stat.MaxHP);
		frame();
		swfrt::character* total = hudClip("total_txt");
		if (!total || !total->get_visible() || number(total, "_alpha") < 50.0)
		{
			coveredBefore = false;
			continue;
		}
		++seen;
		// The words as the field draws them, centred in its width, in pixels.
		const float sx = 1024.0f / 480.0f, sy = 600.0f / 320.0f;
		const double width = number(total, "textWidth");
		const double left = number(total, "_x") + (number(total, "_width") - width) / 2.0;
		const apptest::ScreenBox words{float(left) * sx, float(number(total, "_y")) * sy, float(left + width) * sx,
			float(number(total, "_y") + number(total, "textHeight")) * sy};
		bool covered = false;
		for (s16 s = 0; s < Db->m_nPartyNum + Db->m_nEnemyNum; ++s)
		{
			const CCharacterLogic* fighter = Db->GetCharacterLogic(s);
			if (!fighter || !fighter->GetMeshNode()->isVisible())
				continue;
			const apptest::ScreenBox body = bodyScreenBox(fighter);
			if (apptest::boxOverlap(words, body) == 0.0f)
				continue;
			covered = true;
			ASSERT_FALSE(coveredBefore) << "\"" << textOf(total) << "\" at " << words.left << ", " << words.top << " to "
			                            << words.right << ", " << words.bottom << " covers " << fighter->m_CharInfo.Key
			                            << " (slot " << s << ") at " << body.left << ", " << body.top << " to "
			                            << body.right << ", " << body.bottom << " a second frame";
		}
		coveredBefore = covered;
	}
	EXPECT_GT(seen, 0) << "a total was shown";
}

// The Item tab with nothing the battle can use says so in its list.
TEST_F(DemoBattleHud, AnEmptyItemListSaysNoItems)
{
	CInventory* bag = Singleton<CInventory>::GetInstance();
	for (const CItem& item : bag->GetUseBattleItemList())
		bag->RemoveItemID(item.m_nID, item.m_nCount);
	ASSERT_TRUE(bag->GetUseBattleItemList().empty());
	tap(ItemTabX, ItemTabY);
	frame(Second / 2);
	EXPECT_TRUE(shown("list_bg"));
	EXPECT_FALSE(shown("list0_btn"));
	EXPECT_TRUE(shown("list_note_txt")) << "the list says why it is empty";
	EXPECT_EQ("No items", textOf(hudClip("list_note_txt")));
	// A bag with a potion lists it and says nothing more.
	bag->AddItemID(21001, -1, 1);
	tap(ItemTabX, ItemTabY);
	frame(Second / 2);
	EXPECT_TRUE(shown("list0_btn"));
	EXPECT_FALSE(shown("list_note_txt"));
}

// The Skill tab, which lists Kestrel Dive, says that the limit gauge it waits for fills in the
// battle and empties when the battle ends, in the list's row after the skills.
TEST_F(DemoBattleHud, TheSkillListSaysTheLimitGaugeEmptiesWhenTheBattleEnds)
{
	tap(SkillTabX, SkillTabY);
	frame(Second / 2);
	ASSERT_TRUE(shown("list0_btn")) << "Kestrel Dive";
	ASSERT_TRUE(shown("list_note_txt"));
	EXPECT_EQ("The limit gauge fills in battle and empties when the battle ends.", textOf(hudClip("list_note_txt")));
	swfrt::character* note = hudClip("list_note_txt");
	for (int i = 0; i < 6; ++i)
	{
		const std::string button = "list" + std::to_string(i) + "_btn";
		swfrt::character* b = hudClip(button.c_str());
		if (b && b->get_visible())
		{
			EXPECT_GE(number(note, "_y"), number(b, "_y") + number(b, "_height")) << "below " << button;
		}
	}
	EXPECT_LE(number(note, "_y") + number(note, "textHeight"), 320.0) << "on the screen";
}
