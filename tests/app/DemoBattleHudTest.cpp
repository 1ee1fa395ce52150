// What the demo's first battle shows a person on its HUD and its result screen (null driver, the
// build's content): the queue boxes after the commands ran, the plate behind the acting member's
// name, and the gold the wolves pay and the heading over them on the result screen.
#include <gtest/gtest.h>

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
