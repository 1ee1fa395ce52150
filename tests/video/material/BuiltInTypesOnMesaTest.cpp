// The built-in material types from the compiled DefaultEffects.bdae of the asset folder, read
// through the model resources and drawn on the headless GLES2 context.
#include <GLES2/gl2.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collada/resource/CEffectSource.h"
#include "collada/resource/CResFileManager.h"
#include "core/Initialization.h"
#include "core/io/CFileSystem.h"
#include "tests/support/GLContext.h"
#include "tests/support/LogCapture.h"
#include "video/driver/COpenGLES2Driver.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/material/IEffectSource.h"
#include "video/texture/ITexture.h"

using namespace pelune;
using namespace pelune::video;

namespace
{

//! The engine file system, counting the files it opens by name.
class CCountingFileSystem : public io::CFileSystem
{
public:
	io::IReadFile* createAndOpenFile(const char* filename) override
	{
		Opened.push_back(filename ? filename : "");
		return io::CFileSystem::createAndOpenFile(filename);
	}
	std::vector<std::string> Opened;
};

//! The folder whose "app/native/data/" is the asset folder.
std::string runFolder()
{
	const std::string assets(KV_ASSET_DIR);
	const std::string tail(std::string("/") + io::CFileSystem::AssetFolder);
	return assets.substr(0, assets.size() + 1 - tail.size());
}

class BuiltInTypesOnMesa : public ::testing::Test
{
protected:
	void SetUp() override
	{
		pelune::init();
		Log.reset(new test::LogCapture());
		Context.reset(new test::GLContext());
		if (!Context->valid())
			GTEST_SKIP() << "no OpenGL ES context can be made here: " << Context->error();
		FileSystem = new CCountingFileSystem();
		ASSERT_TRUE(FileSystem->changeWorkingDirectoryTo(runFolder().c_str()));
		Driver = createOpenGLES2Driver(nullptr);
		ASSERT_NE(nullptr, Driver);
		Driver->setOption(EVDO_FORCE_COMMIT_TEXTURE, false);
		Resources = new collada::CResFileManager(FileSystem, Driver);
		collada::CEffectSource::registerAsEffectSourceOpener();
		Manager = Driver->getMaterialRendererManager();
	}
	void TearDown() override
	{
		setEffectSourceOpener(nullptr);
		if (Driver)
			Driver->setMaterial(nullptr, 0);
		if (Resources)
		{
			Resources->drop();
			collada::CResFileManager::resetStatics();
		}
		if (Driver)
			Driver->drop();
		if (FileSystem)
			FileSystem->drop();
		Context.reset();
		Log.reset();
		pelune::exit();
		EXPECT_EQ(0, ::chdir(KV_BINARY_DIR));
	}

	u32 opensOfTheEffects() const
	{
		u32 n = 0;
		for (const std::string& name : FileSystem->Opened)
			n += name.find("DefaultEffects.bdae") != std::string::npos ? 1 : 0;
		return n;
	}

	std::unique_ptr<test::LogCapture> Log;
	std::unique_ptr<test::GLContext> Context;
	CCountingFileSystem* FileSystem = nullptr;
	COpenGLES2Driver* Driver = nullptr;
	collada::CResFileManager* Resources = nullptr;
	CMaterialRendererManager* Manager = nullptr;
};

const char* typeName(u32 type)
{
	return getStringsInternal(static_cast<E_MATERIAL_TYPE*>(nullptr))[type];
}

} // namespace

TEST_F(BuiltInTypesOnMesa, FirstRequestBuildsSixteenRenderersFromTheFileAndTheNextOpensNothing)
{
	const u16 id = Manager->createMaterialRenderer(EMT_UNLIT_NON_TEXTURED_BLEND_NO_DEPTH);
	ASSERT_NE(0xFFFF, id) << Log->text();
	EXPECT_EQ(1u, opensOfTheEffects());
	for (u32 t = 0; t < EMT_COUNT; ++t)
	{
		const u16 built = Manager->getBuiltInId(static_cast<E_MATERIAL_TYPE>(t));
		if (t == EMT_TODO)
		{
			EXPECT_EQ(0xFFFF, built);
			continue;
		}
		ASSERT_NE(0xFFFF, built) << typeName(t);
		const boost::intrusive_ptr<CMaterialRenderer>& renderer = Manager->get(built);
		EXPECT_STREQ(typeName(t), renderer->getName());
		// Real GLSL programs, not the pink fallback.
		ASSERT_EQ(1u, renderer->getTotalPassCount()) << typeName(t);
		EXPECT_NE(nullptr, renderer->getPasses()[0].Shader.get()) << typeName(t);
	}
	EXPECT_EQ(16u, Manager->size());

	const std::size_t opened = FileSystem->Opened.size();
	for (u32 t = 0; t < EMT_COUNT; ++t)
	{
		const E_MATERIAL_TYPE type = static_cast<E_MATERIAL_TYPE>(t);
		EXPECT_EQ(Manager->getBuiltInId(type), Manager->createMaterialRenderer(type));
	}
	EXPECT_EQ(opened, FileSystem->Opened.size());
	EXPECT_FALSE(Log->contains("OpenGL Error"));
}

TEST_F(BuiltInTypesOnMesa, RemovingTypeSevenRebuildsItUnderANewId)
{
	Manager->createMaterialRenderer(EMT_UNLIT_NON_TEXTURED);
	const u16 old = Manager->getBuiltInId(EMT_UNLIT_TEXTURED_BLEND_NO_DEPTH);
	ASSERT_NE(0xFFFF, old) << Log->text();
	// Free a lower id too, so that the old one is not simply handed out again.
	const u16 lower = Manager->getBuiltInId(EMT_UNLIT_NON_TEXTURED);
	ASSERT_TRUE(Manager->remove(lower));
	ASSERT_TRUE(Manager->remove(old));
	EXPECT_EQ(0xFFFF, Manager->getBuiltInId(EMT_UNLIT_TEXTURED_BLEND_NO_DEPTH));
	Manager->beginMaterialRenderer("squatter", true);
	Manager->beginTechnique("t", true);
	Manager->addRenderPass(Manager->get(Manager->getBuiltInId(EMT_UNLIT_NON_TEXTURED_BLEND))->getPasses()[0].Shader,
						   Manager->get(Manager->getBuiltInId(EMT_UNLIT_NON_TEXTURED_BLEND))->getPasses()[0].RenderState);
	Manager->endTechnique(false, 0);
	ASSERT_EQ(lower, Manager->endMaterialRenderer());

	const u16 rebuilt = Manager->createMaterialRenderer(EMT_UNLIT_TEXTURED_BLEND_NO_DEPTH);
	ASSERT_NE(0xFFFF, rebuilt) << Log->text();
	EXPECT_NE(old, rebuilt);
	EXPECT_STREQ("Unlit Textured Blend No Depth", Manager->get(rebuilt)->getName());
	EXPECT_NE(nullptr, Manager->get(rebuilt)->getPasses()[0].Shader.get());
	EXPECT_EQ(Manager->getBuiltInId(EMT_UNLIT_TEXTURED_BLEND_NO_DEPTH), rebuilt);
	EXPECT_NE(0xFFFF, Manager->getBuiltInId(EMT_UNLIT_NON_TEXTURED));
	EXPECT_EQ(17u, Manager->size());
}
