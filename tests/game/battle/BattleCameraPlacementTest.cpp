// Battle camera placement, camera angles, the preparation sweep and the framing margins.
#include <cmath>

#include "BattleCommandFakes.h"
#include "core/coreMath.h"
#include "game/data/VariableRes.h"
#include "scene/CSceneCollisionManager.h"

using pelune::core::vector3df;

namespace
{

namespace cameraplacetest
{

void expectNear(const vector3df& expected, const vector3df& actual, float tolerance = 0.5f)
{
	EXPECT_NEAR(expected.X, actual.X, tolerance);
	EXPECT_NEAR(expected.Y, actual.Y, tolerance);
	EXPECT_NEAR(expected.Z, actual.Z, tolerance);
}

} // namespace cameraplacetest

class BattleCameraPlacement : public bbtest::BbBattleFixture
{
protected:
	void SetUp() override
	{
		bbtest::BbBattleFixture::SetUp();
		Capability = VariableRes::s_DeviceCapability;
		VariableRes::s_DeviceCapability = 2;
		Manager->m_fMarginLeft = 100.0f;
		Manager->m_fMarginRight = 50.0f;
		Manager->m_fMarginTop = 50.0f;
		Manager->m_fMarginBottom = 50.0f;
	}
	void TearDown() override
	{
		VariableRes::s_DeviceCapability = Capability;
		bbtest::BbBattleFixture::TearDown();
	}
	//! The scene's camera and the battle camera both at the origin looking along +y, z up.
	void lookAlongY()
	{
		Camera->setPosition(vector3df(0, 0, 0));
		Camera->setTarget(vector3df(0, 1000, 0));
		Camera->setUpVector(vector3df(0, 0, 1));
		Camera->updateAbsolutePosition(false);
		Camera->recalculateMatrices();
		Game.BattleCamera.SetPos(vector3df(0, 0, 0));
		Game.BattleCamera.m_vDestPos = vector3df(0, 0, 0);
		Game.BattleCamera.SetTargetPosImmediatly(vector3df(0, 1000, 0));
	}
	//! The world x at depth 1000 whose pixel column is the wanted one, by the engine's own projection.
	float worldXForPixel(int pixel)
	{
		pelune::scene::CSceneCollisionManager* collision = Scene->getSceneCollisionManager();
		float low = -2000.0f;
		float high = 2000.0f;
		for (int i = 0; i < 60; ++i)
		{
			const float mid = (low + high) / 2.0f;
			if (collision->getScreenCoordinatesFrom3DPosition(vector3df(mid, 1000, 0), Camera).X < pixel)
				low = mid;
			else
				high = mid;
		}
		return high;
	}

	int Capability = 0;
};

} // namespace

TEST_F(BattleCameraPlacement, TheStageDepthSetsHowFarBehindTheCentreTheCameraStands)
{
	addFighter(TEAM_PLAYER, vector3df(0, -100, 0));
	addFighter(TEAM_ENEMY, vector3df(0, 300, 0));
	Manager->m_vStageDir = vector3df(0, 5, 0);
	Manager->m_vCameraPlacement = vector3df(0, 0, 0);
	const struct
	{
		float depth;
		float behind;
	} rows[] = {{650.0f, 550.0f}, {699.0f, 599.0f}, {700.0f, 600.0f}, {1500.0f, 600.0f}};
	for (const auto& row : rows)
	{
		Manager->m_fStageDepth = row.depth;
		Manager->SetCameraLocation();
		cameraplacetest::expectNear(vector3df(0, -row.behind, 0), Manager->m_vCameraPos);
	}
	// The camera itself is put there, looking at the stage, orbiting it.
	cameraplacetest::expectNear(vector3df(0, -600, 0), Game.BattleCamera.GetPos());
	cameraplacetest::expectNear(vector3df(0, -600, 0), Game.BattleCamera.m_vDestPos);
	cameraplacetest::expectNear(vector3df(0, 400, 0), Game.BattleCamera.GetTarget());
	cameraplacetest::expectNear(vector3df(0, 0, 0), Game.BattleCamera.m_vRotCenter);
	cameraplacetest::expectNear(vector3df(0, 400, 0), Manager->m_vCameraTargetBase);
}

TEST_F(BattleCameraPlacement, UnevenReferenceHeightsLiftTheCameraAndEvenOnesDoNot)
{
	addFighter(TEAM_PLAYER, vector3df(0, -100, 0));
	CCharacterLogic* enemy = addFighter(TEAM_ENEMY);
	Manager->m_vStageDir = vector3df(0, 1, 0);
	Manager->m_fStageDepth = 650.0f;
	Manager->m_vCameraPlacement = vector3df(0, 0, 0);
	const struct
	{
		float enemyHeight;
		float cameraHeight;
	} rows[] = {{0.0f, 0.0f}, {50.0f, 100.0f}, {-50.0f, 100.0f}};
	for (const auto& row : rows)
	{
		enemy->m_vPos = vector3df(0, 300, row.enemyHeight);
		Manager->SetCameraLocation();
		EXPECT_NEAR(row.cameraHeight, Manager->m_vCameraPos.Z, 1e-3f) << row.enemyHeight;
	}
	// The placement offsets: sideways along the turned direction, back along it, then height.
	enemy->m_vPos = vector3df(0, 300, 0);
	Manager->m_vCameraPlacement = vector3df(-50, 1000, -200);
	Manager->SetCameraLocation();
	cameraplacetest::expectNear(vector3df(-50, -1550, -200), Manager->m_vCameraPos);
}

TEST_F(BattleCameraPlacement, ProjectionMatchesTheEnginesScreenProjection)
{
	lookAlongY();
	Camera->setAspectRatio(1024.0f / 600.0f);
	Camera->recalculateMatrices();
	pelune::scene::CSceneCollisionManager* collision = Scene->getSceneCollisionManager();
	for (const vector3df& point : {vector3df(0, 1000, 0), vector3df(300, 800, -120), vector3df(-700, 400, 90),
		     vector3df(0, -500, 0)})
	{
		const auto ours = Manager->getScreenCoordinatesFrom3DPositionByProjection(point, Camera->getViewMatrix(),
			Camera->getProjectionMatrix());
		const auto engine = collision->getScreenCoordinatesFrom3DPosition(point, Camera);
		EXPECT_EQ(engine.X, ours.X);
		EXPECT_EQ(engine.Y, ours.Y);
	}
	// Behind the camera.
	const auto behind = Manager->getScreenCoordinatesFrom3DPositionByProjection(vector3df(0, -500, 0),
		Camera->getViewMatrix(), Camera->getProjectionMatrix());
	EXPECT_EQ(-10000, behind.X);
}

TEST_F(BattleCameraPlacement, AFighterMoreThan20PixelsBeyondAMarginBacksTheCameraOff)
{
	lookAlongY();
	Camera->setAspectRatio(1024.0f / 600.0f);
	Camera->recalculateMatrices();
	CCharacterLogic* fighter = addFighter(TEAM_PLAYER);
	// A second fighter as far inside the left margin as the first is inside the right one: the
	// room at either side is even, so the look does not turn and only the backing off shows.
	CCharacterLogic* mirror = addFighter(TEAM_PLAYER);
	const int rightEdge = 1024 - 50;
	const int leftEdge = 100;
	const struct
	{
		int pixel;
		bool frame;
		float moved;
		bool settled;
	} rows[] = {
		{rightEdge + 25, false, -10.0f, false},
		{rightEdge + 15, false, 0.0f, true},
		{rightEdge - 15, false, 0.0f, true},
		{512, false, 10.0f, false},
		{512, true, 0.0f, true},
	};
	for (const auto& row : rows)
	{
		lookAlongY();
		fighter->m_vPos = fighter->m_StageLocation = vector3df(worldXForPixel(row.pixel), 1000, 0);
		mirror->m_vPos = mirror->m_StageLocation = vector3df(worldXForPixel(leftEdge + rightEdge - row.pixel), 1000, 0);
		Manager->m_nLastTilt = 0;
		const bool settled = Manager->UpdateBattleCameraDestination(&Game.BattleCamera, row.frame);
		EXPECT_EQ(row.settled, settled) << row.pixel;
		EXPECT_NEAR(row.moved, Game.BattleCamera.m_vDestPos.Y, 1e-3f) << row.pixel;
	}
	// Both near the right margin: the room at the left is far wider, and the look turns right
	// towards them about the eye, which stays where it was.
	lookAlongY();
	fighter->m_vPos = fighter->m_StageLocation = vector3df(worldXForPixel(rightEdge - 15), 1000, 0);
	mirror->m_vPos = mirror->m_StageLocation = vector3df(worldXForPixel(rightEdge - 60), 1000, 0);
	Manager->m_nLastTilt = 0;
	EXPECT_FALSE(Manager->UpdateBattleCameraDestination(&Game.BattleCamera, true));
	EXPECT_GT(Game.BattleCamera.GetDestTarget().X, 0.0f) << "the look turned towards the side they stand at";
	cameraplacetest::expectNear(vector3df(0, 0, 0), Game.BattleCamera.m_vDestPos);
}

TEST_F(BattleCameraPlacement, SpaceAboveTheFightersTiltsTheCameraUp)
{
	lookAlongY();
	Camera->setAspectRatio(1024.0f / 600.0f);
	Camera->recalculateMatrices();
	// Well below the middle: more room above than below.
	CCharacterLogic* fighter = addFighter(TEAM_PLAYER, vector3df(0, 1000, -200));
	const vector3df before = Game.BattleCamera.GetDestTarget();
	EXPECT_FALSE(Manager->UpdateBattleCameraDestination(&Game.BattleCamera, true));
	EXPECT_EQ(1, Manager->m_nLastTilt);
	EXPECT_LT(Game.BattleCamera.GetDestTarget().Z, before.Z);
	static_cast<void>(fighter);
}

TEST_F(BattleCameraPlacement, ANewAngleRaisesTheCameraAroundTheStage)
{
	Manager->m_vStagePos = vector3df(0, 0, 0);
	Manager->m_vCameraPos = vector3df(0, -1000, 0);
	Manager->m_vCameraLook = vector3df(0, 1000, 0);
	Manager->m_nCameraElevation = 45;
	Manager->m_nCameraAzimuth = 0;
	Manager->CameraAngleUpdated();
	cameraplacetest::expectNear(vector3df(0, -707.1f, 707.1f), Game.BattleCamera.m_vDestPos);
	EXPECT_TRUE(Manager->m_bCameraAngleReady);

	// A device of the lowest capability reuses the first result.
	VariableRes::s_DeviceCapability = 0;
	Manager->m_nCameraElevation = 10;
	Game.BattleCamera.m_vDestPos = vector3df(1, 2, 3);
	Manager->CameraAngleUpdated();
	cameraplacetest::expectNear(vector3df(0, -707.1f, 707.1f), Game.BattleCamera.m_vDestPos);
}

TEST_F(BattleCameraPlacement, ACameraOnTheStageCentreGetsNoNaNFromTheElevation)
{
	Manager->m_vStagePos = vector3df(10, 20, 30);
	Manager->m_vCameraPos = vector3df(10, 20, 30);
	Manager->m_vCameraLook = vector3df(0, 0, 0);
	Manager->m_nCameraElevation = 30;
	Manager->CameraAngleUpdated();
	const vector3df destination = Game.BattleCamera.m_vDestPos;
	EXPECT_TRUE(std::isfinite(destination.X) && std::isfinite(destination.Y) && std::isfinite(destination.Z));
}

TEST_F(BattleCameraPlacement, AngleListChoicesAndAnEmptyList)
{
	Manager->ClearCameraAngleRange();
	Manager->m_nCameraElevation = 12;
	Manager->m_nCameraAzimuth = 34;
	// An empty list is no division by zero and no change.
	Manager->RandCameraAngleRange();
	EXPECT_EQ(12, Manager->m_nCameraElevation);
	EXPECT_EQ(34, Manager->m_nCameraAzimuth);
	Manager->SelectNearestCameraAngle();
	EXPECT_EQ(0, Manager->m_nCameraElevation);
	EXPECT_EQ(0, Manager->m_nCameraAzimuth);

	// The camera has not moved: yaw 0; the earlier of two equally near entries wins.
	Manager->m_vStagePos = vector3df(0, 0, 0);
	Manager->m_vCameraPos = vector3df(0, -1000, 0);
	Game.BattleCamera.SetPos(vector3df(0, -1000, 0));
	Manager->AddCameraAngleRange(10, 90);
	Manager->AddCameraAngleRange(20, -5);
	Manager->AddCameraAngleRange(30, 5);
	Manager->SelectNearestCameraAngle();
	EXPECT_EQ(20, Manager->m_nCameraElevation);
	EXPECT_EQ(-5, Manager->m_nCameraAzimuth);
	cameraplacetest::expectNear(vector3df(0, 0, 0), Game.BattleCamera.m_vRotCenter);

	// A random pick is one of the entries.
	Manager->RandCameraAngleRange();
	EXPECT_TRUE(Manager->m_nCameraElevation == 10 || Manager->m_nCameraElevation == 20 ||
	            Manager->m_nCameraElevation == 30);
}

TEST_F(BattleCameraPlacement, TheSweepStoresANegativeAzimuthAsItsPositiveTurn)
{
	lookAlongY();
	Manager->m_vCameraLook = vector3df(0, 1000, 0);
	Manager->m_nCameraAzimuth = -30;
	Manager->GamePreparationUpdate(16);
	EXPECT_EQ(330, Manager->m_nCameraAzimuth);
	// yaw 0 is below 330: the camera turns, r = -330 lies below -180.
	EXPECT_EQ(-1, Manager->m_nRotateDir);
}

TEST_F(BattleCameraPlacement, TheSweepTurnsTheShorterWayTowardsTheAzimuth)
{
	const struct
	{
		float yaw;
		short azimuth;
		short direction;
	} rows[] = {{0.0f, 0, 5}, {0.0f, 90, 1}, {0.0f, 200, -1}, {30.0f, 10, -1}, {300.0f, 0, 1}};
	for (const auto& row : rows)
	{
		lookAlongY();
		const float a = row.yaw * pelune::core::DEGTORAD;
		// The turn from this front to the look direction is the yaw about z.
		Game.BattleCamera.SetTargetPosImmediatly(vector3df(std::sin(a), std::cos(a), 0) * 1000.0f);
		Manager->m_vCameraLook = vector3df(0, 1000, 0);
		Manager->m_nCameraAzimuth = row.azimuth;
		Manager->m_nCameraElevation = 0;
		Manager->m_nRotateDir = 5;
		Manager->GamePreparationUpdate(16);
		EXPECT_EQ(row.direction, Manager->m_nRotateDir) << row.yaw << " to " << row.azimuth;
	}
}
