// The level fixture built by the static constructScene and drawn by the scene manager on the
// headless GLES2 context: an opaque and a blended material of our own shaders, the frame kept
// as a PNG in the build tree and probed.
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "ModelFixtures.h"
#include "SceneFixtures.h"
#include "collada/resource/CResFileManager.h"
#include "collada/resource/CRootSceneNode.h"
#include "core/Initialization.h"
#include "core/io/CWriteFile.h"
#include "core/io/IFileSystem.h"
#include "scene/CCameraSceneNode.h"
#include "scene/CSceneManager.h"
#include "tests/support/FlatShaderOnMesa.h"
#include "tests/support/FrameImage.h"
#include "tests/support/GLContext.h"
#include "tests/support/GLSLValidator.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ModelSceneOnMesa.h"
#include "tests/support/Requirement.h"
#include "video/driver/CCommonGLDriver.h"
#include "video/driver/COpenGLES2Driver.h"
#include "video/driver/SRenderState.h"
#include "video/material/CGLSLShaderManager.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/texture/CImage.h"
#include "video/texture/CImageWriterPNG.h"

namespace
{
namespace levelonmesa {

using namespace pelune;
using namespace pelune::collada;

typedef core::vector3d<f32> v3;

const video::SColor Background(255, 20, 30, 60);

//! Materials from two renderers built through the renderer builder: "glass*" ids get the
//! alpha-blended green one, every other id the opaque red one.
class CShaderMaterialFactory : public scenetest::CPlainMaterialFactory
{
public:
	explicit CShaderMaterialFactory(video::IVideoDriver* driver)
	{
		Opaque = build(driver, "level_opaque", test::FlatRedFragment, false);
		Blended = build(driver, "level_blended", test::FlatHalfGreenFragment, true);
	}
	boost::intrusive_ptr<video::CMaterial> createMaterial(const CColladaDatabase& database, video::IVideoDriver*,
														  const SMaterial* material, CRootSceneNode*) override
	{
		const char* id = database.getText(material->Id);
		MaterialsBuilt.push_back(id ? id : "");
		const bool glass = id && std::strncmp(id, "glass", 5) == 0;
		return video::CMaterial::allocate(glass ? Blended : Opaque);
	}

	boost::intrusive_ptr<video::CMaterialRenderer> Opaque;
	boost::intrusive_ptr<video::CMaterialRenderer> Blended;

private:
	static boost::intrusive_ptr<video::CMaterialRenderer> build(video::IVideoDriver* driver, const char* name,
																const char* fragment, bool blend)
	{
		video::detail::renderpass::SRenderState state;
		state.CullFaceEnable = 0;
		if (blend)
		{
			state.BlendEnable = 1;
			state.BlendFactorSrc = video::EBF_SRC_ALPHA;
			state.BlendFactorDest = video::EBF_ONE_MINUS_SRC_ALPHA;
			state.DepthMask = 0;
		}
		return test::buildFlatRenderer(driver, name, fragment, state);
	}
};

using test::pixelAt;
using test::SPixel;

class LevelOnMesa : public test::TModelSceneOnMesa<CShaderMaterialFactory>
{
protected:
	static void SetUpTestSuite()
	{
		ASSERT_TRUE(modeltest::buildModel(scenetest::ownName("mesalevel"), scenetest::levelXml()));
	}

	//! Where a world point lands on the screen, rows from the top.
	core::position2d<s32> screenOf(const v3& p) const { return test::cameraScreenOf(Camera, p); }

	scene::CCameraSceneNode* Camera = nullptr;
};

TEST(LevelShaders, SourcesAreValidGLSLES100ForAnIndependentCompiler)
{
	test::expectValidShaders(
		{{"vert", test::FlatVertexShader}, {"frag", test::FlatRedFragment}, {"frag", test::FlatHalfGreenFragment}});
}

TEST_F(LevelOnMesa, OpaqueAndBlendedBuffersOfTheLevelDrawIntoOneFrame)
{
	ASSERT_TRUE(Materials->Opaque && Materials->Blended);
	CRootSceneNode* root = CColladaDatabase::constructScene(
		Driver, modeltest::enginePath(scenetest::ownName("mesalevel") + ".bdae").c_str(), Materials.get());
	ASSERT_NE(root, nullptr);
	Scene->getRootSceneNode()->addChild(root);
	root->drop();
	// g1 puts the ground's stone triangle over x 5..6 and its glass one over x 6..7, at z 0.
	Camera = new scene::CCameraSceneNode(-1, v3(6, 0.5f, -3), v3(6, 0.5f, 0), false);
	Scene->getRootSceneNode()->addChild(Camera);
	Scene->setActiveCamera(Camera);
	Camera->drop();

	test::drawSceneFrame(Driver, Scene, Background, 16.0f);
	boost::intrusive_ptr<video::CImage> frame = Driver->createScreenShot();
	ASSERT_TRUE(frame);
	test::expectKept(frame, "level_frame.png");
	ASSERT_EQ(core::dimension2d<s32>(1024, 600), frame->getDimension());

	// Inside each triangle, near its right-angle corner.
	const SPixel opaque = pixelAt(*frame, screenOf(v3(5.25f, 0.25f, 0)));
	const SPixel blended = pixelAt(*frame, screenOf(v3(6.25f, 0.25f, 0)));
	const SPixel empty = pixelAt(*frame, screenOf(v3(5.75f, 0.9f, 0)));
	EXPECT_EQ(255, opaque.R) << opaque;
	EXPECT_EQ(0, opaque.G) << opaque;
	// Half green over the background's (20, 30, 60).
	EXPECT_NEAR(10, blended.R, 2) << blended;
	EXPECT_NEAR(142, blended.G, 2) << blended;
	EXPECT_NEAR(30, blended.B, 2) << blended;
	EXPECT_EQ(20, empty.R) << empty;
	EXPECT_EQ(30, empty.G) << empty;
	EXPECT_EQ(60, empty.B) << empty;
	EXPECT_FALSE(Log->contains("OpenGL Error"));
}

} // namespace levelonmesa
} // namespace
