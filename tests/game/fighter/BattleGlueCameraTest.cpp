// The battle script library's camera tuning, fog, named effects, sound, switches, timers and
// messages.
#include <string>

#include "BattleGlueFixture.h"
#include "game/actors/CBattleCamera.h"
#include "game/actors/CEffectManager.h"
#include "game/battle/BattleGlue.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/CGlobalMaterialParameterManager.h"

using blgluetest::GlueBattle;
using pelune::core::vector2df;
using pelune::core::vector3df;
using pelune::video::SColor;

namespace
{

// Makes the fixture's own Camera the game's current one, so tests can tell it from the battle's
// cinematic camera, and loads the script file for this group.
class BlCamera : public GlueBattle
{
protected:
	void SetUp() override
	{
		GlueBattle::SetUp();
		AddCast();
		Game.Camera = &Camera;
		ASSERT_TRUE(LoadBattleScript("battle_glue_camera.lua"));
	}

	// Fog values sit at consecutive parameter ids from the fog colour's: 0 is the colour, 1 a
	// float and 2 a pair of floats. T must match the kind stored at that offset.
	template <class T>
	T fogParameter(int offset) const
	{
		T value{};
		Driver->getGlobalMaterialParameterManager()->getParameter(
			pelune::u16(Driver->getFogColorParameter(0) + offset), 0, value);
		return value;
	}

	CBattleCamera Camera;
};

} // namespace

TEST_F(BlCamera, TuningWritesTheBattleManagersCameraValues)
{
	// Distinct bases show that position and target each start from their own one: the expected
	// position is its base plus 1.5, -2 and 3, the expected target its base plus -4, 5.5 and 6.
	Battle->m_vCameraPosBase = vector3df(100.0f, 200.0f, 300.0f);
	Battle->m_vCameraTargetBase = vector3df(10.0f, 20.0f, 30.0f);
	ASSERT_TRUE(Run("glue_tune()")) << Output;
	EXPECT_EQ(30, Battle->m_nCameraElevation);
	EXPECT_EQ(-45, Battle->m_nCameraAzimuth);
	EXPECT_EQ(vector3df(101.5f, 198.0f, 303.0f), Battle->m_vCameraPos);
	EXPECT_EQ(vector3df(6.0f, 25.5f, 36.0f), Battle->m_vCameraTarget);
	EXPECT_EQ(510.5f, Battle->m_fAttackCamBack);
	EXPECT_EQ(1010.25f, Battle->m_fHitCamBack);
	EXPECT_EQ(305.5f, Battle->m_fAttackCamSide);
	EXPECT_EQ(180.75f, Battle->m_fAttackCamHeight);
	EXPECT_EQ(0.5f, Battle->m_fAttackCamRotSpeed);
	EXPECT_EQ(0.125f, Battle->m_fIdleRotSpeedLR);
	EXPECT_EQ(0.25f, Battle->m_fIdleRotSpeedUD);
	EXPECT_EQ(10.0f, Battle->m_fMarginLeft);
	EXPECT_EQ(20.0f, Battle->m_fMarginRight);
	EXPECT_EQ(30.0f, Battle->m_fMarginTop);
	EXPECT_EQ(-40.0f, Battle->m_fMarginBottom);
	EXPECT_EQ(vector3df(1.0f, -2.0f, 3.0f), Battle->m_vCameraPlacement);
}

TEST_F(BlCamera, AngleListIsFilledDrawnFromAndEmptied)
{
	// The same angle twice keeps the random draw below predictable, whichever entry it takes, and
	// shows that duplicates are stored.
	ASSERT_TRUE(Run("BL.AddCameraAngle(15.9, 90) BL.AddCameraAngle(15.9, 90)"));
	ASSERT_EQ(2u, Battle->m_vecCameraAngle.size());
	// An angle is stored with elevation in Y and azimuth in Z; 15.9 is cut to 15.
	EXPECT_EQ(vector3df(0.0f, 15.0f, 90.0f), Battle->m_vecCameraAngle[1]);
	ASSERT_TRUE(Run("BL.RandCameraAngle()"));
	EXPECT_EQ(15, Battle->m_nCameraElevation);
	EXPECT_EQ(90, Battle->m_nCameraAzimuth);
	ASSERT_TRUE(Run("BL.ClearCameraAngle()"));
	EXPECT_TRUE(Battle->m_vecCameraAngle.empty());
	// With an empty list the nearest angle is the rest angle.
	ASSERT_TRUE(Run("BL.SelectNearestCameraAngle()"));
	EXPECT_EQ(0, Battle->m_nCameraElevation);
	EXPECT_EQ(0, Battle->m_nCameraAzimuth);
}

TEST_F(BlCamera, EasingChangesOnlyWhileTheBattleCameraIsCurrent)
{
	ASSERT_TRUE(Run("BL.SetCameraInterPolatePosSpeed(0.3) BL.SetCameraInterPolateTargetPosSpeed(0.7)"));
	EXPECT_EQ(0.3f, Camera.m_fPosEasing);
	EXPECT_EQ(0.7f, Camera.m_fTargetEasing);
	// With the cinematic camera current, the calls must neither fail nor touch the battle camera's
	// easing.
	Game.Camera = &Battle->m_CinematicCamera;
	ASSERT_TRUE(Run("BL.SetCameraInterPolatePosSpeed(0.9) BL.SetCameraInterPolateTargetPosSpeed(0.9)"));
	EXPECT_EQ(0.3f, Camera.m_fPosEasing);
	EXPECT_EQ(0.7f, Camera.m_fTargetEasing);
}

TEST_F(BlCamera, CinematicClipsPlayWithOrWithoutAFighter)
{
	ASSERT_TRUE(Battle->m_CinematicCamera.LoadCameraAnim(Model("fighter_camera").c_str(), Scene, Driver, Factory));
	// This call names a fighter that exists, yet the current camera stays; the next one passes 2
	// as the team and still switches. A found fighter is thus not what decides the switch.
	ASSERT_TRUE(Run("BL.SetCinematicCamera(0, 0, 'cam_none', 1)"));
	EXPECT_EQ(&Camera, Game.Camera);
	ASSERT_TRUE(Run("BL.SetCinematicCamera(2, 0, 'cam_attack', 1)"));
	EXPECT_EQ(&Battle->m_CinematicCamera, Game.Camera);
}

TEST_F(BlCamera, FogColourWordsTakeTheLowByteOfEachChannel)
{
	ASSERT_TRUE(Run("BL.EnableBattleFog()"));
	EXPECT_TRUE(Battle->m_bFogActive);
	EXPECT_EQ(0xFF000000u, fogParameter<SColor>(0).color);
	EXPECT_EQ(0.6f, fogParameter<float>(1));
	EXPECT_EQ(100.0f, fogParameter<vector2df>(2).X);
	ASSERT_TRUE(Run("glue_fog()")) << Output;
	EXPECT_EQ(0xFF030201u, fogParameter<SColor>(0).color);
	EXPECT_EQ(0.25f, fogParameter<float>(1));
	EXPECT_EQ(vector2df(120.5f, 900.0f), fogParameter<vector2df>(2));
	// The first argument fills the lowest byte and the third the highest colour byte: 257 is 0x101
	// and gives 01, -1 gives FF, 3.9 gives 03, and alpha stays FF.
	ASSERT_TRUE(Run("BL.SetBattleFogColor(257, -1, 3.9)"));
	EXPECT_EQ(0xFF03FF01u, fogParameter<SColor>(0).color);
	const struct
	{
		int First, Second, Third;
		// In the last row -256 and 512 have a low byte of 0, and 0x1234 leaves 34 in the third
		// place.
		pelune::u32 Word;
	} words[] = {{0, 0, 0, 0xFF000000u}, {255, 255, 255, 0xFFFFFFFFu}, {-256, 512, 0x1234, 0xFF340000u}};
	for (const auto& w : words)
		EXPECT_EQ(w.Word, BattleGlue::FogColorWord(w.First, w.Second, w.Third));
	ASSERT_TRUE(Run("BL.DisableBattleFog()"));
	EXPECT_TRUE(Battle->m_bFogOpening);
}

TEST_F(BlCamera, ScriptEffectsByKey)
{
	ASSERT_TRUE(Run("BL.ScriptPlayEffect('aura', 1, 1, 'fa_wolf_effect', '', 3)"));
	ASSERT_EQ(1u, Battle->m_mapEffect.count("aura"));
	// This pointer is read again after the key has passed to another effect, so stopping an effect
	// must finish it without destroying it.
	CEffect* first = Battle->m_mapEffect["aura"].get();
	ASSERT_NE(nullptr, first);
	EXPECT_EQ(3, first->m_nLoopCount);
	EXPECT_FALSE(first->m_bFinished);
	// The same key stops the first effect before the second starts.
	ASSERT_TRUE(Run("BL.ScriptPlayEffect('aura', 0, 0, 'fa_wolf_effect', '', -1)"));
	CEffect* second = Battle->m_mapEffect["aura"].get();
	ASSERT_NE(nullptr, second);
	EXPECT_NE(first, second);
	EXPECT_TRUE(first->m_bFinished);
	EXPECT_EQ(0, first->m_nLoopCount);
	EXPECT_EQ(-1, second->m_nLoopCount);
	// Unknown keys and missing fighters change nothing.
	const std::string before = Snapshot();
	// Team 1 has no member 4, so ghost is not played.
	ASSERT_TRUE(Run("BL.ScriptStopEffect('never') BL.ScriptPlayEffect('ghost', 1, 4, 'fa_wolf_effect', '', 1)"));
	EXPECT_EQ(before, Snapshot());
	ASSERT_TRUE(Run("BL.ScriptStopEffect('aura')"));
	// Looked up with count, since operator[] would insert the missing key.
	EXPECT_EQ(0u, Battle->m_mapEffect.count("aura"));
	EXPECT_TRUE(second->m_bFinished);
	EXPECT_EQ(0, second->m_nLoopCount);
}

TEST_F(BlCamera, PreloadedEffectsWaitInTheirPool)
{
	CEffectManager* pool = CEffectManager::GetInstance();
	const std::string file = Model("fighter_aura");
	// The effect manager is a shared instance, so the test compares with the count it starts from
	// rather than with a fixed number.
	const pelune::u32 count = pool->GetEffectCount();
	ASSERT_TRUE(Run("BL.TryToLoadEffects('" + file + "')"));
	ASSERT_EQ(count + 1, pool->GetEffectCount());
	const std::list<CEffect*>* idle = pool->GetPool(file);
	ASSERT_NE(nullptr, idle);
	ASSERT_EQ(1u, idle->size());
	// Preloading leaves a finished instance with no loops in the file's pool, ready for PlayEffect
	// to hand out the same object.
	CEffect* loaded = idle->front();
	EXPECT_TRUE(loaded->m_bFinished);
	EXPECT_EQ(0, loaded->m_nLoopCount);
	EXPECT_FALSE(pool->IsPlaying(loaded));
	// The next play of the file takes the waiting instance.
	EXPECT_EQ(loaded, pool->PlayEffect(file.c_str(), nullptr, nullptr, 1, true, ""));
	ASSERT_TRUE(Run("BL.TryToLoadEffects('no_such_effect.bdae')"));
	EXPECT_EQ(count + 1, pool->GetEffectCount());
}

TEST_F(BlCamera, SwitchesTimersSoundAndMessages)
{
	EXPECT_EQ("-1,0,1,1,-1,-1", Text("glue_switches()"));
	EXPECT_TRUE(Battle->m_mapSwitch.empty());
	// Setting a timer again replaces its value, so wave ends at 2000, and a negative time is
	// stored as it is.
	ASSERT_TRUE(Run("BL.SetScriptTimer('wave', 1500.7) BL.SetScriptTimer('wave', 2000) BL.SetScriptTimer('x', -5)"));
	EXPECT_EQ(2000, Battle->m_mapScriptTimer["wave"]);
	EXPECT_EQ(-5, Battle->m_mapScriptTimer["x"]);
	ASSERT_TRUE(Run("BL.PlaySound(3, 1)"));
	EXPECT_TRUE(Sound.Calls.empty());
	// The message shows only while the battle screen is driven.
	ASSERT_TRUE(Run("BL.ShowMessage('Fire', 1)"));
	EXPECT_TRUE(UI.Matching("setSkillNamePopupCutScean").empty());
	UseBattleUI();
	// The second value is cut to a whole number, 0.5 becoming 0, and the number 12 is accepted as
	// text.
	ASSERT_TRUE(Run("BL.ShowMessage('Fire', 1) BL.ShowMessage('Ice', 0.5) BL.ShowMessage(12, 2)"));
	EXPECT_EQ(std::vector<std::string>({"setSkillNamePopupCutScean Fire 1", "setSkillNamePopupCutScean Ice 0",
	                                    "setSkillNamePopupCutScean 12 1"}),
	          UI.Matching("setSkillNamePopupCutScean"));
}
