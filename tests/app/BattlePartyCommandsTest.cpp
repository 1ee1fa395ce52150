// The demo's first battle fought by three (null driver, the build's content): Zadozod, Lysty and
// Taric against the wolves, which are held back. What a person commanding the party relies on:
// the call "Name: Attack / Skill / Item" names the member whose panel is framed, Next is greyed
// while it cannot hand the commands on and hands them on otherwise, and Auto tapped in the
// battle is the party-control option the Options screen shows.
#include <gtest/gtest.h>

#include <string>

#include "app/state/GameState.h"
#include "game/battle/CBattleManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "menus/GameOption.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Battle.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "tests/app/DemoBattleFixture.h"

using namespace pelune;

namespace
{

class BattlePartyCommands : public apptest::DemoBattleFixture
{
protected:
	// The HUD's Next and Auto on the screen.
	static constexpr int NextX = 83, NextY = 570;
	static constexpr int AutoX = 237, AutoY = 570;

	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(startBattle("battle_party_commands"));
		ASSERT_EQ(3, Db->m_nPartyNum) << "Zadozod, Lysty and Taric";
		ASSERT_NO_FATAL_FAILURE(waitForPopup());
		ASSERT_NO_FATAL_FAILURE(closePopup());
		frame(Second);
	}
	void beforeBattle() override
	{
		State->AddPartyMember("lysty", "lysty", 1);
		State->AddPartyMember("taric", "taric", 1);
	}
	void frame(int count = 1) override
	{
		for (int i = 0; i < count; ++i)
		{
			for (u16 w = 0; Db && w < Db->m_nEnemyNum; ++w)
				if (CCharacterLogic* wolf = Db->GetCharacterLogic(w, TEAM_ENEMY))
					wolf->m_CharInfo.Gauge = 0.0f;
			DemoBattleFixture::frame();
		}
	}

	swfrt::character* root() const
	{
		const UI_Battle* hud = dynamic_cast<const UI_Battle*>(App->getMenuMgr()->Get_UIBattle());
		return hud ? hud->GetFlashRoot() : nullptr;
	}
	swfrt::as_value member(const char* clip, const char* field) const
	{
		swfrt::as_value value, object;
		swfrt::character* r = root();
		if (r && r->get_member(swfrt::kx_stringi(clip), &object) && object.to_object())
			object.to_object()->get_member(swfrt::kx_stringi(field), &value);
		return value;
	}
	//! The party slot whose panel the movie frames.
	int framed() const
	{
		swfrt::as_value value;
		if (swfrt::character* r = root())
			r->get_member(swfrt::kx_stringi("acting"), &value);
		return int(value.to_number());
	}
	CCharacterLogic* controlled() const { return Db->GetCharacterLogic(Db->m_nControlIndex, TEAM_PLAYER); }
	//! Auto tapped until the player leads the whole party (on) or Auto is lit (off).
	void leadAll(bool on)
	{
		for (int t = 0; t < 3 && State->m_bFullPartyControl != on; ++t)
		{
			tap(AutoX, AutoY);
			frame(Second / 2);
		}
		ASSERT_EQ(on, State->m_bFullPartyControl);
	}
	void setGauge(CCharacterLogic* fighter, float share)
	{
		fighter->m_CharInfo.Gauge = fighter->m_CharInfo.GaugeMax * share;
	}
};

} // namespace

// The gauges fill one after another in three orders; Next hands the commands round while they
// wait. Whenever the call shows, it names the member whose panel is framed.
TEST_F(BattlePartyCommands, TheCallNamesTheFramedMember)
{
	ASSERT_NO_FATAL_FAILURE(leadAll(true));
	const float orders[3][3] = {{0.99f, 0.6f, 0.3f}, {0.3f, 0.99f, 0.6f}, {0.6f, 0.3f, 0.99f}};
	int checked = 0, renamed = 0;
	std::string lastCall;
	for (const auto& order : orders)
	{
		for (u16 i = 0; i < 3; ++i)
			setGauge(Db->GetCharacterLogic(i, TEAM_PLAYER), order[i]);
		for (int f = 0; f < 8 * Second && inPlay(); ++f)
		{
			if (f % Second == Second / 2)
				tap(NextX, NextY);
			frame();
			const std::string call = member("action_txt", "text").to_string();
			const std::size_t colon = call.find(": ");
			if (!member("action_txt", "_visible").to_bool() || colon == std::string::npos)
				continue;
			SCOPED_TRACE(testing::Message() << "frame " << f << ": " << call);
			++checked;
			ASSERT_EQ(int(Db->m_nControlIndex), framed()) << "the frame is on the controlled member";
			EXPECT_EQ(controlled()->m_CharInfo.Name, call.substr(0, colon)) << "the call names the framed member";
			if (!lastCall.empty() && call != lastCall)
				++renamed;
			lastCall = call;
		}
	}
	EXPECT_GT(checked, 3 * Second);
	EXPECT_GT(renamed, 2) << "the call went from member to member";
}

TEST_F(BattlePartyCommands, NextIsGreyedWhileAutoIsLitAndHandsTheCommandsOnOtherwise)
{
	for (u16 i = 0; i < 3; ++i)
		setGauge(Db->GetCharacterLogic(i, TEAM_PLAYER), 0.99f);
	ASSERT_NO_FATAL_FAILURE(leadAll(false));
	EXPECT_EQ(50, member("next_btn", "_alpha").to_number()) << "Auto lit: Next has nobody to hand to";
	const u16 before = Db->m_nControlIndex;
	tap(NextX, NextY);
	frame(Second / 2);
	EXPECT_EQ(before, Db->m_nControlIndex);
	EXPECT_EQ(50, member("next_btn", "_alpha").to_number());

	ASSERT_NO_FATAL_FAILURE(leadAll(true));
	EXPECT_EQ(100, member("next_btn", "_alpha").to_number()) << "the player leads all: Next acts";
	tap(NextX, NextY);
	frame(Second / 2);
	EXPECT_EQ((before + 1) % 3, Db->m_nControlIndex) << "the next member takes the commands";
}

// Auto tapped in a battle is the stored option: the Options screen shows it and keeps it.
TEST_F(BattlePartyCommands, AutoInTheBattleIsThePartyControlOption)
{
	for (bool on : {true, false, true})
	{
		SCOPED_TRACE(on ? "the player leads all" : "Auto lit");
		ASSERT_NO_FATAL_FAILURE(leadAll(on));
		EXPECT_EQ(on ? 1 : 0, GameOption::getFullPartyControl());
	}
	// What the Options screen applies while it shows is that same value.
	State->AdjustOption(true);
	EXPECT_TRUE(State->m_bFullPartyControl);
}

// Auto lit leads everyone but the leader: the commands handed on with Next come back to him, so
// the HUD never stays on a member who fights by herself with Next greyed.
TEST_F(BattlePartyCommands, AutoLitGivesTheCommandsBackToTheLeader)
{
	CCharacterLogic* lysty = Db->GetCharacterLogic(1, TEAM_PLAYER);
	ASSERT_NE(nullptr, lysty);
	ASSERT_NO_FATAL_FAILURE(leadAll(true));
	for (int t = 0; t < 3 && Db->m_nControlIndex != 1; ++t)
	{
		tap(NextX, NextY);
		frame(Second / 2);
	}
	ASSERT_EQ(1, Db->m_nControlIndex) << "Next handed the commands to Lysty";
	ASSERT_EQ(1, framed());

	ASSERT_NO_FATAL_FAILURE(leadAll(false));
	EXPECT_EQ(0, Db->m_nControlIndex) << "Auto lit: the leader takes the commands again";
	EXPECT_EQ(0, framed()) << "his panel is framed";
	EXPECT_EQ(AI_TYPE_PLAYER, Hero->m_AIType);
	EXPECT_EQ(AI_TYPE_AUTO, lysty->m_AIType) << "she fights by herself";
	EXPECT_EQ(50, member("next_btn", "_alpha").to_number());

	// With every gauge full, the call is the leader's and Lysty strikes unbidden.
	for (u16 i = 0; i < 3; ++i)
		setGauge(Db->GetCharacterLogic(i, TEAM_PLAYER), 1.0f);
	bool lystyActed = false;
	std::string call;
	for (int f = 0; f < 10 * Second && inPlay() && !(lystyActed && !call.empty()); ++f)
	{
		frame();
		lystyActed = lystyActed || lysty->GetKind() != CCharacterLogic::KIND_IDLE;
		const std::string text = member("action_txt", "text").to_string();
		if (member("action_txt", "_visible").to_bool() && text.find(": ") != std::string::npos)
			call = text;
	}
	EXPECT_TRUE(lystyActed) << "Lysty acts on her own";
	EXPECT_EQ(0u, call.rfind("Zadozod: ", 0)) << "the call: " << call;
}
