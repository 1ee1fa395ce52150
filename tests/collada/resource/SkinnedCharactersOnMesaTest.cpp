// The demo's characters as the game builds them, drawn on the headless GLES2 context in a
// field-like and a battle-like frame: skinned on the GPU by their material's bone-matrix
// technique, and again through the plain technique skinned on the CPU. Both frames are kept
// as PNGs in the build tree; they differ in a few edge pixels at most.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CRootSceneNode.h"
#include "collada/resource/CSkinnedMesh.h"
#include "collada/resource/CSkinnedMeshSceneNode.h"
#include "scene/CCameraSceneNode.h"
#include "scene/CSceneManager.h"
#include "tests/support/FrameImage.h"
#include "tests/support/RunFolderOnMesa.h"
#include "video/material/CMaterial.h"
#include "video/texture/CImage.h"

namespace
{
namespace skinnedcharactersonmesa {

using namespace pelune;
using namespace pelune::collada;

typedef core::vector3d<f32> v3;

//! A character placed in the frame, facing along its angle, with joints turned (degrees about x).
struct SCharacter
{
	const char* File;
	v3 Position;
	f32 FacingDegrees;
	std::vector<std::pair<const char*, f32> > Pose;
};

void collectSkins(scene::ISceneNode* node, std::vector<CSkinnedMesh*>& out)
{
	if (CSkinnedMeshSceneNode* s = dynamic_cast<CSkinnedMeshSceneNode*>(node))
		if (CSkinnedMesh* mesh = dynamic_cast<CSkinnedMesh*>(s->getColladaMesh()))
			out.push_back(mesh);
	for (scene::ISceneNode* child : node->getChildren())
		collectSkins(child, out);
}

class SkinnedCharactersOnMesa : public test::RunFolderOnMesa
{
protected:
	void SetUp() override
	{
		RunFolderOnMesa::SetUp();
		if (Driver)
			Scene = new scene::CSceneManager(Driver, FileSystem, nullptr, nullptr, nullptr);
	}
	void releaseScene() override
	{
		Skins.clear();
		if (Scene)
			Scene->drop();
	}
	void place(const SCharacter& c)
	{
		CRootSceneNode* root = CColladaDatabase::constructScene(Driver, c.File, &CColladaDatabase::DefaultFactory);
		ASSERT_NE(root, nullptr) << c.File << "\n" << Log->text();
		Scene->getRootSceneNode()->addChild(root);
		root->drop();
		root->setPosition(c.Position);
		root->setRotation(core::quaternion(0.0f, 0.0f, c.FacingDegrees * core::DEGTORAD));
		for (const auto& joint : c.Pose)
		{
			scene::ISceneNode* node = root->getSceneNodeFromUID(joint.first);
			ASSERT_NE(node, nullptr) << c.File << " " << joint.first;
			node->setRotation(core::quaternion(joint.second * core::DEGTORAD, 0.0f, 0.0f));
		}
		collectSkins(root, Skins);
	}
	void look(const v3& from, const v3& at)
	{
		scene::CCameraSceneNode* camera = new scene::CCameraSceneNode(-1, from, at, false);
		camera->setUpVector(v3(0, 0, 1));
		camera->setFarValue(5000.0f);
		Scene->getRootSceneNode()->addChild(camera);
		Scene->setActiveCamera(camera);
		camera->drop();
	}
	boost::intrusive_ptr<video::CImage> draw()
	{
		Driver->beginScene();
		Driver->setClearColor(video::SColor(255, 40, 60, 40));
		Driver->setDepthMask(true);
		Driver->clearBuffers(3);
		Scene->update(16.0f, false);
		Scene->drawAll();
		Driver->endScene();
		return Driver->createScreenShot();
	}
	//! Every skinned buffer's technique is of that kind.
	void expectEverySkin(CSkinnedMesh::E_TECHNIQUE kind, const char* what)
	{
		ASSERT_FALSE(Skins.empty()) << what;
		for (CSkinnedMesh* mesh : Skins)
			for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
				EXPECT_EQ(kind, mesh->getTechniqueKind(i)) << what << ": buffer " << i;
	}
	//! Moves every skinned material to the technique of its effect named so ("main", the plain
	//! one, draws vertices skinned on the CPU).
	void useTechnique(const char* name)
	{
		for (CSkinnedMesh* mesh : Skins)
			for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
			{
				const boost::intrusive_ptr<video::CMaterial> m = mesh->getMaterial(i);
				ASSERT_NE(m, nullptr);
				const u8 technique = m->getMaterialRenderer()->getTechniqueID(name);
				ASSERT_NE(technique, 255) << m->getMaterialRenderer()->getName() << " " << name;
				m->setBaseTechnique(technique);
			}
	}
	//! Draws the scene both ways, keeps both frames, and compares them.
	void compareBothWays(const char* name)
	{
		const boost::intrusive_ptr<video::CImage> gpu = draw();
		expectEverySkin(CSkinnedMesh::ET_MATRIX, name);
		useTechnique("main");
		const boost::intrusive_ptr<video::CImage> cpu = draw();
		expectEverySkin(CSkinnedMesh::ET_SOFTWARE, name);
		ASSERT_NE(gpu, nullptr);
		ASSERT_NE(cpu, nullptr);
		EXPECT_TRUE(test::keepFrame(gpu, (std::string(name) + "_gpu.png").c_str()));
		EXPECT_TRUE(test::keepFrame(cpu, (std::string(name) + "_cpu.png").c_str()));
		u32 covered = 0, apart = 0;
		for (s32 y = 0; y < test::GLContext::Height; ++y)
			for (s32 x = 0; x < test::GLContext::Width; ++x)
			{
				const u8* a = test::framePixel(*gpu, x, y);
				const u8* b = test::framePixel(*cpu, x, y);
				covered += (a[0] != 40 || a[1] != 60 || a[2] != 40) ? 1 : 0;
				int worst = 0;
				for (int c = 0; c < 3; ++c)
					worst = std::max(worst, std::abs(a[c] - b[c]));
				apart += worst > 8 ? 1 : 0;
			}
		EXPECT_GT(covered, 3000u) << name << ": the characters fill part of the frame";
		EXPECT_LE(apart, covered / 100) << name << ": " << apart << " of " << covered << " pixels differ";
	}

	scene::CSceneManager* Scene = nullptr;
	std::vector<CSkinnedMesh*> Skins;
};

TEST_F(SkinnedCharactersOnMesa, AFieldFrameIsTheSameSkinnedOnTheGpuAndOnTheCpu)
{
	// The party walking behind the villager, who turns to talk.
	place({"data/3d/char/zadozod_field_ani.bdae", v3(-60, 0, 0), 200.0f,
		   {{"Bip01_L_Thigh", 25.0f}, {"Bip01_R_Thigh", -25.0f}, {"Bip01_L_Calf", -20.0f}, {"Bip01_R_Forearm", 30.0f}}});
	place({"data/3d/char/lysty_field_ani.bdae", v3(60, 40, 0), 160.0f,
		   {{"Bip01_L_Thigh", -20.0f}, {"Bip01_R_Thigh", 20.0f}, {"Bip01_L_Forearm", 25.0f}}});
	place({"data/3d/char/villager_field_ani.bdae", v3(0, 160, 0), 0.0f,
		   {{"Bip01_Head", 15.0f}, {"Bip01_R_Forearm", -50.0f}}});
	look(v3(0, -420, 220), v3(0, 40, 90));
	compareBothWays("skinned_field");
}

TEST_F(SkinnedCharactersOnMesa, ABattleFrameIsTheSameSkinnedOnTheGpuAndOnTheCpu)
{
	// The party striking at two wolves across the field.
	place({"data/3d/char/zadozod_ani.bdae", v3(-70, -120, 0), 180.0f,
		   {{"Bip01_Spine", -12.0f}, {"Bip01_R_Forearm", -120.0f}, {"Bip01_L_Thigh", -15.0f}}});
	place({"data/3d/char/lysty_ani.bdae", v3(70, -140, 0), 180.0f,
		   {{"Bip01_Spine1", -25.0f}, {"Bip01_L_Forearm", -45.0f}, {"Bip01_R_Forearm", -45.0f}}});
	place({"data/3d/char/wolf_ani.bdae", v3(-60, 120, 0), 0.0f, {{"Bip01_Head", 20.0f}, {"Bip01_Tail", -20.0f}}});
	place({"data/3d/char/wolf_ani.bdae", v3(80, 140, 0), 20.0f, {{"Bip01_L_Thigh", 30.0f}, {"Bip01_Spine1", -10.0f}}});
	look(v3(260, -520, 260), v3(0, 0, 60));
	// The game's fog moves its materials to their second technique, which skins on the GPU too.
	useTechnique("skin_matrix_fogged");
	compareBothWays("skinned_battle");
}

} // namespace skinnedcharactersonmesa
} // namespace
