// The script functions that place, walk, turn and animate objects and play free effects,
// against the walk level (floor top at z 0, so grounded points sit at z 10).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "app/glue/GameGlue.h"
#include "game/actors/CEffect.h"
#include "game/actors/CEffectManager.h"
#include "game/data/VariableRes.h"
#include "game/world/CDynamicObstacle.h"
#include "game/world/CSwitchObject.h"
#include "scene/ISceneNode.h"
#include "tests/app/GameGlueFixture.h"
#include "tests/support/LogCapture.h"

using pelune::core::vector3df;

namespace
{

// Builds the hero, cloak, combination and effect models and adds a switch and an obstacle. Tests
// change the device capability and the cut scene flag, so TearDown puts both back before the level
// goes.
class GlueMotion : public gluetest::GameGlueFixture
{
protected:
	void SetUp() override
	{
		GameGlueFixture::SetUp();
		if (HasFatalFailure())
			return;
		ASSERT_NO_FATAL_FAILURE(buildModels("glue_motion_models.py", "gm",
			{"glue_hero", "glue_hero_low", "glue_hero_ani", "pc_zadozod_cloak", "pc_zadozod_cloak_low", "glue_combo"}));
		ASSERT_NO_FATAL_FAILURE(buildModels("app_env_models.py", "env", {"app_env_effect"}));
		CEffectManager::GetInstance()->Init(App.get());
		// The capability is a static shared by the whole process, so a value left behind by one
		// test would change which models later tests load.
		SavedCapability = VariableRes::s_DeviceCapability;
		addObjects({{"type=switch\nname=gm_sw", {50, 60, 70}}, {"type=obstacle\nname=gm_ob", {0, 0, 0}}});
	}
	void TearDown() override
	{
		VariableRes::s_DeviceCapability = SavedCapability;
		State->m_bCutSceneSkip = false;
		GameGlueFixture::TearDown();
		CEffectManager::GetInstance()->ReleaseAll();
		CEffectManager::GetInstance()->Init(nullptr);
	}
	// Assigns the three results to Lua globals and reads them back one at a time. The globals are
	// overwritten by each call, so the vector has to be taken before the next one.
	static vector3df triple(const std::string& call)
	{
		run("gm_x, gm_y, gm_z = " + call);
		return vector3df(number("gm_x"), number("gm_y"), number("gm_z"));
	}
	// A null root counts as not holding the node, so a character without a mesh needs no check of
	// its own.
	static bool holds(pelune::scene::ISceneNode* root, const char* name)
	{
		return root && root->getSceneNodeFromName(name);
	}

	pelune::s32 SavedCapability = 0;
};

TEST_F(GlueMotion, GetPositionAnswersMapObjectsAndCharactersAndZeroForEverythingElse)
{
	Leader->SetPos(vector3df(-40, 30, 10));
	const struct
	{
		const char* argument;
		vector3df expected;
	} cases[] = {
		{"'gm_sw'", {50, 60, 70}},
		{"'char'", {-40, 30, 10}},
		{"'nobody'", {0, 0, 0}},
		{"'gm_ob'", {0, 0, 0}},
		{"{}", {0, 0, 0}},
		{"9999", {0, 0, 0}},
	};
	for (const auto& c : cases)
	{
		const vector3df p = triple(std::string("KV.GetPosition(") + c.argument + ")");
		EXPECT_EQ(c.expected, p) << c.argument;
	}
	// The obstacle does exist, so its zero above comes from its kind and not from a failed lookup.
	ASSERT_NE(nullptr, object<CDynamicObstacle>("gm_ob"));
}

TEST_F(GlueMotion, SetPositionGroundsOnlyWithinAThousandUnits)
{
	// The floor point is z 10, and a point is grounded when it lies less than 1000 above that.
	// 1009 is 999 above and drops to 10, while 1010 is exactly 1000 above and stays.
	const struct
	{
		float z;
		float expected;
	} cases[] = {{2000, 2000}, {500, 10}, {1009, 10}, {1010, 1010}, {1500, 1500}};
	for (const auto& c : cases)
	{
		ASSERT_TRUE(run("KV.SetPosition('char', 120, -80, " + std::to_string(c.z) + ")"));
		EXPECT_EQ(vector3df(120, -80, c.expected), Leader->m_vPos) << c.z;
	}
	// A map object takes the point as it is.
	ASSERT_TRUE(run("KV.SetPosition('gm_sw', 1, 2, 3000)"));
	EXPECT_EQ(vector3df(1, 2, 3000), object<CSwitchObject>("gm_sw")->m_vPosition);
	// The missing z raises although the object is unknown too.
	EXPECT_NE("", error("KV.SetPosition('nobody', 1, 2)"));
}

TEST_F(GlueMotion, MoveToWalksButTeleportsToTheGroundDuringACutSceneSkip)
{
	Leader->SetPos(vector3df(0, 0, 10));
	// The call just sets the walk mode. No frame runs before the check, so the position must still
	// be the starting one.
	ASSERT_TRUE(run("KV.MoveTo('char', 300, 100, 600)"));
	EXPECT_TRUE(Leader->m_uMoveMode & CMovement::MOVE_TO_TARGET);
	EXPECT_EQ(vector3df(0, 0, 10), Leader->m_vPos);
	ASSERT_TRUE(run("KV.StopMove('char')"));
	EXPECT_EQ(static_cast<pelune::u32>(CMovement::MOVE_STOP), Leader->m_uMoveMode);

	State->m_bCutSceneSkip = true;
	// During the skip, MoveTo places the leader at once, so WaitMove has nothing to wait for and
	// the script reaches its last line. The height 600 is within the grounding range and becomes
	// 10.
	start("KV.MoveTo('char', 300, 100, 600)\nKV.WaitMove('char')\ngm_done = 1");
	frames(2);
	EXPECT_EQ("1", text("gm_done"));
	EXPECT_EQ(vector3df(300, 100, 10), Leader->m_vPos);
	EXPECT_FALSE(Leader->m_uMoveMode & (CMovement::MOVE_TO_TARGET | CMovement::MOVE_TO_TARGET_KEEP_DIR));

	// The walk with a clip places too, then plays the clip at 1.5 times the speed.
	ASSERT_TRUE(run("KV.MoveToEx('char', -200, 40, 900, 'move', 100, 0)"));
	EXPECT_EQ(vector3df(-200, 40, 10), Leader->m_vPos);
	// The speed argument 100 is stored multiplied by 1.5, which gives 150.
	EXPECT_EQ(150.0f, Leader->m_fScriptSpeed);
}

TEST_F(GlueMotion, MoveToExKeepsTheFacingForAnyNonZeroFlag)
{
	// The flag is compared with zero as a fraction. Cut to an integer, 0.5 and -0.25 would both
	// become 0 and the leader would turn while walking.
	const struct
	{
		const char* keep;
		pelune::u32 mode;
	} cases[] = {{"0", CMovement::MOVE_TO_TARGET}, {"0.5", CMovement::MOVE_TO_TARGET_KEEP_DIR},
		{"-0.25", CMovement::MOVE_TO_TARGET_KEEP_DIR}, {"1", CMovement::MOVE_TO_TARGET_KEEP_DIR}};
	for (const auto& c : cases)
	{
		// Position and mode are reset for each row, because a mode bit left from the row before
		// could hide a wrong result.
		Leader->SetPos(vector3df(0, 0, 10));
		Leader->StopMove();
		ASSERT_TRUE(run(std::string("KV.MoveToEx('char', 300, 100, 10, 'move', 2, ") + c.keep + ")"));
		EXPECT_EQ(c.mode, Leader->m_uMoveMode & (CMovement::MOVE_TO_TARGET | CMovement::MOVE_TO_TARGET_KEEP_DIR))
			<< c.keep;
		// The speed factor holds whichever way the flag goes: 2 times 1.5 is 3.
		EXPECT_EQ(3.0f, Leader->m_fScriptSpeed) << c.keep;
	}
}

TEST_F(GlueMotion, TurningTowardPointsAndObjects)
{
	Leader->SetPos(vector3df(10, 20, 10));
	// Turning toward the point the leader stands on gives no direction. The target stays a zero
	// vector instead of the result of a division by zero length, and the turn mode is set all the
	// same.
	ASSERT_TRUE(run("KV.DirTo('char', 10, 20)"));
	EXPECT_EQ(vector3df(0, 0, 0), Leader->m_vTargetDir);
	EXPECT_TRUE(Leader->m_uMoveMode & CMovement::MOVE_TURN);
	// The offset is (0, 500), which is scaled to the unit vector (0, 1, 0).
	ASSERT_TRUE(run("KV.DirTo('char', 10, 520)"));
	EXPECT_EQ(vector3df(0, 1, 0), Leader->m_vTargetDir);

	// Toward the switch at (50, 60): a flat unit direction, at once.
	ASSERT_TRUE(run("KV.SetDirTarget('char', 'gm_sw')"));
	// From (10, 20) to (50, 60) the offset is (40, 40), so each part is 40 divided by 40 times the
	// root of 2, about 0.7071. The height difference of 60 is left out, or the direction would
	// tilt upward.
	const float s = 1.0f / std::sqrt(2.0f);
	EXPECT_NEAR(s, Leader->m_vDir.X, 1e-5f);
	EXPECT_NEAR(s, Leader->m_vDir.Y, 1e-5f);
	EXPECT_EQ(0.0f, Leader->m_vDir.Z);
	const vector3df d = triple("KV.GetDir('char')");
	EXPECT_NEAR(s, d.X, 1e-5f);

	ASSERT_TRUE(run("KV.DirToTarget('char', 'lysty')"));
	// An unknown target or a map object as the turner leaves everything as it was.
	Leader->m_vTargetDir = vector3df(0, -1, 0);
	ASSERT_TRUE(run("KV.DirToTarget('char', 'nobody') KV.DirToTarget('gm_sw', 'char') KV.SetDirTarget('char', {})"));
	// The value written by hand above is still there, so none of the three calls touched the
	// target direction.
	EXPECT_EQ(vector3df(0, -1, 0), Leader->m_vTargetDir);
	EXPECT_EQ(vector3df(0, 0, 0), triple("KV.GetDir('gm_sw')"));
}

TEST_F(GlueMotion, HoldAirSwitchesTheSteadyForce)
{
	// Any non-zero flag holds, fractions included.
	const struct
	{
		const char* flag;
		vector3df expected;
	} cases[] = {{"1", {0, 0, 0}}, {"0", {0, 0, -9.8f}}, {"0.5", {0, 0, 0}}, {"-0.25", {0, 0, 0}}, {"0", {0, 0, -9.8f}}};
	for (const auto& c : cases)
	{
		ASSERT_TRUE(run(std::string("KV.SetHoldAir('char', ") + c.flag + ")"));
		EXPECT_EQ(c.expected, Leader->m_vSteadyForce) << c.flag;
	}
	CSwitchObject* sw = object<CSwitchObject>("gm_sw");
	// Taken beforehand, so the check does not depend on which force a switch starts with.
	const vector3df before = sw->m_vSteadyForce;
	ASSERT_TRUE(run("KV.SetHoldAir('gm_sw', 1)"));
	EXPECT_EQ(before, sw->m_vSteadyForce);
}

TEST_F(GlueMotion, TheDefaultAnimationSetRestartsTheClipThatWasPlaying)
{
	// At this capability the file names are used as given. On the lowest one, the clip file would
	// be swapped for one this fixture does not have.
	VariableRes::s_DeviceCapability = 2;
	ASSERT_TRUE(run("KV.ChangeCharacterMesh('char', 'gm/glue_hero.bdae', 'gm/glue_hero_ani.bdae')"));
	ASSERT_TRUE(run("KV.PlayAni('char', 'move', 1)"));
	ASSERT_EQ("move", text("KV.GetPlayAnimationName('char')"));
	// The entry ties one name to a mesh file and a clip file. LoadDefaultAnimation finds it
	// through the leader's resource name, so the name set below has to match.
	_CResourceElement element;
	element.name = "gm_hero";
	element.firstFile = "gm/glue_hero.bdae";
	element.secondFile = "gm/glue_hero_ani.bdae";
	CResourceDic::GetInstance()->AddResource(element);
	Leader->m_strResourceName = "gm_hero";
	// Set by hand so that the later check proves that loading the default set clears the flag.
	Leader->m_uCharFlags |= CCharacter::CF_CUSTOM_ANI;
	ASSERT_TRUE(run("KV.LoadDefaultAnimation('char')"));
	EXPECT_EQ("move", text("KV.GetPlayAnimationName('char')"));
	EXPECT_FALSE(Leader->m_uCharFlags & CCharacter::CF_CUSTOM_ANI);
	// Only player characters take it.
	ASSERT_TRUE(run("KV.LoadDefaultAnimation('wolf1') KV.LoadDefaultAnimation('gm_sw')"));
}

TEST_F(GlueMotion, AnimationSetsLoadOnCharactersOnly)
{
	// Cleared first, so that finding the flag set afterwards can only come from LoadAnimation.
	Leader->m_uCharFlags &= ~static_cast<pelune::u32>(CCharacter::CF_CUSTOM_ANI);
	pelune::test::LogCapture log;
	ASSERT_TRUE(run("KV.LoadAnimation('gm_sw', 'gm/none.bdae')"));
	EXPECT_EQ("", log.text());

	// No such file is built, yet the change is logged and the leader is marked as having a custom
	// set: the flag records the request, not a successful load.
	ASSERT_TRUE(run("KV.LoadAnimation('char', 'gm/none_ani.bdae')"));
	EXPECT_EQ("Change Animation\n", log.text());
	EXPECT_TRUE(Leader->m_uCharFlags & CCharacter::CF_CUSTOM_ANI);

	// Without a dictionary entry the default set stays away.
	Leader->m_strResourceName = "gm_nobody";
	ASSERT_TRUE(run("KV.LoadDefaultAnimation('char')"));
	EXPECT_TRUE(Leader->m_uCharFlags & CCharacter::CF_CUSTOM_ANI);
	// With a name the dictionary knows, the same call now goes through and clears the flag that
	// the failed lookup left set.
	Leader->m_strResourceName = "zadozod";
	ASSERT_TRUE(run("KV.LoadDefaultAnimation('char')"));
	EXPECT_FALSE(Leader->m_uCharFlags & CCharacter::CF_CUSTOM_ANI);

	EXPECT_EQ("Null", text("KV.GetPlayAnimationName('gm_sw')"));
	EXPECT_EQ("Null", text("KV.GetPlayAnimationName('nobody')"));
	EXPECT_EQ("Null", text("KV.GetPlayAnimationName({})"));
}

TEST_F(GlueMotion, PlayAniDrivesMapObjectsAndCharacters)
{
	ASSERT_NE(0.0f, number("KV.AddAniObject('gm_film', 'gm/glue_combo.bdae')"));
	CMapObject* film = object<CMapObject>("gm_film");
	ASSERT_NE(nullptr, film);
	ASSERT_TRUE(run("KV.PlayAni('gm_film', 'together', 1)"));
	EXPECT_STREQ("together", film->GetPlayAniName());
	// The film is playing "together", but this function reports clips for characters alone and
	// answers "Null" for a map object.
	EXPECT_EQ("Null", text("KV.GetPlayAnimationName('gm_film')"));

	// The loop flag is set beforehand, so the following call with 0 has to clear it and not merely
	// leave it unset.
	Leader->m_uCharFlags |= CCharacter::CF_SCRIPT_LOOP;
	ASSERT_TRUE(run("KV.PlayAni('char', 'move', 0)"));
	EXPECT_TRUE(Leader->m_uCharFlags & CCharacter::CF_SCRIPT_ANI);
	EXPECT_FALSE(Leader->m_uCharFlags & CCharacter::CF_SCRIPT_LOOP);
	// A fraction counts as a request to loop, as with the other flags.
	ASSERT_TRUE(run("KV.PlayAni('char', 'move', 0.5)"));
	EXPECT_TRUE(Leader->m_uCharFlags & CCharacter::CF_SCRIPT_LOOP);
	ASSERT_TRUE(run("KV.PlayAni('nobody', 'move', 1) KV.PlayAni({}, 'move', 1)"));
	EXPECT_NE("", error("KV.PlayAni('nobody', 'move')"));
}

TEST_F(GlueMotion, ChangeCharacterMeshTakesTheLowModelsOnTheLowestDevice)
{
	// Capability 0 swaps the hero for its low model, while a name that is already low is used as
	// it is. The cloak keeps its full model on that device even though a low one was built.
	const struct
	{
		int capability;
		const char* mesh;
		const char* expectedNode;
	} cases[] = {
		{0, "gm/glue_hero.bdae", "hero_low"},
		{2, "gm/glue_hero.bdae", "hero_full"},
		{0, "gm/glue_hero_low.bdae", "hero_low"},
		{0, "gm/pc_zadozod_cloak.bdae", "cloak_full"},
	};
	for (const auto& c : cases)
	{
		VariableRes::s_DeviceCapability = c.capability;
		// Position and direction are set to values unlike the defaults, so the checks below prove
		// that they survive the change of mesh.
		Leader->SetPos(vector3df(70, -30, 10));
		Leader->SetDir(vector3df(0, 1, 0));
		ASSERT_TRUE(run(std::string("KV.ChangeCharacterMesh('char', '") + c.mesh + "', 'gm/glue_hero_ani.bdae')"));
		EXPECT_TRUE(holds(Leader->GetMeshNode(), c.expectedNode)) << c.mesh << " at " << c.capability;
		EXPECT_EQ(vector3df(70, -30, 10), Leader->m_vPos);
		EXPECT_EQ(vector3df(0, 1, 0), Leader->m_vDir);
	}
	// The clips: on the lowest device "_ani.bdae" becomes "_field_ani.bdae", which this
	// fixture lacks, so the renamed set has no clips at all.
	const struct
	{
		int capability;
		const char* mesh;
		const char* expectedClip;
	} clips[] = {
		{0, "gm/glue_hero_low.bdae", "Null"},
		{2, "gm/glue_hero_low.bdae", "move"},
		{0, "gm/pc_zadozod_cloak.bdae", "move"},
	};
	for (const auto& c : clips)
	{
		VariableRes::s_DeviceCapability = c.capability;
		ASSERT_TRUE(run(std::string("KV.ChangeCharacterMesh('char', '") + c.mesh + "', 'gm/glue_hero_ani.bdae')"));
		ASSERT_TRUE(run("KV.PlayAni('char', 'move', 1)"));
		EXPECT_EQ(c.expectedClip, text("KV.GetPlayAnimationName('char')")) << c.mesh << " at " << c.capability;
	}
	// A map object keeps its model.
	EXPECT_EQ("", error("KV.ChangeCharacterMesh('gm_sw', 'gm/glue_hero.bdae', 'x_ani.bdae')"));
	EXPECT_NE("", error("KV.ChangeCharacterMesh('char', 'gm/glue_hero.bdae')"));
}

TEST_F(GlueMotion, EffectsPlayFromTheDictionaryAndStopByIndex)
{
	// An unknown name answers 0, the value a script can take to mean that no effect was started.
	EXPECT_EQ(0.0f, number("KV.PlayEffect('gm_no_effect', 1, 2, 3, 1)"));
	resource("gm_spark", "env/app_env_effect.bdae");
	// A first effect is started so that the second has to get an index of its own.
	run("gm_first = KV.PlayEffect('gm_spark', 0, 0, 0, 1)");
	run("gm_fx = KV.PlayEffect('gm_spark', 10, 20, 30, 4)");
	CEffect* effect = CEffectManager::GetInstance()->GetExistEffect(static_cast<pelune::u32>(number("gm_fx")));
	ASSERT_NE(nullptr, effect);
	EXPECT_NE(number("gm_first"), number("gm_fx"));
	// The last argument of PlayEffect ends up as the loop count, and stopping sets it to 0 as well
	// as marking the effect as finished.
	EXPECT_EQ(4, effect->m_nLoopCount);
	EXPECT_FALSE(effect->m_bFinished);
	EXPECT_STREQ("idle", effect->GetPlayAniName());
	ASSERT_NE(nullptr, effect->GetMeshNode());
	EXPECT_EQ(vector3df(10, 20, 30), effect->GetMeshNode()->getPosition());

	// The index 4000 belongs to no effect, and stopping it is ignored instead of raising.
	ASSERT_TRUE(run("KV.StopEffect(gm_fx) KV.StopEffect(4000)"));
	EXPECT_TRUE(effect->m_bFinished);
	EXPECT_EQ(0, effect->m_nLoopCount);
}

TEST_F(GlueMotion, CallsWithoutACharacterChangeNothingAndMissingArgumentsRaise)
{
	Leader->SetPos(vector3df(5, 6, 10));
	Leader->StopMove();
	CCharacter* wolf = object<CCharacter>("wolf1");
	ASSERT_NE(nullptr, wolf);
	// The wolf is a character but not a player character, so it serves as the witness that a mesh
	// change is refused without moving it.
	const vector3df wolfAt = wolf->m_vPos;
	// An empty error text means that the call was ignored. The list mixes unknown names, tables, a
	// boolean, unused indices and objects of the wrong kind, and the checks after it look for side
	// effects on the leader and the wolf.
	for (const char* chunk : {"KV.GetDir({})", "KV.MoveTo('nobody', 1, 2, 3)", "KV.MoveTo('gm_sw', 1, 2, 3)",
			 "KV.MoveToEx({}, 1, 2, 3, 'move', 1, 1)", "KV.DirTo('gm_sw', 1, 2)", "KV.SetDirTarget(true, 'char')",
			 "KV.StopMove('gm_sw')", "KV.LoadAnimation(true, 'x')", "KV.SetHoldAir(9999, 1)",
			 "KV.ChangeCharacterMesh('wolf1', 'gm/glue_hero.bdae', 'x')", "KV.LoadDefaultAnimation({})",
			 "KV.SetPosition('gm_ob', 1, 2, 3)", "KV.StopEffect(-1)", "KV.StopEffect(0)"})
		EXPECT_EQ("", error(chunk)) << chunk;
	EXPECT_EQ(vector3df(5, 6, 10), Leader->m_vPos);
	EXPECT_EQ(static_cast<pelune::u32>(CMovement::MOVE_STOP), Leader->m_uMoveMode);
	EXPECT_EQ(wolfAt, wolf->m_vPos);
	EXPECT_FALSE(holds(wolf->GetMeshNode(), "hero_full"));

	for (const char* chunk : {"KV.MoveTo('char', 1, 2)", "KV.MoveToEx('char', 1, 2, 3, 'move', 1)",
			 "KV.PlayEffect('gm_spark', 1, 2, 3)", "KV.DirTo('char', 1)", "KV.SetHoldAir('char')",
			 "KV.LoadAnimation('char')", "KV.StopEffect('x')"})
		EXPECT_NE("", error(chunk)) << chunk;
	// The calls that raised must not have acted on the arguments they did get, so the leader is
	// still where it was placed.
	EXPECT_EQ(vector3df(5, 6, 10), Leader->m_vPos);
}

TEST_F(GlueMotion, TheFamilyScriptRunsAsACoroutine)
{
	resource("gm_spark", "env/app_env_effect.bdae");
	ASSERT_NE(0u, startScript("glue_motion.lua"));
	// The script advances with the frames, so its end marker and the final positions are read
	// after three of them.
	frames(3);
	EXPECT_EQ("done", text("glue_motion_result"));
	EXPECT_EQ(vector3df(400, -100, 10), Leader->m_vPos);
	// A zero steady force here means that the script ends with the leader still held in the air;
	// released, it would read -9.8 in z.
	EXPECT_EQ(vector3df(0, 0, 0), Leader->m_vSteadyForce);
	EXPECT_EQ("1", text("glue_motion_effect_ok"));
	EXPECT_EQ(vector3df(7, 8, 9), object<CSwitchObject>("gm_sw")->m_vPosition);
}

} // namespace
