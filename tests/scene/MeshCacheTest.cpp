// Mesh cache: name folding and order, lookups by name and by mesh, removal, generators.
#include <gtest/gtest.h>

#include "scene/CMesh.h"
#include "scene/CMeshCache.h"
#include "scene/SAnimatedMesh.h"
#include "tests/support/DriverFixture.h"

using namespace pelune;
using namespace pelune::scene;

namespace
{

// The cache stores animated meshes, so a plain mesh is wrapped as the only frame of one.
boost::intrusive_ptr<SAnimatedMesh> frameOf(const boost::intrusive_ptr<IMesh>& mesh)
{
	return boost::intrusive_ptr<SAnimatedMesh>(new SAnimatedMesh(mesh));
}

boost::intrusive_ptr<SAnimatedMesh> someMesh() { return frameOf(new CMesh()); }

class MeshCaching : public test::NullDriverFixture<>
{
protected:
	void SetUp() override
	{
		test::NullDriverFixture<>::SetUp();
		// Created after the base SetUp(), which provides the driver the cache needs.
		Cache = new CMeshCache(Driver);
	}
	void TearDown() override
	{
		// The raw pointer owns one reference. It is given back before the base fixture takes the
		// driver down.
		Cache->drop();
		test::NullDriverFixture<>::TearDown();
	}
	CMeshCache* Cache = nullptr;
};

// The accented name holds the UTF-8 bytes C3 89, a capital E with acute. Folding it as Unicode
// would give C3 A9, so the lookup with those bytes has to miss while the ASCII letters around them
// still fold.
TEST_F(MeshCaching, NamesFoldOnlyAsciiCapitals)
{
	boost::intrusive_ptr<SAnimatedMesh> plain = someMesh();
	boost::intrusive_ptr<SAnimatedMesh> accented = someMesh();
	Cache->addMesh("Models/Rock.OBJ", plain);
	Cache->addMesh("caf\xC3\x89.obj", accented);
	EXPECT_EQ(plain, Cache->getMeshByFilename("models/rock.obj"));
	EXPECT_EQ(plain, Cache->getMeshByFilename("MODELS/ROCK.obj"));
	EXPECT_STREQ("models/rock.obj", Cache->getMeshFilename(plain.get()));
	EXPECT_EQ(accented, Cache->getMeshByFilename("CAF\xC3\x89.OBJ"));
	EXPECT_EQ(nullptr, Cache->getMeshByFilename("caf\xC3\xA9.obj")) << "bytes above 127 are not folded";
	// The folder is part of the key; a bare file name does not match.
	EXPECT_FALSE(Cache->isMeshLoaded("rock.obj"));
}

// Adding c, b, a puts each name before the ones already there, so a lookup that counts on sorted
// entries would fail if the order were not restored. As a signed byte 0xE9 is -23, below 'a' at
// 97.
TEST_F(MeshCaching, DescendingAddsAreAllFoundAndHighBytesSortFirst)
{
	boost::intrusive_ptr<SAnimatedMesh> c = someMesh(), b = someMesh(), a = someMesh(), high = someMesh();
	Cache->addMesh("c", c);
	Cache->addMesh("b", b);
	Cache->addMesh("a", a);
	Cache->addMesh("\xE9t\xE9", high);
	EXPECT_EQ(a, Cache->getMeshByFilename("a"));
	EXPECT_EQ(b, Cache->getMeshByFilename("b"));
	EXPECT_EQ(c, Cache->getMeshByFilename("c"));
	EXPECT_EQ(high, Cache->getMeshByIndex(0)) << "signed bytes: 0xE9 sorts before ASCII";
	EXPECT_EQ(a, Cache->getMeshByIndex(1));
	EXPECT_EQ(nullptr, Cache->getMeshByIndex(4));
	EXPECT_EQ(nullptr, Cache->getMeshFilename(4u));
	EXPECT_EQ(4u, Cache->getMeshCount());
}

// A new name can move an entry, so indices do not survive a rename: the first mesh goes behind
// "two" as "zeta/rock.obj" and back to index 0 as "alpha".
TEST_F(MeshCaching, RenamedEntryIsFoundUnderItsNewName)
{
	boost::intrusive_ptr<CMesh> frame(new CMesh());
	boost::intrusive_ptr<SAnimatedMesh> first = frameOf(frame), second = someMesh();
	Cache->addMesh("one", first);
	Cache->addMesh("two", second);
	// The suffix matters: a plain 0 could also be taken as a null mesh pointer by the other
	// overloads.
	ASSERT_TRUE(Cache->setMeshFilename(0u, "Zeta/Rock.OBJ"));
	EXPECT_EQ(first, Cache->getMeshByFilename("Zeta/Rock.OBJ"));
	EXPECT_EQ(first, Cache->getMeshByFilename("zeta/rock.obj"));
	ASSERT_TRUE(Cache->setMeshFilename(static_cast<const IMesh*>(frame.get()), "Alpha"));
	EXPECT_EQ(first, Cache->getMeshByFilename("alpha"));
	EXPECT_EQ(first, Cache->getMeshByIndex(0));
	EXPECT_TRUE(Cache->setMeshFilename(second.get(), "Beta"));
	EXPECT_EQ(second, Cache->getMeshByFilename("BETA"));
	EXPECT_FALSE(Cache->setMeshFilename(2u, "x"));
	EXPECT_FALSE(Cache->setMeshFilename(static_cast<const IAnimatedMesh*>(nullptr), "x"));
}

TEST_F(MeshCaching, RemovalByAnimatedMeshAndByFrameZero)
{
	boost::intrusive_ptr<CMesh> frame(new CMesh());
	boost::intrusive_ptr<SAnimatedMesh> byFrame = frameOf(frame), byItself = someMesh(), twin = someMesh();
	Cache->addMesh("same", byItself);
	Cache->addMesh("same", twin);
	Cache->addMesh("framed", byFrame);
	// "framed" sorts before "same", hence index 0. The cast picks the overload that looks for a
	// mesh by its frame.
	EXPECT_EQ(0, Cache->getMeshIndex(static_cast<const IMesh*>(frame.get())));
	EXPECT_STREQ("framed", Cache->getMeshFilename(static_cast<const IMesh*>(frame.get())));
	Cache->removeMesh(static_cast<const IMesh*>(frame.get()));
	EXPECT_EQ(-1, Cache->getMeshIndex(byFrame.get()));
	// Two entries share a name, so removal has to go by the mesh itself; the other one is still
	// found as "same".
	Cache->removeMesh(twin.get());
	EXPECT_EQ(1u, Cache->getMeshCount());
	EXPECT_EQ(byItself, Cache->getMeshByFilename("same"));
	Cache->removeMesh(static_cast<const IAnimatedMesh*>(nullptr));
	Cache->removeMesh(static_cast<const IMesh*>(nullptr));
	EXPECT_EQ(1u, Cache->getMeshCount());
}

// The unnamed meshes are referenced by the cache alone and are dropped. The local pointer is a
// second reference to the middle one, standing for a node, and keeps it in.
TEST_F(MeshCaching, ClearingUnusedMeshesKeepsTheOneANodeHolds)
{
	boost::intrusive_ptr<SAnimatedMesh> held = someMesh();
	Cache->addMesh("a", someMesh());
	Cache->addMesh("b", held);
	Cache->addMesh("c", someMesh());
	Cache->clearUnusedMeshes();
	ASSERT_EQ(1u, Cache->getMeshCount());
	EXPECT_EQ(held, Cache->getMeshByIndex(0));
	Cache->clear();
	EXPECT_EQ(0u, Cache->getMeshCount());
	EXPECT_EQ(1, held->getReferenceCount());
}

TEST_F(MeshCaching, CachedNameBeatsGeneratorArguments)
{
	boost::intrusive_ptr<IAnimatedMesh> sphere = Cache->addSphereMesh(video::EVAM_POSITION, "Ball", 2.0f, 8, 6);
	ASSERT_TRUE(sphere);
	EXPECT_EQ(2, sphere->getReferenceCount()) << "the caller and the cache";
	EXPECT_EQ(1u, sphere->getFrameCount());
	EXPECT_FLOAT_EQ(2.0f, sphere->getBoundingBox().MaxEdge.Y);
	// "ball" folds to the cached name, so the first sphere is returned and radius 9 is ignored.
	EXPECT_EQ(sphere, Cache->addSphereMesh(video::EVAM_POSITION, "ball", 9.0f, 3, 3));
	EXPECT_EQ(1u, Cache->getMeshCount());
	// A missing name or missing terrain images give null, and the count below stays at 1.
	EXPECT_EQ(nullptr, Cache->addSphereMesh(video::EVAM_POSITION, nullptr, 1.0f, 4, 4));
	EXPECT_EQ(nullptr, Cache->addTerrainMesh("land", nullptr, nullptr, core::dimension2d<f32>(1, 1), 1.0f,
											 core::dimension2d<s32>(4, 4)));
	EXPECT_EQ(1u, Cache->getMeshCount()) << "a failed generator caches nothing";
	boost::intrusive_ptr<IAnimatedMesh> arrow = Cache->addArrowMesh(
		video::EVAM_POSITION, "arrow", video::SColor(0xFFFF0000), video::SColor(0xFF00FF00), 4, 8, 1.0f, 0.6f, 0.05f,
		0.3f);
	ASSERT_TRUE(arrow);
	EXPECT_EQ(2u, arrow->getMeshBufferCount());
}

TEST(AnimatedMeshFrames, EmptyListHasThePointBoxAndNoFrames)
{
	boost::intrusive_ptr<SAnimatedMesh> none(new SAnimatedMesh());
	EXPECT_EQ(0u, none->getFrameCount());
	EXPECT_EQ(nullptr, none->getMesh(0, 255, -1, -1));
	EXPECT_EQ(core::aabbox3d<f32>(0, 0, 0, 0, 0, 0), none->getBoundingBox());
	EXPECT_EQ(0u, none->getMeshBufferCount());

	boost::intrusive_ptr<CMesh> a(new CMesh()), b(new CMesh());
	a->setBoundingBox(core::aabbox3d<f32>(0, 0, 0, 1, 1, 1));
	b->setBoundingBox(core::aabbox3d<f32>(-2, 0, 0, 0, 3, 0));
	boost::intrusive_ptr<SAnimatedMesh> two(new SAnimatedMesh(a));
	two->addMesh(b);
	two->recalculateBoundingBox();
	// The union of both frames: the minimum X of -2 and the maximum Y of 3 come from b, the
	// maximum X and Z of 1 from a.
	EXPECT_EQ(core::aabbox3d<f32>(-2, 0, 0, 1, 3, 1), two->getBoundingBox());
	boost::intrusive_ptr<IMesh> copy = two->clone();
	SAnimatedMesh* frames = static_cast<SAnimatedMesh*>(copy.get());
	EXPECT_EQ(b, frames->getMesh(1, 255, -1, -1)) << "frames are shared, not cloned";
	EXPECT_EQ(nullptr, frames->getMesh(2, 255, -1, -1));
}

} // namespace
