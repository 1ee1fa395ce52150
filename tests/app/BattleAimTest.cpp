// Aiming in the demo's first battle as the game runs it (null driver, the build's content): a
// new game, the leader set beside the wolves, then every frame through the application's own
// update at 16 ms and taps at screen points. What a person aiming relies on: the camera stands
// clear of the level and holds still from the command tap to the target tap, the skill list
// gets out of the way, the HUD names the acting member, the numbers stand where the blows land
// and the hero's strike is called by its name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/GameSeed.h"
#include "app/state/GameState.h"
#include "core/IDevice.h"
#include "core/os.h"
#include "game/actors/CCharNPC.h"
#include "game/battle/CBattleManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CPlayer.h"
#include "game/world/CLevelMeshTree.h"
#include "game/world/COctree.h"
#include "game/world/CPhysicalWorld.h"
#include "game/world/CWorldMapManager.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Battle.h"
#include "menus/UI_Tutorial.h"
#include "scene/CSceneCollisionManager.h"
#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneNode.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "tests/app/DemoBattleFixture.h"
#include "tests/app/LevelSolids.h"

using namespace pelune;

namespace aim
{

//! The movie's design space to the screen.
const float MovieScale = 1024.0f / 480.0f;

class BattleAim : public apptest::DemoBattleFixture
{
protected:
	// The HUD's Auto on the screen.
	static constexpr int AutoX = 237, AutoY = 570;

	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(startBattle("battle_aim"));
		ASSERT_NO_FATAL_FAILURE(waitForPopup());
		ASSERT_NO_FATAL_FAILURE(closePopup());
		// The HUD's panels come up with the play.
		frame(Second);
	}

	void waitForGauge()
	{
		for (int f = 0; f < 30 * Second && inPlay() && !gaugeFull(); ++f)
			frame();
		ASSERT_TRUE(gaugeFull());
	}
	//! Where the engine's camera stands and looks, as the frame is drawn.
	std::vector<float> eye() const
	{
		const scene::ICameraSceneNode* camera = App->getSceneMgr()->getActiveCamera();
		const core::vector3df at = camera->getAbsolutePosition();
		const core::vector3df look = camera->getTarget();
		return {at.X, at.Y, at.Z, look.X, look.Y, look.Z};
	}

	// The battle HUD's movie.
	swfrt::as_value member(const char* clip, const char* field) const
	{
		swfrt::as_value value;
		const UI_Battle* hud = dynamic_cast<const UI_Battle*>(App->getMenuMgr()->Get_UIBattle());
		swfrt::character* root = hud ? hud->GetFlashRoot() : nullptr;
		swfrt::as_value object;
		if (root && root->get_member(swfrt::kx_stringi(clip), &object) && object.to_object())
			object.to_object()->get_member(swfrt::kx_stringi(field), &value);
		return value;
	}
	bool shown(const char* clip) const { return member(clip, "_visible").to_bool(); }
	UI_Battle* hud() const { return dynamic_cast<UI_Battle*>(App->getMenuMgr()->Get_UIBattle()); }
	std::string label(const char* button) const
	{
		swfrt::as_value value;
		swfrt::as_value field = member(button, "label_txt");
		if (swfrt::as_object* object = field.to_object())
			object->get_member(swfrt::kx_stringi("text"), &value);
		return value.to_string();
	}

	//! The level's drawn scenery alone (its "scenery" node as loaded): what hides a fighter.
	void buildDrawn()
	{
		scene::ISceneNode* scenery = State->m_pWorldMapMgr->GetLevelRoot()->getSceneNodeFromName("scenery");
		ASSERT_NE(nullptr, scenery);
		const CLevelMeshTree tree(scenery);
		Drawn.PushTriangles(tree.GetTree(), 0);
		Drawn.ConstructOctree();
	}
	bool hidden(const core::vector3df& from, const core::vector3df& to)
	{
		core::vector3df point;
		COctree::_Triangle triangle = {};
		const float length = from.getDistanceFrom(to);
		return Drawn.getCollisionPoint(core::line3df(from, to), point, triangle, length) < length;
	}
	//! The crowns' middles, from the level's boxes round its trees (the upper part of each box).
	std::vector<core::vector3df> crownsOfTheLevel() const
	{
		std::vector<core::vector3df> crowns;
		for (scene::ISceneNode* node : State->m_pWorldMapMgr->GetLevelObjectNodes())
		{
			if (!node || std::string(node->getName()).rfind("camblock_tree", 0) != 0)
				continue;
			bool any = false;
			core::aabbox3df box;
			std::vector<scene::ISceneNode*> open{node};
			while (!open.empty())
			{
				scene::ISceneNode* at = open.back();
				open.pop_back();
				const core::aabbox3df& part = at->getTransformedBoundingBox();
				if (part.getExtent().Z > 4.0f)
				{
					if (any)
						box.addInternalBox(part);
					else
						box = part;
					any = true;
				}
				for (scene::ISceneNode* child : at->getChildren())
					open.push_back(child);
			}
			if (any)
				crowns.push_back(core::vector3df(box.getCenter().X, box.getCenter().Y,
					box.MaxEdge.Z - 0.25f * box.getExtent().Z));
		}
		return crowns;
	}
	static core::vector3df middle(const CCharacterLogic* f)
	{
		return f->GetMeshNode()->getTransformedBoundingBox().getCenter();
	}
	//! A place for the eye behind a crown as seen from the hero, yet in plain view of the
	//! middle of the stage: a close-up that the crown would come between.
	bool behindACrown(core::vector3df& eye)
	{
		const core::vector3df hero = middle(Hero);
		const core::vector3df stage = Battle->m_vStagePos + core::vector3df(0, 0, 100);
		float nearest = 1e9f;
		for (const core::vector3df& crown : crownsOfTheLevel())
			for (float distance : {150.0f, 250.0f, 400.0f})
			{
				core::vector3df away = crown - hero;
				away.normalize();
				const core::vector3df at = crown + away * distance;
				if (hidden(hero, at) && !hidden(stage, at) && !Solids.enclosed(at) && at.getDistanceFrom(hero) < nearest)
				{
					eye = at;
					nearest = at.getDistanceFrom(hero);
				}
			}
		return nearest < 1e9f;
	}

	apptest::LevelSolids Solids;
	COctree Drawn;
};

TEST_F(BattleAim, TheCameraKeepsOutOfTheTreesAndTheGroundThroughTheFight)
{
	ASSERT_NO_FATAL_FAILURE(Solids.build(*State));
	const core::vector3df stage = Battle->m_vStagePos;
	// The tree nearest the stage: a close-up that would stand in its crown.
	const core::vector3df crowns[] = {{-900, 1900, 220}, {900, 2000, 220}, {600, 1350, 220}, {-450, 1300, 220},
		{-500, 2400, 220}, {500, 2450, 220}, {0, 2700, 220}};
	core::vector3df crown = crowns[0];
	for (const core::vector3df& c : crowns)
		if (c.getDistanceFrom(stage) < crown.getDistanceFrom(stage))
			crown = c;
	ASSERT_TRUE(Solids.enclosed(crown)) << "the check finds a crown solid: " << crown.X << ", " << crown.Y;

	int frames = 0;
	int sent = 0;
	for (int f = 0; f < 40 * Second && inPlay(); ++f)
	{
		// Now and then the camera is sent into the crown, as a close-up placed there would be.
		if (f % (5 * Second) == 0 && State->m_pCurCamera == &State->m_BattleCamera)
		{
			State->m_BattleCamera.m_vDestPos = crown;
			++sent;
		}
		frame();
		const std::vector<float> e = eye();
		const core::vector3df at(e[0], e[1], e[2]);
		if (State->m_pCurCamera != &State->m_BattleCamera)
			continue;
		++frames;
		SCOPED_TRACE(testing::Message() << "frame " << f << " eye " << at.X << ", " << at.Y << ", " << at.Z);
		ASSERT_FALSE(Solids.enclosed(at)) << "the eye stands inside something solid";
		ASSERT_GT(at.Z, stage.Z) << "above the ground";
	}
	EXPECT_GT(sent, 3);
	EXPECT_GT(frames, 20 * Second);
}

TEST_F(BattleAim, TheEyeSeesEveryFighterPastTheCrownsAndStandsInNoBody)
{
	ASSERT_NO_FATAL_FAILURE(Solids.build(*State));
	ASSERT_NO_FATAL_FAILURE(buildDrawn());
	ASSERT_GT(crownsOfTheLevel().size(), 5u);
	int sentBehind = 0, sentInto = 0, frames = 0;
	for (int f = 0; f < 40 * Second && inPlay(); ++f)
	{
		// Now and then the eye is sent behind a crown, or into the hero's body, as a close-up
		// placed there would be.
		if (f % (4 * Second) == 0 && State->m_pCurCamera == &State->m_BattleCamera)
		{
			core::vector3df at;
			if ((f / (4 * Second)) % 2 == 0 && behindACrown(at))
			{
				State->m_BattleCamera.m_vDestPos = at;
				++sentBehind;
			}
			else
			{
				State->m_BattleCamera.m_vDestPos = middle(Hero);
				++sentInto;
			}
		}
		frame();
		if (State->m_pCurCamera != &State->m_BattleCamera)
			continue;
		++frames;
		const std::vector<float> e = eye();
		const core::vector3df at(e[0], e[1], e[2]);
		SCOPED_TRACE(testing::Message() << "frame " << f << " eye " << at.X << ", " << at.Y << ", " << at.Z);
		ASSERT_FALSE(Solids.enclosed(at));
		for (u16 slot = 0; slot < Db->m_nPartyNum + Db->m_nEnemyNum; ++slot)
		{
			const CCharacterLogic* fighter = Db->GetCharacterLogic(s16(slot));
			if (!fighter || !fighter->GetMeshNode() || !fighter->GetMeshNode()->isVisible())
				continue;
			ASSERT_FALSE(fighter->GetMeshNode()->getTransformedBoundingBox().isPointInside(at))
				<< "the eye stands in the body of " << fighter->m_CharInfo.Name;
			ASSERT_FALSE(hidden(middle(fighter), at)) << fighter->m_CharInfo.Name << " is hidden by the scenery";
		}
	}
	EXPECT_GT(sentBehind, 2);
	EXPECT_GT(sentInto, 2);
	EXPECT_GT(frames, 20 * Second);
}

TEST_F(BattleAim, TheCameraHoldsStillFromTheAttackTapUntilTheWolfIsTapped)
{
	ASSERT_NO_FATAL_FAILURE(waitForGauge());
	CCharacterLogic* wolf = standingWolf();
	ASSERT_NE(nullptr, wolf);
	tap(AttackX, AttackY);
	const std::vector<float> held = eye();
	// A person looks for the wolf for a while; the wolves go on fighting meanwhile.
	const float hp = Hero->m_CharInfo.Stat.HP;
	for (int f = 0; f < 6 * Second; ++f)
	{
		frame();
		ASSERT_EQ(held, eye()) << "frame " << f << ": the view moved while the target was chosen";
	}
	EXPECT_LT(Hero->m_CharInfo.Stat.HP, hp) << "a wolf struck while the person was aiming";

	const core::position2d<s32> at = bodyOnScreen(wolf);
	tap(at.X, at.Y);
	EXPECT_EQ(1u, Hero->GetActionListInUI().size()) << "the tap at the wolf's body chose it";
	// Chosen, the hero strikes it in the view it was aimed in.
	const float wolfHp = wolf->m_CharInfo.Stat.HP;
	bool struck = false;
	for (int f = 0; f < 10 * Second && inPlay() && !struck; ++f)
	{
		frame();
		ASSERT_EQ(held, eye()) << "frame " << f << " after the tap: the view moved for the blow";
		struck = Hero->GetKind() == CCharacterLogic::KIND_ATTACK || wolf->m_CharInfo.Stat.HP < wolfHp;
	}
	EXPECT_TRUE(struck) << "chosen, the hero strikes the wolf";
}

TEST_F(BattleAim, BackCallsTheChoiceOffAndTheCameraGoesOn)
{
	ASSERT_NO_FATAL_FAILURE(waitForGauge());
	tap(AttackX, AttackY);
	frame(Second / 2);
	EXPECT_TRUE(State->m_BattleCamera.IsHeld());
	// The HUD's Back, as its button sends it.
	UI_Battle* hud = dynamic_cast<UI_Battle*>(App->getMenuMgr()->Get_UIBattle());
	ASSERT_NE(nullptr, hud);
	hud->OnFSCommand("28", "");
	frame();
	EXPECT_FALSE(State->m_BattleCamera.IsHeld());
	EXPECT_TRUE(Hero->IsEmptyActionWaitListInUI());
}

TEST_F(BattleAim, AChosenSkillClosesTheListAndTheWolfBehindItCanBeTapped)
{
	Hero->ModifyLimitBreakGage(Hero->m_CharInfo.LimitGaugeMax);
	ASSERT_NO_FATAL_FAILURE(waitForGauge());
	tap(SkillTabX, SkillTabY);
	frame(Second / 2);
	ASSERT_TRUE(shown("list_bg"));
	ASSERT_TRUE(shown("list0_btn"));
	tap(FirstEntryX, FirstEntryY);
	frame(Second / 4);
	EXPECT_FALSE(shown("list_bg")) << "the list closed once its skill was chosen";
	EXPECT_FALSE(shown("list0_btn"));
	EXPECT_EQ("Kestrel Dive", Db->m_mapSkillInfo[Battle->m_nPendingSkill].Name);
	CCharacterLogic* wolf = standingWolf();
	ASSERT_NE(nullptr, wolf);
	const core::position2d<s32> at = bodyOnScreen(wolf);
	tap(at.X, at.Y);
	EXPECT_EQ(1u, Hero->GetActionListInUI().size());
}

TEST_F(BattleAim, TheHudNamesTheActingMember)
{
	EXPECT_EQ("> " + Hero->m_CharInfo.Name, member("current_txt", "text").to_string());
	EXPECT_TRUE(shown("current_txt"));
	EXPECT_TRUE(shown("acting_mc")) << "a lit frame round the member's panel";
	EXPECT_NEAR(member("char0_bg", "_y").to_number() - 3, member("acting_mc", "_y").to_number(), 0.5);
}

// The hero fights the first battle alone: Auto has nobody to lead, so it claims nothing, and a
// full gauge is a plain call for a command that stands until one is given.
TEST_F(BattleAim, AloneTheHeroWaitsPlainlyForACommandAndAutoClaimsNothing)
{
	const bool control = State->m_bFullPartyControl;
	EXPECT_FALSE(shown("auto_mc")) << "no Auto badge over a fighter who waits for the player";
	EXPECT_EQ(50, member("party_btn", "_alpha").to_number()) << "Auto reads as out of use";
	tap(AutoX, AutoY);
	frame(Second / 2);
	EXPECT_EQ(control, State->m_bFullPartyControl) << "a tap on Auto changes nothing a lone fighter does";
	EXPECT_FALSE(shown("auto_mc"));
	EXPECT_EQ(50, member("party_btn", "_alpha").to_number());

	ASSERT_NO_FATAL_FAILURE(waitForGauge());
	frame(Second);
	ASSERT_TRUE(shown("action_txt")) << "a full gauge asks for a command";
	const std::string prompt = member("action_txt", "text").to_string();
	EXPECT_NE(std::string::npos, prompt.find(Hero->m_CharInfo.Name)) << prompt;
	EXPECT_NE(std::string::npos, prompt.find("Attack")) << prompt;
	// The call stands while the hero waits: he does not act by himself.
	for (int f = 0; f < 3 * Second; ++f)
	{
		frame();
		ASSERT_TRUE(shown("action_txt")) << "frame " << f;
		ASSERT_TRUE(Hero->IsEmptyActionWaitListInUI());
	}
	tap(AttackX, AttackY);
	frame();
	EXPECT_FALSE(shown("action_txt")) << "the call goes once the command is begun";
}

// Another command shuts the open list; a target button goes once its choice is made, and none
// stands over the turn that follows.
TEST_F(BattleAim, AnotherCommandShutsTheListAndAChosenTargetTakesTheButtonsAway)
{
	Hero->ModifyLimitBreakGage(Hero->m_CharInfo.LimitGaugeMax);
	ASSERT_NO_FATAL_FAILURE(waitForGauge());
	tap(SkillTabX, SkillTabY);
	frame(Second / 2);
	ASSERT_TRUE(shown("list_bg"));
	tap(AttackX, AttackY);
	frame(Second / 4);
	EXPECT_FALSE(shown("list_bg")) << "Attack shut the skill list";
	EXPECT_FALSE(shown("list0_btn"));
	hud()->OnFSCommand("28", "");
	frame();

	tap(SkillTabX, SkillTabY);
	frame(Second / 2);
	tap(FirstEntryX, FirstEntryY);
	frame(Second / 4);
	ASSERT_TRUE(shown("target3_btn")) << "the dive is aimed through its group button";
	EXPECT_EQ(label("target3_btn").empty(), false);
	// Where the button is drawn: it stands by the wolves it names.
	tap(int((member("target3_btn", "_x").to_number() + 40.0) * MovieScale),
		int((member("target3_btn", "_y").to_number() + 12.0) * 600.0 / 320.0));
	frame(Second / 4);
	EXPECT_EQ(1u, Hero->GetActionListInUI().size()) << "the button chose the target";
	EXPECT_FALSE(shown("target1_btn"));
	EXPECT_FALSE(shown("target2_btn"));
	EXPECT_FALSE(shown("target3_btn")) << "the choice is made: its button goes";
	for (int f = 0; f < 20 * Second && inPlay(); ++f)
	{
		frame();
		ASSERT_FALSE(shown("target3_btn")) << "frame " << f << ": a target button over a later turn";
	}
}

// A tap on the wolf's shadow where it lies on the ground beside its feet, clear of its body,
// takes the wolf as a tap on its body does.
TEST_F(BattleAim, ATapOnTheWolfsShadowBesideItsFeetTakesIt)
{
	ASSERT_NO_FATAL_FAILURE(waitForGauge());
	CCharacterLogic* wolf = standingWolf();
	ASSERT_NE(nullptr, wolf);
	ASSERT_TRUE(wolf->m_Shadow && wolf->m_Shadow->GetMeshNode()) << "the wolf casts its shadow";
	tap(AttackX, AttackY);
	frame(Second / 4);

	// The shadow's ground as drawn (the nodes below its effect), the body's box standing on the
	// wolf's feet.
	core::aabbox3df ground;
	bool any = false;
	std::vector<const scene::ISceneNode*> open{wolf->m_Shadow->GetMeshNode()};
	while (!open.empty())
	{
		const scene::ISceneNode* at = open.back();
		open.pop_back();
		const core::aabbox3df& part = at->getTransformedBoundingBox();
		if (part.getExtent().X > 0.0f && part.getExtent().Y > 0.0f)
		{
			if (any)
				ground.addInternalBox(part);
			else
				ground = part;
			any = true;
		}
		for (const scene::ISceneNode* child : at->getChildren())
			open.push_back(child);
	}
	ASSERT_TRUE(any);
	const scene::ISceneNode* mesh = wolf->GetMeshNode();
	core::aabbox3df body = mesh->getBoundingBox();
	body.MinEdge += mesh->getAbsolutePosition();
	body.MaxEdge += mesh->getAbsolutePosition();
	body.MinEdge.Z = wolf->m_vPos.Z;

	// Of the shadow's middle (the square all of it covers) the point lowest on the screen whose
	// touch ray misses the body.
	scene::CSceneManager* scene = App->getSceneMgr();
	const core::vector3df centre = ground.getCenter();
	const float half = 0.35f * std::min(ground.getExtent().X, ground.getExtent().Y);
	bool found = false;
	core::position2d<s32> spot;
	for (int i = -4; i <= 4; ++i)
		for (int j = -4; j <= 4; ++j)
		{
			const core::vector3df p(centre.X + half * float(i) / 4.0f, centre.Y + half * float(j) / 4.0f, ground.MaxEdge.Z);
			const core::position2d<s32> at = onScreen(p);
			const core::line3df ray = scene->getSceneCollisionManager()->getRayFromScreenCoordinates(at, scene->getActiveCamera());
			if (body.intersectsWithLine(ray) || at.Y <= 50 || at.Y >= 390 || at.X <= 10 || at.X >= 1014)
				continue;
			if (!found || at.Y > spot.Y)
				spot = at;
			found = true;
		}
	ASSERT_TRUE(found) << "some of the shadow shows beside the body";
	tap(spot.X, spot.Y);
	ASSERT_EQ(1u, Hero->GetActionListInUI().size()) << "the tap at " << spot.X << ", " << spot.Y << " on its shadow chose it";
	EXPECT_EQ(std::list<short>(1, short(wolf->m_Index)), Hero->GetActionListInUI().front().Targets);
}

TEST_F(BattleAim, TheHeroStrikesBySwordAndTheNumberStandsOverTheWolfThenFades)
{
	ASSERT_NO_FATAL_FAILURE(waitForGauge());
	CCharacterLogic* wolf = standingWolf();
	ASSERT_NE(nullptr, wolf);
	const int slot = wolf->m_Index;
	tap(AttackX, AttackY);
	frame(Second / 4);
	tap(bodyOnScreen(wolf).X, bodyOnScreen(wolf).Y);
	EXPECT_EQ("Sword Strike", label("queue1_btn")) << "the queued strike";
	std::string strike;
	const float hp = wolf->m_CharInfo.Stat.HP;
	for (int f = 0; f < 15 * Second && inPlay() && wolf->m_CharInfo.Stat.HP == hp; ++f)
	{
		frame();
		if (Hero->GetKind() == CCharacterLogic::KIND_ATTACK && shown("skill_txt"))
			strike = member("skill_txt", "text").to_string();
	}
	EXPECT_EQ("Sword Strike", strike) << "the hero's strike is called by its name";
	ASSERT_LT(wolf->m_CharInfo.Stat.HP, hp) << "the strike landed";
	const std::string number = "dmg" + std::to_string(slot) + "_txt";
	ASSERT_TRUE(shown(number.c_str()));
	// Over the wolf: the number's centre near the wolf's head on the screen.
	const core::position2d<s32> head = CBattleManager::ProjectThroughBattleCamera(Hero->m_pApp, wolf->GetHeadPos());
	const float centre = (member(number.c_str(), "_x").to_number() + 45.0) * MovieScale;
	EXPECT_NEAR(head.X, centre, 60.0f);
	int named = 0;
	for (int f = 0; f < 3 * Second; ++f)
	{
		frame();
		if (shown("skill_txt") && std::string(member("skill_txt", "text").to_string()) == "Sword Strike")
			++named;
	}
	EXPECT_FALSE(shown(number.c_str())) << "the number faded";
	EXPECT_LT(named, 5 * Second / 2) << "the strike's name faded";
}

TEST_F(BattleAim, EscapeStaysOnTheHudAfterARunIsCalledOff)
{
	ASSERT_TRUE(shown("runaway_btn"));
	tap(EscapeX, EscapeY);
	ASSERT_TRUE(Hero->m_bRunAway);
	for (int f = 0; f < 30 * Second && inPlay() && Hero->m_bRunAway; ++f)
		frame();
	ASSERT_FALSE(Hero->m_bRunAway) << "the run was taken up";
	frame();
	EXPECT_TRUE(shown("runaway_btn")) << "Escape is still there to tap";
}

// A run that is taken up runs off: the hero turns from the wolves and either gets away, which
// ends the battle, or comes back to his place.
TEST_F(BattleAim, EscapeRunsOffAndEitherGetsAwayOrComesBack)
{
	if (!Battle->m_bCanEscape)
		Battle->m_bCanEscape = true;
	tap(EscapeX, EscapeY);
	ASSERT_TRUE(Hero->m_bRunAway);
	bool ranOff = false, ended = false;
	for (int f = 0; f < 30 * Second && !ended; ++f)
	{
		frame();
		ended = !inPlay();
		if (!ended && CCharacterLogic::StateKindStep(Hero->m_CurState) == CCharacterLogic::STATE_RUN_OFF)
			ranOff = true;
	}
	EXPECT_TRUE(ranOff) << "the hero never ran off";
	if (!ended)
	{
		EXPECT_FALSE(Hero->m_bRunAway) << "a failed run brings the hero back to the fight";
	}
}

// With a mate, Auto leads her: lit, she fights by herself while the hero waits for the player;
// tapped off, the button stays plain and she too waits for a command.
class BattleAimWithMate : public BattleAim
{
protected:
	void beforeBattle() override { State->AddPartyMember("lysty", "lysty", 1); }
	CCharacterLogic* mate() const { return Db->GetCharacterLogic(1, TEAM_PLAYER); }
	//! Frames until the mate has struck or the time is up.
	bool mateActsWithin(int frames)
	{
		for (int f = 0; f < frames && inPlay(); ++f)
		{
			frame();
			const u32 kind = mate()->GetKind();
			if (kind == CCharacterLogic::KIND_ATTACK || kind == CCharacterLogic::KIND_MOVEBEFOREATTACK ||
				kind == CCharacterLogic::KIND_READY || kind == CCharacterLogic::KIND_LIMITBREAK)
				return true;
		}
		return false;
	}
};

TEST_F(BattleAimWithMate, AutoShowsWhatTheMateDoes)
{
	ASSERT_NE(nullptr, mate());
	if (State->m_bFullPartyControl)
	{
		tap(AutoX, AutoY);
		frame(Second / 2);
	}
	ASSERT_FALSE(State->m_bFullPartyControl);
	EXPECT_TRUE(shown("auto_mc")) << "Auto on: the lit frame round the button";
	EXPECT_TRUE(member("party_mode_txt", "text").is_undefined()) << "a second \"Auto\" beside the gauge";
	EXPECT_EQ(100, member("party_btn", "_alpha").to_number());
	EXPECT_TRUE(mateActsWithin(20 * Second)) << "Auto on, the mate fights by herself";
	EXPECT_TRUE(Hero->IsEmptyActionWaitListInUI());

	tap(AutoX, AutoY);
	frame(Second / 2);
	ASSERT_TRUE(State->m_bFullPartyControl);
	EXPECT_FALSE(shown("auto_mc")) << "Auto off: no badge";
	EXPECT_EQ(100, member("party_btn", "_alpha").to_number()) << "off is not greyed as if out of use";
	// Her blow under way ends; from then on she waits with her gauge full.
	for (int f = 0; f < 20 * Second && inPlay() && mate()->m_CharInfo.Gauge < mate()->m_CharInfo.GaugeMax; ++f)
		frame();
	ASSERT_GE(mate()->m_CharInfo.Gauge, mate()->m_CharInfo.GaugeMax);
	EXPECT_FALSE(mateActsWithin(5 * Second)) << "Auto off, the mate waits for her command";
}

// The first battle's popup, as it first shows: over the fight, not over its opening view.
class BattleTutorialView : public apptest::DemoBattleFixture
{
};

TEST_F(BattleTutorialView, ThePopupOpensOnceTheFightersAndTheCommandsAreInView)
{
	ASSERT_NO_FATAL_FAILURE(startBattle("battle_tutorial_view"));
	ASSERT_NO_FATAL_FAILURE(waitForPopup());
	EXPECT_TRUE(inPlay()) << "the popup opened while the battle still showed its opening";
	const UI_Battle* hud = dynamic_cast<const UI_Battle*>(App->getMenuMgr()->Get_UIBattle());
	ASSERT_NE(nullptr, hud);
	EXPECT_TRUE(hud->isHudShown()) << "the commands the popup names are up";
	const CCharacterLogic* wolf = standingWolf();
	ASSERT_NE(nullptr, wolf);
	for (const CCharacterLogic* fighter : {static_cast<const CCharacterLogic*>(Hero), wolf})
	{
		const core::position2d<s32> at = bodyOnScreen(fighter);
		EXPECT_TRUE(at.X >= 0 && at.X < 1024 && at.Y >= 0 && at.Y < 600)
			<< fighter->m_CharInfo.Name << " at " << at.X << ", " << at.Y;
	}
	// Read and closed, the fight goes on from where it stood.
	ASSERT_NO_FATAL_FAILURE(closePopup());
	EXPECT_TRUE(inPlay());
}

} // namespace aim
