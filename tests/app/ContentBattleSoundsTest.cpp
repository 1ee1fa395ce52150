// The sounds of a demo battle: every hit, swing and attack sound the fighters build from the
// character and skill records of the built tables, party against monsters and back, is in
// the sound table of the build's asset folder and its file loads through the game's decoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/links/FlashHooks.h"
#include "app/state/GameState.h"
#include "app/links/SoundHost.h"
#include "auvra/AuvraEngine.h"
#include "auvra/game/AuvraFileHooks.h"
#include "auvra/game/AuvraSoundManager.h"
#include "game/data/CScriptManager.h"
#include "game/data/VariableRes.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CQuestDictoinary.h"
#include "platform/IPlatform.h"
#include "tests/app/DemoContentApp.h"
#include "tests/app/ScriptedPlatform.h"

using namespace pelune;

namespace
{

// The party with the spirit Lysty calls, against every monster of the demo.
const char* const ContentBattleSoundsParty[] = {"zadozod", "lysty", "taric", "agir"};
const char* const ContentBattleSoundsMonsters[] = {"wolf", "boar"};

//! The application started in a fresh folder over the build's asset folder and taken through
//! global loading: the sound table and the character database hold the demo's content.
class ContentBattleSounds : public apptest::DemoContentApp
{
protected:
	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(startDemo("content_battle_sounds", "en"));
		Sound = AuvraSoundManager::s_instance;
		ASSERT_NE(nullptr, Sound);
	}
	void TearDown() override
	{
		finishDemo();
	}

	//! "" when the play added a sound whose file loaded and printed no missing name, else what
	//! went wrong.
	template <class Play> std::string played(const std::string& what, Play play)
	{
		const std::size_t before = Sound->GetSounds().size();
		::testing::internal::CaptureStdout();
		play();
		const std::string out = ::testing::internal::GetCapturedStdout();
		if (out.find("Not Find Sound") != std::string::npos)
			return what + ": " + out;
		if (Sound->GetSounds().size() != before + 1)
			return what + ": nothing played";
		auvra::DataHandle data = Sound->GetSounds().back().hHandle;
		if (!auvra::AuvraEngine::IsValid(data))
			return what + ": its file did not load";
		return "";
	}
	std::string playedAlias(const std::string& alias)
	{
		return played(alias, [&] { Sound->Ani_PlaySoundName(alias.c_str()); });
	}
	std::string playedFile(const std::string& file)
	{
		return played(file, [&] { Sound->PlayBeatByFileName(file.c_str()); });
	}

	AuvraSoundManager* Sound = nullptr;
};

} // namespace

TEST_F(ContentBattleSounds, EveryHitSwingAndAttackSoundOfTheDemoFightersPlays)
{
	CCharacterManager* db = CCharacterManager::GetInstance();
	std::vector<std::pair<std::string, std::string>> fights;
	for (const char* member : ContentBattleSoundsParty)
		for (const char* monster : ContentBattleSoundsMonsters)
		{
			fights.emplace_back(member, monster);
			fights.emplace_back(monster, member);
		}
	for (const auto& fight : fights)
	{
		ASSERT_EQ(1u, db->m_mapCharInfo.count(fight.first)) << fight.first;
		ASSERT_EQ(1u, db->m_mapCharInfo.count(fight.second)) << fight.second;
		const CCharacterInfo& attacker = db->m_mapCharInfo[fight.first];
		const CCharacterInfo& target = db->m_mapCharInfo[fight.second];
		SCOPED_TRACE(fight.first + " against " + fight.second);

		// Hit keys: the weapon class of a strike and those of the attacker's skills.
		std::vector<std::string> keys = {CCharacterLogic::WeaponClass(attacker.SwooshSound)};
		std::vector<s32> skills(attacker.Skills.begin(), attacker.Skills.end());
		skills.push_back(attacker.BasicAttack);
		ASSERT_LE(2u, skills.size());
		for (s32 id : skills)
		{
			ASSERT_EQ(1u, db->m_mapSkillInfo.count(id)) << id;
			const std::string& key = db->m_mapSkillInfo[id].HitSound;
			if (key != "npt")
				keys.push_back(key);
		}
		for (int n = 1; n <= 3; ++n)
		{
			const std::string digit = std::to_string(n);
			for (const std::string& key : keys)
				EXPECT_EQ("", playedAlias("sn_hit_" + key + "_" + target.HitSoundType + digit));
			EXPECT_EQ("", playedAlias("Sound_" + attacker.SwooshSound + "_swoosh" + digit));
		}
		for (const char* kind : {"_attack.wav", "_dash.wav", "_hurt.wav", "_death.wav"})
			EXPECT_EQ("", playedFile("sfx_" + attacker.AttackSound + kind));
	}
}

TEST_F(ContentBattleSounds, TheNamesTheBattlePlaysFromTheTableAreThere)
{
	for (const char* name : {"sfx_BattleResult", "UI_Confirm", "Sound_into_battle", "Sound_Parry"})
		EXPECT_EQ("", played(name, [&] { Sound->PlayBeatName(name, false); }));
	// The names the character table used to hold stay for the animation events that use them.
	for (const char* alias : {"sn_hit_sword", "sn_hit_mace", "sn_cloak"})
		EXPECT_EQ("", playedAlias(alias));
}

TEST_F(ContentBattleSounds, AMissingNameIsReportedNotPlayed)
{
	// The check above must be able to fail: a name of the old table and a file of no fighter.
	EXPECT_NE("", playedAlias("sn_hit_Sound_cloak_Sound_hit_sword1"));
	EXPECT_NE("", playedFile("sfx_Sound_hit_sword_attack.wav"));
}
