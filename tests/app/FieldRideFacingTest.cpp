// The rider on the bird faces the way it runs (null driver, the build's content, a new game, the
// stick): after every turn of the stick, a quarter, a half or a reverse, on the spot or running,
// the bird's head points where it goes, never its tail.
#include <gtest/gtest.h>

#include <cmath>

#include "app/state/GameState.h"
#include "game/actors/CCustomCamera.h"
#include "scene/ISceneNode.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;

namespace
{
namespace fieldridefacingtest
{

class FieldRideFacing : public demofield::DemoFieldAtPeace
{
protected:
	//! The way the bird's drawn head points from its body, on the ground.
	vector3df headWay()
	{
		scene::ISceneNode* mesh = Leader->GetMeshNode();
		scene::ISceneNode* head = mesh ? mesh->getSceneNodeFromName("bird_head") : nullptr;
		scene::ISceneNode* body = mesh ? mesh->getSceneNodeFromName("Bip01") : nullptr;
		if (!head || !body)
			return vector3df();
		mesh->updateAbsolutePosition(true);
		vector3df way = head->getAbsolutePosition() - body->getAbsolutePosition();
		way.Z = 0.0f;
		way.normalize();
		return way;
	}
};

TEST_F(FieldRideFacing, AfterEveryTurnOfTheStickTheBirdsHeadPointsWhereItRuns)
{
	ASSERT_NO_FATAL_FAILURE(callBird(vector3df(2600, -500, 0)));
	// Stick ways (x right, y down) in turn: each held for a second and a half, from a run or
	// from a standstill.
	const struct
	{
		float x, y;
		bool stopFirst;
	} turns[] = {{0, -1, false}, {0, 1, false}, {0, -1, true}, {0, 1, true}, {1, 0, false}, {-1, 0, false},
	             {1, 0, true},   {-1, 0, true}, {0.7071f, -0.7071f, false}, {-0.7071f, 0.7071f, false},
	             {0, -1, false}, {1, 0, false}, {0, 1, false},  {-1, 0, false}, {0, -1, false}};
	int k = 0;
	for (const auto& turn : turns)
	{
		++k;
		place(vector3df(2600, -500, 0));
		if (turn.stopFirst)
		{
			stick(0.0f, 0.0f);
			frame(Second);
		}
		stick(turn.x, turn.y);
		frame(Second + Second / 2 - 4);
		const vector3df from = Leader->m_vPos;
		frame(4);
		vector3df run = Leader->m_vPos - from;
		run.Z = 0.0f;
		ASSERT_GT(run.getLength(), 20.0f) << "turn " << k << ": the bird runs";
		run.normalize();
		const vector3df head = headWay();
		ASSERT_GT(head.getLength(), 0.5f) << "the bird's head and body bones";
		EXPECT_GT(head.dotProduct(run), 0.9f) << "turn " << k << " (stick " << turn.x << ", " << turn.y
		                                      << (turn.stopFirst ? ", from a standstill" : ", running") << "): it runs "
		                                      << run.X << ", " << run.Y << ", its head points " << head.X << ", "
		                                      << head.Y;
	}
}

// The bird standing with its head exactly where the camera looks, the stick pulled straight back:
// the way it is sent is the very reverse of its facing.
TEST_F(FieldRideFacing, SentStraightBackTheBirdTurnsRound)
{
	ASSERT_NO_FATAL_FAILURE(callBird(vector3df(2600, -500, 0)));
	ASSERT_NE(nullptr, State->m_pCurCamera);
	stick(0.0f, 0.0f);
	frame(Second);
	vector3df front = State->m_pCurCamera->GetFrontVec();
	front.Z = 0.0f;
	front /= front.getLength();
	Leader->SetDir(front);
	stick(0.0f, 1.0f);
	frame(Second + Second / 2 - 4);
	const vector3df from = Leader->m_vPos;
	frame(4);
	vector3df run = Leader->m_vPos - from;
	run.Z = 0.0f;
	ASSERT_GT(run.getLength(), 20.0f) << "the bird runs";
	run.normalize();
	const vector3df head = headWay();
	EXPECT_GT(head.dotProduct(run), 0.9f) << "it runs " << run.X << ", " << run.Y << ", its head points " << head.X
	                                      << ", " << head.Y;
}

} // namespace fieldridefacingtest
} // namespace
