// The model lights, cameras, billboards, coronas and the particle-node base over
// kvmodel-built records.
#include <cmath>

#include "ModelObjectFixture.h"
#include "collada/resource/CBillboardSceneNode.h"
#include "collada/resource/CCameraSceneNode.h"
#include "collada/resource/CCoronasSceneNode.h"
#include "collada/resource/CLightSceneNode.h"
#include "collada/resource/CRootSceneNode.h"
#include "collada/resource/IParticleSystemSceneNode.h"
#include "core/attributes/IAttributes.h"
#include "core/io/IFileSystem.h"
#include "scene/CCameraSceneNode.h"
#include "scene/CEmptySceneNode.h"
#include "scene/CSceneManager.h"
#include "tests/support/StubParticleNode.h"
#include "video/driver/CNullDriver.h"
#include "video/driver/CPrimitiveStream.h"

using namespace pelune;
using namespace pelune::collada;
// Checks the scene nodes made from model records: lights, cameras, billboards, coronas and
// particle nodes. The fixture loads one model text and sets a small scene beside it, with a
// recording driver of its own that receives the draws. Tests make a node from a record through the
// factory or its constructor, hang it under World where it needs a scene, place a camera, run the
// update or render step and read the result back. The order matters: billboards and coronas take
// their direction from the active camera, so its matrices must be ready first.
typedef core::vector3d<f32> v3;

namespace
{

// The billboard nodes have no rotation and unit scale, so a turn found in their matrices comes
// from the billboard step alone. "flat" has the same vector for both axes, and "axis" differs from
// "free" in its orientation mode.
const char* const Objects = R"(<bdae><SCollada version="0,0,0,773" upAxis="%UP%">
  <cameras>
    <SCamera id="persp" projection="0" fov="90" aspect="1.5" near="2" far="500"/>
    <SCamera id="ortho" projection="1" fov="10" aspect="2" near="1" far="100"/>
  </cameras>
  <lights>
    <SLight id="amb" kind="0" color="255 0 0 255" intensity="2"/>
    <SLight id="spot" kind="2" color="255 255 255 255" intensity="255">
      <params><SLightParams attenuation="1 0.5 0.25" outerCone="30" falloff="4"/></params></SLight>
    <SLight id="sun" kind="3" color="0 255 0 255" intensity="255"/>
    <SLight id="point" kind="1" color="0 0 255 255" intensity="127.5"/>
  </lights>
  <coronas>
    <SCoronas id="glow" name="halo" width="0" height="5" rotationRate="0" baseAngle="-0.5"/>
    <SCoronas id="spin" name="spinner" width="1" height="1" rotationRate="1" baseAngle="0"/>
  </coronas>
  <visualScenes><SVisualScene id="vs"><nodes>
    <SNode id="free" rotation="0 0 0 1" scale="1 1 1"><billboard><SBillboard orientationMode="0" facingReference="0" axisA="0 0 1" axisB="0 1 0"/></billboard></SNode>
    <SNode id="view" rotation="0 0 0 1" scale="1 1 1"><billboard><SBillboard orientationMode="0" facingReference="2" axisA="0 0 1" axisB="0 1 0"/></billboard></SNode>
    <SNode id="flat" rotation="0 0 0 1" scale="1 1 1"><billboard><SBillboard orientationMode="0" facingReference="0" axisA="0 1 0" axisB="0 1 0"/></billboard></SNode>
    <SNode id="axis" rotation="0 0 0 1" scale="1 1 1"><billboard><SBillboard orientationMode="2" facingReference="0" axisA="0 0 1" axisB="0 1 0"/></billboard></SNode>
  </nodes></SVisualScene></visualScenes>
</SCollada></bdae>)";

std::string objects(int upAxis)
{
	std::string xml = Objects;
	// The 4 is the length of the placeholder, which occurs once. Were it gone from the text, find
	// would give npos and replace would throw.
	xml.replace(xml.find("%UP%"), 4, std::to_string(upAxis));
	return xml;
}

void expectColour(const video::SColorf& c, f32 r, f32 g, f32 b, f32 a, const char* what)
{
	EXPECT_FLOAT_EQ(c.r, r) << what;
	EXPECT_FLOAT_EQ(c.g, g) << what;
	EXPECT_FLOAT_EQ(c.b, b) << what;
	EXPECT_FLOAT_EQ(c.a, a) << what;
}

// An absolute tolerance is used because turned vectors leave tiny remainders where 0 is wanted,
// which a comparison by float steps would refuse.
void expectNear(const v3& got, const v3& want, const char* what)
{
	EXPECT_NEAR(got.X, want.X, 1e-5f) << what;
	EXPECT_NEAR(got.Y, want.Y, 1e-5f) << what;
	EXPECT_NEAR(got.Z, want.Z, 1e-5f) << what;
}

//! A null driver that keeps the depth function it is given and records each draw's state.
class DepthKeepingDriver : public video::CNullDriver
{
public:
	// The recorder is constructed directly and not by createNullDriver, so it runs this
	// initialisation step itself.
	DepthKeepingDriver() : video::CNullDriver(static_cast<IDevice*>(nullptr)) { initImplementationDependentData(); }
	video::E_COMPARE_FUNC getDepthFunc() const override { return Depth; }
	void setDepthFunc(video::E_COMPARE_FUNC f) override { Depth = f; }
	// Keeps the depth function in force at the moment of the draw, which a test could no longer
	// see once the caller has restored it.
	u32 drawImpl(const boost::intrusive_ptr<video::CVertexStreams>&, const video::CPrimitiveStream& p,
		video::CDriverBinding**) override
	{
		DrawDepths.push_back(Depth);
		DrawPrimitives.push_back(p.PrimitiveType);
		return 0;
	}
	// The starting value is also the one a corona must put back after its draw.
	video::E_COMPARE_FUNC Depth = video::ECF_LEQUAL;
	std::vector<video::E_COMPARE_FUNC> DrawDepths;
	std::vector<u16> DrawPrimitives;
};

// Two drivers are in play: the base class opens the model over its own Driver, while Scene draws
// through Recorder.
class ModelObjects : public modeltest::ModelObjectFixture
{
protected:
	void SetUp() override
	{
		ModelObjectFixture::SetUp();
		ASSERT_TRUE(load("objects", objects(1)));
		io::IFileSystem* noFiles = nullptr;
		Scene = new scene::CSceneManager(&Recorder, noFiles, nullptr, nullptr, nullptr);
		World = new scene::CEmptySceneNode();
		// World is not placed under the scene's own root; this link lets its children find Scene
		// and the active camera.
		World->setSceneManager(Scene);
	}
	void TearDown() override
	{
		// The nodes go before the base class clears the database whose records they were made
		// from. Recorder is a member and outlives both.
		World->drop();
		Scene->drop();
		ModelObjectFixture::TearDown();
	}

	//! An active camera at eye looking at target, its matrices computed.
	scene::CCameraSceneNode* look(const v3& eye, const v3& target)
	{
		scene::CCameraSceneNode* camera = new scene::CCameraSceneNode(-1, eye, target, false);
		World->addChild(camera);
		// World holds the camera from here on, so the returned pointer is borrowed and must not be
		// dropped by the test.
		camera->drop();
		camera->updateAbsolutePosition(false);
		Scene->setActiveCamera(camera);
		// The view is worked out from the absolute position, so this comes after the update above.
		// Tests that draw call render on the camera as well.
		camera->recalculateMatrices();
		return camera;
	}

	CBillboardSceneNode* billboard(const char* id)
	{
		// Takes the node record directly; as with look, World owns the result and the caller
		// borrows it.
		CBillboardSceneNode* node = new CBillboardSceneNode(Db, Db.getNode(id));
		World->addChild(node);
		node->drop();
		return node;
	}

	//! The billboard's absolute matrix applied to a direction.
	static v3 turned(const scene::ISceneNode& node, const v3& direction)
	{
		v3 out;
		node.getAbsoluteTransformation().rotateVect(out, direction);
		return out;
	}

	DepthKeepingDriver Recorder;
	scene::CSceneManager* Scene = nullptr;
	scene::CEmptySceneNode* World = nullptr;
};

} // namespace

TEST_F(ModelObjects, LightKindsSetTypeColoursAttenuationAndCone)
{
	// Colours are the record's bytes as fractions times the intensity, alpha included: "amb" gives
	// 255 / 255 * 2 = 2 and "point" gives 1 * 127.5. An ambient light fills the ambient colour and
	// leaves the other two at zero; the other kinds do the reverse and keep ambient at (0, 0, 0,
	// 1). Records without light parameters show the defaults: attenuation (1, 0, 0), cone 45,
	// falloff 2.
	struct SRow
	{
		const char* Id;
		u16 Type;
		video::SColorf Ambient, Diffuse, Specular;
		v3 Attenuation;
		f32 Outer, Falloff;
	} rows[] = {
		{"amb", video::ELT_AMBIENT, {2, 0, 0, 2}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0}, 45, 2},
		{"spot", video::ELT_SPOT, {0, 0, 0, 1}, {255, 255, 255, 255}, {255, 255, 255, 255}, {1, 0.5f, 0.25f}, 30, 4},
		{"sun", video::ELT_DIRECTIONAL, {0, 0, 0, 1}, {0, 255, 0, 255}, {0, 255, 0, 255}, {1, 0, 0}, 45, 2},
		{"point", video::ELT_POINT, {0, 0, 0, 1}, {0, 0, 127.5f, 127.5f}, {0, 0, 127.5f, 127.5f}, {1, 0, 0}, 45, 2},
	};
	for (const SRow& row : rows)
	{
		CLightSceneNode* node = CColladaDatabase::DefaultFactory.createLight(Db, Db.getLight(row.Id));
		ASSERT_NE(node, nullptr);
		// The UID checked below must come from the record, so the node's name is made to differ
		// from it first.
		node->setName("renamed");
		const video::CLight& l = *node->getLight();
		EXPECT_EQ(l.Type, row.Type) << row.Id;
		expectColour(l.AmbientColor, row.Ambient.r, row.Ambient.g, row.Ambient.b, row.Ambient.a, row.Id);
		expectColour(l.DiffuseColor, row.Diffuse.r, row.Diffuse.g, row.Diffuse.b, row.Diffuse.a, row.Id);
		expectColour(l.SpecularColor, row.Specular.r, row.Specular.g, row.Specular.b, row.Specular.a, row.Id);
		expectNear(l.Attenuation, row.Attenuation, row.Id);
		EXPECT_FLOAT_EQ(l.OuterConeAngle, row.Outer) << row.Id;
		EXPECT_FLOAT_EQ(l.Falloff, row.Falloff) << row.Id;
		EXPECT_FLOAT_EQ(l.InnerConeAngle, 0.0f) << row.Id;
		EXPECT_STREQ(node->getUID(), row.Id);
		// The light's id is the record pointer itself, not its text.
		EXPECT_EQ(node->getLightID(), Db.getLight(row.Id));
		EXPECT_EQ(node->getType(), scene::ESNT_LIGHT);
		node->drop();
	}
}

TEST_F(ModelObjects, LightsAndCamerasLeaveTheirRootWhenTheyGo)
{
	CRootSceneNode* root = new CRootSceneNode(Db);
	CLightSceneNode* light = CColladaDatabase::DefaultFactory.createLight(Db, Db.getLight("spot"));
	CCameraSceneNode* camera = CColladaDatabase::DefaultFactory.createCameraNode(Db, Db.getCamera("persp"));
	root->addLight(light);
	root->addCamera(camera);
	ASSERT_EQ(root->getLight("spot"), light);
	// The root's lists do not keep the nodes alive, so these drops destroy them, and on going they
	// must take themselves off the root or it would keep dangling pointers.
	light->drop();
	camera->drop();
	EXPECT_EQ(root->getLight("spot"), nullptr);
	EXPECT_EQ(root->getCameraCount(), 0u);
	root->drop();
}

TEST_F(ModelObjects, CameraProjectionFromTheRecord)
{
	CCameraSceneNode* persp = CColladaDatabase::DefaultFactory.createCameraNode(Db, Db.getCamera("persp"));
	// The record's 90 degrees lie across the width and are turned into the angle over the height:
	// tan(45 degrees) = 1, divided by the aspect 1.5 is 0.667, whose arc tangent 0.588 doubled
	// gives 1.176 radians.
	EXPECT_NEAR(persp->getFOV(), 2.0f * std::atan(1.0f / 1.5f), 1e-6f);
	EXPECT_NEAR(persp->getFOV(), 1.176f, 1e-3f);
	EXPECT_FLOAT_EQ(persp->getAspectRatio(), 4.0f / 3.0f) << "the aspect ratio stays the base's default";
	EXPECT_FALSE(persp->isOrthogonal());
	EXPECT_FLOAT_EQ(persp->getNearValue(), 2.0f);
	EXPECT_FLOAT_EQ(persp->getFarValue(), 500.0f);
	EXPECT_STREQ(persp->getUID(), "persp");
	EXPECT_EQ(persp->getType(), scene::makeSceneNodeType('d', 'a', 'e', 'c'));
	expectNear(persp->getUpVector(), v3(0, 1, 0), "up axis 1");

	CCameraSceneNode* ortho = CColladaDatabase::DefaultFactory.createCameraNode(Db, Db.getCamera("ortho"));
	EXPECT_TRUE(ortho->isOrthogonal());
	// Unlike the perspective camera, the orthogonal one takes over the record's aspect ratio; its
	// field of view 10 ends as a magnification value of 5.
	EXPECT_FLOAT_EQ(ortho->getAspectRatio(), 2.0f);
	EXPECT_FLOAT_EQ(ortho->getMAG(), 5.0f);
	persp->drop();
	ortho->drop();
}

TEST_F(ModelObjects, CameraUpVectorFollowsTheUpAxisOrKeepsTheDefault)
{
	const struct
	{
		int Axis;
		// Axis 0 is X and 2 is Z; 7 names no axis, so the camera keeps its default up vector Y.
		// Axis 1 is covered by the model that SetUp loads.
		v3 Up;
	} rows[] = {{0, {1, 0, 0}}, {2, {0, 0, 1}}, {7, {0, 1, 0}}};
	for (const auto& row : rows)
	{
		// Loading replaces Db, so the camera made from it is dropped before the next round.
		ASSERT_TRUE(load("up" + std::to_string(row.Axis), objects(row.Axis)));
		CCameraSceneNode* camera = CColladaDatabase::DefaultFactory.createCameraNode(Db, Db.getCamera("persp"));
		expectNear(camera->getUpVector(), row.Up, ("up axis " + std::to_string(row.Axis)).c_str());
		camera->drop();
	}
}

TEST_F(ModelObjects, CameraLooksAheadWithoutTargetAndAtItsTargetWithOne)
{
	CCameraSceneNode* camera = CColladaDatabase::DefaultFactory.createCameraNode(Db, Db.getCamera("persp"));
	World->addChild(camera);
	camera->drop();
	camera->updateAbsolutePosition(false);
	// The target is refreshed in this call, which is why it is repeated after a target node has
	// been set.
	camera->onRegisterSceneNode();
	expectNear(camera->getTarget(), v3(0, 0, -100), "no target: 100 ahead along -Z");

	scene::CEmptySceneNode* target = new scene::CEmptySceneNode();
	target->setPosition(v3(1, 0, 0));
	World->addChild(target);
	// The target node's absolute position has to be current before the camera reads it.
	target->updateAbsolutePosition(false);
	camera->setTargetNode(target);
	// World still holds the target, so the pointer stays good for the last check.
	target->drop();
	camera->onRegisterSceneNode();
	expectNear(camera->getTarget(), v3(1, 0, 0), "the target's position");
	// Target minus camera is (1, 0, 0), and its x is used as an angle of 1 radian. A quaternion
	// holds half the angle, hence sin(0.5) = 0.479 and cos(0.5) = 0.878.
	const core::quaternion& q = camera->getRotation();
	EXPECT_NEAR(q.X, std::sin(0.5f), 1e-6f) << "the difference read as Euler angles: 1 radian about x";
	EXPECT_NEAR(q.W, std::cos(0.5f), 1e-6f);
	EXPECT_EQ(camera->getTargetNode(), target);
}

TEST_F(ModelObjects, FreeBillboardTurnsItsFacingAxisToTheCameraAndStaysUpright)
{
	CBillboardSceneNode* node = billboard("free");
	// The camera must be active before the node's update, which reads it to find the direction to
	// face.
	look(v3(10, 0, 0), v3(0, 0, 0));
	node->updateAbsolutePosition(true);
	expectNear(turned(*node, v3(0, 0, 1)), v3(1, 0, 0), "axis A points at the camera");
	expectNear(turned(*node, v3(0, 1, 0)), v3(0, 1, 0), "axis B stays up");
	EXPECT_TRUE(node->getFlags() & scene::ESNF_ABSOLUTE_CHANGED);
}

TEST_F(ModelObjects, ViewReferenceBillboardFacesAgainstTheViewDirection)
{
	CBillboardSceneNode* node = billboard("view");
	// The camera looks along -Z, so the facing direction is +Z. Facing the eye itself would give
	// about (0.707, 0, 0.707), which tells the two references apart.
	look(v3(10, 0, 10), v3(10, 0, 0));
	node->updateAbsolutePosition(true);
	expectNear(turned(*node, v3(0, 0, 1)), v3(0, 0, 1), "parallel to the view plane, not towards the eye");
}

// Both axes are (0, 1, 0), so they cannot span a set of directions and the matrix shrinks to zero.
TEST_F(ModelObjects, BillboardWithParallelAxesCollapses)
{
	CBillboardSceneNode* node = billboard("flat");
	look(v3(0, 0, 10), v3(0, 0, 0));
	node->updateAbsolutePosition(true);
	const f32* m = node->getAbsoluteTransformation().pointer();
	// Stops before element 15, the last of the matrix, which is not part of this check.
	for (int i = 0; i < 15; ++i)
		EXPECT_EQ(m[i], 0.0f) << "element " << i;
}

TEST_F(ModelObjects, AxisBillboardTurnsOnlyAboutItsAxisAndKeepsThatExtent)
{
	CBillboardSceneNode* node = billboard("axis");
	// The eye is 5 above the node, but a turn about Y cannot tilt towards it, so the height drops
	// out and (1, 0, 0) remains.
	look(v3(10, 5, 0), v3(0, 0, 0));
	node->updateAbsolutePosition(true);
	expectNear(turned(*node, v3(0, 0, 1)), v3(1, 0, 0), "axis A turns to the camera's side in the horizontal");
	expectNear(turned(*node, v3(0, 1, 0)), v3(0, 1, 0), "the axis itself stays");
	node->computeBoundingBox();
	const core::aabbox3d<f32>& box = node->getBoundingBox();
	// This is the length of the corner (1, 1, 1). Across the axis the box grows to this radius so
	// that it covers any turn, while along Y it stays at 1.
	const f32 l = std::sqrt(3.0f);
	EXPECT_FLOAT_EQ(box.MinEdge.Y, -1.0f);
	EXPECT_FLOAT_EQ(box.MaxEdge.Y, 1.0f);
	EXPECT_FLOAT_EQ(box.MinEdge.X, -l);
	EXPECT_FLOAT_EQ(box.MaxEdge.Z, l);
}

TEST_F(ModelObjects, CoronaSizeAndSpin)
{
	CCoronasSceneNode* glow = CColladaDatabase::DefaultFactory.createCoronas(Db, &Recorder, Db.getCoronas("glow"),
		nullptr);
	EXPECT_EQ(glow->getSize().Width, 0.0f) << "the record's size is stored as it is";
	EXPECT_STREQ(glow->getName(), "halo");
	EXPECT_EQ(glow->getType(), scene::makeSceneNodeType('c', 'r', 'n', 's'));
	for (f64 d : {0.0, 50.0, 1000.0})
		EXPECT_FLOAT_EQ(glow->getAngle(d), -0.5f) << "rate 0 keeps the base angle at distance " << d;
	// Unlike the record, setSize replaces a zero width by 1; the height 5 passes unchanged.
	glow->setSize(core::dimension2d<f32>(0, 5));
	EXPECT_EQ(glow->getSize().Width, 1.0f);
	EXPECT_EQ(glow->getSize().Height, 5.0f);

	CCoronasSceneNode* spin = CColladaDatabase::DefaultFactory.createCoronas(Db, &Recorder, Db.getCoronas("spin"),
		nullptr);
	// With rate 1 and base angle 0 the angle depends on the distance alone, and 50 gives half a
	// turn.
	EXPECT_FLOAT_EQ(spin->getAngle(50.0), 3.1415927f);
	glow->drop();
	spin->drop();
}

TEST_F(ModelObjects, CoronaDrawsAStripOverEverythingAndRestoresTheDepthFunction)
{
	CCoronasSceneNode* spin = CColladaDatabase::DefaultFactory.createCoronas(Db, &Recorder, Db.getCoronas("spin"),
		nullptr);
	World->addChild(spin);
	spin->drop();
	spin->updateAbsolutePosition(false);
	scene::CCameraSceneNode* camera = look(v3(0, 0, -50), v3(0, 0, 0));
	// Rendering the camera hands its matrices to Recorder, from which the corona works out its
	// quad.
	camera->render(nullptr);

	spin->render(nullptr);
	EXPECT_TRUE(Recorder.DrawDepths.empty()) << "no data: the quad is updated, nothing drawn";
	// Taken after the pass without data, so a position other than zero shows that the vertices
	// were filled even though nothing was drawn.
	const v3 before(spin->getVertex(0).Position[0], spin->getVertex(0).Position[1], spin->getVertex(0).Position[2]);
	EXPECT_NE(before, v3(0, 0, 0));
	expectNear(v3(spin->getVertex(0).Normal[0], spin->getVertex(0).Normal[1], spin->getVertex(0).Normal[2]),
		v3(0, 0, -1), "normal towards the camera");

	// The argument matters only as being non-null. The value 1 is no readable address, so the node
	// must not follow it.
	spin->render(reinterpret_cast<void*>(1));
	ASSERT_EQ(Recorder.DrawDepths.size(), 1u);
	// The corona passes the depth test whatever lies in front of it, and this holds during the
	// draw only.
	EXPECT_EQ(Recorder.DrawDepths[0], video::ECF_ALWAYS);
	EXPECT_EQ(Recorder.DrawPrimitives[0], video::EPT_TRIANGLE_STRIP);
	EXPECT_EQ(Recorder.getDepthFunc(), video::ECF_LEQUAL) << "restored";
}

TEST_F(ModelObjects, CoronaInTheEyePlaneIsNotDrawn)
{
	CCoronasSceneNode* spin = CColladaDatabase::DefaultFactory.createCoronas(Db, &Recorder, Db.getCoronas("spin"),
		nullptr);
	World->addChild(spin);
	spin->drop();
	spin->updateAbsolutePosition(false);
	// Corona and eye share one point, so there is no depth between them to scale the quad by.
	look(v3(0, 0, 0), v3(0, 0, 1))->render(nullptr);
	core::CMatrix4<f32> flat;
	// Depth after projection is z times element 10 plus element 14, so with both at zero it is 0
	// for any z.
	flat.pointer()[10] = 0.0f;
	flat.pointer()[14] = 0.0f;
	// Writing through pointer() does not touch the matrix's identity mark, so it is cleared by
	// hand; otherwise the matrix could still be treated as an identity.
	flat.setDefinitelyIdentityMatrix(false);
	// Set after the camera's render, which would otherwise put its own projection back.
	Recorder.setTransform(video::ETS_PROJECTION, flat);
	spin->render(reinterpret_cast<void*>(1));
	EXPECT_TRUE(Recorder.DrawDepths.empty());
	// Even a skipped corona must not leave infinities or NaNs from a division by zero in its
	// vertices.
	for (u32 i = 0; i < 4; ++i)
		EXPECT_TRUE(std::isfinite(spin->getVertex(i).Position[0]));
}

TEST_F(ModelObjects, CoronaAttributesAreWidthHeightAndTheFirstColour)
{
	CCoronasSceneNode* spin = CColladaDatabase::DefaultFactory.createCoronas(Db, &Recorder, Db.getCoronas("spin"),
		nullptr);
	io::IAttributes* in = FileSystem->createEmptyAttributes(nullptr);
	// The width takes the same route as in setSize: 0 becomes 1.
	in->addFloat("Width", 0.0f);
	in->addFloat("Height", 3.0f);
	// The order is alpha, red, green, blue, so this is opaque red. The green part tells the
	// vertices apart, as it falls to 0 in vertex 0 and stays 255 in vertex 1.
	in->addColor("VColor", video::SColor(255, 255, 0, 0));
	spin->deserializeAttributes(in);
	EXPECT_EQ(spin->getSize().Width, 1.0f);
	EXPECT_EQ(spin->getSize().Height, 3.0f);
	EXPECT_EQ(spin->getVertex(0).Colour.getRed(), 255u);
	EXPECT_EQ(spin->getVertex(0).Colour.getGreen(), 0u);
	EXPECT_EQ(spin->getVertex(1).Colour.getGreen(), 255u) << "the other vertices keep theirs";
	io::IAttributes* out = FileSystem->createEmptyAttributes(nullptr);
	spin->serializeAttributes(out);
	// Width, height and one colour are written; the colours of the other three vertices are not.
	EXPECT_EQ(out->getAttributeCount(), 3);
	EXPECT_EQ(out->getColor("VColor").getGreen(), 0u);
	in->drop();
	out->drop();
	spin->drop();
}

TEST_F(ModelObjects, ParticleNodeRegistersWithItsRootAndLeavesItWhenItGoes)
{
	CRootSceneNode* root = new CRootSceneNode(Db);
	// The constructor enters the node in the root's list, without an addChild call and without the
	// root taking a reference.
	test::CStubParticleNode* particles = new test::CStubParticleNode(Db, nullptr, root);
	EXPECT_EQ(root->getParticleSystem("fire"), particles);
	EXPECT_EQ(particles->getMaterialCount(), 0u);
	EXPECT_EQ(particles->getMaterial(0), nullptr);
	EXPECT_EQ(particles->clone(), nullptr);
	EXPECT_EQ(particles->getAutomaticCulling(), scene::EAC_FRUSTUM_BOX);
	// This is the last reference, so the node is destroyed and must leave the list while the root
	// still exists.
	particles->drop();
	EXPECT_EQ(root->getParticleSystem("fire"), nullptr);
	root->drop();
}

TEST_F(ModelObjects, ParticleNodeOutlivingItsRootNoLongerReachesIt)
{
	CRootSceneNode* root = new CRootSceneNode(Db);
	test::CStubParticleNode* particles = new test::CStubParticleNode(Db, nullptr, root);
	// The test keeps its own reference beside the one the root takes here, so the node survives
	// the root.
	root->addChild(particles);
	// The root goes first; the particle node's own release must not touch it (ASan).
	root->drop();
	// The going root has to cut the parent link, or the node would point at freed memory.
	EXPECT_EQ(nullptr, particles->getParent());
	particles->drop();
}
