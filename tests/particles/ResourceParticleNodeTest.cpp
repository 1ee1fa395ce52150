// The particle and force nodes built by the model factory from kvmodel files: record
// copies, shared index data, force binding and unbinding, guards, and the particles at one
// second against an independent python simulation of the same seeds.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ResourceParticleFixture.h"
#include "ResourceParticleScene.h"
#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CResFileManager.h"
#include "collada/resource/CRootSceneNode.h"
#include "core/Initialization.h"
#include "core/attributes/CAttributes.h"
#include "core/io/IFileSystem.h"
#include "particles/pnps/CColladaPNPSSceneNode.h"
#include "particles/ps/CColladaParticleSystemSceneNode.h"
#include "particles/CParticleForceNodes.h"
#include "particles/PForcesModel.h"
#include "particles/registerParticleFactories.h"
#include "scene/CSceneManager.h"
#include "video/driver/CNullDriver.h"

namespace
{
namespace resourceparticlenode {

using namespace pelune;
using namespace pelune::collada;

// Builds small model texts into binary files, loads them through the collada database on a null
// driver and checks the particle and force nodes that come out. Apart from the force node test at
// the end, the tests share one fixture: load() hangs the built tree in the scene, runFrames()
// advances the scene's time, and sparks() and puffs() fetch one node of each family. Both node
// classes keep static index buffers and the file manager keeps static state, so teardown resets
// them before the next test counts bytes.
typedef core::vector3d<f32> v3;

//! Positions "family x y z" that the python simulation prints after frames frames.
std::multimap<std::string, v3> simulatedParticles(int frames)
{
	// A multimap, because each line repeats its family's name; a test takes one family out with
	// equal_range.
	std::multimap<std::string, v3> out;
	const std::string command =
		"/usr/bin/python3 '" + std::string(KV_SOURCE_DIR) + "/tests/fixtures/particle_resim.py' " + std::to_string(frames);
	// If the pipe can't be opened the map comes back empty, so a caller has to check for that
	// before it compares anything.
	FILE* pipe = popen(command.c_str(), "r");
	if (!pipe)
		return out;
	char family[16];
	f32 x, y, z;
	// The width 15 leaves room for the terminating zero in family[16]. Reading stops at the end of
	// the output or at the first line that lacks a name and three numbers.
	while (std::fscanf(pipe, "%15s %f %f %f", family, &x, &y, &z) == 4)
		out.insert(std::make_pair(std::string(family), v3(x, y, z)));
	pclose(pipe);
	return out;
}

class ResourceParticleNodes : public ::testing::Test
{
protected:
	// The order follows the dependencies: the engine is initialised before the factories are
	// registered, and the manager, material factory and scene are all built on the file system and
	// driver made before them.
	void SetUp() override
	{
		ASSERT_EQ(0, chdir(KV_BINARY_DIR));
		pelune::init();
		registerParticleFactories();
		FileSystem = io::createFileSystem();
		Driver = video::createNullDriver(nullptr);
		Manager = new CResFileManager(FileSystem, Driver);
		Factory.reset(new particletest::CParticleMaterialFactory(particletest::plainRenderer(Driver, "particles")));
		Scene = new scene::CSceneManager(Driver, FileSystem, nullptr, nullptr, nullptr);
	}
	void TearDown() override
	{
		// Root is null when a test loaded nothing or gave its tree back itself. The reference
		// dropped here is the one constructScene returned; the scene's own goes with the scene.
		if (Root)
			Root->drop();
		Scene->drop();
		Factory.reset();
		Manager->drop();
		CResFileManager::resetStatics();
		// The shared buffers are static and outlive the nodes. They are released after the scene
		// that draws from them and before the driver, and a large one left here would upset the
		// exact sizes the next test expects.
		CColladaParticleSystemSceneNode::deleteSharedBuffer();
		CColladaPNPSSceneNode::deleteSharedBuffer();
		Driver->drop();
		FileSystem->drop();
		unregisterParticleFactories();
		pelune::exit();
	}

	// Builds the text into a model file under a name of this test's own, loads it and adds the
	// tree to the scene. Returns null when the build or the load fails. Root is overwritten
	// without a drop, so a test that loads twice must drop Root and clear it in between.
	CRootSceneNode* load(const std::string& name, const std::string& xml)
	{
		const std::string own = test::ownName(name);
		if (!particletest::buildParticleModel(own, xml))
			return nullptr;
		Root = CColladaDatabase::constructScene(Driver, particletest::particleFileForEngine(own + ".bdae").c_str(),
			Factory.get());
		if (Root)
			Scene->getRootSceneNode()->addChild(Root);
		return Root;
	}

	// Null when the tree has no system of that name or it is of another class. Root itself is not
	// checked, so load() must have succeeded first.
	CColladaParticleSystemSceneNode* sparks() const
	{
		return dynamic_cast<CColladaParticleSystemSceneNode*>(Root->getParticleSystem("sparks"));
	}
	CColladaPNPSSceneNode* puffs() const { return dynamic_cast<CColladaPNPSSceneNode*>(Root->getParticleSystem("puffs")); }

	//! Frames i = 1..frames at int(i * 1000 / 60) ms.
	void runFrames(int frames)
	{
		u32 last = 0;
		// The total time is truncated, not the step, so rounding doesn't add up: the frames fall
		// at 16, 33, 50 ms and so on, in steps of 16 or 17, and frame 60 at exactly 1000. Sixty
		// steps of 16 would end at 960 and miss the simulated second.
		for (int i = 1; i <= frames; ++i)
		{
			const u32 now = static_cast<u32>(i * 1000 / 60);
			Scene->update(static_cast<f32>(now - last), false);
			last = now;
		}
	}

	io::IFileSystem* FileSystem = nullptr;
	video::IVideoDriver* Driver = nullptr;
	CResFileManager* Manager = nullptr;
	scene::CSceneManager* Scene = nullptr;
	std::unique_ptr<particletest::CParticleMaterialFactory> Factory;
	CRootSceneNode* Root = nullptr;
};

// The last three words read as floats are 0, 1, 0, the axis that the records test finds at half
// length in Axes[1].
const char* const NodeTestOrientation = "<orientation><blob type=\"x32\">0x00000101 0 0 0 0 0 0x3f800000 0</blob></orientation>";

//! Two records of each family with the maxima given; orientation is the PNPS records' child.
std::string twoOfEachXml(int first, int second, const std::string& pnpsExtra = "",
	const std::string& orientation = NodeTestOrientation)
{
	// The maxima also serve as names, so first and second must differ. With 50 and 200 the
	// emitters are e50, e200, p50 and p200.
	std::ostringstream x;
	x << "<bdae><SCollada version=\"0,0,0,773\" upAxis=\"1\"><emitters>";
	for (int m : {first, second})
		x << "<SEmitter id=\"e" << m << "\" emitterType=\"2\" maxParticles=\"" << m
		  << "\" birthRate=\"1\" life=\"5\"><domain><blob type=\"f32\">0.5 3</blob></domain>"
			 "<shape><SEmitterShape wordValue=\"4\"/></shape></SEmitter>";
	x << "</emitters><pnpsEmitters>";
	for (int m : {first, second})
		x << "<SPNPSEmitter id=\"p" << m << "\" maxParticles=\"" << m << "\" " << pnpsExtra
		  << ">" << orientation << "</SPNPSEmitter>";
	x << "</pnpsEmitters><visualScenes><SVisualScene id=\"vs\"><nodes>";
	// Each string closes the kind attribute and opens the instance up to the emitter's letter, and
	// the number is appended to finish the url. Node ids use only the first digit of the kind: 50
	// and 200 give n950, n9200, n150 and n1200.
	for (const char* kind : {"9\"><instance><SInstanceEmitter url=\"#e", "10\"><instance><SInstanceEmitter url=\"#p"})
		for (int m : {first, second})
			x << "<SNode id=\"n" << kind[0] << m << "\" rotation=\"0 0 0 1\" scale=\"1 1 1\" visible=\"1\"><instances>"
			  << "<SInstanceEntry kind=\"" << kind << m << "\"/></instance></SInstanceEntry></instances></SNode>";
	x << "</nodes></SVisualScene></visualScenes><scene><SInstanceEntry kind=\"6\"><instance>"
		 "<SInstanceUrl url=\"#vs\"/></instance></SInstanceEntry></scene></SCollada></bdae>";
	return x.str();
}

TEST_F(ResourceParticleNodes, TheFactoryBuildsBothFamiliesAndTheGravityNodeTheyBind)
{
	ASSERT_NE(nullptr, load("scene", particletest::particleSceneXml()));
	ASSERT_NE(nullptr, sparks());
	ASSERT_NE(nullptr, puffs());
	EXPECT_EQ(1885692260u, static_cast<u32>(sparks()->getType()));
	EXPECT_EQ(1734697316u, static_cast<u32>(puffs()->getType()));
	scene::ISceneNode* holder = Root->getSceneNodeFromUID("gravnode");
	ASSERT_NE(nullptr, holder);
	u32 forces = 0;
	// Adds one for each child whose type is the force node's, so other children under the holder
	// don't disturb the count.
	for (scene::ISceneNode* child : holder->getChildren())
		forces += static_cast<u32>(child->getType()) == 1717920100u;
	EXPECT_EQ(1u, forces);
	// The cast is to a reference, so a system without a forces model throws and fails the test
	// instead of giving a null to follow.
	auto& bound = dynamic_cast<ps::PForcesModel<ps::SParticle>&>(*sparks()->getParticleSystem()).getForces();
	EXPECT_EQ(1u, bound.size());
	auto& pnpsBound = dynamic_cast<ps::PForcesModel<ps::PNPSParticle>&>(*puffs()->getParticleSystem()).getForces();
	EXPECT_EQ(1u, pnpsBound.size());
}

TEST_F(ResourceParticleNodes, AfterOneSecondTheParticlesStandWhereThePythonSimulationPutsThem)
{
	ASSERT_NE(nullptr, load("resim", particletest::particleSceneXml()));
	runFrames(60);
	const std::multimap<std::string, v3> expected = simulatedParticles(60);
	ASSERT_FALSE(expected.empty()) << "the simulation printed nothing";
	// The first string is the family name the script prints; it also selects the node whose
	// particles are read.
	const std::pair<const char*, IParticleSystemSceneNode*> families[] = {{"first", sparks()}, {"pnps", puffs()}};
	for (const auto& f : families)
	{
		auto range = expected.equal_range(f.first);
		std::vector<v3> want;
		for (auto it = range.first; it != range.second; ++it)
			want.push_back(it->second);
		// Equal counts are required first, since the loop below would also pass for a node that
		// has too few particles.
		ASSERT_EQ(want.size(), f.second->getParticleCount()) << f.first;
		for (u32 i = 0; i < f.second->getParticleCount(); ++i)
		{
			// Positions are compared as they are stored, with no node transform applied, although
			// the emitters' nodes stand at y 2 and -2.
			const v3 at = f.first[0] == 'f' ? sparks()->getParticleSystem()->Particles[i].position
											: puffs()->getParticleSystem()->Particles[i].position;
			bool found = false;
			// The script and the engine may list particles in different orders, so each one is
			// held against every predicted position of its family, within a thousandth of a unit.
			for (const v3& w : want)
				found = found || (at - w).getLength() < 1e-3f;
			EXPECT_TRUE(found) << f.first << " particle at " << at.X << ", " << at.Y << ", " << at.Z;
		}
	}
}

TEST_F(ResourceParticleNodes, RecordsReachTheParametersByName)
{
	ASSERT_NE(nullptr, load("records", twoOfEachXml(50, 200, "textureColumns=\"2\" textureRows=\"3\"")));
	auto* e = dynamic_cast<CColladaParticleSystemSceneNode*>(Root->getParticleSystem("e50"));
	ASSERT_NE(nullptr, e);
	// A parameter is returned as an untyped address of the live value, so the cast must name the
	// exact type that is stored there.
	EXPECT_EQ(2, *static_cast<s32*>(e->getParticleSystemParameter("EmitterType")));
	EXPECT_EQ(0.5f, *static_cast<f32*>(e->getParticleSystemParameter("RadiusLength")));
	EXPECT_EQ(3.0f, *static_cast<f32*>(e->getParticleSystemParameter("Height")));
	// The record gives no direction, which has to arrive as a zero vector.
	EXPECT_EQ(v3(), *static_cast<v3*>(e->getParticleSystemParameter("Direction")));
	auto* p = dynamic_cast<CColladaPNPSSceneNode*>(Root->getParticleSystem("p50"));
	ASSERT_NE(nullptr, p);
	// The atlas's rows come from their own byte.
	EXPECT_EQ(2, *static_cast<s32*>(p->getParticleSystemParameter("TextureSubDiviseH")));
	EXPECT_EQ(3, *static_cast<s32*>(p->getParticleSystemParameter("TextureSubDiviseV")));
	// Orientation mode 1 locks axis 1 to (0, 1, 0).
	EXPECT_TRUE(p->getParticleSystem()->Locks[1]);
	EXPECT_EQ(v3(0, 0.5f, 0), p->getParticleSystem()->Axes[1]);
	// Counted before the lookup of an unknown name, to show that asking returns null without
	// adding an entry, as a map's operator[] would.
	const size_t entries = p->getParticleSystem()->Parameters.size();
	EXPECT_EQ(nullptr, p->getParticleSystemParameter("NoSuchParameter"));
	EXPECT_EQ(entries, p->getParticleSystem()->Parameters.size());
}

TEST_F(ResourceParticleNodes, BillboardNodesOfAFamilyShareOneIndexBufferForTheLargestMaximum)
{
	ASSERT_NE(nullptr, load("shared", twoOfEachXml(50, 200)));
	// Each billboard takes two triangles, six indices of two bytes, so a maximum of 200 needs 2400
	// bytes. The node with a maximum of 50 uses the start of the same buffer.
	EXPECT_EQ(200 * 6 * 2u, CColladaParticleSystemSceneNode::sharedTemplate().getIndexBuffer()->getSize());
	EXPECT_EQ(200 * 6 * 2u, CColladaPNPSSceneNode::sharedTemplate().getIndexBuffer()->getSize());
	Root->drop();
	Root = nullptr;
	// Only the PNPS buffer is released. The second model needs 120 * 6 * 2 = 1440 bytes in both
	// families, so PNPS gets a new buffer of that size while the first family keeps its 2400.
	CColladaPNPSSceneNode::deleteSharedBuffer();
	ASSERT_NE(nullptr, load("shared2", twoOfEachXml(40, 120)));
	EXPECT_EQ(120 * 6 * 2u, CColladaPNPSSceneNode::sharedTemplate().getIndexBuffer()->getSize());
	EXPECT_EQ(200 * 6 * 2u, CColladaParticleSystemSceneNode::sharedTemplate().getIndexBuffer()->getSize())
		<< "the buffer never shrinks";
}

//! First-family emitters drawing built-in meshes: crossed squares (10 at most) and a sphere
//! (1000 at most).
std::string meshEmittersXml()
{
	std::ostringstream x;
	x << "<bdae><SCollada version=\"0,0,0,773\" upAxis=\"1\"><materials><SMaterial id=\"m\" effect=\"-1\"/></materials>"
		 "<emitters>";
	// The number is the shape's wordValue and also decides the maximum: 2 gives 10 particles, 7
	// gives 1000.
	const std::pair<const char*, int> kinds[] = {{"cross", 2}, {"ball", 7}};
	for (const auto& k : kinds)
		x << "<SEmitter id=\"" << k.first << "\" maxParticles=\"" << (k.second == 2 ? 10 : 1000)
		  << "\" birthRate=\"20\" life=\"5\" speed=\"1\" targetSize=\"1\"><domain><blob type=\"f32\">1 1 1</blob></domain>"
		  << "<shape><SEmitterShape wordValue=\"" << k.second << "\"/></shape></SEmitter>";
	x << "</emitters><visualScenes><SVisualScene id=\"vs\"><nodes>";
	for (const auto& k : kinds)
		x << "<SNode id=\"n" << k.first << "\" rotation=\"0 0 0 1\" scale=\"1 1 1\" visible=\"1\"><instances>"
		  << "<SInstanceEntry kind=\"9\"><instance><SInstanceEmitter url=\"#" << k.first << "\"><materialBindings>"
		  << "<SInstanceMaterial material=\"0\"/></materialBindings></SInstanceEmitter></instance></SInstanceEntry>"
		  << "</instances></SNode>";
	x << "</nodes></SVisualScene></visualScenes><scene><SInstanceEntry kind=\"6\"><instance>"
		 "<SInstanceUrl url=\"#vs\"/></instance></SInstanceEntry></scene></SCollada></bdae>";
	return x.str();
}

// Sixteen-bit indices reach 65536 vertices. A mesh emitter's index buffer therefore holds as many
// whole copies of the mesh as fit below that, or the record's maximum if that is smaller.
TEST_F(ResourceParticleNodes, MeshEmittersIndexTheirCopiesAsFarAsSixteenBitsReach)
{
	ASSERT_NE(nullptr, load("meshes", meshEmittersXml()));
	auto* cross = dynamic_cast<CColladaParticleSystemSceneNode*>(Root->getParticleSystem("cross"));
	auto* ball = dynamic_cast<CColladaParticleSystemSceneNode*>(Root->getParticleSystem("ball"));
	ASSERT_TRUE(cross && cross->getParticleSystem() && ball && ball->getParticleSystem());
	auto indexBytes = [](CColladaParticleSystemSceneNode* n) {
		// The parameter is the address of a smart pointer, not of the buffer, so the cast goes
		// through the smart pointer type first.
		return static_cast<boost::intrusive_ptr<video::IBuffer>*>(n->getParticleSystemParameter("OutIndexBuffer"))->get()->getSize();
	};
	auto mesh = [](CColladaParticleSystemSceneNode* n) {
		return *static_cast<scene::CMeshBuffer**>(n->getParticleSystemParameter("RenderMesh"));
	};
	ASSERT_EQ(12u, mesh(cross)->VertexStreams->getVertexCount());
	// Ten copies of 12 vertices are far below the limit, so all are indexed: 10 * 18 * 2 = 360
	// bytes.
	EXPECT_EQ(10u * 18 * 2, indexBytes(cross));
	const u32 v = mesh(ball)->VertexStreams->getVertexCount();
	const u32 k = mesh(ball)->PrimitiveStream.IndexCount;
	// Makes sure that the sphere really meets the limit; otherwise the next check would not test
	// it.
	ASSERT_GT(v * 1000, 65536u);
	// The division drops a partial copy: a mesh of 100 vertices would get 655 copies, not 1000.
	EXPECT_EQ((65536u / v) * k * 2, indexBytes(ball));
	runFrames(60);
	EXPECT_GT(cross->getParticleCount(), 0u);
	Scene->drawAll();
}

TEST_F(ResourceParticleNodes, ABillboardRecordWithoutOrientationKeepsTheDefaultFrame)
{
	// The last empty argument removes the orientation child from the PNPS records; the system must
	// still be built, with no axis lock and no alignment to velocity.
	ASSERT_NE(nullptr, load("noorientation", twoOfEachXml(5, 6, "", "")));
	auto* p = dynamic_cast<CColladaPNPSSceneNode*>(Root->getParticleSystem("p5"));
	ASSERT_NE(nullptr, p);
	ASSERT_NE(nullptr, p->getParticleSystem());
	EXPECT_FALSE(p->getParticleSystem()->Locks[1]);
	EXPECT_FALSE(p->getParticleSystem()->VelocityAligned);
}

TEST_F(ResourceParticleNodes, KvmodelWritesTheParticleRecordsBackByteForByte)
{
	const std::string own = test::ownName("roundtrip");
	// The two extra attributes are absent from the plain scene, so that the dump has to carry them
	// as well.
	ASSERT_TRUE(particletest::buildParticleModel(own, particletest::particleSceneXml("spinAxisType=\"1\" directionType=\"1\"")));
	const std::string bdae = particletest::particleFileOnDisk(own + ".bdae");
	// Leak detection is turned off for the tool, because under the address sanitizer a leak report
	// would change its exit status and fail the checks on 0.
	const std::string tool = "ASAN_OPTIONS=detect_leaks=0 '" + std::string(KV_BINARY_DIR) + "/kvmodel' ";
	ASSERT_EQ(0, std::system((tool + "dump '" + bdae + "' '" + bdae + ".xml'").c_str()));
	ASSERT_EQ(0, std::system((tool + "build '" + bdae + ".xml' '" + bdae + ".again'").c_str()));
	std::ifstream a(bdae, std::ios::binary), b(bdae + ".again", std::ios::binary);
	// The extra parentheses around the first iterator keep this from being parsed as a function
	// declaration.
	const std::string first((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
	const std::string second((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
	EXPECT_FALSE(first.empty());
	EXPECT_EQ(first, second);
	std::ifstream dumped(bdae + ".xml");
	const std::string text((std::istreambuf_iterator<char>(dumped)), std::istreambuf_iterator<char>());
	// Equal bytes alone would not show a field that the build step ignores both times, so the dump
	// is searched too. The birth rate is left open after 4.3 since a float may print more digits.
	for (const char* field : {"birthRate=\"4.3", "spinAxisType=\"1\"", "directionType=\"1\"", "sizeScale=\"1\"",
			 "wordValue=\"3\""})
		EXPECT_NE(std::string::npos, text.find(field)) << field;
}

TEST_F(ResourceParticleNodes, ARateWrittenThroughItsAddressActsAtTheNextFrame)
{
	ASSERT_NE(nullptr, load("rate", particletest::particleSceneXml()));
	runFrames(30);
	// The count after half a second must stay the same once the rate is zero: the step of 100 ms
	// may neither add particles nor lose any.
	const u32 before = sparks()->getParticleCount();
	*static_cast<f32*>(sparks()->getParticleSystemParameter("BirthRate")) = 0;
	Scene->update(100, false);
	EXPECT_EQ(before, sparks()->getParticleCount());
}

TEST_F(ResourceParticleNodes, ANodeWithoutParticlesIsNotRegisteredForDrawing)
{
	ASSERT_NE(nullptr, load("empty", particletest::particleSceneXml()));
	EXPECT_EQ(0u, sparks()->getParticleCount());
	// Registering answers true even with no particles. The drawAll calls have no expectation of
	// their own; they must simply complete, first with an empty node and then with particles.
	EXPECT_TRUE(sparks()->onRegisterSceneNode());
	Scene->drawAll();
	runFrames(60);
	EXPECT_GT(sparks()->getParticleCount(), 0u);
	Scene->drawAll();
}

TEST_F(ResourceParticleNodes, NodesWithoutAParentOrASystemAreLeftAlone)
{
	// The second argument replaces the default renderKind, so the attribute isn't written twice.
	// With the value 5 the PNPS node exists but has no particle system, and every call on it below
	// must do nothing.
	ASSERT_NE(nullptr, load("guards", particletest::particleSceneXml("", "renderKind=\"5\"")));
	CColladaPNPSSceneNode* none = puffs();
	ASSERT_NE(nullptr, none);
	EXPECT_EQ(nullptr, none->getParticleSystem());
	none->onAnimate(100);
	none->render(nullptr);
	none->attach(Root);
	EXPECT_EQ(0u, none->getParticleCount());
	EXPECT_EQ(nullptr, none->getParticleSystemParameter("Life"));
	CColladaParticleSystemSceneNode* orphan = sparks();
	// Keeps the node alive across remove(), which takes it from its parent; the drop at the end
	// gives this reference back.
	orphan->grab();
	orphan->remove();
	orphan->onAnimate(500);
	EXPECT_EQ(nullptr, orphan->getParticleSystem()->getWorldMatrixPtr());
	// Without a parent the node has no world matrix but still emits: 4.3 a second over 0.5 s is
	// 2.15, so two whole particles.
	EXPECT_EQ(2u, orphan->getParticleCount());
	orphan->drop();
}

TEST_F(ResourceParticleNodes, AForceNodeThatGoesFirstTakesItsForcesBack)
{
	ASSERT_NE(nullptr, load("unbind", particletest::particleSceneXml()));
	// A reference to the system's own list, not a copy, so the removal below is seen through it.
	auto& bound = dynamic_cast<ps::PForcesModel<ps::SParticle>&>(*sparks()->getParticleSystem()).getForces();
	ASSERT_EQ(1u, bound.size());
	scene::ISceneNode* holder = Root->getSceneNodeFromUID("gravnode");
	holder->removeAll();
	EXPECT_TRUE(bound.empty());
	// Runs the emitters after their force is gone; a force still bound would be used here.
	runFrames(10);
	// And a particle node that goes first leaves a force node with nothing to unbind.
	Root->drop();
	Root = nullptr;
	ASSERT_NE(nullptr, load("unbind2", particletest::particleSceneXml()));
	sparks()->remove();
	puffs()->remove();
	Root->getSceneNodeFromUID("gravnode")->removeAll();
}

// Uses no fixture, so it starts and ends the engine itself. The inner block destroys the database
// and both nodes before pelune::exit().
TEST(ForceNodes, ExchangeTheirParametersAsAttributesAndReadMissingOnesAsZero)
{
	pelune::init();
	{
		CColladaDatabase none;
		particle_system::CGravityForceNode g(none, nullptr);
		EXPECT_EQ(particle_system::CForceSceneNode::Type, static_cast<u32>(g.getType()));
		EXPECT_EQ(-1.0f, g.getBoundingBox().MinEdge.X);
		g.Parameters.strength = 2;
		g.Parameters.decay = 3;
		g.Parameters.type = 1;
		io::CAttributes* out = new io::CAttributes();
		g.serializeAttributes(out);
		EXPECT_EQ(2.0f, out->getFloat("strength"));
		EXPECT_EQ(3.0f, out->getFloat("decay"));
		EXPECT_EQ(1, out->getInt("type"));
		out->drop();
		particle_system::CDeflectorForceNode d(none, nullptr);
		// Set to a value other than zero on purpose: the attributes below hold only bounce, and
		// reading them must overwrite friction with 0 instead of keeping 0.5.
		d.Parameters.friction = 0.5f;
		io::CAttributes* partial = new io::CAttributes();
		partial->addFloat("bounce", 0.75f);
		d.deserializeAttributes(partial);
		EXPECT_EQ(0.75f, d.Parameters.bounce);
		EXPECT_EQ(0.0f, d.Parameters.friction);
		partial->drop();
	}
	pelune::exit();
}

} // namespace resourceparticlenode
} // namespace
