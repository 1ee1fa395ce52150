// The bent arm of the skinning fixture drawn on the headless GLES2 context with each GPU
// technique (bone texture, bone matrices, dual quaternions) of the project's own skinning
// shaders, against the CPU-skinned frame: the same silhouette, a few edge pixels apart.
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ModelFixtures.h"
#include "SceneFixtures.h"
#include "collada/resource/CColladaHardwareTextureSkinTechnique.h"
#include "collada/resource/CResFileManager.h"
#include "collada/resource/CRootSceneNode.h"
#include "collada/resource/CSkinnedMesh.h"
#include "collada/resource/CSkinnedMeshSceneNode.h"
#include "core/Initialization.h"
#include "core/vector4d.h"
#include "core/io/IFileSystem.h"
#include "scene/CCameraSceneNode.h"
#include "scene/CSceneManager.h"
#include "tests/support/FrameImage.h"
#include "tests/support/GLContext.h"
#include "tests/support/GLSLValidator.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Requirement.h"
#include "video/driver/CCommonGLDriver.h"
#include "video/driver/COpenGLES2Driver.h"
#include "video/material/CGLSLShaderManager.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/texture/CImage.h"
#include "video/texture/CTextureManager.h"

using namespace pelune;
using namespace pelune::collada;

namespace
{

// A file that cannot be opened gives an empty string, not an error, so a wrong name shows up later
// as a shader that does not compile.
std::string skinMesaShader(const char* name)
{
	std::ifstream in(std::string(KV_SOURCE_DIR) + "/content/effects/shaders/" + name);
	std::stringstream s;
	s << in.rdbuf();
	return s.str();
}

// The path for shell commands. loadArm() and draw() reach the same folder through enginePath()
// with the same name, so the two have to change together.
std::string skinMesaFolder() { return modeltest::onDisk(modeltest::ownName("skinmesa")); }

//! Every material of the file becomes one of the chosen renderer.
class CSkinMesaMaterials : public scenetest::CPlainMaterialFactory
{
public:
	// The record is ignored: each call makes a new material on the one shared renderer. Renderer
	// must therefore be set before a scene is constructed; without it the result is null.
	boost::intrusive_ptr<video::CMaterial> createMaterial(const CColladaDatabase&, video::IVideoDriver*,
														  const SMaterial*, CRootSceneNode*) override
	{
		return Renderer ? video::CMaterial::allocate(Renderer) : nullptr;
	}
	boost::intrusive_ptr<video::CMaterialRenderer> Renderer;
};

// Searches depth first and returns the first skinned mesh. A skinned node answers for its whole
// subtree: if its mesh is of another class the result is null and its children are not visited.
CSkinnedMesh* skinMesaFind(scene::ISceneNode* node)
{
	if (CSkinnedMeshSceneNode* s = dynamic_cast<CSkinnedMeshSceneNode*>(node))
		return dynamic_cast<CSkinnedMesh*>(s->getColladaMesh());
	for (scene::ISceneNode* child : node->getChildren())
		if (CSkinnedMesh* found = skinMesaFind(child))
			return found;
	return nullptr;
}

const char* const SkinMesaVertexShaders[] = {"skin_texture.vert", "skin_matrix.vert", "skin_dual_quaternion.vert",
											 "skin_unskinned.vert"};

// The arm is converted once for the suite, while each test gets its own context, driver and file
// manager.
class SkinOnMesa : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		const std::string dir = skinMesaFolder();
		// The variable is set for the kvmodel commands only. In an AddressSanitizer build it keeps
		// a leak report at exit from turning into a failing exit code; other builds ignore it.
		const std::string kvmodel = "ASAN_OPTIONS=detect_leaks=0 " + modeltest::kvmodel();
		// The three commands form a chain, each reading what the one before wrote: arm.gltf, then
		// arm.xml, then arm.bdae.
		ASSERT_EQ(0, modeltest::run("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/gltf_skinned_arm.py '" + dir + "'"));
		ASSERT_EQ(0, modeltest::run(kvmodel + " import '" + dir + "/arm.gltf' '" + dir + "/arm.xml'"));
		ASSERT_EQ(0, modeltest::run(kvmodel + " build '" + dir + "/arm.xml' '" + dir + "/arm.bdae'"));
	}
	static void TearDownTestSuite() { modeltest::run("rm -rf '" + skinMesaFolder() + "'"); }
	void SetUp() override
	{
		ASSERT_EQ(0, chdir(KV_BINARY_DIR));
		pelune::init();
		Log.reset(new test::LogCapture());
		Context.reset(new test::GLContext());
		// Comes before the driver, which needs a current context. When it stops the setup, Driver,
		// FileSystem and Manager are still null, which is why TearDown tests each of them.
		KV_REQUIRE(Context->valid()) << "no OpenGL ES context can be made here: " << Context->error();
		// A process-wide switch, so TearDown turns it off again. It is on before the driver is
		// created, so that errors from its creation can reach the log too.
		video::CCommonGLDriver::setErrorChecks(true);
		Driver = video::createOpenGLES2Driver(nullptr);
		ASSERT_NE(nullptr, Driver);
		FileSystem = io::createFileSystem();
		Manager = new CResFileManager(FileSystem, Driver);
	}
	void TearDown() override
	{
		// The renderer was made by the driver, so this reference must go before the driver does.
		// The context is released after the driver, which needs it to delete its GL objects.
		Materials.Renderer.reset();
		if (Manager)
			Manager->drop();
		CResFileManager::resetStatics();
		if (Driver)
		{
			// Unbinds the last drawn material so that the driver does not hold on to it while
			// being released.
			Driver->setMaterial(nullptr, 0);
			Driver->drop();
		}
		if (FileSystem)
			FileSystem->drop();
		video::CCommonGLDriver::setErrorChecks(false);
		Context.reset();
		Log.reset();
		pelune::exit();
	}
	// Compiles the vertex shader together with skin_flat.frag and registers the pair as a renderer
	// with one technique of one pass, named after the vertex file. Any step that fails gives null,
	// which draw() and loadArm() pass on.
	boost::intrusive_ptr<video::CMaterialRenderer> renderer(const char* vertexFile)
	{
		auto* shaders = static_cast<video::CGLSLShaderManager*>(Driver->getShaderManager());
		const std::string vertex = skinMesaShader(vertexFile), fragment = skinMesaShader("skin_flat.frag");
		boost::intrusive_ptr<video::IShader> shader =
			shaders->createShader(vertexFile, vertex.c_str(), "", fragment.c_str(), "");
		if (!shader || !shader->isValid())
			return nullptr;
		video::detail::renderpass::SRenderState state;
		// With culling off both sides of a triangle are drawn, so the silhouette does not depend
		// on winding.
		state.CullFaceEnable = 0;
		video::CMaterialRendererManager* renderers = Driver->getMaterialRendererManager();
		// The calls nest as renderer, technique, pass, and the first that fails skips the rest.
		// The technique must be ended before its renderer.
		if (!renderers->beginMaterialRenderer(vertexFile, false) || !renderers->beginTechnique("Main", false) ||
			!renderers->addRenderPass(shader, state))
			return nullptr;
		renderers->endTechnique(true, 0);
		const u16 id = renderers->endMaterialRenderer();
		// 0xFFFF is the id that stands for failure; it becomes null here so that callers need only
		// test the pointer.
		return id == 0xFFFF ? nullptr : renderers->get(id);
	}
	//! The arm's mesh under a scene of its own, with materials of the renderer of vertexFile.
	CRootSceneNode* loadArm(const char* vertexFile)
	{
		// Set before construction, because the factory reads it for each material. The caller has
		// to drop the returned root.
		Materials.Renderer = renderer(vertexFile);
		return Materials.Renderer ? CColladaDatabase::constructScene(
										Driver, modeltest::enginePath(modeltest::ownName("skinmesa") + "/arm.bdae").c_str(),
										&Materials)
								  : nullptr;
	}
	//! The arm alone drawn with the renderer of vertexFile, bent as in the file or, straight,
	//! with elbow and hand turned back; the technique its buffer chose.
	boost::intrusive_ptr<video::CImage> draw(const char* vertexFile, bool straight, CSkinnedMesh::E_TECHNIQUE& technique)
	{
		Materials.Renderer = renderer(vertexFile);
		if (!Materials.Renderer)
			return nullptr;
		// Each call gets a scene manager of its own, so nothing from an earlier frame can be drawn
		// into this one.
		scene::CSceneManager* scene = new scene::CSceneManager(Driver, FileSystem, nullptr, nullptr, nullptr);
		CRootSceneNode* root = CColladaDatabase::constructScene(
			Driver, modeltest::enginePath(modeltest::ownName("skinmesa") + "/arm.bdae").c_str(), &Materials);
		boost::intrusive_ptr<video::CImage> frame;
		if (root)
		{
			scene->getRootSceneNode()->addChild(root);
			// The scene now holds the root, which therefore stays valid until scene->drop() below.
			root->drop();
			// Hidden so that the lit pixels belong to the arm alone.
			root->getSceneNodeFromUID("flagNode")->setVisible(false);
			if (straight)
				for (const char* joint : {"elbow", "hand"})
					root->getSceneNodeFromUID(joint)->setRotation(core::quaternion());
			CSkinnedMesh* mesh = skinMesaFind(root);
			// Position and target differ only in z, so the arm in the x-y plane is seen face on.
			scene::CCameraSceneNode* camera = new scene::CCameraSceneNode(
				-1, core::vector3d<f32>(0.5f, 0.6f, -3.0f), core::vector3d<f32>(0.5f, 0.6f, 0.0f), false);
			scene->getRootSceneNode()->addChild(camera);
			scene->setActiveCamera(camera);
			camera->drop();
			Driver->beginScene();
			Driver->setClearColor(video::SColor(255, 0, 0, 0));
			// OpenGL ignores a depth clear while depth writes are off, and an earlier material may
			// have left them off.
			Driver->setDepthMask(true);
			Driver->clearBuffers(3);
			scene->update(16.0f, false);
			scene->drawAll();
			Driver->endScene();
			frame = Driver->createScreenShot();
			// Read after drawing and before the scene releases the mesh. ET_COUNT marks a missing
			// mesh and equals none of the expected kinds.
			technique = mesh ? mesh->getTechniqueKind(0) : CSkinnedMesh::ET_COUNT;
		}
		scene->drop();
		return frame;
	}
	// Gives exactly 0 or 1, so results can be summed and compared. A first channel of 128 still
	// counts as dark, 129 as lit.
	static u32 lit(const video::CImage& image, s32 x, s32 y) { return test::framePixel(image, x, y)[0] > 128; }

	std::unique_ptr<test::LogCapture> Log;
	std::unique_ptr<test::GLContext> Context;
	CSkinMesaMaterials Materials;
	video::COpenGLES2Driver* Driver = nullptr;
	io::IFileSystem* FileSystem = nullptr;
	CResFileManager* Manager = nullptr;
};

} // namespace

// Uses no fixture, so the sources are checked even on a machine where no GL context can be made.
TEST(SkinShaders, SourcesAreValidGLSLES100ForAnIndependentCompiler)
{
	for (const char* name : SkinMesaVertexShaders)
	{
		std::string log;
		EXPECT_TRUE(test::isValidGLSLES100("vert", skinMesaShader(name), log)) << name << log;
	}
	std::string log;
	EXPECT_TRUE(test::isValidGLSLES100("frag", skinMesaShader("skin_flat.frag"), log)) << log;
}

TEST_F(SkinOnMesa, EveryGpuTechniqueDrawsTheSoftwareSilhouette)
{
	// Dual quaternions blend rotations, not matrices: where a vertex's joints turn apart they
	// keep volume that the matrix blend loses, so they are held to the straight arm, whose
	// joints share one rotation.
	struct SCase
	{
		const char* Shader;
		CSkinnedMesh::E_TECHNIQUE Expected;
		bool Straight;
	} cases[] = {{"skin_texture.vert", CSkinnedMesh::ET_TEXTURE, false},
				 {"skin_matrix.vert", CSkinnedMesh::ET_MATRIX, false},
				 {"skin_dual_quaternion.vert", CSkinnedMesh::ET_QUATERNION, true}};
	for (const SCase& c : cases)
	{
		// Starts at a value that no case expects, so a draw that never sets it cannot pass.
		CSkinnedMesh::E_TECHNIQUE chosen = CSkinnedMesh::ET_COUNT;
		// Drawn again for each case because the pose may differ: the first two are bent, the last
		// is straight.
		boost::intrusive_ptr<video::CImage> reference = draw("skin_unskinned.vert", c.Straight, chosen);
		ASSERT_TRUE(reference);
		EXPECT_EQ(CSkinnedMesh::ET_SOFTWARE, chosen);
		boost::intrusive_ptr<video::CImage> frame = draw(c.Shader, c.Straight, chosen);
		ASSERT_TRUE(frame) << c.Shader;
		EXPECT_EQ(c.Expected, chosen) << c.Shader;
		test::keepFrame(reference, (std::string(c.Shader) + ".software.png").c_str());
		test::keepFrame(frame, (std::string(c.Shader) + ".png").c_str());
		const core::dimension2d<s32> size = reference->getDimension();
		u32 covered = 0, differing = 0;
		for (s32 y = 0; y < size.Height; ++y)
			for (s32 x = 0; x < size.Width; ++x)
			{
				covered += lit(*reference, x, y);
				// Adds 1 for a pixel lit in just one of the two frames, so missing and surplus
				// pixels count alike.
				differing += lit(*frame, x, y) != lit(*reference, x, y);
			}
		// Without this, two black frames would pass as a perfect match.
		EXPECT_GT(covered, 2000u) << c.Shader << ": the arm covers part of the frame";
		// Against more than 2000 covered pixels, 60 allows a deviation of less than 3 percent.
		EXPECT_LE(differing, 60u) << c.Shader << ": pixels off the software silhouette";
	}
	// Checked once at the end, as the log has collected the messages of all six draws.
	EXPECT_FALSE(Log->contains("OpenGL Error"));
}

TEST_F(SkinOnMesa, BoneTextureIdsAreKeptOncePerRendererWhateverTheValues)
{
	CRootSceneNode* root = loadArm("skin_texture.vert");
	ASSERT_NE(root, nullptr);
	// No scene manager updates this tree, so the joints' absolute transforms are computed here
	// before skinning.
	root->updateAbsolutePosition(true);
	CSkinnedMesh* mesh = skinMesaFind(root);
	ASSERT_NE(mesh, nullptr);
	// The cast is unchecked and holds only because the texture technique is the one asked for.
	auto* technique = static_cast<detail::CColladaHardwareTextureSkinTechnique*>(mesh->getTechnique(CSkinnedMesh::ET_TEXTURE));
	// Skins with the file's own material first, which puts the renderer's ids into the cache: one
	// entry.
	mesh->skin(0);
	EXPECT_EQ(1u, technique->getCachedRendererCount());
	// Four texels a joint: the arm's 3 joints take 12, or 16 where textures must be powers of 2.
	EXPECT_FLOAT_EQ(technique->getInverseWidth(), Driver->queryFeature(video::EVDF_TEXTURE_NPOT) ? 1.0f / 12 : 1.0f / 16);
	// Materials of the same renderer bound to other textures hash differently.
	const u16 bones = Materials.Renderer->getParameterID(video::ESPT_BONE_TEXTURE);
	// 0xFFFF would mean that the shader has no bone texture parameter, and the loop below would
	// have nothing to set.
	ASSERT_NE(0xFFFF, bones);
	std::vector<u32> hashes;
	for (int i = 0; i < 3; ++i)
	{
		SSkinBuffer other;
		other.Material = video::CMaterial::allocate(Materials.Renderer);
		// The number in the name makes each pass add a texture of its own.
		const std::string name = "skinmesa_other" + std::to_string(i);
		boost::intrusive_ptr<video::ITexture> texture = Driver->getTextureManager()->addTexture(
			core::dimension2d<s32>(4, 1), name.c_str(), video::EPF_R8G8B8A8, false);
		ASSERT_TRUE(texture);
		other.Material->setParameter(bones, 0, texture);
		// Taken after the texture is set, so that the hash covers it.
		hashes.push_back(other.Material->getUpdatedHashCode(0));
		technique->skin(other, nullptr);
	}
	// These make the last check meaningful: if the hashes were equal, a cache keyed by hash would
	// also end with one entry.
	ASSERT_NE(hashes[0], hashes[1]);
	ASSERT_NE(hashes[1], hashes[2]);
	// Four materials have been skinned by now, the file's and three more, all on one renderer.
	EXPECT_EQ(1u, technique->getCachedRendererCount()) << "the ids depend on the renderer only";
	root->drop();
}
