// The party family of the script library against the fixture's party (zadozod leading,
// lysty second) on the walk level.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "core/quaternion.h"
#include "game/data/VariableRes.h"
#include "menus/UI_GetItem.h"
#include "scene/ISceneNode.h"
#include "tests/app/GameGlueFixture.h"
#include "tests/support/LogCapture.h"

namespace
{

// Drives the party calls of the script library and compares their answers with the party system,
// the characters' abilities and the notices shown. The set-up adds two skills, heal (70) and slash
// (4), to the shared character records, which the skill tests depend on. Scripts name the leader
// as 'char' and other members by name or object index. The helpers replace game texts, capture
// what a chunk prints and reach a character's skill list. Several tests set the process mode
// first, because a learned skill is announced only in certain modes.
class GlueParty : public gluetest::GameGlueFixture
{
protected:
	void SetUp() override
	{
		GameGlueFixture::SetUp();
		CCharacterManager* records = CCharacterManager::GetInstance();
		// A skill needs both maps: the first leads from its key to the id, the second from the id
		// to its record.
		records->m_mapSkillIndex["heal"] = 70;
		records->m_mapSkillInfo[70].Key = "heal";
		records->m_mapSkillInfo[70].Name = "Healing Light";
		records->m_mapSkillIndex["slash"] = 4;
		records->m_mapSkillInfo[4].Key = "slash";
		// The members work from skills gathered earlier, so they are refreshed after the records
		// have changed.
		Leader->RefreshSkill();
		Second->RefreshSkill();
		// The remembered names are reached through static calls and do not belong to the fixture
		// object, so they are emptied before every test.
		for (int i = 0; i < 3; ++i)
			GameGlue::SetMemorizedName(i, "");
	}
	void TearDown() override
	{
		// The records are a singleton and would carry these skills into the next test.
		CCharacterManager* records = CCharacterManager::GetInstance();
		records->m_mapSkillIndex.clear();
		records->m_mapSkillInfo.clear();
		GameGlueFixture::TearDown();
	}

	//! The fixture's texts with some of them replaced.
	void gpTexts(const std::map<unsigned, std::string>& replaced)
	{
		// Builds a tab-separated table whose first row gives each column's name and type. The 2320
		// rows cover the ids used here, such as 1082, 1874 and 2199.
		std::string rows = "id:text\tkey:text\ttext:text\n";
		for (unsigned i = 0; i < 2320; ++i)
		{
			const auto it = replaced.find(i);
			// A replacement wins over the defaults; otherwise row 1082 is the button text the
			// notice test expects, and row 5, for example, reads "text 5".
			const std::string text = it != replaced.end() ? it->second : i == 1082 ? "OK" : "text " + std::to_string(i);
			rows += "T" + std::to_string(i) + "\tK" + std::to_string(i) + "\t" + text + "\n";
		}
		// Read through the engine's file system, from its asset folder.
		table(CTextManager::GetLanguageTable(0), rows, true);
		// The old texts are dropped before the table is read again, so that no earlier entry
		// remains.
		Singleton<CTextManager>::GetInstance()->Clear();
		Singleton<CTextManager>::GetInstance()->Set(CTextManager::GetLanguageTable(0));
	}

	//! What the chunk printed to standard output and logged.
	static std::string gpPrinted(const std::string& chunk)
	{
		pelune::test::LogCapture log;
		testing::internal::CaptureStdout();
		const bool ran = run(chunk);
		// The capture is ended before the result is looked at, so a failing chunk does not leave
		// standard output redirected. Printed text comes first, logged text after it.
		const std::string out = testing::internal::GetCapturedStdout() + log.text();
		return ran ? out : "(error)";
	}

	static const std::list<pelune::s32>& gpSkills(const char* character)
	{
		// Indexing the map creates a missing record. Ask only for known characters here, and test
		// unknown ones with count(), or the check itself adds the entry it should find absent.
		return CCharacterManager::GetInstance()->m_mapCharInfo[character].Skills;
	}
};

} // namespace

TEST_F(GlueParty, MemorizeEntryKeepsTheFirstThreeSlotsWithEmptyOnesAsEmptyNames)
{
	ASSERT_TRUE(run("KV.MemorizeEntry()"));
	// Three results are joined by two spaces, so the trailing space shows that the empty third
	// slot came back as an empty name and not as nil.
	EXPECT_EQ("zadozod lysty ", text("table.concat({KV.GetMemorizedMember()}, ' ')"));
	EXPECT_EQ("zadozod", GameGlue::MemorizedName(0));
	EXPECT_EQ("lysty", GameGlue::MemorizedName(1));
	EXPECT_EQ("", GameGlue::MemorizedName(2));
	EXPECT_EQ("", GameGlue::MemorizedName(3));

	// The names stay what they were when remembered.
	State->DeletePartyMember("lysty");
	// The member has just been deleted from the party, so the fixture must not keep a pointer to
	// it.
	Second = nullptr;
	EXPECT_EQ("zadozod lysty ", text("table.concat({KV.GetMemorizedMember()}, ' ')"));
	ASSERT_TRUE(run("KV.MemorizeEntry()"));
	// Now two slots are empty, which leaves the two separating spaces after the leader's name.
	EXPECT_EQ("zadozod  ", text("table.concat({KV.GetMemorizedMember()}, ' ')"));
}

TEST_F(GlueParty, LeaderNameIsEmptyWithoutALeader)
{
	EXPECT_EQ("zadozod", text("KV.GetLeaderName()"));
	State->m_PartySystem.m_pLeader = nullptr;
	EXPECT_EQ("", text("KV.GetLeaderName()"));
	EXPECT_EQ(0.0f, number("KV.GetCharacterLevel(0)"));
	// The leader was taken out by hand for the checks above and is put back before the fixture is
	// torn down.
	State->m_PartySystem.m_pLeader = Leader;
}

TEST_F(GlueParty, RosterAndMembershipQueries)
{
	// Gives the leader a level that can be recognised: GetCharacterLevel(99) must answer this 12
	// although 99 is no member's place. The index rows, in turn, answer for characters outside the
	// party too, as 'reinherz' does with 7.
	Leader->InitStatus(12);
	const struct
	{
		const char* expression;
		const char* expected;
	} cases[] = {
		{"KV.GetCharIndex('zadozod')", "0"},
		{"KV.GetCharIndex('lysty')", "1"},
		{"KV.GetCharIndex('reinherz')", "7"},
		{"KV.GetCharIndex('ghost')", "-1"},
		{"KV.IsExistParty('lysty')", "1"},
		{"KV.IsExistParty('taric')", "0"},
		{"KV.GetCharacterLevel(99)", "12"},
	};
	for (const auto& c : cases)
		EXPECT_EQ(c.expected, text(c.expression)) << c.expression;
	EXPECT_NE("", error("KV.GetCharacterLevel()")) << "the number is checked";
}

TEST_F(GlueParty, MemberValuesNeedAPlayerCharacter)
{
	Leader->SetDeBuff("Poison", true);
	Leader->m_bEventCheck = true;
	// The script answers whole points, so the ability's value is cut to unsigned in the same way
	// before comparing.
	EXPECT_EQ(float(unsigned(Leader->GetAbility().HP)), number("KV.GetHP('char')"));
	EXPECT_EQ(float(unsigned(Leader->GetAbility().MP)), number("KV.GetMP('char')"));
	EXPECT_EQ(1.0f, number("KV.GetEventCheck('char')"));
	EXPECT_EQ(1.0f, number("KV.IsDeBuffEnable('char', 'Poison')"));
	EXPECT_EQ(0.0f, number("KV.IsDeBuffEnable('char', 'Sleep')"));
	EXPECT_EQ(1.0f, number("KV.IsSkillCheck('char', 'slash')"));
	EXPECT_EQ(0.0f, number("KV.IsSkillCheck('char', 'heal')"));

	// taric has no object; the rest are no player characters.
	for (const char* who : {"'taric'", "'ghost'", "'chest1'", "'wolf1'", "'gate_t'", "123456", "nil"})
		for (const std::string call : {"KV.GetHP(%)", "KV.GetMP(%)", "KV.GetEventCheck(%)",
				 "KV.IsDeBuffEnable(%, 'Poison')", "KV.IsSkillCheck(%, 'slash')",
				 "KV.GetPlayerCondition(%, 'HP', 1)"})
		{
			// select('#', ...) counts the results, so "0" means that the call returned nothing at
			// all, which a nil or a 0 would not satisfy.
			std::string chunk = call;
			// The percent sign is a placeholder for the object argument, put in as script source:
			// a quoted name, a number or nil.
			chunk.replace(chunk.find('%'), 1, who);
			EXPECT_EQ("0", text("select('#', " + chunk + ")")) << chunk;
		}
	EXPECT_EQ("0", text("select('#', KV.GetPlayerCondition('char', 'HP', 1))")) << "checks and answers nothing";
	EXPECT_NE("", error("KV.IsDeBuffEnable('char')"));
	EXPECT_NE("", error("KV.GetPlayerCondition('char', 'HP')"));
}

TEST_F(GlueParty, EventCheckPrintsAndTakesNegativeAsOff)
{
	// The number is reduced to a flag before it is printed, so 3 is reported as 1.
	EXPECT_EQ("Player Event Check 1\n", gpPrinted("KV.SetEventCheck('char', 3)"));
	EXPECT_TRUE(Leader->m_bEventCheck);
	EXPECT_EQ("Player Event Check 0\n", gpPrinted("KV.SetEventCheck('char', -1)"));
	EXPECT_FALSE(Leader->m_bEventCheck);
	// Set to true so that the next call, which passes 0 for the wolf, would be noticed if it
	// reached the leader.
	Leader->m_bEventCheck = true;
	EXPECT_EQ("", gpPrinted("KV.SetEventCheck('wolf1', 0)"));
	EXPECT_TRUE(Leader->m_bEventCheck);
}

TEST_F(GlueParty, ConditionsGoToEveryMemberOrToTheNamedOne)
{
	EXPECT_EQ("", gpPrinted("KV.SetPlayerCondition('all', 'Poison', 1)"));
	EXPECT_TRUE(Leader->GetAbility().Conditions.IsDeBuffEnable("Poison"));
	EXPECT_TRUE(Second->GetAbility().Conditions.IsDeBuffEnable("Poison"));

	// Both members were poisoned above; curing one by name must leave the other as it was.
	EXPECT_EQ("", gpPrinted("KV.SetPlayerCondition('lysty', 'Poison', 0)"));
	EXPECT_TRUE(Leader->GetAbility().Conditions.IsDeBuffEnable("Poison"));
	EXPECT_FALSE(Second->GetAbility().Conditions.IsDeBuffEnable("Poison"));

	// taric is a known character but not in the party, so the call reports the name and changes
	// nobody.
	EXPECT_EQ("Not Plyaer Find : taric\n", gpPrinted("KV.SetPlayerCondition('taric', 'Sleep', 1)"));
	EXPECT_EQ("Not Plyaer Find : %s%n\n", gpPrinted("KV.SetPlayerCondition('%s%n', 'Sleep', 1)"))
		<< "a name is printed, never used as a format";
	EXPECT_NE("", error("KV.SetPlayerCondition('all', 'Poison')"));
}

TEST_F(GlueParty, DisregardGoesToEveryMember)
{
	// Any number but 0 switches the flag on, hence 2.
	ASSERT_TRUE(run("KV.SetPlayerDisregard(2)"));
	EXPECT_TRUE(Leader->m_bDisregard);
	EXPECT_TRUE(Second->m_bDisregard);
	ASSERT_TRUE(run("KV.SetPlayerDisregard(0)"));
	EXPECT_FALSE(Leader->m_bDisregard);
	EXPECT_FALSE(Second->m_bDisregard);
}

TEST_F(GlueParty, FlagsAreReadAsTheirRowsSay)
{
	// The disregard flag takes any non-zero number; the condition, announce and event-check
	// flags are cut toward zero first.
	ASSERT_TRUE(run("KV.SetPlayerDisregard(0.5)"));
	EXPECT_TRUE(Leader->m_bDisregard);
	EXPECT_TRUE(Second->m_bDisregard);

	// The first call switches both on; then 0.9 is cut to 0 and switches lysty off again.
	ASSERT_TRUE(run("KV.SetPlayerCondition('all', 'Poison', 1) KV.SetPlayerCondition('lysty', 'Poison', 0.9)"));
	EXPECT_TRUE(Leader->GetAbility().Conditions.IsDeBuffEnable("Poison"));
	EXPECT_FALSE(Second->GetAbility().Conditions.IsDeBuffEnable("Poison"));
	// Cut toward zero, -0.5 is 0 and means off.
	ASSERT_TRUE(run("KV.SetPlayerCondition('all', 'Poison', -0.5)"));
	EXPECT_FALSE(Leader->GetAbility().Conditions.IsDeBuffEnable("Poison"));

	State->m_chProcMode = PROC_FIELD;
	// 0.75 is cut to 0, so no notice is asked for. The answer tells whether a notice was shown,
	// not whether the skill was learned.
	EXPECT_EQ(0.0f, number("KV.LearnSkill('lysty', 'heal', 0.75)")) << "learned, not announced";
	EXPECT_EQ(1, std::count(gpSkills("lysty").begin(), gpSkills("lysty").end(), 70));
	EXPECT_TRUE(Popups.Popups.empty());
	EXPECT_EQ("Player Event Check 0\n", gpPrinted("KV.SetEventCheck('char', 0.5)"));
}

TEST_F(GlueParty, AddSkillKeepsOneEntryAndIgnoresUnknownCharacters)
{
	ASSERT_TRUE(run("KV.AddSkill('lysty', 70) KV.AddSkill('lysty', 70)"));
	EXPECT_EQ(1, std::count(gpSkills("lysty").begin(), gpSkills("lysty").end(), 70));
	// The two calls together add a single entry, the fourth.
	EXPECT_EQ(4u, gpSkills("lysty").size());
	EXPECT_TRUE(Second->IsEnableSkill(70)) << "the member can use it at once";
	ASSERT_TRUE(run("KV.AddSkill('ghost', 70)"));
	EXPECT_EQ(0u, CCharacterManager::GetInstance()->m_mapCharInfo.count("ghost"));
}

TEST_F(GlueParty, LearnSkillFillsTheNoticeWithoutUsingTheTextAsAFormat)
{
	State->m_chProcMode = PROC_FIELD;
	// The two %s take the character's name, text 1874, and the skill's name. The other percent
	// codes must come through as written, and the doubled sign at the end becomes a single one.
	gpTexts({{2199, "%s learned %s! %d%n%x 100%%"}, {1874, "Lysty"}});
	EXPECT_EQ(1.0f, number("KV.LearnSkill('lysty', 'heal', 1)"));
	ASSERT_EQ(1u, Popups.Popups.size());
	EXPECT_EQ("Lysty learned Healing Light! %d%n%x 100%", Popups.Popups[0].Text);
	EXPECT_EQ("OK", Popups.Popups[0].Button);
	EXPECT_EQ(&CPlayer::PopupSkillProcess, Popups.Popups[0].OnPress);
	EXPECT_EQ(1, std::count(gpSkills("lysty").begin(), gpSkills("lysty").end(), 70));

	// Known already, unknown character or skill: 0 and nothing shown or changed.
	for (const char* chunk : {"KV.LearnSkill('lysty', 'heal', 1)", "KV.LearnSkill('ghost', 'heal', 1)",
			 "KV.LearnSkill('lysty', 'no_such', 1)", "KV.LearnSkill('lysty', 'slash', 1)"})
		EXPECT_EQ(0.0f, number(chunk)) << chunk;
	// Still the one notice from the successful call above.
	EXPECT_EQ(1u, Popups.Popups.size());
	EXPECT_EQ(0u, CCharacterManager::GetInstance()->m_mapCharInfo.count("ghost"));
	EXPECT_EQ(4u, gpSkills("lysty").size());
}

TEST_F(GlueParty, LearnSkillNoticeOpensOnTheFieldScreen)
{
	// With this screen loaded the notice goes to its panel; without it, as in the other tests, it
	// ends up in the recorded popups.
	Menus.LoadSwf(MenuMgr::SlotGetItem);
	UI_GetItem* panel = dynamic_cast<UI_GetItem*>(Menus.Get_GetItem());
	ASSERT_NE(nullptr, panel);
	State->m_chProcMode = PROC_FIELD;
	EXPECT_EQ(1.0f, number("KV.LearnSkill('lysty', 'heal', 1)"));
	EXPECT_EQ(&CPlayer::PopupSkillProcess, panel->getNoticeCallback());
	EXPECT_TRUE(Popups.Popups.empty()) << "one notice, on the screen";
}

TEST_F(GlueParty, LearnSkillAnnouncesOnlyWhenAskedAndInPlay)
{
	// Learned in any case; shown in the field, a cut scene, a battle and at a race's end.
	EXPECT_EQ(0.0f, number("KV.LearnSkill('zadozod', 'heal', 0)"));
	EXPECT_EQ(1.0f, number("KV.IsSkillCheck('char', 'heal')"));
	const struct
	{
		signed char state;
		float shown;
	} cases[] = {{PROC_MAIN_MENU, 0}, {PROC_LEVEL_LOADING, 0}, {PROC_CINEMATIC, 1}, {PROC_BATTLE_PROG, 1},
		{PROC_ZAVERA_END, 1}, {PROC_ZAVERA_PROG, 0}};
	for (const auto& c : cases)
	{
		// The skill is taken away in every round, since a skill already known answers 0 in any
		// mode and would hide what the mode does.
		CCharacterManager::GetInstance()->m_mapCharInfo["lysty"].Skills.remove(70);
		State->m_chProcMode = c.state;
		// The mode is cast to int so that a failure prints its number and not a character.
		EXPECT_EQ(c.shown, number("KV.LearnSkill('lysty', 'heal', 1)")) << int(c.state);
		EXPECT_EQ(1, std::count(gpSkills("lysty").begin(), gpSkills("lysty").end(), 70)) << int(c.state);
	}
	State->m_chProcMode = PROC_FIELD;
	// One popup for each of the three modes expected to show it: cut scene, battle and race end.
	EXPECT_EQ(3u, Popups.Popups.size());
}

TEST_F(GlueParty, LearnSkillNoticeIsCutWithoutSplittingACharacter)
{
	// 400 characters of two bytes make 800 bytes, more than the notice holds.
	std::string longText;
	for (int i = 0; i < 400; ++i)
		longText += "\xC3\xA9"; // e acute, two bytes
	gpTexts({{2199, longText + "%s"}});
	State->m_chProcMode = PROC_FIELD;
	EXPECT_EQ(1.0f, number("KV.LearnSkill('lysty', 'heal', 1)"));
	ASSERT_EQ(1u, Popups.Popups.size());
	// 510 bytes are 255 whole characters; one byte more would keep only half of the next. The %s
	// at the end lies beyond the cut and never shows.
	EXPECT_EQ(longText.substr(0, 510), Popups.Popups[0].Text);
}

TEST_F(GlueParty, ChangeLeaderHandsPlaceAndFacingToTheNewLeader)
{
	const pelune::core::vector3df at(120.0f, -40.0f, 8.0f);
	// Place, facing, visibility and riding are set on the old leader beforehand, so that each
	// handover can be told from a default value.
	Leader->SetPos(at);
	Leader->SetDir(pelune::core::vector3df(1.0f, 0.0f, 0.0f));
	GameState::SetCharEnable(Leader, true);
	Leader->m_bRiding = true;
	ASSERT_TRUE(run("KV.ChangeLeader('lysty')"));
	EXPECT_FALSE(Leader->m_bRiding) << "the old leader gets off the mount first";
	EXPECT_EQ(Second, State->m_PartySystem.m_pLeader);
	EXPECT_EQ(Second, State->m_PartySystem.m_pPartyOrder[0]);
	EXPECT_EQ(Leader, State->m_PartySystem.m_pPartyOrder[1]);
	// The party's leader, the field character and member 0 have to change together, or input and
	// camera code could follow different characters.
	EXPECT_EQ(Second, State->m_pFieldCharacter);
	EXPECT_EQ(Second, State->GetPartyMember(0));
	EXPECT_EQ(0, Leader->m_nFlags) << "the old leader is hidden";
	EXPECT_NE(0, Second->m_nFlags);
	EXPECT_FLOAT_EQ(at.X, Second->m_vPos.X);
	EXPECT_FLOAT_EQ(at.Y, Second->m_vPos.Y);
	EXPECT_FLOAT_EQ(1.0f, Second->m_vDir.X);
	EXPECT_EQ("lysty", text("KV.GetLeaderName()"));

	// A name that is no member changes nothing.
	ASSERT_TRUE(run("KV.ChangeLeader('taric')"));
	// taric is not in the party here, so the previous change of leader stays in force.
	EXPECT_EQ(Second, State->m_PartySystem.m_pLeader);
	EXPECT_NE(0, Second->m_nFlags);
}

TEST_F(GlueParty, ChangeLeaderGivesTheNewLeaderTheOldLeadersMeshTransformation)
{
	// A fatal failure inside the helper only leaves the helper; the wrapper makes it end this test
	// as well.
	ASSERT_NO_FATAL_FAILURE(buildModels("glue_motion_models.py", "gm", {"glue_hero", "glue_hero_ani"}));
	const pelune::s32 capability = VariableRes::s_DeviceCapability;
	// The setting is global, so it is changed only for loading the two meshes and put back
	// afterwards.
	VariableRes::s_DeviceCapability = 2;
	const std::string second = std::to_string(Second->GetObjectIndex());
	ASSERT_TRUE(run("KV.ChangeCharacterMesh('char', 'gm/glue_hero.bdae', 'gm/glue_hero_ani.bdae') "
					"KV.ChangeCharacterMesh(" + second + ", 'gm/glue_hero.bdae', 'gm/glue_hero_ani.bdae')"));
	VariableRes::s_DeviceCapability = capability;
	pelune::scene::ISceneNode* oldMesh = Leader->GetMeshNode();
	pelune::scene::ISceneNode* newMesh = Second->GetMeshNode();
	ASSERT_NE(nullptr, oldMesh);
	ASSERT_NE(nullptr, newMesh);
	// With one shared node the comparison at the end would hold without anything being handed
	// over.
	ASSERT_NE(oldMesh, newMesh);

	// The old leader stands turned a quarter round and scaled; the new one takes all of it.
	Leader->SetPos(pelune::core::vector3df(-60.0f, 90.0f, 10.0f));
	pelune::core::quaternion turn;
	// The angle is in radians, half of pi about the vertical axis.
	turn.fromAngleAxis(1.5707964f, pelune::core::vector3df(0.0f, 0.0f, 1.0f));
	oldMesh->setRotation(turn);
	oldMesh->setScale(pelune::core::vector3df(1.5f, 1.5f, 1.5f));
	// Kept as a copy, because the change of leader may touch the old mesh before the comparison.
	const pelune::core::CMatrix4<float> expected = oldMesh->getRelativeTransformation();
	// Moves the new leader elsewhere first, so that equal matrices later can only come from the
	// handover.
	Second->SetPos(pelune::core::vector3df(500.0f, 500.0f, 10.0f));
	ASSERT_FALSE(expected == newMesh->getRelativeTransformation());

	ASSERT_TRUE(run("KV.ChangeLeader('lysty')"));
	ASSERT_EQ(Second, State->m_PartySystem.m_pLeader);
	const pelune::core::CMatrix4<float>& taken = Second->GetMeshNode()->getRelativeTransformation();
	// The sixteen elements are compared one by one with float tolerance, and a failure names the
	// element.
	for (unsigned i = 0; i < 16; ++i)
		EXPECT_FLOAT_EQ(expected[i], taken[i]) << i;
	EXPECT_EQ(pelune::core::vector3df(-60.0f, 90.0f, 10.0f), Second->m_vPos);
	EXPECT_FALSE(oldMesh->isVisible()) << "the old leader is hidden";
	EXPECT_TRUE(Second->GetMeshNode()->isVisible());
}

TEST_F(GlueParty, MembersJoinWithTheirBodyInTheWorldAndLeave)
{
	ASSERT_TRUE(run("KV.AddPartyMember('taric', 'lysty', 7)"));
	CPlayer* taric = State->m_PartySystem.GetPartyMember("taric");
	ASSERT_NE(nullptr, taric);
	EXPECT_EQ(7u, taric->m_Level);
	// Joining must also put the member's body into the physics world, not just into the party
	// list.
	EXPECT_TRUE(State->m_pPhysicsWorld->HasPhysicsObj(taric));
	EXPECT_EQ(taric, object<CPlayer>("taric")) << "scripts find it by name";
	EXPECT_EQ("1", text("KV.IsExistParty('taric')"));
	EXPECT_EQ(taric, State->m_PartySystem.m_pPartyOrder[2]);

	ASSERT_TRUE(run("KV.RemovePartyMember('taric')"));
	EXPECT_EQ("0", text("KV.IsExistParty('taric')"));
	// The place in the order has to be emptied, or it would go on pointing at a member who has
	// left.
	EXPECT_EQ(nullptr, State->m_PartySystem.m_pPartyOrder[2]);
	EXPECT_EQ(7u, State->m_SaveHeader.Summary[2].uLevel) << "its summary is kept";
	// Removing someone who has already left, or a name nobody has, is no script error.
	ASSERT_TRUE(run("KV.RemovePartyMember('taric') KV.RemovePartyMember('ghost')"));
	EXPECT_NE("", error("KV.AddPartyMember('taric', 'lysty')"));
}

TEST_F(GlueParty, FamilyScriptRunsAsACoroutine)
{
	ASSERT_NE(0u, startScript("glue_party.lua"));
	frames(5);
	EXPECT_EQ("done", text("glue_party_result"));
	// The script leaves lysty leading, while the remembered names below still hold zadozod first:
	// they were stored before the change.
	EXPECT_EQ(Second, State->m_PartySystem.m_pLeader);
	EXPECT_TRUE(Leader->GetAbility().Conditions.IsDeBuffEnable("Poison"));
	EXPECT_TRUE(Leader->m_bEventCheck);
	EXPECT_EQ("zadozod", GameGlue::MemorizedName(0));
	EXPECT_EQ("lysty zadozod 1 1 0", text("glue_party_seen"));
}
