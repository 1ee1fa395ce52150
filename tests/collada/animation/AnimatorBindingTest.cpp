// Binding an animator's channels under a constructed model scene: nodes by UID, compatible
// channel types, particle parameters, and the time update.
#include <string>

#include "AnimatorFixture.h"
#include "collada/animation/CTimelineController.h"
#include "collada/animation/IColladaSceneNodeAnimatorChannelType.h"
#include "collada/animation/IParticleAnimationTarget.h"
#include "collada/animation/CMaterialApplicatorInfo.h"
#include "collada/resource/CMorphingMesh.h"
#include "collada/resource/IParticleSystemSceneNode.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"
#include "video/driver/CNullDriver.h"

namespace
{
namespace animatorbinding {

using namespace pelune;
using namespace pelune::collada;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class AnimatorBinding : public animtest::AnimatorFixture
{
};

//! A channel of the type on target, as another resource would carry it.
struct SForeignChannel
{
	// The channel's own string is left null, and the target name is carried by the resolved
	// animation.
	SForeignChannel(const char* target, u32 type, u32 subTarget = 0)
		: Record{0, res::String{0}, type, subTarget}, Animation()
	{
		Animation.ChannelCount = 1;
		// Points into this same object, so a copy would still refer to the Record of the original.
		// Use these objects where they are built.
		Animation.Channels = &Record;
		Animation.Target = target;
	}
	SChannel Record;
	SResolvedAnimation Animation;
};

//! A particle node whose emitter may drive its speed scale itself.
class CBindingParticles : public IParticleSystemSceneNode, public IParticleAnimationTarget
{
public:
	CBindingParticles(const CColladaDatabase& database, CRootSceneNode* root)
		: IParticleSystemSceneNode(database, nullptr, root)
	{
	}
	const char* getUID() const override { return "sparks"; }
	void render(void*) override {}
	const core::aabbox3d<f32>& getBoundingBox() const override { return Box; }
	void initParticleSystem(video::IVideoDriver*, bool) override {}
	u32 getParticleCount() const override { return 0; }
	void* getParticleSystemParameter(const char* name) override
	{
		// Hands out the address of the member itself, which becomes the channel's target. It is
		// valid only as long as this node lives; an unknown name gives null.
		const std::string n(name);
		return n == "SpeedScale" ? &SpeedScale : n == "BirthRate" ? &BirthRate : nullptr;
	}
	void setParticleMesh(const boost::intrusive_ptr<scene::CMeshBuffer>&) override {}
	void init() override {}
	void attach(scene::ISceneNode*) override {}
	// Read anew at each call, so a test can flip OwnSpeedCurve between two bindings.
	bool hasOwnCurve(E_PARTICLE_OWN_CURVE curve) const override { return curve == EPOC_SPEED_SCALE && OwnSpeedCurve; }

	core::aabbox3d<f32> Box;
	f32 SpeedScale = 0.0f;
	f32 BirthRate = 0.0f;
	bool OwnSpeedCurve = false;
};

std::string floatAnimation(const char* id, const char* target, unsigned kind)
{
	// One value per key: with two keys, vector 1 needs two floats, and vector 0 holds their times.
	return animtest::animation(id, animtest::sampler(4, 0, 1, 1, 6, 1), animtest::channel(target, kind));
}

TEST(ChannelCompatibility, GroupsShareTargetsAndOtherTypesOnlyThemselves)
{
	typedef detail::IColladaSceneNodeAnimatorChannelType T;
	struct SCase
	{
		u32 Target;
		u32 Channel;
		bool Compatible;
	};
	// Each row is target type, channel type, expected answer. A group accepts its members in both
	// directions, as with 1 and 2; a type outside the groups accepts itself, as 14 and 53 do; and
	// 92 is refused even for itself.
	const SCase cases[] = {{1, 2, true}, {2, 1, true}, {4, 3, true}, {1, 10, false}, {10, 1, false}, {5, 9, true},
		{9, 6, true}, {10, 13, true}, {87, 91, true}, {21, 25, true}, {81, 85, true}, {14, 14, true}, {14, 15, false},
		{86, 87, false}, {53, 53, true}, {53, 56, false}, {20, 20, true}, {1, 92, false}, {92, 92, false}};
	for (const SCase& c : cases)
		EXPECT_EQ(T::isCompatible(c.Target, c.Channel), c.Compatible) << c.Target << " <- " << c.Channel;
}

TEST_F(AnimatorBinding, ChannelsFindTheirNodesAndRotationAnglesStayUnbound)
{
	using namespace animtest;
	// The order decides the target indices checked below: 0 and 1 for the two positions of "a", 2
	// for the scale of "b". All share the same two key vectors, which is fine because this test
	// binds and never applies a time.
	const std::string animations = positionAnimation("a-pos", "a", 0) + positionAnimation("a-x", "a", 0, 2) +
								   animtest::animation("b-scale", sampler(4, 0, 1, 1, 6, 3), channel("b", 10)) +
								   animtest::animation("a-angle", sampler(4, 0, 1, 1, 6, 1), channel("a", 6));
	ASSERT_TRUE(load("bind_nodes", model(animations, positionKeys(1000, 10.0f), nodeScene(node("a", node("b"))))));
	CRootSceneNode* root = constructScene();
	CSceneNodeAnimator* animator = animatorOf(root);
	ASSERT_NE(animator, nullptr);
	scene::ISceneNode* a = root->getSceneNodeFromUID("a");
	scene::ISceneNode* b = root->getSceneNodeFromUID("b");
	ASSERT_NE(a, nullptr);
	ASSERT_NE(b, nullptr);
	EXPECT_EQ(animator->getBoundRoot(), root);
	// A lower limit, because the angle channel may or may not have a slot; a slot that does exist
	// must be empty.
	ASSERT_GE(animator->getTargetCount(), 3);
	EXPECT_EQ(animator->getTarget(0), a);
	EXPECT_EQ(animator->getTarget(1), a);
	EXPECT_EQ(animator->getTarget(2), b);
	for (int i = 3; i < animator->getTargetCount(); ++i)
		EXPECT_EQ(animator->getTarget(i), nullptr) << "angle channels 6 to 8 bind nothing";
	ASSERT_EQ(a->getBindedAnimators().size(), 1u) << "bound once although two channels name it";
	EXPECT_EQ(a->getBindedAnimators().front(), animator);

	// Two targets named "a": setTarget by name changes the first, unbinding clears both.
	int marker = 0;
	// The target is an untyped address, so any object will do as a marker as long as no value is
	// applied through it.
	animator->setTarget("a", &marker);
	EXPECT_EQ(animator->getTarget(0), &marker);
	EXPECT_EQ(animator->getTarget(1), a);
	animator->forceUnbind("a");
	EXPECT_EQ(animator->getTarget(0), nullptr);
	EXPECT_EQ(animator->getTarget(1), nullptr);
	EXPECT_EQ(animator->getTarget(2), b);

	// The root bound already is not bound again.
	animator->onBind(root);
	EXPECT_EQ(animator->getTarget(0), nullptr);
	// Unlike onBind, this looks the targets up again even for the root already bound, which brings
	// back what was unbound by name.
	animator->forceBind();
	EXPECT_EQ(animator->getTarget(0), a);

	// Unbinding everything works from both ends: the animator forgets its root and targets, and
	// the nodes take it off their lists, so neither side keeps a pointer to the other.
	animator->forceUnbindAll();
	EXPECT_EQ(animator->getBoundRoot(), nullptr);
	EXPECT_EQ(animator->getTarget(2), nullptr);
	EXPECT_TRUE(a->getBindedAnimators().empty());
	EXPECT_TRUE(b->getBindedAnimators().empty());
}

TEST_F(AnimatorBinding, CompatibleChannelsFindTargetsOfTheirFamilyAndMorphIndex)
{
	using namespace animtest;
	// Written out by hand because channel() can give a sub-target name but not the number a morph
	// weight needs.
	const std::string morph =
		animtest::animation("m-w1", sampler(4, 0, 1, 1, 6, 1), "<SChannel target=\"m\" kind=\"14\" subTargetValue=\"1\"/>");
	ASSERT_TRUE(load("bind_compatible", model(positionAnimation("a-pos", "a", 0) + morph, positionKeys(1000, 1.0f),
												nodeScene(node("a")))));
	CRootSceneNode* root = constructScene();
	CSceneNodeAnimator* animator = animatorOf(root);
	ASSERT_NE(animator, nullptr);
	ASSERT_EQ(animator->getTargetCount(), 2);

	// The last argument is the morph index. The model's own channel uses index 1, so morph1
	// matches while morph2 differs in nothing but that index.
	const SForeignChannel x("a", 2), scale("a", 10), elsewhere("b", 1), morph1("m", 14, 1), morph2("m", 14, 2);
	EXPECT_TRUE(animator->hasCompatibleTarget(&x.Animation)) << "a position X feeds a position target";
	EXPECT_FALSE(animator->hasCompatibleTarget(&scale.Animation));
	EXPECT_FALSE(animator->hasCompatibleTarget(&elsewhere.Animation));
	EXPECT_TRUE(animator->hasCompatibleTarget(&morph1.Animation));
	EXPECT_FALSE(animator->hasCompatibleTarget(&morph2.Animation)) << "another morph target of the same mesh";
	f32 slot = 0.0f;
	// A compatible channel replaces the target in the slot it matches, here slot 0.
	EXPECT_TRUE(animator->setCompatibleTarget(&x.Animation, &slot));
	EXPECT_EQ(animator->getTarget(0), &slot);
	EXPECT_FALSE(animator->setCompatibleTarget(&morph2.Animation, &slot));
	// Empty from the start, since the model has no mesh "m", and the refused call must not have
	// filled it.
	EXPECT_EQ(animator->getTarget(1), nullptr);
}

TEST_F(AnimatorBinding, AMaterialParameterTheRendererLacksIsBoundWithTheNoParameterId)
{
	using namespace animtest;
	// The channel names its parameter by text, and four components per key make 8 floats for two
	// keys.
	const std::string colour = animtest::animation("mat-colour", sampler(4, 0, 1, 1, 6, 4),
		"<SChannel target=\"mat\" kind=\"86\" subTarget=\"NoSuchColour\"/>");
	ASSERT_TRUE(load("bind_material", model(colour, keys(2, "s32", "0 1000") + keys(8, "f32", "0 0 0 1 1 1 1 1"),
		"<materials><SMaterial id=\"mat\" effect=\"-1\"/></materials>" + nodeScene(node("a")))));
	CRootSceneNode* root = constructScene();
	CSceneNodeAnimator* animator = animatorOf(root);
	ASSERT_NE(animator, nullptr);
	ASSERT_EQ(animator->getTargetCount(), 1);
	EXPECT_EQ(animator->getTarget(0), nullptr) << "no material built yet";
	// The scene builds the material only now, after the animator was bound, so another forceBind
	// is needed to find it.
	const boost::intrusive_ptr<video::CMaterial> material = root->addMaterial("mat", Driver);
	ASSERT_NE(material, nullptr);
	ASSERT_NE(material->getMaterialRenderer(), nullptr);
	animator->forceBind();
	// The target is the material as a whole; which parameter to write is kept in the applicator
	// info.
	EXPECT_EQ(animator->getTarget(0), material.get());
	const animation_track::CMaterialApplicatorInfo* info =
		dynamic_cast<const animation_track::CMaterialApplicatorInfo*>(animator->getApplicatorInfo(0));
	ASSERT_NE(info, nullptr);
	EXPECT_STREQ(info->ParameterName, "NoSuchColour");
	// 0xFFFF stands for a parameter the renderer does not have. The channel is bound all the same,
	// so code using the id has to expect this value.
	EXPECT_EQ(info->getParameterId(), 0xFFFF);
}

TEST_F(AnimatorBinding, AParameterItsEmitterDrivesItselfLosesItsTargetOnRebind)
{
	using namespace animtest;
	// Target 0 is the speed scale and target 1 the birth rate, in the order of the animations.
	const std::string animations = floatAnimation("speed", "sparks", 56) + floatAnimation("birth", "sparks", 28);
	ASSERT_TRUE(load("bind_particles", model(animations, keys(2, "s32", "0 1000") + keys(2, "f32", "1 2"),
												nodeScene(node("a")))));
	CRootSceneNode* root = constructScene();
	CSceneNodeAnimator* animator = animatorOf(root);
	ASSERT_NE(animator, nullptr);
	// Made after the animator was bound to the scene, so its parameters are found by the forceBind
	// that follows.
	CBindingParticles* particles = new CBindingParticles(Db, root);
	animator->forceBind();
	EXPECT_EQ(animator->getTarget(0), &particles->SpeedScale);
	EXPECT_EQ(animator->getTarget(1), &particles->BirthRate);

	// Rebound under a scene whose emitter drives its speed scale itself: no address is kept
	// from the old system, which goes away.
	particles->OwnSpeedCurve = true;
	animator->forceBind();
	EXPECT_EQ(animator->getTarget(0), nullptr);
	// Only the parameter with its own curve loses its target; the other one is looked up again and
	// found.
	EXPECT_EQ(animator->getTarget(1), &particles->BirthRate);
	// The scene forgets the system before the test gives up its reference. The next forceBind must
	// clear target 1, which would otherwise point into the freed node.
	root->removeParticleSystem(particles);
	particles->drop();
	animator->forceBind();
	EXPECT_EQ(animator->getTarget(1), nullptr) << "no system of that name any more";
}

//! A triangle geometry at height z.
std::string morphTriangle(const char* id, int z)
{
	const std::string zs = std::to_string(z);
	// The height goes into the bounding box and all three vertices alike. Three vertices of three
	// components make the 9 values, and lastVertex 2 is the highest index used.
	return std::string("<SGeometry id=\"") + id + "\"><mesh><SMesh streamCount=\"1\" boundingBox=\"0 0 " + zs +
		   " 1 1 " + zs + "\"><streams><SStreamEntry valueType=\"6\" componentCount=\"3\" valueCount=\"9\"><values>"
		   "<blob type=\"f32\">0 0 " + zs + " 1 0 " + zs + " 0 1 " + zs + "</blob></values></SStreamEntry></streams>"
		   "<buffers><SMeshBuffer streamIndex=\"0 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1\" lastVertex=\"2\" "
		   "indexCount=\"3\"><indices><blob type=\"u16\">0 1 2</blob></indices></SMeshBuffer></buffers></SMesh></mesh>"
		   "</SGeometry>";
}

TEST_F(AnimatorBinding, AMorphWeightChannelBindsTheWeightOfItsTarget)
{
	using namespace animtest;
	// The morph's targets are positions in the geometry list: "base" is 0, "up" is 1 and "down" is
	// 2, so "1 2" names the last two. Reordering the geometries would change what is morphed.
	const std::string morphRecords =
		"<materials><SMaterial id=\"mat\" effect=\"-1\"/></materials><geometries>" + morphTriangle("base", 0) +
		morphTriangle("up", 2) + morphTriangle("down", -2) +
		"</geometries><controllers><SController kind=\"1\" id=\"m\"><data><SMorph source=\"#base\" method=\"0\" "
		"targetCount=\"2\"><targets><blob type=\"s32\">1 2</blob></targets><weights><blob type=\"f32\">0 0</blob>"
		"</weights></SMorph></data></SController></controllers>";
	// The instance refers to the controller "m" and not to a geometry, which is what makes the
	// scene build a morphing mesh. Material 0 is the first of the material records.
	const std::string morphNode =
		"<SNode id=\"n\" name=\"n\" scopeId=\"n\" rotation=\"0 0 0 1\" scale=\"1 1 1\" visible=\"1\"><instances>"
		"<SInstanceEntry kind=\"2\"><instance><SInstanceGeometry url=\"#m\"><materialBindings><SInstanceMaterial "
		"material=\"0\"/></materialBindings></SInstanceGeometry></instance></SInstanceEntry></instances></SNode>";
	const std::string weight = animtest::animation("m-w", sampler(4, 0, 1, 1, 6, 1),
		"<SChannel target=\"m\" kind=\"14\" subTargetValue=\"1\"/>");
	ASSERT_TRUE(load("bind_morph", model(weight, keys(2, "s32", "0 1000") + keys(2, "f32", "0 1"),
									   morphRecords + nodeScene(morphNode))));
	CRootSceneNode* root = constructScene();
	CSceneNodeAnimator* animator = animatorOf(root);
	ASSERT_NE(animator, nullptr);
	// The cast gives null when the scene has no mesh "m" or has one of another class, and the
	// check below covers both.
	CMorphingMesh* mesh = dynamic_cast<CMorphingMesh*>(root->getMorphingMesh("m"));
	ASSERT_NE(mesh, nullptr);
	ASSERT_EQ(mesh->getTargetCount(), 2u);
	ASSERT_EQ(animator->getTargetCount(), 1);
	EXPECT_EQ(animator->getTarget(0), mesh->getTargetWeightAddress(1)) << "sub-target 1 is the second target";
	// Indices run from 0 to 1 here, so 2 is one past the end and gets null rather than an address
	// beyond the weights.
	EXPECT_EQ(mesh->getTargetWeightAddress(2), nullptr);
}

TEST_F(AnimatorBinding, TheTimeUpdateAdvancesOnlyWithATimelineAndReportsEventsWithAManager)
{
	using namespace animtest;
	// One event key at 0xC8, which is 200 in decimal, so it falls between the updates to 0 and 300
	// below.
	const std::string events = R"(<events><SEvents encoding="4" keyCount="1">
      <keys><blob type="x32">0xC8</blob></keys>
      <nameLists><SEventNames><names><SText value="step"/></names></SEventNames></nameLists></SEvents></events>)";
	ASSERT_TRUE(load("bind_time", model(positionAnimation("a-pos", "a", 0), positionKeys(1000, 1.0f),
										 nodeScene(node("a")) + clips(clip("all", 0, 1000)) + events)));
	CRootSceneNode* root = constructScene();
	CSceneNodeAnimator* animator = animatorOf(root);
	ASSERT_NE(animator, nullptr);
	ASSERT_NE(animator->getEventsManager(), nullptr);
	int reported = 0;
	// The lambda captures nothing, so the counter travels through UserData. The counter is a local
	// variable and must outlive the updates that report events.
	animator->EventsManager->EventCallback = [](const STriggeredEvent&, void* user) { ++*static_cast<int*>(user); };
	animator->EventsManager->UserData = &reported;

	scene::ITimelineController* timeline = animator->getTimelineCtrl();
	// The first update sets the starting time; the step from 0 to 300 then passes the key at 200
	// once.
	animator->updateTime(0);
	animator->updateTime(300);
	EXPECT_EQ(timeline->getCurrentTime(), 300);
	EXPECT_EQ(reported, 1) << "the key at 200 ms";

	// Holds a reference while the animator has none, so the same manager can be put back later.
	boost::intrusive_ptr<CEventsManager> events0 = animator->EventsManager;
	animator->EventsManager.reset();
	animator->updateTime(400);
	EXPECT_EQ(timeline->getCurrentTime(), 400) << "without events the timeline still advances";

	// The animator gives up its timeline on the next line. This extra reference keeps it alive for
	// the check below and is returned by the drop at the end.
	timeline->grab();
	animator->setTimelineCtrl(nullptr);
	// With the manager back, the timeline is the one thing missing, so the unchanged count shows
	// that events too depend on it.
	animator->EventsManager = events0;
	animator->updateTime(900);
	EXPECT_EQ(timeline->getCurrentTime(), 400) << "without a timeline nothing moves";
	EXPECT_EQ(reported, 1);
	timeline->drop();
}

} // namespace animatorbinding
} // namespace
