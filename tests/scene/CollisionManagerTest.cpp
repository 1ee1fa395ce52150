// The collision manager: points to pixels, pixels to rays, rays against triangles, the
// ellipsoid slide with gravity and picking by bounding boxes.
#include <cmath>

#include <gtest/gtest.h>

#include "CollisionManagerTestSelector.h"
#include "SceneTestNodes.h"
#include "scene/CCameraSceneNode.h"
#include "scene/CSceneCollisionManager.h"
#include "scene/CSceneManager.h"
#include "tests/support/DriverFixture.h"
#include "video/driver/IRenderTarget.h"

using namespace scenetest;

namespace
{

typedef core::vector3d<f32> cv3;
typedef core::position2d<s32> Pixel;

class CollisionManager : public pelune::test::NullDriverFixture<>
{
protected:
	void SetUp() override
	{
		NullDriverFixture::SetUp();
		Driver->onResize(core::dimension2d<s32>(1024, 600));
		io::IFileSystem* noFiles = nullptr;
		Manager = new CSceneManager(Driver, noFiles, nullptr, nullptr, nullptr);
		Collision = Manager->getSceneCollisionManager();
		// Detached from the manager: the aspect ratio stays 4:3.
		Camera = new CCameraSceneNode(-1, cv3(0, 0, 0), cv3(0, 0, 100), false);
		Camera->recalculateMatrices();
	}
	void TearDown() override
	{
		Camera->drop();
		Manager->drop();
		NullDriverFixture::TearDown();
	}
	CSceneManager* Manager = nullptr;
	CSceneCollisionManager* Collision = nullptr;
	CCameraSceneNode* Camera = nullptr;
};

} // namespace

TEST_F(CollisionManager, PointsProjectToViewportPixels)
{
	// 72 degrees of vertical view, 4:3: 1/tan(36°) = 1.3763819, over 4/3 = 1.0322864.
	// Looking along +Z with +Y up, the camera's right is -X.
	struct
	{
		cv3 Point;
		Pixel Expected;
	} const table[] = {
		{cv3(0, 0, 100), Pixel(512, 300)},
		// 512 + floor(0.5 + 512 · 0.5161432) and 300 - floor(0.5 + 300 · 0.6881910).
		{cv3(-50, 0, 100), Pixel(776, 300)},
		{cv3(50, 0, 100), Pixel(248, 300)},
		{cv3(0, 50, 100), Pixel(512, 94)},
		{cv3(0, 0, -100), Pixel(-10000, -10000)},
		// In the camera plane w is 0: the factor 1 instead of a division.
		{cv3(-1, 0, 0), Pixel(512 + static_cast<s32>(std::floor(0.5 + 512 * 1.0322864)), 300)},
		// Just before the camera plane a point projects without bound: it is held 10^7 pixels
		// off the screen, in range of the pixel's type.
		{cv3(-50, 50, 1e-6f), Pixel(512 + 10000000, 300 - 10000000)},
		{cv3(50, -50, 1e-6f), Pixel(512 - 10000000, 300 + 10000000)},
	};
	for (const auto& row : table)
	{
		const Pixel p = Collision->getScreenCoordinatesFrom3DPosition(row.Point, Camera);
		EXPECT_EQ(row.Expected.X, p.X) << row.Point.X << " " << row.Point.Y << " " << row.Point.Z;
		EXPECT_EQ(row.Expected.Y, p.Y) << row.Point.X << " " << row.Point.Y << " " << row.Point.Z;
	}
	// No camera given and none active; no driver.
	EXPECT_EQ(Pixel(-1000, -1000), Collision->getScreenCoordinatesFrom3DPosition(cv3(0, 0, 100)));
	CSceneCollisionManager* withoutDriver = new CSceneCollisionManager(Manager, nullptr);
	EXPECT_EQ(Pixel(-1000, -1000), withoutDriver->getScreenCoordinatesFrom3DPosition(cv3(0, 0, 100), Camera));
	withoutDriver->drop();
	CSceneCollisionManager* withoutManager = new CSceneCollisionManager(nullptr, Driver);
	EXPECT_EQ(Pixel(-1000, -1000), withoutManager->getScreenCoordinatesFrom3DPosition(cv3(0, 0, 100), Camera));
	EXPECT_EQ(core::line3d<f32>(0, 0, 0, 0, 0, 0), withoutManager->getRayFromScreenCoordinates(Pixel(5, 5), Camera));
	withoutManager->drop();
}

TEST_F(CollisionManager, PerspectiveRaysLeaveTheEyeOrthogonalRaysRunParallel)
{
	const core::line3d<f32> centre = Collision->getRayFromScreenCoordinates(Pixel(512, 300), Camera);
	EXPECT_EQ(cv3(0, 0, 0), centre.start);
	EXPECT_NEAR(0.0f, centre.end.X, 0.5f);
	EXPECT_NEAR(0.0f, centre.end.Y, 0.5f);
	EXPECT_NEAR(3000.0f, centre.end.Z, 1.0f);
	const core::line3d<f32> corner = Collision->getRayFromScreenCoordinates(Pixel(0, 0), Camera);
	EXPECT_EQ(cv3(0, 0, 0), corner.start);
	// The far left-up corner: x = 3000 · tan(36°) · 4/3 (left is +X here), y = 3000 · tan(36°).
	EXPECT_NEAR(2906.17f, corner.end.X, 2.0f);
	EXPECT_NEAR(2179.63f, corner.end.Y, 2.0f);

	Camera->setProjectionMatrix(core::CMatrix4<f32>(), true);
	Camera->setMAG(10.0f);
	Camera->recalculateMatrices();
	const core::line3d<f32> a = Collision->getRayFromScreenCoordinates(Pixel(100, 50), Camera);
	const core::line3d<f32> b = Collision->getRayFromScreenCoordinates(Pixel(900, 550), Camera);
	EXPECT_NE(a.start, b.start);
	cv3 da = a.getVector();
	cv3 db = b.getVector();
	da.normalize();
	db.normalize();
	EXPECT_NEAR(1.0f, da.dotProduct(db), 1e-5f);
	EXPECT_NEAR(1.0f, da.Z, 1e-5f);

	// No camera given and none active: the zero line.
	EXPECT_EQ(core::line3d<f32>(0, 0, 0, 0, 0, 0), Collision->getRayFromScreenCoordinates(Pixel(5, 5)));
}

TEST_F(CollisionManager, ZeroSizeViewportGivesTheZeroLineAndPicksNothing)
{
	Driver->getCurrentRenderTarget()->setViewport(core::rect<s32>(0, 0, 0, 0));
	const core::line3d<f32> ray = Collision->getRayFromScreenCoordinates(Pixel(10, 10), Camera);
	EXPECT_EQ(core::line3d<f32>(0, 0, 0, 0, 0, 0), ray);
	Manager->setActiveCamera(Camera);
	EXPECT_EQ(nullptr, Collision->getSceneNodeFromScreenCoordinatesBB(Pixel(10, 10)));
	Manager->setActiveCamera(nullptr);
}

TEST_F(CollisionManager, RayFindsTheNearestTriangleAhead)
{
	CListSelector* selector = new CListSelector();
	selector->addFloor(10.0f, 0.0f);
	selector->addFloor(10.0f, -5.0f);
	cv3 point;
	core::triangle3d<f32> triangle;
	EXPECT_TRUE(Collision->getCollisionPoint(core::line3d<f32>(1, 10, 2, 1, -20, 2), selector, point, triangle));
	EXPECT_NEAR(0.0f, point.Y, 1e-5f);
	EXPECT_NEAR(1.0f, point.X, 1e-5f);
	EXPECT_EQ(0.0f, triangle.pointA.Y);
	// From below the ray meets the lower floor first, whichever way it faces.
	EXPECT_TRUE(Collision->getCollisionPoint(core::line3d<f32>(1, -10, 2, 1, 20, 2), selector, point, triangle));
	EXPECT_NEAR(-5.0f, point.Y, 1e-5f);
	// Short of the floor, beside it, or no selector: nothing.
	EXPECT_FALSE(Collision->getCollisionPoint(core::line3d<f32>(1, 10, 2, 1, 1, 2), selector, point, triangle));
	EXPECT_FALSE(Collision->getCollisionPoint(core::line3d<f32>(50, 10, 2, 50, -20, 2), selector, point, triangle));
	EXPECT_FALSE(Collision->getCollisionPoint(core::line3d<f32>(1, 10, 2, 1, -20, 2), nullptr, point, triangle));
	selector->drop();
}

TEST_F(CollisionManager, EllipsoidFallsOntoAFloorAndRestsAboveIt)
{
	CListSelector* selector = new CListSelector();
	selector->addFloor(100.0f);
	const cv3 radius(5, 10, 5);
	core::triangle3d<f32> triangle;
	bool falling = true;
	const cv3 rest = Collision->getCollisionResultPosition(selector, cv3(0, 30, 0), radius, cv3(0, 0, 0), triangle,
		falling, 0.0005f, cv3(0, -50, 0));
	EXPECT_FALSE(falling);
	EXPECT_NEAR(10.0f, rest.Y, 0.05f);
	EXPECT_GE(rest.Y, 10.0f);
	EXPECT_EQ(0.0f, triangle.pointA.Y);
	EXPECT_EQ(100.0f, std::fabs(triangle.pointA.X));

	// Over empty space the gravity pass touches nothing.
	const cv3 away = Collision->getCollisionResultPosition(selector, cv3(500, 30, 0), radius, cv3(0, 0, 0), triangle,
		falling, 0.0005f, cv3(0, -50, 0));
	EXPECT_TRUE(falling);
	EXPECT_NEAR(-20.0f, away.Y, 1e-4f);
	// Without gravity nobody falls.
	Collision->getCollisionResultPosition(selector, cv3(500, 30, 0), radius, cv3(1, 0, 0), triangle, falling, 0.0005f,
		cv3(0, 0, 0));
	EXPECT_FALSE(falling);
	selector->drop();
}

TEST_F(CollisionManager, TrianglesFacingAlongTheMovementLetItPass)
{
	CListSelector* selector = new CListSelector();
	selector->addFloor(100.0f);
	core::triangle3d<f32> triangle;
	bool falling = false;
	// Rising through the underside of the floor.
	const cv3 up = Collision->getCollisionResultPosition(selector, cv3(0, -30, 0), cv3(5, 5, 5), cv3(0, 60, 0),
		triangle, falling, 0.0005f, cv3(0, 0, 0));
	EXPECT_NEAR(30.0f, up.Y, 1e-4f);
	// A zero radius or no selector: the position as given, out arguments untouched.
	falling = true;
	EXPECT_EQ(cv3(1, 2, 3), Collision->getCollisionResultPosition(selector, cv3(1, 2, 3), cv3(5, 0, 5),
		cv3(0, -60, 0), triangle, falling, 0.0005f, cv3(0, -1, 0)));
	EXPECT_EQ(cv3(1, 2, 3), Collision->getCollisionResultPosition(nullptr, cv3(1, 2, 3), cv3(5, 5, 5),
		cv3(0, -60, 0), triangle, falling, 0.0005f, cv3(0, -1, 0)));
	EXPECT_TRUE(falling);
	selector->drop();
}

TEST_F(CollisionManager, SlidesStopWhenShortOrAfterSixSteps)
{
	// A wall facing -X at x = 10.
	CListSelector* wall = new CListSelector({core::triangle3d<f32>(cv3(10, -50, -50), cv3(10, 50, -50), cv3(10, -50, 50)),
		core::triangle3d<f32>(cv3(10, 50, -50), cv3(10, 50, 50), cv3(10, -50, 50))});
	core::triangle3d<f32> triangle;
	bool falling = false;
	// Head on: the slide left over is shorter than the sliding speed, so one step.
	const cv3 stop = Collision->getCollisionResultPosition(wall, cv3(0, 0, 0), cv3(1, 1, 1), cv3(20, 0, 0), triangle,
		falling, 0.01f, cv3(0, 0, 0));
	EXPECT_EQ(1, wall->TransformedBoxQueries);
	EXPECT_NEAR(9.0f, stop.X, 0.02f);
	EXPECT_LE(stop.X, 9.0f);

	// Into an acute wedge with no close distance: every step slides along one wall into
	// the other and leaves some slide, so the nesting ends at six steps.
	CListSelector* wedge = new CListSelector();
	for (f32 side : {1.0f, -1.0f})
	{
		const cv3 tip(20, -50, 0), tipTop(20, 50, 0), open(-100, -50, 24 * side), openTop(-100, 50, 24 * side);
		// Both windings: whichever faces the sphere counts.
		wedge->Triangles.push_back(core::triangle3d<f32>(tip, tipTop, open));
		wedge->Triangles.push_back(core::triangle3d<f32>(tip, open, tipTop));
		wedge->Triangles.push_back(core::triangle3d<f32>(tipTop, openTop, open));
		wedge->Triangles.push_back(core::triangle3d<f32>(tipTop, open, openTop));
	}
	const cv3 pressed = Collision->getCollisionResultPosition(wedge, cv3(0, 0, 0), cv3(1, 1, 1), cv3(100, 0, 0),
		triangle, falling, 0.0f, cv3(0, 0, 0));
	EXPECT_EQ(6, wedge->TransformedBoxQueries);
	// Still between the walls, short of the tip.
	EXPECT_LT(pressed.X, 20.0f);
	EXPECT_LE(std::fabs(pressed.Z), 0.2f * (20.0f - pressed.X));
	wall->drop();
	wedge->drop();
}

TEST_F(CollisionManager, LowestRootTable)
{
	struct
	{
		f32 A, B, C, Max;
		bool Found;
		f32 Root;
	} const table[] = {
		{1, -3, 2, 5, true, 1},   // roots 1 and 2
		{1, -3, 2, 1, false, 0},  // 1 is not below the limit, 2 neither
		{1, -1, -2, 5, true, 2},  // -1 is not above 0
		{1, 0, 1, 5, false, 0},   // no real root
		{0, 1, 1, 5, false, 0},   // not a quadratic
	};
	for (const auto& row : table)
	{
		f32 root = -7.0f;
		EXPECT_EQ(row.Found, CSceneCollisionManager::getLowestRoot(row.A, row.B, row.C, row.Max, root)) << row.B;
		if (row.Found)
		{
			EXPECT_FLOAT_EQ(row.Root, root);
		}
	}
}

TEST_F(CollisionManager, PickingSkipsInvisibleSubtreesButSearchesBelowMaskedParents)
{
	ISceneNode* root = Manager->getRootSceneNode();
	auto box = [&](ISceneNode* parent, s32 id, f32 z) {
		CFixedNode* n = new CFixedNode(id);
		n->Box = core::aabbox3d<f32>(-1, -1, -1, 1, 1, 1);
		n->setPosition(cv3(0, 0, z));
		parent->addChild(n);
		n->drop();
		return n;
	};
	CFixedNode* hidden = box(root, 1, 10);
	CFixedNode* underHidden = box(hidden, 1, 0);
	CFixedNode* masked = box(root, 4, 20);
	CFixedNode* underMasked = box(masked, 1, 10);
	CFixedNode* far = box(root, 1, 60);
	root->updateAbsolutePosition(true);
	for (ISceneNode* n : {static_cast<ISceneNode*>(hidden), static_cast<ISceneNode*>(underHidden),
			 static_cast<ISceneNode*>(masked), static_cast<ISceneNode*>(underMasked), static_cast<ISceneNode*>(far)})
		n->updateAbsolutePosition(true);

	const core::line3d<f32> ray(0, 0, -5, 0, 0, 100);
	EXPECT_EQ(hidden, Collision->getSceneNodeFromRayBB(ray, 1));
	hidden->setVisible(false);
	// The masked parent is not a candidate, its child at z = 30 is.
	EXPECT_EQ(underMasked, Collision->getSceneNodeFromRayBB(ray, 1));
	EXPECT_EQ(masked, Collision->getSceneNodeFromRayBB(ray, 4));
	EXPECT_EQ(masked, Collision->getSceneNodeFromRayBB(ray, 0));
	underMasked->setIsDebugObject(true);
	EXPECT_EQ(far, Collision->getSceneNodeFromRayBB(ray, 1, true));
	// The start node itself is never picked.
	EXPECT_EQ(underMasked, Collision->getSceneNodeFromRayBB(ray, 0, false, masked));
	EXPECT_EQ(nullptr, Collision->getSceneNodeFromRayBB(core::line3d<f32>(5, 5, -5, 5, 5, 100), 0));

	Camera->setPosition(cv3(0, 0, -5));
	Camera->setTarget(cv3(0, 0, 100));
	Camera->updateAbsolutePosition(false);
	EXPECT_EQ(masked, Collision->getSceneNodeFromCameraBB(Camera, 0));
	EXPECT_EQ(nullptr, Collision->getSceneNodeFromCameraBB(nullptr, 0));
}
