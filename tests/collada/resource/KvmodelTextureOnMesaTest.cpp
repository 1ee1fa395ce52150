// Textured squares imported by kvmodel (python3-made glTF, GLB and OBJ; the images made by
// ImageMagick) drawn on the headless GLES2 context: the texture beside the model, embedded in
// it or named by the OBJ's map_Kd is loaded, bound and drawn; a missing image logs a line and
// the square draws its material's colour.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CRootSceneNode.h"
#include "scene/CCameraSceneNode.h"
#include "scene/CSceneManager.h"
#include "tests/support/FrameImage.h"
#include "tests/support/GLContext.h"
#include "tests/support/OwnFiles.h"
#include "tests/support/RunFolderOnMesa.h"
#include "video/material/CMaterial.h"
#include "video/texture/ITexture.h"
#include "video/texture/CImage.h"

using namespace pelune;
using namespace pelune::collada;

namespace
{

// The folder as the engine names it, relative to its data; texturedOnDisk gives the same place as
// a full path for the shell commands.
std::string texturedFolder() { return test::ownName("textured"); }
std::string texturedOnDisk(const std::string& name) { return test::runFolder() + "/data/" + texturedFolder() + "/" + name; }

int texturedRun(const std::string& command) { return std::system(command.c_str()); }

class KvmodelTextureOnMesa : public test::RunFolderOnMesa
{
protected:
	KvmodelTextureOnMesa() : RunFolderOnMesa(TextureFiles) {}
	static void SetUpTestSuite()
	{
		const std::string kvmodel = "ASAN_OPTIONS=detect_leaks=0 '" KV_BINARY_DIR "/kvmodel'";
		// An empty name leaves a path that ends in a slash, which the commands below rely on when
		// they append file names directly.
		const std::string dir = texturedOnDisk("");
		ASSERT_EQ(0, texturedRun("mkdir -p '" + dir + "'"));
		for (const char* image : {"blue.png xc:#0000ff", "green.png xc:#00ff00", "yellow.png xc:#ffff00"})
		{
			// Each entry is split at its space: "blue.png xc:#0000ff" gives the file name and the
			// colour source. The PNG24 prefix makes ImageMagick write plain 8-bit RGB rather than
			// a palette, and the quotes keep the shell from reading # as a comment.
			const std::string spec(image);
			const std::string name = spec.substr(0, spec.find(' '));
			ASSERT_EQ(0, texturedRun("/usr/bin/convert -size 8x8 '" + spec.substr(spec.find(' ') + 1) + "' 'PNG24:" + dir +
									 name + "'"));
		}
		ASSERT_EQ(0, texturedRun("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/gltf_textured.py '" + dir + "' '" +
								 dir + "yellow.png'"));
		// The embedded image is the only yellow one: nothing beside the model can stand in for it.
		ASSERT_EQ(0, texturedRun("rm '" + dir + "yellow.png'"));
		// The outputs keep the source's full name, as in textured.gltf.bdae, because textured.gltf
		// and textured.obj would otherwise write to the same file.
		for (const char* model : {"textured.gltf", "missing.gltf", "embedded.glb", "textured.obj"})
		{
			ASSERT_EQ(0, texturedRun(kvmodel + " import '" + dir + model + "' '" + dir + model + ".xml'"));
			ASSERT_EQ(0, texturedRun(kvmodel + " build '" + dir + model + ".xml' '" + dir + model + ".bdae'"));
		}
	}
	static void TearDownTestSuite() { texturedRun("rm -rf '" + texturedOnDisk("") + "'"); }
	void releaseScene() override
	{
		// A test may end before any scene was made, so the pointer can still be null here.
		if (Scene)
			Scene->drop();
	}

	//! The model drawn before a camera on the square; the frame.
	boost::intrusive_ptr<video::CImage> draw(const std::string& model)
	{
		Scene = new scene::CSceneManager(Driver, FileSystem, nullptr, nullptr, nullptr);
		const std::string path = texturedFolder() + "/" + model + ".bdae";
		Root = CColladaDatabase::constructScene(Driver, path.c_str(), false, &CColladaDatabase::DefaultFactory);
		// A null frame tells the test that the model didn't load; the scene made above stays in
		// Scene and is released later.
		if (!Root)
			return nullptr;
		Scene->getRootSceneNode()->addChild(Root);
		// The scene graph now holds the model, so the reference from construction is given up.
		// Root stays usable only as long as Scene lives; the camera is handed over the same way.
		Root->drop();
		scene::CCameraSceneNode* camera =
			new scene::CCameraSceneNode(-1, core::vector3d<f32>(0.0f, 0.0f, 3.0f), core::vector3d<f32>(0.0f, 0.0f, 0.0f), false);
		Scene->getRootSceneNode()->addChild(camera);
		Scene->setActiveCamera(camera);
		camera->drop();
		Driver->beginScene();
		// Black is none of the wanted colours, so a square that isn't drawn can't pass for a right
		// one.
		Driver->setClearColor(video::SColor(255, 0, 0, 0));
		// Depth writes have to be on before the clear, since GL leaves the depth buffer untouched
		// while its mask is off.
		Driver->setDepthMask(true);
		Driver->clearBuffers(3);
		Scene->drawAll();
		Driver->endScene();
		return Driver->createScreenShot();
	}

	scene::CSceneManager* Scene = nullptr;
	//! The model's root, held by the scene.
	CRootSceneNode* Root = nullptr;
};

} // namespace

TEST_F(KvmodelTextureOnMesa, EachSquareDrawsItsTextureOrItsColour)
{
	const struct
	{
		const char* Model;
		u8 Want[3];
		const char* What;
	} cases[] = {
		{"textured.gltf", {0, 0, 255}, "the glTF's base-colour texture beside it"},
		{"embedded.glb", {255, 255, 0}, "the image inside the GLB"},
		{"textured.obj", {0, 255, 0}, "the OBJ's map_Kd"},
		{"missing.gltf", {255, 0, 0}, "a missing image: the material's colour"},
	};
	for (const auto& c : cases)
	{
		// Dropping the scene of the model before also releases its Root. The last model's scene is
		// left for releaseScene.
		if (Scene)
			Scene->drop();
		Scene = nullptr;
		// A fresh capture for each model keeps the lines of one from counting for the next.
		Log.reset(new test::LogCapture());
		const boost::intrusive_ptr<video::CImage> frame = draw(c.Model);
		ASSERT_NE(frame, nullptr) << c.Model << ": " << Log->text();
		const bool missing = std::string(c.Model) == "missing.gltf";
		const boost::intrusive_ptr<video::CMaterial> material = Root->getMaterial("skin", Driver);
		ASSERT_NE(material, nullptr) << c.Model;
		const u16 texture = material->getMaterialRenderer()->getParameterID("texture0");
		// 0xFFFF is the id for a parameter that isn't there, so it must be ruled out before the id
		// is used.
		ASSERT_NE(texture, 0xFFFF) << c.Model << " draws with a textured effect";
		boost::intrusive_ptr<video::ITexture> bound;
		EXPECT_TRUE(material->getParameter(texture, 0, bound));
		// With the missing image the parameter still exists and can be read, but it holds no
		// texture.
		EXPECT_EQ(!missing, bound != nullptr) << c.Model << " binds its texture";
		// The camera looks from z 3 at the origin, so the middle of the frame shows the square.
		const u8* centre = test::framePixel(*frame, test::GLContext::Width / 2, test::GLContext::Height / 2);
		for (int k = 0; k < 3; ++k)
			EXPECT_NEAR(centre[k], c.Want[k], 2) << c.What << " (" << c.Model << "), channel " << k << " of "
												 << int(centre[0]) << " " << int(centre[1]) << " " << int(centre[2]);
		// Checked both ways: the missing image must be logged, and the other three models must not
		// mention it.
		EXPECT_EQ(missing, Log->contains("absent.png")) << c.Model << ": " << Log->text();
		// HasFailure covers the whole test, so once one model has failed, the frames of those
		// after it are kept too.
		if (::testing::Test::HasFailure())
			test::keepFrame(frame, (std::string("textured_") + c.Model + ".png").c_str());
	}
}
