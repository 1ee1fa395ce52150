// Cameras: projections, the view matrix, the frustum against an independent computation, the
// aspect ratio of the render target, registration, events and removal.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SceneTestNodes.h"
#include "core/attributes/CAttributes.h"
#include "scene/CCameraSceneNode.h"
#include "scene/CSceneManager.h"
#include "tests/support/DriverFixture.h"

namespace
{
namespace camera {

using namespace scenetest;

typedef core::vector3d<f32> v3;

v3 toView(const core::CMatrix4<f32>& view, const v3& p)
{
	v3 out;
	view.transformVect(out, p);
	return out;
}

void expectNear(f64 expected, f64 actual, const std::string& what, f64 relative = 2e-5)
{
	EXPECT_NEAR(expected, actual, relative * std::max(1.0, std::fabs(expected))) << what;
}

// The far plane comes from row 3 minus row 2 of a float matrix whose depth term is
// 3000/2999: the difference keeps about four digits, and so do the far corners.
const f64 FarPrecision = 1e-4;

//! The numbers camera_reference.py prints for a camera.
std::vector<f64> referenceFrustum(const std::string& arguments)
{
	const std::string out = std::string(KV_BINARY_DIR) + "/camera_reference_" + std::to_string(::getpid()) + ".txt";
	const std::string command = "/usr/bin/python3 '" + std::string(KV_SOURCE_DIR) + "/tests/scene/camera_reference.py' " +
		arguments + " > '" + out + "'";
	EXPECT_EQ(0, std::system(command.c_str()));
	std::ifstream in(out);
	std::vector<f64> values;
	for (f64 v; in >> v;)
		values.push_back(v);
	std::remove(out.c_str());
	return values;
}

//! An input animator that takes the events it is told to.
class CInputAnimator : public CScriptedAnimator
{
public:
	CInputAnimator(bool enabled, bool takes) : Enabled(enabled), Takes(takes) {}
	bool isEventReceiverEnabled() const override { return Enabled; }
	bool onEvent(const SEvent&) override
	{
		++Offered;
		return Takes;
	}
	bool Enabled;
	bool Takes;
	int Offered = 0;
};

class Camera : public pelune::test::NullDriverFixture<>
{
protected:
	void SetUp() override
	{
		NullDriverFixture::SetUp();
		Driver->onResize(core::dimension2d<s32>(1024, 600));
		io::IFileSystem* noFiles = nullptr;
		Manager = new CSceneManager(Driver, noFiles, nullptr, nullptr, nullptr);
		Root = new CEmptySceneNode();
		Root->setSceneManager(Manager);
	}
	void TearDown() override
	{
		Root->drop();
		Manager->drop();
		NullDriverFixture::TearDown();
	}
	CSceneManager* Manager = nullptr;
	CEmptySceneNode* Root = nullptr;
};

TEST(CameraDefaults, NewCameraReportsItsDefaultsAndProjection)
{
	CCameraSceneNode* cam = new CCameraSceneNode(-1, v3(0, 0, 0), v3(0, 0, 100), false);
	EXPECT_FLOAT_EQ(1.2566371f, cam->getFOV());
	EXPECT_FLOAT_EQ(1.3333334f, cam->getAspectRatio());
	EXPECT_FLOAT_EQ(1.0f, cam->getNearValue());
	EXPECT_FLOAT_EQ(3000.0f, cam->getFarValue());
	EXPECT_EQ(v3(0, 1, 0), cam->getUpVector());
	EXPECT_TRUE(cam->isInputReceiverEnabled());
	EXPECT_FALSE(cam->isOrthogonal());
	EXPECT_EQ(ESNT_CAMERA, cam->getType());
	EXPECT_EQ(EAC_OFF, cam->getAutomaticCulling());
	EXPECT_EQ(nullptr, cam->clone());
	EXPECT_EQ(nullptr, cam->getTargetNode());

	const core::CMatrix4<f32>& p = cam->getProjectionMatrix();
	EXPECT_NEAR(1.3763819f, p[5], 1e-6);
	EXPECT_FLOAT_EQ(p[5] / 1.3333334f, p[0]);
	EXPECT_FLOAT_EQ(3000.0f / 2999.0f, p[10]);
	EXPECT_FLOAT_EQ(1.0f, p[11]);
	EXPECT_FLOAT_EQ(-3000.0f / 2999.0f, p[14]);
	EXPECT_FLOAT_EQ(0.0f, p[15]);
	EXPECT_FALSE(p.getDefinitelyIdentityMatrix());
	// The view stays as constructed until the first recalculation.
	EXPECT_TRUE(cam->getViewMatrix().getDefinitelyIdentityMatrix());

	cam->setFarToInifinity(true);
	EXPECT_FLOAT_EQ(1.0f, cam->getProjectionMatrix()[10]);
	EXPECT_FLOAT_EQ(-1.0f, cam->getProjectionMatrix()[14]);
	cam->drop();
}

TEST(CameraDefaults, OrthographicProjectionFromMagnification)
{
	CCameraSceneNode* cam = new CCameraSceneNode(-1, v3(0, 0, 0), v3(0, 0, 100), false);
	cam->setProjectionMatrix(core::CMatrix4<f32>(), true);
	// Before any setMAG the magnification is defined: the matrix is finite.
	cam->recalculateProjectionMatrix();
	for (int i = 0; i < 16; ++i)
		EXPECT_TRUE(std::isfinite(cam->getProjectionMatrix()[i])) << i;
	cam->setAspectRatio(2.0f);
	cam->setMAG(10.0f);
	const core::CMatrix4<f32>& p = cam->getProjectionMatrix();
	EXPECT_FLOAT_EQ(2.0f / 40.0f, p[0]);
	EXPECT_FLOAT_EQ(2.0f / 20.0f, p[5]);
	EXPECT_FLOAT_EQ(1.0f / 2999.0f, p[10]);
	EXPECT_FLOAT_EQ(1.0f / -2999.0f, p[14]);
	EXPECT_FLOAT_EQ(1.0f, p[15]);
	cam->drop();
}

TEST(CameraDefaults, ViewLooksAlongPlusZWithXToTheLeft)
{
	CCameraSceneNode* cam = new CCameraSceneNode(-1, v3(0, 0, 0), v3(0, 0, 10), false);
	cam->recalculateMatrices();
	const core::CMatrix4<f32>& view = cam->getViewMatrix();
	EXPECT_FLOAT_EQ(-1.0f, view[0]);
	EXPECT_FLOAT_EQ(0.0f, view[4]);
	EXPECT_FLOAT_EQ(0.0f, view[8]);
	EXPECT_FLOAT_EQ(-1.0f, toView(view, v3(1, 0, 0)).X);
	EXPECT_FLOAT_EQ(5.0f, toView(view, v3(0, 0, 5)).Z);
	// The inverse view maps back.
	const core::CMatrix4<f32>& inverse = cam->getViewFrustum()->Matrices[SViewFrustum::EM_VIEW_INVERSE];
	v3 back;
	inverse.transformVect(back, v3(-1, 0, 5));
	EXPECT_NEAR(1.0f, back.X, 1e-6);
	EXPECT_NEAR(5.0f, back.Z, 1e-6);
	cam->drop();
}

TEST(CameraDefaults, UpVectorAlongTheViewIsTilted)
{
	struct SCase
	{
		v3 Target;
		v3 Up;
	};
	// Straight up with up +y, and along x with up +x: the second cannot be mended by tilting x.
	const SCase cases[] = {{v3(0, 10, 0), v3(0, 1, 0)}, {v3(10, 0, 0), v3(1, 0, 0)}, {v3(0, -5, 0), v3(0, 2, 0)}};
	for (const SCase& c : cases)
	{
		CCameraSceneNode* cam = new CCameraSceneNode(-1, v3(0, 0, 0), c.Target, false);
		cam->setUpVector(c.Up);
		cam->recalculateMatrices();
		const core::CMatrix4<f32>& view = cam->getViewMatrix();
		for (int i = 0; i < 16; ++i)
			EXPECT_TRUE(std::isfinite(view[i])) << i;
		// A proper rotation: the x axis has unit length.
		EXPECT_NEAR(1.0f, std::sqrt(view[0] * view[0] + view[4] * view[4] + view[8] * view[8]), 1e-5);
		EXPECT_EQ(c.Up, cam->getUpVector());
		cam->drop();
	}
	// Straight up: the look-at up becomes (0.5, 1, 0), so the view x axis is -z.
	CCameraSceneNode* cam = new CCameraSceneNode(-1, v3(0, 0, 0), v3(0, 10, 0), false);
	cam->recalculateMatrices();
	EXPECT_NEAR(-1.0f, cam->getViewMatrix()[8], 1e-6);
	cam->drop();
}

TEST_F(Camera, FrustumMatchesAnIndependentComputation)
{
	CCameraSceneNode* cam = new CCameraSceneNode(-1, v3(3, 4, -10), v3(1, 2, 30), false);
	Root->addChild(cam);
	cam->drop();
	// Joining the tree took the aspect ratio of the 1024×600 target.
	EXPECT_FLOAT_EQ(1.7066667f, cam->getAspectRatio());
	cam->updateAbsolutePosition(false);
	cam->onRegisterSceneNode();

	const std::vector<f64> ref = referenceFrustum("3 4 -10 1 2 30 0 1 0 1.2566371 1024 600 1 3000");
	ASSERT_EQ(1u + 24u + 6u, ref.size());
	expectNear(ref[0], cam->getAspectRatio(), "aspect");
	const SViewFrustum* f = cam->getViewFrustum();
	const char* names[] = {"far", "near", "left", "right", "bottom", "top"};
	for (int i = 0; i < 6; ++i)
	{
		const core::plane3d<f32>& p = f->Planes[i];
		expectNear(ref[1 + 4 * i], p.Normal.X, std::string(names[i]) + " x");
		expectNear(ref[2 + 4 * i], p.Normal.Y, std::string(names[i]) + " y");
		expectNear(ref[3 + 4 * i], p.Normal.Z, std::string(names[i]) + " z");
		expectNear(ref[4 + 4 * i], p.D, std::string(names[i]) + " d", i == 0 ? FarPrecision : 2e-5);
	}
	const f32 box[6] = {f->BoundingBox.MinEdge.X, f->BoundingBox.MinEdge.Y, f->BoundingBox.MinEdge.Z,
		f->BoundingBox.MaxEdge.X, f->BoundingBox.MaxEdge.Y, f->BoundingBox.MaxEdge.Z};
	for (int i = 0; i < 6; ++i)
		expectNear(ref[25 + i], box[i], "box " + std::to_string(i), FarPrecision);
	EXPECT_EQ(v3(3, 4, -10), f->CameraPosition);
	// The target is inside every plane, a point behind the camera outside the near one.
	for (int i = 0; i < 6; ++i)
		EXPECT_LE(f->Planes[i].getDistanceTo(v3(1, 2, 30)), 0.0f) << names[i];
	EXPECT_GT(f->Planes[SViewFrustum::VF_NEAR_PLANE].getDistanceTo(v3(3, 4, -20)), 0.0f);
}

TEST_F(Camera, AspectIsReadFromTheRenderTargetNotFromTheAttributes)
{
	CCameraSceneNode* cam = new CCameraSceneNode(-1, v3(0, 0, 0), v3(0, 0, 1), false);
	cam->setAspectRatio(3.0f);
	cam->setFOV(1.0f);
	cam->setTarget(v3(1, 2, 3));
	io::CAttributes attributes;
	cam->serializeAttributes(&attributes);
	EXPECT_FLOAT_EQ(3.0f, attributes.getFloat("Aspect"));
	EXPECT_EQ(14, attributes.getAttributeCount());
	Root->addChild(cam);
	cam->drop();
	cam->setAspectRatio(3.0f);
	cam->deserializeAttributes(&attributes);
	EXPECT_FLOAT_EQ(1.7066667f, cam->getAspectRatio());
	EXPECT_FLOAT_EQ(1.0f, cam->getFOV());
	EXPECT_EQ(v3(1, 2, 3), cam->getTarget());
	EXPECT_FLOAT_EQ(1.0f / std::tan(0.5f) / 1.7066667f, cam->getProjectionMatrix()[0]);
	// Without a scene manager there is no target to read: 4/3.
	CCameraSceneNode* alone = new CCameraSceneNode(-1, v3(0, 0, 0), v3(0, 0, 1), false);
	alone->deserializeAttributes(&attributes);
	EXPECT_FLOAT_EQ(4.0f / 3.0f, alone->getAspectRatio());
	alone->drop();
}

TEST_F(Camera, OnlyTheActiveCameraRegistersAndSetsTheDriverTransforms)
{
	CCameraSceneNode* a = new CCameraSceneNode(-1, v3(0, 0, -5), v3(0, 0, 0), false);
	CCameraSceneNode* b = new CCameraSceneNode(-1, v3(0, 0, 5), v3(0, 0, 0), false);
	Root->addChild(a);
	Root->addChild(b);
	Manager->setActiveCamera(a);
	a->onRegisterSceneNode();
	b->onRegisterSceneNode();
	a->onRegisterSceneNode();
	// Both recomputed their views.
	EXPECT_FALSE(b->getViewMatrix().getDefinitelyIdentityMatrix());
	// The camera pass holds a once: drawing it sets a's matrices.
	Manager->renderLists(Driver);
	EXPECT_TRUE(Driver->getTransform(video::ETS_VIEW) == a->getViewMatrix());
	EXPECT_TRUE(Driver->getTransform(video::ETS_PROJECTION) == a->getProjectionMatrix());

	// Removing the active camera leaves the manager without one.
	a->remove();
	EXPECT_EQ(nullptr, Manager->getActiveCamera());
	a->drop();
	b->drop();
}

TEST_F(Camera, ActiveCameraHeldOnlyByTheManagerSurvivesItsOwnRemoval)
{
	CCameraSceneNode* cam = new CCameraSceneNode(-1, v3(0, 0, 0), v3(0, 0, 1), false);
	cam->setSceneManager(Manager);
	Manager->setActiveCamera(cam);
	cam->drop();
	cam->remove();
	EXPECT_EQ(nullptr, Manager->getActiveCamera());
}

TEST(CameraEvents, EventsGoToTheFirstInputAnimatorThatTakesThem)
{
	CCameraSceneNode* cam = new CCameraSceneNode(-1, v3(0, 0, 0), v3(0, 0, 1), false);
	CInputAnimator* deaf = new CInputAnimator(false, true);
	CInputAnimator* passes = new CInputAnimator(true, false);
	CInputAnimator* takes = new CInputAnimator(true, true);
	CInputAnimator* last = new CInputAnimator(true, true);
	for (CInputAnimator* a : {deaf, passes, takes, last})
	{
		cam->addAnimator(a);
		a->drop();
	}
	SEvent event = {};
	EXPECT_TRUE(cam->onEvent(event));
	EXPECT_EQ(0, deaf->Offered);
	EXPECT_EQ(1, passes->Offered);
	EXPECT_EQ(1, takes->Offered);
	EXPECT_EQ(0, last->Offered);
	cam->setInputReceiverEnabled(false);
	EXPECT_FALSE(cam->onEvent(event));
	EXPECT_EQ(1, passes->Offered);
	cam->drop();
}

TEST(CameraDefaults, TargetAtThePositionGivesFiniteDefinedResults)
{
	CCameraSceneNode* cam = new CCameraSceneNode(-1, v3(2, 2, 2), v3(2, 2, 2), false);
	cam->recalculateMatrices();
	const SViewFrustum* f = cam->getViewFrustum();
	for (int m = 0; m < SViewFrustum::EM_COUNT; ++m)
		for (int i = 0; i < 16; ++i)
			EXPECT_TRUE(std::isfinite(f->Matrices[m][i])) << m << " " << i;
	for (int p = 0; p < SViewFrustum::VF_PLANE_COUNT; ++p)
		EXPECT_TRUE(std::isfinite(f->Planes[p].D)) << p;
	// No inverse of the degenerate view: the inverse slot keeps the view.
	EXPECT_TRUE(f->Matrices[SViewFrustum::EM_VIEW_INVERSE] == f->Matrices[SViewFrustum::EM_VIEW]);
	cam->drop();
}

} // namespace camera
} // namespace
