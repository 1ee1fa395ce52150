// The scene manager's frame on a recording null driver: passes, orders, culling, lights,
// counters; the light node, shadow-volume material, triangle selectors and generated meshes.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/attributes/CAttributes.h"
#include "scene/CCameraSceneNode.h"
#include "scene/CLightSceneNode.h"
#include "scene/CSceneManager.h"
#include "scene/CTriangleSelector.h"
#include "scene/GeometryCreators.h"
#include "scene/IShadowReceiverTarget.h"
#include "scene/IShadowVolumeSceneNode.h"
#include "tests/support/DriverFixture.h"
#include "video/material/CMaterialRenderer.h"

namespace
{
namespace scenemanager {

using namespace pelune;
using namespace pelune::scene;

typedef core::vector3d<f32> v3;
namespace mrm = video::detail::material_renderer_manager;

//! A null driver with four light slots.
class CFourLightDriver : public video::CNullDriver
{
public:
	// Four slots are the limit that the light test below runs into.
	CFourLightDriver() : CNullDriver(static_cast<IDevice*>(nullptr)) { DynamicLightSlots = 4; }
};

//! Registers in one pass and logs its drawing.
class CPassNode : public ISceneNode
{
public:
	// The log is borrowed and has to outlive the node; the fixtures own it and drop their manager
	// in TearDown, before their members go.
	CPassNode(const char* name, std::vector<std::string>* log, E_SCENE_NODE_RENDER_PASS pass,
		boost::intrusive_ptr<video::CMaterial> material = nullptr)
		: Log(log), Pass(pass), Material(material)
	{
		setName(name);
		Box = core::aabbox3d<f32>(-1, -1, -1, 1, 1, 1);
	}
	bool onRegisterSceneNode() override
	{
		SceneManager->registerNodeForRendering(this, Material, nullptr, Pass, nullptr, 0x7FFFFFFF);
		return true;
	}
	void render(void*) override { Log->push_back(getName()); }
	const core::aabbox3d<f32>& getBoundingBox() const override { return Box; }
	std::vector<std::string>* Log;
	E_SCENE_NODE_RENDER_PASS Pass;
	boost::intrusive_ptr<video::CMaterial> Material;
	core::aabbox3d<f32> Box;
};

class SceneFrame : public test::NullDriverFixture<CFourLightDriver>
{
protected:
	void SetUp() override
	{
		NullDriverFixture::SetUp();
		io::IFileSystem* noFiles = nullptr;
		Manager = new CSceneManager(Driver, noFiles, nullptr, nullptr, nullptr);
	}
	void TearDown() override
	{
		Manager->drop();
		NullDriverFixture::TearDown();
	}
	CPassNode* add(const char* name, E_SCENE_NODE_RENDER_PASS pass, const v3& at = v3(0, 0, 0),
		boost::intrusive_ptr<video::CMaterial> material = nullptr)
	{
		// The absolute position is refreshed once the node has its parent and its position,
		// because the sorting by distance depends on it. The returned pointer is kept alive by the
		// tree alone.
		CPassNode* node = new CPassNode(name, &Log, pass, material);
		node->setPosition(at);
		Manager->getRootSceneNode()->addChild(node);
		node->updateAbsolutePosition(false);
		node->drop();
		return node;
	}
	boost::intrusive_ptr<video::CMaterial> material(bool blend)
	{
		// The pass is static and therefore shared by all calls, so it is reset each time;
		// otherwise a blend setting from an earlier call would carry over.
		static mrm::SPassDesc pass[1];
		pass[0] = mrm::SPassDesc();
		pass[0].RenderState.BlendEnable = blend ? 1 : 0;
		const mrm::STechniqueDesc technique = {"t", 1, pass};
		const mrm::STechniqueList list = {1, &technique};
		return video::CMaterial::allocate(
			video::CMaterialRenderer::allocate(Driver, 0, blend ? "blend" : "solid", list, 0, nullptr, 0, nullptr));
	}
	CSceneManager* Manager = nullptr;
	std::vector<std::string> Log;
};

TEST_F(SceneFrame, ActiveCameraReachedByTheWalkCountsTwoCallsAndOneCulled)
{
	CCameraSceneNode* camera = new CCameraSceneNode(-1, v3(0, 0, -10), v3(0, 0, 0), false);
	Manager->getRootSceneNode()->addChild(camera);
	Manager->setActiveCamera(camera);
	camera->drop();
	// The counters are the program's: the first frame also publishes what came before it.
	Manager->drawAll();
	Manager->drawAll();
	// The single camera node is registered twice in a frame, once as the active camera and once
	// when the walk over the tree reaches it. One of the two is turned away and counted as culled.
	EXPECT_EQ(2, Manager->getParameters()->getInt("calls"));
	EXPECT_EQ(1, Manager->getParameters()->getInt("culled"));
	EXPECT_EQ(0, Manager->getParameters()->getInt("drawn"));
	EXPECT_EQ(ESNRP_NONE, Manager->getCurrentRenderPass());
	// Refused passes count as culled too.
	EXPECT_FALSE(Manager->registerNodeForRendering(camera, nullptr, nullptr, ESNRP_NONE));
	// The refused call between the frames adds one to both counters: 2 + 1 calls and 1 + 1 culled.
	Manager->drawAll();
	EXPECT_EQ(3, Manager->getParameters()->getInt("calls"));
	EXPECT_EQ(2, Manager->getParameters()->getInt("culled"));
}

TEST_F(SceneFrame, FiveLightsForFourSlotsDropTheLargestKey)
{
	// Added out of order, so that the expected result cannot come from the order of insertion.
	const char* names[] = {"l1", "l4", "l0", "l3", "l2"};
	const f32 distances[] = {1, 4, 0, 3, 2};
	for (int i = 0; i < 5; ++i)
		add(names[i], ESNRP_LIGHT, v3(0, 0, 10 * distances[i]));
	// A large light sorts before a smaller one at the same distance.
	CPassNode* large = add("large", ESNRP_LIGHT, v3(0, 0, 10));
	// The box is enlarged before the frame, when the sort keys are made. Its squared diagonal is 3
	// * 10 * 10 = 300, against 3 * 2 * 2 = 12 for the other lights.
	large->Box = core::aabbox3d<f32>(-5, -5, -5, 5, 5, 5);
	// The keys are the squared distance less half the squared diagonal: large -50, l0 -6, l1 94,
	// l2 394, l3 894 and l4 1594. With four slots, the two largest, l3 and l4, are left out.
	Manager->drawAll();
	// large: 100 - 0.5 * 300 sorts before l0: 0 - 0.5 * 12.
	EXPECT_EQ((std::vector<std::string>{"large", "l0", "l1", "l2"}), Log);
}

TEST_F(SceneFrame, SolidLayersComeBeforeMaterialsAndUnmaterialedEntriesFirst)
{
	// The higher layer is drawn first, so "high" leads although it was added second. Within layer
	// 1 the entry without a material precedes the one with, which puts "bare", added last, before
	// "low".
	add("low", ESNRP_SOLID, v3(0, 0, 0), material(false))->setRenderingLayer(1);
	add("high", ESNRP_SOLID, v3(0, 0, 0), material(false))->setRenderingLayer(2);
	add("bare", ESNRP_SOLID)->setRenderingLayer(1);
	Manager->drawAll();
	EXPECT_EQ((std::vector<std::string>{"high", "bare", "low"}), Log);
}

TEST_F(SceneFrame, TransparentDrawsFarToNearAndTheCameraOffsetMovesAnEntry)
{
	add("near", ESNRP_TRANSPARENT, v3(2, 0, 0));
	add("far", ESNRP_TRANSPARENT, v3(3, 0, 0));
	Manager->drawAll();
	EXPECT_EQ((std::vector<std::string>{"far", "near"}), Log);
	Log.clear();
	// The offset makes the entry count as farther away, so it is now drawn first although neither
	// node has moved. The lookup also shows that names are matched without regard to case.
	static_cast<ISceneNode*>(Manager->getSceneNodeFromName("NEAR"))->setCameraOffset(10.0f);
	Manager->drawAll();
	EXPECT_EQ((std::vector<std::string>{"near", "far"}), Log);
}

TEST_F(SceneFrame, AutomaticPassFollowsBlendingExceptWhileCompiling)
{
	// The layers are set so that the two frames differ. Normally "glass" goes to the transparent
	// pass because its material blends, and so comes last in spite of having a higher layer than
	// "plain".
	add("glass", ESNRP_AUTOMATIC, v3(0, 0, 0), material(true))->setRenderingLayer(-1);
	add("wall", ESNRP_AUTOMATIC, v3(0, 0, 0), material(false));
	add("plain", ESNRP_AUTOMATIC)->setRenderingLayer(-2);
	Manager->drawAll();
	// Solid (wall, plain by layer) before transparent (glass).
	EXPECT_EQ((std::vector<std::string>{"wall", "plain", "glass"}), Log);
	Log.clear();
	// While compiling, blending no longer moves an entry to the transparent pass. All three are
	// then sorted by layer alone: "wall" at its default, "glass" at -1, "plain" at -2.
	Manager->setCompiling(true);
	Manager->drawAll();
	EXPECT_EQ((std::vector<std::string>{"wall", "glass", "plain"}), Log);
}

TEST_F(SceneFrame, CulledNodesAndTheirSubtreesAreNotRegistered)
{
	CCameraSceneNode* camera = new CCameraSceneNode(-1, v3(0, 0, -10), v3(0, 0, 0), false);
	Manager->getRootSceneNode()->addChild(camera);
	Manager->setActiveCamera(camera);
	camera->drop();
	camera->onRegisterSceneNode();
	CPassNode* ahead = add("ahead", ESNRP_SOLID, v3(0, 0, 0));
	// The camera stands at z = -10 and looks toward the origin, so z = -100 lies behind it.
	CPassNode* behind = add("behind", ESNRP_SOLID, v3(0, 0, -100));
	CPassNode* child = new CPassNode("child", &Log, ESNRP_SOLID);
	behind->addChild(child);
	child->drop();
	// The child gets no culling of its own. When it is missing from the log, that is because the
	// walk does not go below a culled parent.
	for (CPassNode* n : {ahead, behind})
		n->setAutomaticCulling(EAC_FRUSTUM_BOX);
	Manager->drawAll();
	EXPECT_EQ((std::vector<std::string>{"ahead"}), Log);
	// Culling type 4 never culls.
	behind->setAutomaticCulling(EAC_FRUSTUM_SPHERE);
	Log.clear();
	Manager->drawAll();
	// All three are drawn now: "ahead", "behind" and, with its parent accepted again, "child".
	EXPECT_EQ(3u, Log.size());
}

TEST_F(SceneFrame, SceneTimeKeepsCountingAfterHours)
{
	for (int i = 0; i < 1000; ++i)
		Manager->update(16.0f, true);
	// 1000 steps of 16 ms, each exact in floating point, so the sum can be compared for equality.
	EXPECT_EQ(16000.0, Manager->getSceneTime());
	// Past 2^24 ms a float sum stops moving by 16 ms steps.
	Manager->update(20000000.0f, true);
	// The clock is now at 20016000, above 2^24 = 16777216, where neighbouring floats are 2 apart.
	// Adding 1 in single precision would round back to the same value; the f64 sum keeps it.
	const f64 before = Manager->getSceneTime();
	Manager->update(1.0f, true);
	EXPECT_EQ(before + 1.0, Manager->getSceneTime());
}

TEST_F(SceneFrame, QueuedNodesLeaveAfterTheFrame)
{
	CPassNode* node = add("gone", ESNRP_SOLID);
	// Queued twice on purpose: a duplicate must not release the node a second time. The node is
	// still drawn in this frame, as the queue is emptied after the drawing.
	Manager->addToDeletionQueue(node);
	Manager->addToDeletionQueue(node);
	Manager->drawAll();
	EXPECT_EQ((std::vector<std::string>{"gone"}), Log);
	EXPECT_EQ(nullptr, Manager->getSceneNodeFromName("gone"));
}

//! Registers in the shadow receiver pass each frame and counts its draws.
class CReceiverTarget : public IShadowReceiverTarget
{
public:
	// With a single step, a receiver registered once is drawn once per frame into this target.
	s32 getStepCount() override { return 1; }
	void selectStep(s32) override {}
	void beginTarget(video::IVideoDriver*) override {}
	void beginStep(video::IVideoDriver*) override {}
	void endStep(video::IVideoDriver*) override {}
};

TEST_F(SceneFrame, ShadowReceiversWithoutATargetDoNotPileUpAcrossFrames)
{
	add("receiver", ESNRP_SHADOW_RECEIVER);
	// Each of these frames registers the receiver with nowhere to draw it. If the entries were
	// kept, the first frame with a target would log it four times instead of once.
	for (int frame = 0; frame < 3; ++frame)
		Manager->drawAll();
	EXPECT_TRUE(Log.empty());
	// Once a target exists, only this frame's registration is drawn into it.
	CReceiverTarget* target = new CReceiverTarget();
	Manager->addShadowReceiverTarget(target);
	target->drop();
	Manager->drawAll();
	EXPECT_EQ((std::vector<std::string>{"receiver"}), Log);
	Log.clear();
	// A second frame with the target again gives one entry, so lists that have been drawn are
	// emptied as well.
	Manager->drawAll();
	EXPECT_EQ((std::vector<std::string>{"receiver"}), Log);
}

// Light node

TEST_F(SceneFrame, LightBoxesSpecularAndALightThatOutlivesItsNode)
{
	CLightSceneNode* light = new CLightSceneNode(-1, v3(3, 0, 0), video::SColorf(1, 0, 0, 1), 10.0f);
	// The box is centred on the node and does not include its position of (3, 0, 0).
	EXPECT_EQ(core::aabbox3d<f32>(-50, -50, -50, 50, 50, 50), light->getBoundingBox());
	EXPECT_EQ(EAC_BOX, light->getAutomaticCulling());
	// Green is 0 in the light's colour but 0.3 in its specular colour, while red, already full,
	// stays at 1.
	EXPECT_FLOAT_EQ(0.3f, light->getLight()->SpecularColor.g);
	EXPECT_FLOAT_EQ(1.0f, light->getLight()->SpecularColor.r);
	// A small light's box reaches its radius, so it is not culled while it lights.
	CLightSceneNode* small = new CLightSceneNode(-1, v3(0, 0, 0), video::SColorf(1, 1, 1, 1), 1.0f);
	EXPECT_EQ(core::aabbox3d<f32>(-1, -1, -1, 1, 1, 1), small->getBoundingBox());
	small->drop();
	light->updateAbsolutePosition(false);
	EXPECT_EQ(v3(3, 0, 0), light->getLight()->getAbsoluteTransformation()->getTranslation());
	// Takes a reference to the light so that it outlives the node. Its transformation must then
	// still hold the last position and accept a new one, and not refer to the node that is gone.
	boost::intrusive_ptr<video::CLight> kept = light->getLight();
	light->drop();
	ASSERT_NE(nullptr, kept->getAbsoluteTransformation());
	EXPECT_EQ(v3(3, 0, 0), kept->getAbsoluteTransformation()->getTranslation());
	EXPECT_TRUE(kept->setAbsoluteTransformation(core::IdentityMatrix));

	CLightSceneNode* lamp = new CLightSceneNode();
	EXPECT_EQ(ESNT_LIGHT, lamp->getType());
	EXPECT_EQ(EAC_OFF, lamp->getAutomaticCulling());
	// A directional light has no place or extent, so its box collapses to a point.
	lamp->getLight()->Type = video::ELT_DIRECTIONAL;
	EXPECT_EQ(core::aabbox3d<f32>(0, 0, 0, 0, 0, 0), lamp->getBoundingBox());
	ISceneNode* copy = lamp->clone();
	// Changing the copy's radius must leave the lamp's alone, which shows that a clone has a light
	// object of its own.
	static_cast<CLightSceneNode*>(copy)->getLight()->Radius = 5.0f;
	EXPECT_NE(5.0f, lamp->getLight()->Radius);
	copy->drop();
	lamp->drop();
}

// Shadow-volume material

TEST(ShadowVolumeMaterial, MissingEffectLeavesItEmptyAndTheCountCannotUnderflow)
{
	// Constructor, material and count are static and shared by all tests in the program, so the
	// starting state is set explicitly.
	IShadowVolumeSceneNode::setEffectConstructor(nullptr);
	IShadowVolumeSceneNode::setupMaterials(nullptr);
	EXPECT_FALSE(IShadowVolumeSceneNode::Material);
	// 255 stands for a technique that was not found, here because there is no effect to look in.
	EXPECT_EQ(255, IShadowVolumeSceneNode::TechniqueDraw);
	// The count rises even when no material could be made, so each setupMaterials call needs its
	// unSetupMaterials call either way.
	EXPECT_EQ(1u, IShadowVolumeSceneNode::MaterialCount);
	IShadowVolumeSceneNode::unSetupMaterials();
	// One call more than there were setups: the unsigned count has to stay at 0 and not wrap round
	// to its maximum.
	IShadowVolumeSceneNode::unSetupMaterials();
	EXPECT_EQ(0u, IShadowVolumeSceneNode::MaterialCount);
}

int EffectBuilds = 0;
boost::intrusive_ptr<video::CMaterialRenderer> shadowEffect(video::IVideoDriver* driver, const char* file,
	const char* effect)
{
	// Counts the builds, so that a test can tell sharing from rebuilding.
	++EffectBuilds;
	EXPECT_STREQ("ShadowVolume.bdae", file);
	EXPECT_STREQ("ShadowVolume", effect);
	static mrm::SPassDesc passes[4];
	// The positions in this table are the indices the tests expect: 0 and 1 for depth pass, 2 for
	// depth fail, 3 for drawing. There is deliberately only one depth-fail technique, so looking
	// up the second one has to end in 255.
	static const mrm::STechniqueDesc techniques[4] = {{"DepthPassFirstPass", 1, passes},
		{"DepthPassSecondPass", 1, passes + 1}, {"DepthFailFirstPass", 1, passes + 2}, {"DrawShadowZone", 1, passes + 3}};
	const mrm::STechniqueList list = {4, techniques};
	return video::CMaterialRenderer::allocate(driver, 0, "ShadowVolume", list, 0, nullptr, 0, nullptr);
}

//! A null driver whose frame buffer has 4 stencil bits.
class CStencil4Driver : public video::CNullDriver
{
public:
	CStencil4Driver() : CNullDriver(static_cast<IDevice*>(nullptr)) { StencilBits = 4; }
};

class ShadowVolume : public test::NullDriverFixture<CStencil4Driver>
{
};

TEST_F(ShadowVolume, MaterialIsBuiltOnceSharedAndRebuiltAfterTheLast)
{
	EffectBuilds = 0;
	IShadowVolumeSceneNode::setEffectConstructor(&shadowEffect);
	IShadowVolumeSceneNode::setupMaterials(Driver);
	// The second user shares the first one's material: the count goes to 2 while the effect is
	// built once.
	IShadowVolumeSceneNode::setupMaterials(Driver);
	EXPECT_EQ(1, EffectBuilds);
	ASSERT_TRUE(IShadowVolumeSceneNode::Material);
	EXPECT_EQ(0, IShadowVolumeSceneNode::TechniqueZPass[0]);
	EXPECT_EQ(1, IShadowVolumeSceneNode::TechniqueZPass[1]);
	EXPECT_EQ(2, IShadowVolumeSceneNode::TechniqueZFail[0]);
	EXPECT_EQ(255, IShadowVolumeSceneNode::TechniqueZFail[1]);
	EXPECT_EQ(3, IShadowVolumeSceneNode::TechniqueDraw);
	const video::CMaterialRenderer& r = *IShadowVolumeSceneNode::Material->getMaterialRenderer();
	// The effect leaves the stencil reference unset, so the 7 in each technique's pass is filled
	// in by setupMaterials for this driver's four stencil bits.
	for (u8 t = 0; t < 4; ++t)
		EXPECT_EQ(7u, r.getTechniquePasses(t)[0].RenderState.StencilFuncRef);
	IShadowVolumeSceneNode::unSetupMaterials();
	// One user is left, so the material stays; it goes with the last release, and the next setup
	// has to build it anew.
	EXPECT_TRUE(IShadowVolumeSceneNode::Material);
	IShadowVolumeSceneNode::unSetupMaterials();
	EXPECT_FALSE(IShadowVolumeSceneNode::Material);
	IShadowVolumeSceneNode::setupMaterials(Driver);
	EXPECT_EQ(2, EffectBuilds);
	IShadowVolumeSceneNode::unSetupMaterials();
	// The constructor is static too, and left set it would reach the tests that follow.
	IShadowVolumeSceneNode::setEffectConstructor(nullptr);
}

//! What the scene manager's shadow quad handed to the driver.
struct SQuadDraw
{
	u32 Vertices;
	u16 Primitive;
	// Not a reference, so it is good for comparing identity only while the material is still held
	// elsewhere.
	video::CMaterial* Material;
	u8 Technique;
	std::vector<u32> Colors;
};

//! A null driver with immediate streams and four stencil bits that records every draw.
class CQuadRecordingDriver : public video::CNullDriver
{
public:
	CQuadRecordingDriver() : CNullDriver(static_cast<IDevice*>(nullptr))
	{
		StencilBits = 4;
		initImplementationDependentData();
	}
	void draw(const boost::intrusive_ptr<video::CVertexStreams>& streams, const video::CPrimitiveStream& primitives,
		video::CDriverBinding**, scene::IMeshBuffer*) override
	{
		// Material and technique are read from the driver's current state, so they show what was
		// set at the moment of the draw.
		SQuadDraw d = {primitives.VertexEnd - primitives.VertexStart, primitives.PrimitiveType, getCurrentMaterial(),
			getCurrentTechnique(), {}};
		const video::SVertexStream* color = streams->getStream(video::EVA_COLOR0);
		// A missing stream is reported as the end position, which must not be read through, so
		// that is tested first. Without colours the draw is still recorded, with an empty list.
		if (color != streams->getStreamsEnd() && color->Buffer && color->Buffer->getData())
			for (u32 v = primitives.VertexStart; v < primitives.VertexEnd; ++v)
			{
				u32 c;
				// Copied bytewise because the offset and stride need not align the colour for a
				// direct read. With offset 12 and stride 16, vertex 2 is read from byte 44.
				std::memcpy(&c, static_cast<const u8*>(color->Buffer->getData()) + color->Offset + v * color->Stride, 4);
				d.Colors.push_back(c);
			}
		Draws.push_back(d);
	}
	std::vector<SQuadDraw> Draws;
};

class ShadowQuad : public test::NullDriverFixture<CQuadRecordingDriver>
{
protected:
	void SetUp() override
	{
		NullDriverFixture::SetUp();
		io::IFileSystem* noFiles = nullptr;
		Manager = new CSceneManager(Driver, noFiles, nullptr, nullptr, nullptr);
		// A shadow volume in the tree is what makes the manager draw its quad; this one only logs
		// that it was drawn.
		CPassNode* volume = new CPassNode("volume", &Log, ESNRP_SHADOW_VOLUME);
		Manager->getRootSceneNode()->addChild(volume);
		volume->drop();
	}
	void TearDown() override
	{
		Manager->drop();
		// Done here and not in the test, because TearDown also runs after a failed ASSERT has left
		// the test body.
		IShadowVolumeSceneNode::setEffectConstructor(nullptr);
		NullDriverFixture::TearDown();
	}
	CSceneManager* Manager = nullptr;
	std::vector<std::string> Log;
};

TEST_F(ShadowQuad, DrawnOverTheWholeTargetInTheShadowColourWithTheDrawTechnique)
{
	// The constructor has to be in place first, since setupMaterials calls it to build the effect.
	IShadowVolumeSceneNode::setEffectConstructor(&shadowEffect);
	IShadowVolumeSceneNode::setupMaterials(Driver);
	Manager->setShadowColor(video::SColor(0x80102030));
	Manager->drawAll();
	EXPECT_EQ((std::vector<std::string>{"volume"}), Log);
	ASSERT_EQ(1u, Driver->Draws.size());
	const SQuadDraw& quad = Driver->Draws[0];
	EXPECT_EQ(4u, quad.Vertices);
	EXPECT_EQ(video::EPT_TRIANGLE_STRIP, quad.Primitive);
	EXPECT_EQ(IShadowVolumeSceneNode::Material.get(), quad.Material);
	EXPECT_EQ(IShadowVolumeSceneNode::TechniqueDraw, quad.Technique);
	// All four corners carry the shadow colour, and the alpha of 0x80 has to arrive unchanged too.
	EXPECT_EQ(std::vector<u32>(4, video::SColor(0x80102030).color), quad.Colors);
	// No volume registered: no quad.
	Manager->getRootSceneNode()->removeAll();
	Manager->drawAll();
	// Draws is not cleared between the frames, so the 1 is still the first frame's quad and
	// nothing has been added.
	EXPECT_EQ(1u, Driver->Draws.size());
	IShadowVolumeSceneNode::unSetupMaterials();
}

TEST_F(ShadowQuad, SkippedWithoutItsMaterial)
{
	// No effect constructor is set at this point, so the count goes up but no material is made.
	IShadowVolumeSceneNode::setupMaterials(nullptr);
	ASSERT_FALSE(IShadowVolumeSceneNode::Material);
	Manager->drawAll();
	EXPECT_EQ((std::vector<std::string>{"volume"}), Log);
	EXPECT_TRUE(Driver->Draws.empty());
	// Skipping the quad must leave no trace in the driver: no material set and, as checked below,
	// all colour channels still written. A colour mask left off would spoil whatever is drawn
	// next.
	EXPECT_EQ(nullptr, Driver->getCurrentMaterial());
	// All start as false, so the check passes only if the driver reports each channel as on.
	bool red = false, green = false, blue = false, alpha = false;
	Driver->getColorMask(red, green, blue, alpha);
	EXPECT_TRUE(red && green && blue && alpha);
	// Balances the count even though there was no material, so that the next test's setup starts
	// from zero.
	IShadowVolumeSceneNode::unSetupMaterials();
}

} // namespace scenemanager
} // namespace
