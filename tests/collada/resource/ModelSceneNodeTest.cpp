// The model root, model scene node, static model mesh and mesh node over kvmodel-built
// geometries: material sharing, registries, post-load, ids and boxes, buffer sharing,
// per-buffer registration and drawing.
#include <unistd.h>

#include <gtest/gtest.h>

#include "ModelFixtures.h"
#include "SceneFixtures.h"
#include "collada/resource/CLightSceneNode.h"
#include "collada/resource/CMesh.h"
#include "collada/resource/CMeshSceneNode.h"
#include "collada/resource/CResFileManager.h"
#include "collada/resource/CRootSceneNode.h"
#include "collada/resource/IParticleSystemSceneNode.h"
#include "collada/resource/ISkinnedMesh.h"
#include "core/Initialization.h"
#include "core/io/IFileSystem.h"
#include "scene/CMeshBuffer.h"
#include "tests/support/StubParticleNode.h"
#include "video/driver/CNullDriver.h"
#include "video/material/CMaterial.h"

namespace
{
namespace modelscenenode {

using namespace pelune;
using namespace pelune::collada;

// Checks the runtime side of a loaded model: what the root shares and registers, what nodes take
// from their records, and how a mesh node turns buffers into registrations and draws. The suite
// writes one model file, and each test opens it anew into Db, from which it builds roots, nodes
// and meshes directly. Results are observed through doubles: a driver that records index counts, a
// scene manager that records registrations, a material factory that records ids, and a skin and a
// mesh that count calls. Buffer numbers travel from registration to render as index plus one,
// leaving null to mean no buffer.
typedef core::vector3d<f32> v3;

// Null driver that keeps the index count of each stream it is asked to draw, so a test sees both
// how many draws happened and how large each was.
class CCountingDriver : public video::CNullDriver
{
public:
	CCountingDriver() : CNullDriver(static_cast<IDevice*>(nullptr)) {}
	u32 drawImpl(const boost::intrusive_ptr<video::CVertexStreams>&, const video::CPrimitiveStream& p,
				 video::CDriverBinding**) override
	{
		IndexCounts.push_back(p.IndexCount);
		return 0;
	}
	std::vector<u32> IndexCounts;
};

//! A skin that counts how often it was attached.
class CCountedSkin : public ISkinnedMesh
{
public:
	explicit CCountedSkin(const CColladaDatabase& db) : ISkinnedMesh(db) {}
	// Counting calls instead of setting a flag lets a test notice a second attach of the same
	// skin.
	void attach(scene::ISceneNode*) override { ++Attached; }
	void updateTechnique(u32) override {}
	void skin(u32) override {}
	bool needOutputBuffer() const override { return false; }
	E_MESH_TYPE getType() const override { return EMT_SKINNED; }
	boost::intrusive_ptr<scene::IMesh> clone() const override { return nullptr; }
	// With no buffers the skin has nothing to draw, so the null answers below are consistent with
	// this count.
	u32 getMeshBufferCount() const override { return 0; }
	boost::intrusive_ptr<scene::CMeshBuffer> getMeshBuffer(u32) const override { return nullptr; }
	boost::intrusive_ptr<video::CMaterial> getMaterial(u32) const override { return nullptr; }
	boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(u32) const override
	{
		return nullptr;
	}
	void setMaterial(u32, const boost::intrusive_ptr<video::CMaterial>&,
					 const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>&) override
	{
	}
	const core::aabbox3d<f32>& getBoundingBox() const override { return Box; }
	void setBoundingBox(const core::aabbox3d<f32>& b) override { Box = b; }
	int Attached = 0;
	core::aabbox3d<f32> Box;
};

//! A static mesh whose buffer 1 sends its data elsewhere (answer 5) and counts box reads.
class CDivertingMesh : public CMesh
{
public:
	using CMesh::CMesh;
	// The answer depends on the index alone. Buffers 0 and 2 get EPBR_NOTHING and are registered
	// as usual, so a test can see buffer 1 being left out between them.
	u32 onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP, video::IVideoDriver*, u32 index) override
	{
		return index == 1 ? EPBR_BOX_ONLY : EPBR_NOTHING;
	}
	const core::aabbox3d<f32>& getBoundingBox() const override
	{
		++BoxReads;
		return CMesh::getBoundingBox();
	}
	// Mutable because the box is read through a const method.
	mutable int BoxReads = 0;
};

class ModelSceneNodes : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		// The two geometries cover a mesh with three buffers and one with none, which still has a
		// box in its record.
		const std::string records =
			"<lights><SLight id=\"sun\" kind=\"3\" color=\"255 0 0 255\" intensity=\"1\"/></lights>"
			"<materials><SMaterial id=\"stone\" effect=\"-1\"/><SMaterial id=\"glass\" effect=\"-1\"/></materials>"
			"<geometries>" +
			scenetest::geometryXml("tri3", 3) + scenetest::geometryXml("none", 0) + "</geometries>";
		// Node n1 fills in the fields the tests read back, while n2 leaves out the user properties
		// so that the missing case can be checked too.
		const std::string nodes = "<SNode id=\"n1\" name=\"first\" scopeId=\"scope\" translation=\"1 2 3\" "
								  "rotation=\"0 0 0 1\" scale=\"2 2 2\" visible=\"1\">"
								  "<userProperties><SText value=\"door\"/></userProperties></SNode>"
								  "<SNode id=\"n2\" name=\"plain\" scale=\"1 1 1\" rotation=\"0 0 0 1\"/>";
		ASSERT_TRUE(modeltest::buildModel(scenetest::ownName("scenenodes"), scenetest::modelXml(records, nodes)));
	}
	void SetUp() override
	{
		ASSERT_EQ(0, chdir(KV_BINARY_DIR));
		pelune::init();
		FileSystem = io::createFileSystem();
		Driver = new CCountingDriver();
		Manager = new CResFileManager(FileSystem, Driver);
		// The database needs the manager to exist first, and it keeps company with Factory, whose
		// address it is given here.
		Db = CColladaDatabase(modeltest::enginePath(scenetest::ownName("scenenodes") + ".bdae").c_str(), &Factory);
		ASSERT_NE(Db.getFile(), nullptr);
		Scene = new scenetest::CRecordingSceneManager(Driver, FileSystem);
	}
	void TearDown() override
	{
		Scene->drop();
		// Db is a member and would otherwise live on past TearDown, so it is emptied by hand while
		// the manager, driver and file system still exist.
		Db.clear();
		Manager->drop();
		CResFileManager::resetStatics();
		Driver->drop();
		FileSystem->drop();
		pelune::exit();
	}
	boost::intrusive_ptr<CMesh> mesh(const char* id, bool share)
	{
		// The id must name a geometry in the file, since the record is dereferenced without a
		// check. With share set, meshes of the same geometry use the same buffers.
		return new CMesh(Db, Driver, *Db.getGeometry(id), SBufferConfig{4, 0, 0}, SBufferConfig{4, 0, 0}, share);
	}
	CMeshSceneNode* meshNode(IMesh* m)
	{
		CMeshSceneNode* node = new CMeshSceneNode(m, nullptr, -1, v3(0, 0, 0), core::quaternion(), v3(1, 1, 1));
		Scene->getRootSceneNode()->addChild(node);
		// The scene root took its own reference in addChild, so the returned pointer is borrowed:
		// it stays valid while the node is in the scene, and callers must not drop it.
		node->drop();
		return node;
	}

	scenetest::CPlainMaterialFactory Factory;
	io::IFileSystem* FileSystem = nullptr;
	CCountingDriver* Driver = nullptr;
	CResFileManager* Manager = nullptr;
	scenetest::CRecordingSceneManager* Scene = nullptr;
	// Declared after Factory, so it is destroyed before the factory it was given.
	CColladaDatabase Db;
};

TEST_F(ModelSceneNodes, RootSharesOneMaterialPerIdThroughGetButAddAlwaysAppends)
{
	CRootSceneNode* root = new CRootSceneNode(Db);
	const SMaterial* stone = Db.getMaterial("stone");
	boost::intrusive_ptr<video::CMaterial> first = root->getMaterial(stone, Driver);
	ASSERT_TRUE(first);
	// Looking up by id finds the material already built from the record, so the count below stays
	// at 1.
	EXPECT_EQ(first, root->getMaterial("stone", Driver));
	EXPECT_EQ(1u, root->getMaterialCount());
	EXPECT_EQ(first, root->hasMaterial("stone"));
	// Without a driver nothing is built.
	EXPECT_FALSE(root->getMaterial("glass", nullptr));
	EXPECT_FALSE(root->addMaterial("nothing", Driver));
	// addMaterial does not look for an existing entry: one material from getMaterial and two from
	// these calls make 3, with indices 0 to 2, so index 3 is the first to give null.
	root->addMaterial(stone, Driver);
	root->addMaterial(stone, Driver);
	EXPECT_EQ(3u, root->getMaterialCount());
	EXPECT_FALSE(root->getMaterial(3u));
	// Three builds match the three entries. The repeated lookups built nothing, and neither
	// "glass" without a driver nor the unknown "nothing" reached the factory.
	EXPECT_EQ((std::vector<std::string>{"stone", "stone", "stone"}), Factory.MaterialsBuilt);
	EXPECT_EQ(scene::makeSceneNodeType('d', 'a', 'e', 'r'), static_cast<u32>(root->getType()));
	EXPECT_STREQ(Db.getFile()->getName().c_str(), root->getUID());
	root->drop();
}

TEST_F(ModelSceneNodes, LightsLeaveTheRootWhenTheyGoAndLookupsKeepTheirCase)
{
	CRootSceneNode* root = new CRootSceneNode(Db);
	CLightSceneNode* light = Db.constructLight("sun", root);
	ASSERT_NE(light, nullptr);
	root->addChild(light);
	// From here the tree holds the light, so remove() may destroy it. The root's lookup must then
	// forget it, or it would hand out a dangling pointer.
	light->drop();
	EXPECT_EQ(light, root->getLight("sun"));
	EXPECT_EQ(nullptr, root->getLight("SUN"));
	light->remove();
	EXPECT_EQ(nullptr, root->getLight("sun"));
	root->drop();
}

//! A particle node with a lower-case id and nothing to simulate.
class CLowerCaseParticles : public test::CStubParticleNode
{
public:
	using test::CStubParticleNode::CStubParticleNode;
	const char* getUID() const override { return "fire"; }
};

TEST_F(ModelSceneNodes, ParticleLookupIgnoresCase)
{
	CRootSceneNode* root = new CRootSceneNode(Db);
	// The node is never added as a child: passing root to the constructor is enough for the lookup
	// to find it.
	CLowerCaseParticles* particles = new CLowerCaseParticles(Db, nullptr, root);
	for (const char* query : {"Fire", "FIRE", "fire"})
		EXPECT_EQ(particles, root->getParticleSystem(query)) << query;
	// Ignoring case does not loosen the match otherwise: a prefix of the id finds nothing, and
	// neither does a null query.
	EXPECT_EQ(nullptr, root->getParticleSystem("fir"));
	EXPECT_EQ(nullptr, root->getParticleSystem(nullptr));
	particles->drop();
	root->drop();
}

TEST_F(ModelSceneNodes, SkinsWaitForThePostLoadThenAttachAtOnce)
{
	CRootSceneNode* root = new CRootSceneNode(Db);
	boost::intrusive_ptr<CCountedSkin> early(new CCountedSkin(Db));
	boost::intrusive_ptr<CCountedSkin> late(new CCountedSkin(Db));
	// Before the post-load the root only remembers the skin, so the count stays 0 until onPostLoad
	// attaches it. Afterwards attachSkin attaches at once.
	root->attachSkin(early.get());
	EXPECT_EQ(0, early->Attached);
	EXPECT_FALSE(root->isPostLoaded());
	root->onPostLoad();
	EXPECT_TRUE(root->isPostLoaded());
	EXPECT_EQ(1, early->Attached);
	root->attachSkin(late.get());
	EXPECT_EQ(1, late->Attached);
	// A second post-load must not attach the remembered skins again, so the count stays at 1.
	root->onPostLoad();
	EXPECT_EQ(1, early->Attached);
	root->drop();
}

TEST_F(ModelSceneNodes, NodesCarryTheirRecordAndRecordlessOnesEmptyTexts)
{
	CSceneNode bare(Db, nullptr);
	EXPECT_STREQ("", bare.getUID());
	EXPECT_STREQ("", bare.getScopeID());
	EXPECT_EQ(nullptr, bare.getUserProperty());
	EXPECT_EQ(nullptr, bare.getUserPropertyStr());
	// Without a record there is no transform to go back to, so the reset leaves the position as it
	// was set.
	bare.setPosition(v3(5, 5, 5));
	bare.resetTransform(true);
	EXPECT_EQ(v3(5, 5, 5), bare.getPosition());

	CSceneNode* node = new CSceneNode(Db, Db.getNode("n1"));
	EXPECT_STREQ("n1", node->getUID());
	EXPECT_STREQ("scope", node->getScopeID());
	EXPECT_STREQ("first", node->getName());
	EXPECT_STREQ("door", node->getUserPropertyStr());
	EXPECT_EQ(nullptr, CSceneNode(Db, Db.getNode("n2")).getUserPropertyStr());
	// Both nodes come from the same record, so after the reset each should show its values. The
	// scale of 7 on the child returns to 2 only if the reset also goes down to children.
	CSceneNode* below = new CSceneNode(Db, Db.getNode("n1"));
	node->addChild(below);
	node->setPosition(v3(9, 9, 9));
	below->setScale(v3(7, 7, 7));
	node->resetTransform(true);
	EXPECT_EQ(v3(1, 2, 3), node->getPosition());
	EXPECT_EQ(v3(2, 2, 2), below->getScale());
	// A clone is a plain empty node.
	scene::ISceneNode* copy = node->clone();
	EXPECT_EQ(scene::ESNT_EMPTY, copy->getType());
	EXPECT_EQ(node->getID(), copy->getID());
	copy->drop();
	// This gives up the test's own reference; the parent still holds the child until it is dropped
	// itself.
	below->drop();
	node->drop();
}

TEST_F(ModelSceneNodes, BoxesGatherMeshChildrenOnlyInTheirRelativeSpace)
{
	CSceneNode* node = new CSceneNode(Db, nullptr);
	CLightSceneNode* light = new CLightSceneNode(Db, *Db.getLight("sun"));
	node->addChild(light);
	light->drop();
	node->computeBoundingBox();
	// A light adds nothing to the box, so with no mesh child the node falls back to a box from -1
	// to 1. The overload below reports false instead and leaves its argument alone.
	EXPECT_EQ(core::aabbox3d<f32>(-1, -1, -1, 1, 1, 1), node->getBoundingBox());
	core::aabbox3d<f32> untouched(5, 5, 5, 6, 6, 6);
	EXPECT_FALSE(node->computeBoundingBox(untouched));
	EXPECT_EQ(core::aabbox3d<f32>(5, 5, 5, 6, 6, 6), untouched);

	boost::intrusive_ptr<CMesh> m = mesh("tri3", true);
	CMeshSceneNode* child = new CMeshSceneNode(m.get(), nullptr, -1, v3(10, 0, 0), core::quaternion(), v3(2, 2, 2));
	node->addChild(child);
	child->drop();
	// Along x the corners become 0 * 2 + 10 = 10 and 3 * 2 + 10 = 16, and along y the upper corner
	// becomes 1 * 2 = 2. The fallback box must not be merged in.
	node->computeBoundingBox();
	// The record's box 0 0 0 - 3 1 0, scaled by 2 and moved by 10 along x.
	EXPECT_EQ(core::aabbox3d<f32>(10, 0, 0, 16, 2, 0), node->getBoundingBox());
	node->drop();
}

TEST_F(ModelSceneNodes, StaticMeshesShareBuffersOnlyWhenAsked)
{
	boost::intrusive_ptr<CMesh> a = mesh("tri3", true);
	boost::intrusive_ptr<CMesh> b = mesh("tri3", true);
	boost::intrusive_ptr<CMesh> own = mesh("tri3", false);
	ASSERT_EQ(3u, a->getMeshBufferCount());
	for (u32 i = 0; i < 3; ++i)
	{
		ASSERT_TRUE(a->getMeshBuffer(i));
		EXPECT_EQ(a->getMeshBuffer(i), b->getMeshBuffer(i));
		EXPECT_NE(a->getMeshBuffer(i), own->getMeshBuffer(i));
	}
	EXPECT_FALSE(a->getMeshBuffer(3));
	EXPECT_FALSE(a->getMaterial(0));
	EXPECT_FALSE(a->getMaterial(3));
	EXPECT_STREQ("tri3", a->getId());
	// Set before cloning, so that the copy can be seen to share the material as well as the
	// buffers. The id is not carried over and reads as empty.
	a->setMaterial(1, scenetest::makeMaterial(Driver, false), nullptr);
	boost::intrusive_ptr<scene::IMesh> copy = a->clone();
	const CMesh& c = static_cast<const CMesh&>(*copy);
	EXPECT_STREQ("", c.getId());
	EXPECT_EQ(EMT_STATIC, c.getType());
	EXPECT_EQ(a->getMeshBuffer(2), c.getMeshBuffer(2));
	EXPECT_EQ(a->getMaterial(1), c.getMaterial(1));
	EXPECT_EQ(a->getBoundingBox(), c.getBoundingBox());

	boost::intrusive_ptr<CMesh> none = mesh("none", true);
	EXPECT_EQ(0u, none->getMeshBufferCount());
	// The box comes from the record even when there are no buffers to measure.
	EXPECT_EQ(core::aabbox3d<f32>(0, 0, 0, 0, 1, 0), none->getBoundingBox());
}

TEST_F(ModelSceneNodes, EachBufferRegistersInThePassOfItsMaterialWithItsIndexPlusOne)
{
	boost::intrusive_ptr<CMesh> m = mesh("tri3", true);
	m->setMaterial(0, scenetest::makeMaterial(Driver, false), nullptr);
	m->setMaterial(1, scenetest::makeMaterial(Driver, true), nullptr);
	m->setMaterial(2, scenetest::makeMaterial(Driver, false), nullptr);
	CMeshSceneNode* node = meshNode(m.get());
	EXPECT_EQ(scene::EAC_FRUSTUM_BOX, node->getAutomaticCulling());
	EXPECT_STREQ("tri3", node->getUID());
	EXPECT_EQ(3u, node->getMaterialCount());
	node->onRegisterSceneNode();
	// The first registration yields 3 entries, one per buffer. As a shadow caster each buffer
	// registers twice, in its own pass and then as a shadow receiver, which adds 6 and gives 9.
	node->setNodeHierarchyAsShadowCaster(true);
	node->onRegisterSceneNode();
	const std::vector<scenetest::SRegistration>& r = Scene->Registrations;
	ASSERT_EQ(9u, r.size());
	const scene::E_SCENE_NODE_RENDER_PASS passes[9] = {
		scene::ESNRP_SOLID, scene::ESNRP_TRANSPARENT, scene::ESNRP_SOLID,
		scene::ESNRP_SOLID, scene::ESNRP_SHADOW_RECEIVER, scene::ESNRP_TRANSPARENT,
		scene::ESNRP_SHADOW_RECEIVER, scene::ESNRP_SOLID, scene::ESNRP_SHADOW_RECEIVER};
	const uintptr_t data[9] = {1, 2, 3, 1, 1, 2, 2, 3, 3};
	for (u32 i = 0; i < 9; ++i)
	{
		EXPECT_EQ(passes[i], r[i].Pass) << i;
		EXPECT_EQ(data[i], r[i].Data) << i;
		// Subtracting one turns the data back into the buffer index, so data 2 must come with the
		// material of buffer 1.
		EXPECT_EQ(m->getMaterial(static_cast<u32>(data[i] - 1)).get(), r[i].Material) << i;
	}
}

TEST_F(ModelSceneNodes, ABufferWhoseDataGoesElsewhereOnlyRefreshesTheBox)
{
	boost::intrusive_ptr<CDivertingMesh> m(
		new CDivertingMesh(Db, Driver, *Db.getGeometry("tri3"), SBufferConfig{4, 0, 0}, SBufferConfig{4, 0, 0}, true));
	CMeshSceneNode* node = meshNode(m.get());
	// Reset after the node is built, so that box reads made during construction are not counted.
	m->BoxReads = 0;
	node->onRegisterSceneNode();
	ASSERT_EQ(2u, Scene->Registrations.size());
	EXPECT_EQ(1u, Scene->Registrations[0].Data);
	EXPECT_EQ(3u, Scene->Registrations[1].Data);
	EXPECT_EQ(1, m->BoxReads);
}

TEST_F(ModelSceneNodes, RenderSetsTheWorldAndDrawsOnlyTheBufferOfItsData)
{
	boost::intrusive_ptr<CMesh> m = mesh("tri3", true);
	m->setMaterial(1, scenetest::makeMaterial(Driver, false), nullptr);
	CMeshSceneNode* node = meshNode(m.get());
	node->setPosition(v3(4, 5, 6));
	// Rendering uses the absolute transform, so it has to be brought up to date after the position
	// changes.
	node->updateAbsolutePosition(false);
	// Null data still sets the world transform but selects no buffer, so nothing is drawn.
	node->render(nullptr);
	EXPECT_EQ(v3(4, 5, 6), Driver->getTransform(video::ETS_WORLD).getTranslation());
	EXPECT_TRUE(Driver->IndexCounts.empty());
	node->render(reinterpret_cast<void*>(2));
	EXPECT_EQ(std::vector<u32>{3}, Driver->IndexCounts);
	EXPECT_EQ(m->getMaterial(1).get(), Driver->getCurrentMaterial());
	// Data 9 means index 8, past the mesh's three buffers, so the draw count must stay at 1.
	node->render(reinterpret_cast<void*>(9));
	EXPECT_EQ(1u, Driver->IndexCounts.size());
}

} // namespace modelscenenode
} // namespace
