// The model database over a kvmodel-built file: getters by index and id, find, node search,
// segments, default values, images and handle lifetime.
#include <gtest/gtest.h>

#include "ModelFixtures.h"
#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CImage.h"
#include "collada/resource/CResFileManager.h"
#include "core/Initialization.h"
#include "core/io/IFileSystem.h"
#include "tests/support/LogCapture.h"
#include "video/driver/CNullDriver.h"

using namespace pelune;
using namespace pelune::collada;

namespace
{

// The model files are built once for the whole suite, while the engine, the managers and the
// database handle are new for every test.
class ColladaDatabase : public ::testing::Test
{
protected:
	// Test processes run side by side: each builds its own pair of files.
	static std::string database() { return modeltest::ownName("database"); }
	// A second, tiny model with one material, used to look up a record in another file by name.
	static std::string neighbour() { return modeltest::ownName("neighbour"); }
	static void SetUpTestSuite()
	{
		ASSERT_TRUE(modeltest::buildModel(database(), modeltest::sampleModel()));
		ASSERT_TRUE(modeltest::buildModel(neighbour(), R"(<bdae><SCollada version="0,0,0,773">
  <materials><SMaterial id="om" effect="-1"/></materials></SCollada></bdae>)"));
	}
	static void TearDownTestSuite()
	{
		modeltest::removeModel(database());
		modeltest::removeModel(neighbour());
	}
	void SetUp() override
	{
		ASSERT_EQ(0, chdir(KV_BINARY_DIR));
		pelune::init();
		FileSystem = io::createFileSystem();
		Driver = video::createNullDriver(nullptr);
		Manager = new CResFileManager(FileSystem, Driver);
		// The manager exists by now, which the handle needs because files are loaded and counted
		// there.
		Db = CColladaDatabase(modeltest::enginePath(database() + ".bdae").c_str(), &CColladaDatabase::DefaultFactory);
		ASSERT_NE(Db.getFile(), nullptr);
	}
	void TearDown() override
	{
		// The handle holds a reference to its file, so it lets go while the manager that counts
		// the file is still alive.
		Db.clear();
		Manager->drop();
		CResFileManager::resetStatics();
		Driver->drop();
		FileSystem->drop();
		pelune::exit();
	}

	io::IFileSystem* FileSystem = nullptr;
	video::IVideoDriver* Driver = nullptr;
	CResFileManager* Manager = nullptr;
	CColladaDatabase Db;
};

} // namespace

// Lookups by id and by index must lead to the same record, and an index outside the list must give
// null. Index 4 is the last material, so 5 and -1 test both ends.
TEST_F(ColladaDatabase, GettersAnswerTheFirstRecordOfAnId)
{
	EXPECT_EQ(Db.getMaterial("second"), Db.getMaterial(1));
	EXPECT_EQ(Db.getMaterial(4)->Effect, 1);
	EXPECT_EQ(Db.getMaterial("none"), nullptr);
	EXPECT_EQ(Db.getMaterial(5), nullptr);
	EXPECT_EQ(Db.getMaterial(-1), nullptr);
	EXPECT_EQ(Db.getController("morph"), Db.getController(0));
	EXPECT_EQ(Db.getCamera("cam")->FieldOfView, 60.0f);
	EXPECT_EQ(Db.getLight("sun")->Kind, 3u);
	EXPECT_EQ(Db.getAnimationClip("clip"), Db.getAnimationClip(0));
	EXPECT_EQ(Db.getVisualScene("vs"), Db.getVisualScene(0));
	EXPECT_EQ(Db.getForce(0), nullptr);
	EXPECT_STREQ(Db.getVersion(), "0,0,0,773");
	EXPECT_EQ(Db.getScene()->Count, 1);
	EXPECT_EQ(Db.getAnimationClipLibrary()->Count, 1);
	// This form names the file as well, so the answer comes from the neighbour, whose only
	// material has effect -1.
	EXPECT_EQ(Db.getMaterial((neighbour() + ".bdae").c_str(), "om")->Effect, -1);
}

// The mask works in both directions: it says which kinds may be searched, and after a hit it holds
// the one kind that was found. After a miss it keeps its value.
TEST_F(ColladaDatabase, FindTriesTheKindsInOrder)
{
	u32 kinds = 255;
	EXPECT_EQ(Db.find("shared", kinds), Db.getImage(0));
	EXPECT_EQ(kinds, static_cast<u32>(EDK_IMAGE));
	// With images left out of the mask, the same id leads to a material, which is tried before
	// geometry.
	kinds = EDK_MATERIAL | EDK_GEOMETRY;
	EXPECT_EQ(Db.find("shared", kinds), Db.getMaterial(0));
	EXPECT_EQ(kinds, static_cast<u32>(EDK_MATERIAL));
	kinds = 0;
	EXPECT_EQ(Db.find("shared", kinds), nullptr);
	EXPECT_EQ(kinds, 0u);
	kinds = 255;
	EXPECT_EQ(Db.find("nothing", kinds), nullptr);
	EXPECT_EQ(kinds, 255u);
}

// The search without a start node covers the whole model. The one given a node is narrower: from
// the root it finds "child" but not "deep".
TEST_F(ColladaDatabase, NodesAreFoundDepthFirst)
{
	const SNode* deep = Db.getNode("deep");
	ASSERT_NE(deep, nullptr);
	EXPECT_STREQ(Db.getText(deep->Name), "deep");
	EXPECT_EQ(Db.getNode("nothing"), nullptr);
	const SNode* root = Db.getNode("root");
	ASSERT_NE(root, nullptr);
	EXPECT_NE(Db.getNode("child", *root), nullptr);
	EXPECT_EQ(Db.getNode("deep", *root), nullptr);
}

TEST_F(ColladaDatabase, SegmentsAndDefaultValues)
{
	EXPECT_EQ(Db.getAnimationSegment(5)->Start, 0);
	// Time 10 is where the second segment starts, and it already belongs to that segment.
	EXPECT_EQ(Db.getAnimationSegment(10)->Start, 10);
	EXPECT_EQ(Db.getAnimationSegment(99)->Start, 10) << "past every segment: the last";

	// Starts as a non-null address, so null can only come from a call that wrote it.
	const void* out = &out;
	EXPECT_EQ(Db.getDefaultValue("root", 12, &out, nullptr), 1);
	EXPECT_EQ(*static_cast<const f32*>(out), 2.0f);
	EXPECT_EQ(Db.getDefaultValue(Db.getAnimation("anim"), &out), 1);
	EXPECT_EQ(*static_cast<const f32*>(out), 2.0f);
	// A miss returns 0 and also clears the pointer, so no earlier value is left behind.
	EXPECT_EQ(Db.getDefaultValue("missing", 12, &out, nullptr), 0);
	EXPECT_EQ(out, nullptr);
	EXPECT_EQ(Db.getDefaultValue("root", 0, &out, nullptr), 0);
	EXPECT_EQ(Db.getDefaultValue("root", 10, &out, nullptr), 1);
	// The result points at the node's own scale in the loaded file, not at a copy, so it is valid
	// only as long as the file is.
	EXPECT_EQ(out, Db.getNode("root")->Scale);
	// For morph weights the last argument points at the index of the weight: 0 exists, 1 is past
	// the end and gives 0.
	const u32 weight = 0;
	EXPECT_EQ(Db.getDefaultValue("morph", 14, &out, &weight), 1);
	EXPECT_EQ(*static_cast<const f32*>(out), 0.25f);
	const u32 pastWeights = 1;
	EXPECT_EQ(Db.getDefaultValue("morph", 14, &out, &pastWeights), 0);
	EXPECT_EQ(Db.getDefaultValue("sun", 16, &out, nullptr), 1);
	EXPECT_EQ(static_cast<const u8*>(out)[1], 20);
	// Capturing starts here, so the warning must come from the call that follows.
	test::LogCapture log;
	EXPECT_EQ(Db.getDefaultValue("nomat", 86, &out, &weight), 0);
	EXPECT_TRUE(log.contains("Material \"nomat\" not found.", ELL_WARNING));
}

TEST_F(ColladaDatabase, HandlesCountAndClearTwiceIsHarmless)
{
	// A plain pointer without a count of its own. It must not be used after the last handle is
	// cleared, because the file is gone then.
	CResFile* f = Db.getFile();
	const s32 before = f->getReferenceCount();
	{
		CColladaDatabase copy(Db);
		// A copied handle shares the file and adds exactly one reference.
		EXPECT_EQ(f->getReferenceCount(), before + 1);
		CImage* image = copy.constructImage("shared", nullptr);
		ASSERT_NE(image, nullptr);
		EXPECT_STREQ(image->getId(), "shared");
		EXPECT_EQ(image->getImage(), Db.getImage(0));
		image->drop();
		EXPECT_EQ(copy.constructImage(7, nullptr), nullptr);
		copy.clear();
		// The second clear must not release again; with the destructor that follows, the copy
		// still gives back just one reference.
		copy.clear();
		EXPECT_EQ(copy.getFile(), nullptr);
		EXPECT_EQ(copy.getMaterial(0), nullptr);
	}
	EXPECT_EQ(f->getReferenceCount(), before);
	// The last handle unloads the file.
	Db.clear();
	EXPECT_EQ(Manager->getFileCount(), 0u);
	// Clearing the now empty handle must also do nothing.
	Db.clear();
}

TEST_F(ColladaDatabase, InstanceMaterialsFormAList)
{
	const SInstanceEntry* entry = Db.getArray(Db.getNode("deep")->Instances);
	// The entry stores an untyped offset, so the code that reads it has to know that this instance
	// is a geometry.
	const SInstanceGeometry* g = Db.get(core::ROffset<SInstanceGeometry>{entry->Instance.Value});
	const SInstanceMaterial* binding = Db.getArray(g->MaterialBindings);
	ASSERT_NE(binding, nullptr);
	// Puts the binding at the head of the list that starts in the root record.
	Db.linkInstanceMaterial(binding);
	EXPECT_EQ(Db.getFile()->getSlot(&Db.getRoot()->InstanceMaterials), binding);
	// As the only member, the binding ends the list. Both links are read through the file's slots
	// instead of from the fields directly.
	EXPECT_EQ(Db.getFile()->getSlot(&binding->Next), nullptr);
}
