// The classic particle node made by name through the scene managers' factories, and carried
// through a scene file with its emitter.
#include <vector>

#include <gtest/gtest.h>

#include "core/io/CFileSystem.h"
#include "core/io/CMemoryReadFile.h"
#include "core/io/CMemoryWriteFile.h"
#include "particles/classic/CParticleSceneNodeFactory.h"
#include "particles/classic/CParticleSystemSceneNode.h"
#include "scene/CSceneManager.h"
#include "tests/support/DriverFixture.h"

using namespace pelune;
using scene::CParticleSceneNodeFactory;
using scene::CParticleSystemSceneNode;
using scene::CSceneManager;
using scene::IParticleEmitter;
using scene::ISceneNode;

namespace
{

// These tests make the classic particle node by its type name and carry it, with a box emitter,
// through a scene written to memory and read by a second manager. The fixture supplies a null
// driver and a file system shared by the managers. Registration comes before either manager is
// made, and each manager from newManager() must be dropped by the test, before TearDown() drops
// the file system.
class ParticleNodeFactory : public test::NullDriverFixture<video::CNullDriver>
{
protected:
	void SetUp() override
	{
		NullDriverFixture::SetUp();
		Files = new io::CFileSystem();
	}
	void TearDown() override
	{
		Files->drop();
		NullDriverFixture::TearDown();
	}
	CSceneManager* newManager()
	{
		io::IFileSystem* files = Files;
		return new CSceneManager(Driver, files, nullptr, nullptr, nullptr);
	}
	io::IFileSystem* Files = nullptr;
};

} // namespace

TEST_F(ParticleNodeFactory, ManagersMadeAfterRegistrationMakeTheNodeByNameAndCarryItThroughAFile)
{
	CParticleSceneNodeFactory::registerWithSceneManagers();
	CSceneManager* manager = newManager();
	ISceneNode* node = manager->addSceneNode("particleSystem", manager->getRootSceneNode());
	CParticleSystemSceneNode* particles = dynamic_cast<CParticleSystemSceneNode*>(node);
	ASSERT_NE(particles, nullptr);
	EXPECT_EQ(particles->getEmitter(), nullptr) << "the emitter comes from the attributes or the caller";
	IParticleEmitter* box = particles->createBoxEmitter(core::aabbox3d<f32>(-1, -1, -1, 1, 1, 1),
		core::vector3d<f32>(0, 0.01f, 0), 5, 10, video::SColor(255, 0, 0, 0), video::SColor(255, 255, 255, 255), 500,
		900, 0);
	particles->setEmitter(box);
	// The create call gave the test its own reference. The emitter lives on through the node after
	// this drop.
	box->drop();

	io::CMemoryWriteFile* out = new io::CMemoryWriteFile();
	ASSERT_TRUE(manager->saveScene(out));
	// The bytes are copied out because the buffer belongs to the write file, which is dropped
	// next.
	std::vector<u8> bytes(out->getBuffer(), out->getBuffer() + out->getBufferSize());
	out->drop();
	// This ends the first scene, so node and particles must not be used from here on. What is
	// checked below comes from the file alone.
	manager->drop();

	CSceneManager* loaded = newManager();
	// The false leaves the memory with the vector, which must therefore outlive the read file.
	io::CMemoryReadFile* in = new io::CMemoryReadFile(bytes.data(), static_cast<long>(bytes.size()), "p.irr", false);
	EXPECT_TRUE(loaded->loadScene(in));
	in->drop();
	const auto& children = loaded->getRootSceneNode()->getChildren();
	ASSERT_EQ(children.size(), 1u);
	CParticleSystemSceneNode* read = dynamic_cast<CParticleSystemSceneNode*>(*children.begin());
	ASSERT_NE(read, nullptr);
	ASSERT_NE(read->getEmitter(), nullptr);
	// The type shows that the emitter was rebuilt from its saved attributes, since a node made by
	// name starts without one.
	EXPECT_EQ(read->getEmitter()->getType(), scene::EPET_BOX);
	loaded->drop();
}
