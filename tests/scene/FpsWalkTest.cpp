// A first-person camera walks through a room of cube slabs by scripted key and touch events,
// kept out of the walls and on the floor by a collision response animator.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "CameraAnimatorTestCursor.h"
#include "SceneTestNodes.h"
#include "scene/CCameraSceneNode.h"
#include "scene/CSceneManager.h"
#include "scene/CSceneNodeAnimatorCameraFPS.h"
#include "scene/CSceneNodeAnimatorCollisionResponse.h"
#include "scene/CTriangleSelector.h"
#include "scene/GeometryCreators.h"
#include "tests/support/DriverFixture.h"

using namespace scenetest;

namespace
{

typedef core::vector3d<f32> wv3;

//! The baked selectors of several nodes queried as one.
class CRoomSelector : public ITriangleSelector
{
public:
	~CRoomSelector() override
	{
		for (CTriangleSelector* s : Parts)
			s->drop();
	}
	s32 getTriangleCount() const override
	{
		s32 n = 0;
		for (const CTriangleSelector* s : Parts)
			n += s->getTriangleCount();
		return n;
	}
	void getTriangles(core::triangle3d<f32>* out, s32 size, s32& count, const core::CMatrix4<f32>* m) const override
	{
		gather(out, size, count, [&](const CTriangleSelector& s, core::triangle3d<f32>* o, s32 n, s32& c) {
			s.getTriangles(o, n, c, m);
		});
	}
	void getTriangles(core::triangle3d<f32>* out, s32 size, s32& count, const core::aabbox3d<f32>& box,
		const core::CMatrix4<f32>* m) const override
	{
		gather(out, size, count, [&](const CTriangleSelector& s, core::triangle3d<f32>* o, s32 n, s32& c) {
			s.getTriangles(o, n, c, box, m);
		});
	}
	void getTriangles(core::triangle3d<f32>* out, s32 size, s32& count, const core::line3d<f32>& line,
		const core::CMatrix4<f32>* m) const override
	{
		gather(out, size, count, [&](const CTriangleSelector& s, core::triangle3d<f32>* o, s32 n, s32& c) {
			s.getTriangles(o, n, c, line, m);
		});
	}
	std::vector<CTriangleSelector*> Parts;

private:
	template <class Query>
	void gather(core::triangle3d<f32>* out, s32 size, s32& count, Query query) const
	{
		count = 0;
		for (const CTriangleSelector* s : Parts)
		{
			s32 written = 0;
			query(*s, out + count, size - count, written);
			count += written;
		}
	}
};

//! Interior 400 × 400 from -200 to 200 on X and Z, floor top at y = 0, walls 200 high, and a
//! 40 × 40 pillar whose faces are at x = 80 and 120, z = -20 and 20.
class FpsWalk : public pelune::test::NullDriverFixture<>
{
protected:
	void SetUp() override
	{
		NullDriverFixture::SetUp();
		io::IFileSystem* noFiles = nullptr;
		Manager = new CSceneManager(Driver, noFiles, nullptr, nullptr, nullptr);
		Room = new CRoomSelector();
		Cube = createCubeMesh(video::EVAM_POSITION | video::EVAM_NORMAL, Driver, 1.0f);
		slab(wv3(0, -10, 0), wv3(440, 20, 440));
		slab(wv3(210, 100, 0), wv3(20, 200, 440));
		slab(wv3(-210, 100, 0), wv3(20, 200, 440));
		slab(wv3(0, 100, 210), wv3(440, 200, 20));
		slab(wv3(0, 100, -210), wv3(440, 200, 20));
		slab(wv3(100, 100, 0), wv3(40, 200, 40));

		Camera = new CCameraSceneNode(-1, wv3(0, 150, -100), wv3(0, 150, 0), false);
		Manager->getRootSceneNode()->addChild(Camera);
		Manager->setActiveCamera(Camera);
		Walker = new CSceneNodeAnimatorCameraFPS(nullptr, 100.0f, 500.0f, 0.0f, nullptr, 0, false);
		Camera->addAnimator(Walker);
		Response = new CSceneNodeAnimatorCollisionResponse(Manager, Room, Camera, Radius, wv3(0, -100, 0),
			wv3(0, EyeAboveCentre, 0), 0.0005f);
		Camera->addAnimator(Response);
	}
	void TearDown() override
	{
		Response->drop();
		Walker->drop();
		Camera->drop();
		Room->drop();
		Cube.reset();
		Manager->drop();
		NullDriverFixture::TearDown();
	}
	void slab(const wv3& centre, const wv3& size)
	{
		CFixedNode* node = new CFixedNode();
		node->setPosition(centre);
		node->setScale(size);
		node->updateAbsolutePosition(false);
		Room->Parts.push_back(new CTriangleSelector(*Cube, node, true));
		node->drop();
	}
	//! 20 ms frames; every position is checked against the room.
	void walk(u32 milliseconds)
	{
		for (u32 t = 0; t < milliseconds; t += 20)
		{
			Manager->update(20.0f, false);
			const wv3 p = Camera->getPosition();
			const wv3 centre = p - wv3(0, EyeAboveCentre, 0);
			LowestCentre = std::min(LowestCentre, centre.Y);
			EXPECT_LE(std::max(std::abs(centre.X), std::abs(centre.Z)), 200.0f - Radius.X + Slack) << frameText(p);
			EXPECT_GE(centre.Y, Radius.Y - Slack) << frameText(p);
			// Outside the pillar by the ellipsoid's horizontal radius (30 on X and Z).
			const f32 dx = std::max({80.0f - centre.X, 0.0f, centre.X - 120.0f});
			const f32 dz = std::max({-20.0f - centre.Z, 0.0f, centre.Z - 20.0f});
			EXPECT_GE(std::sqrt(dx * dx + dz * dz), Radius.X - Slack) << frameText(p);
		}
	}
	std::string frameText(const wv3& p) const
	{
		return "at " + std::to_string(p.X) + " " + std::to_string(p.Y) + " " + std::to_string(p.Z) + ", scene time " +
			std::to_string(Manager->getSceneTime());
	}
	void key(s32 code, bool down) { EXPECT_TRUE(Manager->postEventFromUser(keyEvent(code, down))); }
	//! A touch as the platform posts it: contact, a move to (x, y) and release. Only the move
	//! turns the camera, by (0.5 - x / 640 pixels) · 100 degrees of yaw.
	void touch(s32 x, s32 y)
	{
		EXPECT_FALSE(Manager->postEventFromUser(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 320, 240)));
		EXPECT_TRUE(Manager->postEventFromUser(mouseEvent(EMIE_MOUSE_MOVED, x, y)));
		EXPECT_FALSE(Manager->postEventFromUser(mouseEvent(EMIE_LMOUSE_LEFT_UP, x, y)));
	}
	wv3 look() const
	{
		wv3 d = Camera->getTarget() - Camera->getPosition();
		return d.normalize();
	}

	const wv3 Radius = wv3(30, 60, 30);
	const f32 EyeAboveCentre = 40.0f;
	const f32 Slack = 0.05f;
	f32 LowestCentre = 1e9f;
	CSceneManager* Manager = nullptr;
	CRoomSelector* Room = nullptr;
	boost::intrusive_ptr<CMesh> Cube;
	CCameraSceneNode* Camera = nullptr;
	CSceneNodeAnimatorCameraFPS* Walker = nullptr;
	CSceneNodeAnimatorCollisionResponse* Response = nullptr;
};

} // namespace

TEST_F(FpsWalk, CameraFallsToTheFloorWalksIntoWallsAndNeverPassesThem)
{
	ASSERT_EQ(6 * 12, Room->getTriangleCount());
	// Dropped from 150, the camera comes to rest with its ellipsoid on the floor.
	walk(1500);
	EXPECT_FALSE(Response->isFalling());
	const f32 rest = Camera->getPosition().Y;
	EXPECT_NEAR(Radius.Y + EyeAboveCentre, rest, 0.1f);
	walk(500);
	EXPECT_NEAR(rest, Camera->getPosition().Y, 1e-3f);
	EXPECT_NEAR(0.0f, Camera->getPosition().X, 1e-3f);
	EXPECT_NEAR(-100.0f, Camera->getPosition().Z, 1e-3f);

	// Forward along +Z for 2 s (1000 units asked): stopped by the far wall.
	key(KEY_UP, true);
	walk(2000);
	EXPECT_NEAR(200.0f - Radius.Z, Camera->getPosition().Z, 0.5f);
	EXPECT_NEAR(rest, Camera->getPosition().Y, 0.1f);
	key(KEY_UP, false);

	// One touch 576 pixels right of the centre turns 90 degrees to -X; the camera looks
	// level still, and walks into the left wall along the far wall.
	touch(320 + 576, 240);
	walk(20);
	EXPECT_NEAR(-1.0f, look().X, 1e-3f);
	EXPECT_NEAR(0.0f, look().Y, 1e-3f);
	key(KEY_UP, true);
	walk(1500);
	EXPECT_NEAR(-(200.0f - Radius.X), Camera->getPosition().X, 0.5f);
	EXPECT_NEAR(200.0f - Radius.Z, Camera->getPosition().Z, 0.5f);
	key(KEY_UP, false);

	// Backwards along +X, along the far wall again, to the right wall.
	key(KEY_DOWN, true);
	walk(2000);
	EXPECT_NEAR(200.0f - Radius.X, Camera->getPosition().X, 0.5f);
	key(KEY_DOWN, false);
	EXPECT_NEAR(rest, Camera->getPosition().Y, 0.1f);
	EXPECT_GE(LowestCentre, Radius.Y - Slack);
}

TEST_F(FpsWalk, PillarStopsTheCameraAndStrafingSlidesAlongIt)
{
	walk(1500);
	// Turn to +X (a touch left of the centre) and walk from x = 0 towards the pillar at 80.
	Camera->setPosition(wv3(0, Camera->getPosition().Y, 0));
	Camera->setTarget(Camera->getPosition() + wv3(0, 0, 100));
	walk(20);
	touch(320 - 576, 240);
	walk(20);
	EXPECT_NEAR(1.0f, look().X, 1e-3f);
	key(KEY_UP, true);
	walk(1000);
	EXPECT_NEAR(80.0f - Radius.X, Camera->getPosition().X, 0.5f);
	key(KEY_UP, false);
	// Strafing while pressed against the pillar moves along its face.
	key(KEY_UP, true);
	key(KEY_LEFT, true);
	walk(400);
	key(KEY_LEFT, false);
	key(KEY_UP, false);
	EXPECT_GT(std::abs(Camera->getPosition().Z), 20.0f);
}
