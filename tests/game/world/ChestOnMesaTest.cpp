// The demo's treasure box (the build's model) drawn on the headless GLES2 context as the field
// shows it, opened by its own "open" clip and seen from the front at a player's distances: the
// lid's gold band stays on the lid's outside, and the opened chest shows dark inside and under
// its lid where a closed one shows wood and gold. The frames are kept as PNGs.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "collada/animation/CAnimationServices.h"
#include "collada/animation/CAnimationStreamingManager.h"
#include "collada/resource/CColladaFactory.h"
#include "collada/resource/CColladaDatabase.h"
#include "game/world/CTreasureBox.h"
#include "scene/CCameraSceneNode.h"
#include "scene/CSceneManager.h"
#include "tests/support/FrameImage.h"
#include "tests/support/RunFolderOnMesa.h"
#include "video/texture/CImage.h"

using namespace pelune;
using core::vector3df;

namespace
{

class ChestOnMesa : public test::RunFolderOnMesa
{
protected:
	void TearDown() override
	{
		RunFolderOnMesa::TearDown();
		collada::CAnimationStreamingManager::Instance = nullptr;
	}
	void SetUp() override
	{
		RunFolderOnMesa::SetUp();
		if (!staged())
			return;
		collada::CAnimationServices::registerAsAnimationServices();
		collada::CAnimationStreamingManager::Instance = &Streaming;
		Scene = new scene::CSceneManager(Driver, FileSystem, nullptr, nullptr, nullptr);
	}
	void releaseScene() override
	{
		delete Chest;
		Chest = nullptr;
		if (Scene)
			Scene->drop();
		Scene = nullptr;
	}
	//! The chest built as the level builds it, at the origin facing -y, opened or not; its clip
	//! run to its end.
	void build(bool opened)
	{
		Chest = new CTreasureBox();
		Chest->Create("data/3d/object/treasurebox.bdae", Driver, &Factory);
		ASSERT_NE(nullptr, Chest->GetMeshNode()) << Log->text();
		Scene->getRootSceneNode()->addChild(Chest->GetMeshNode());
		if (opened)
			ASSERT_TRUE(Chest->SetAnimWithSpeed("open", 1000.0f, false));
		else
			ASSERT_TRUE(Chest->SetAnim("idle", false));
		for (int i = 0; i < 10; ++i)
			Chest->UpdateAnim(100);
	}
	//! Drawn from the front, at that distance and height above the chest's floor.
	boost::intrusive_ptr<video::CImage> draw(float distance, float height, const char* png)
	{
		scene::CCameraSceneNode* camera =
		    new scene::CCameraSceneNode(-1, vector3df(0, -distance, height), vector3df(0, 0, 30), false);
		camera->setUpVector(vector3df(0, 0, 1));
		camera->setFOV(0.8f);
		camera->setFarValue(5000.0f);
		Scene->getRootSceneNode()->addChild(camera);
		Scene->setActiveCamera(camera);
		camera->drop();
		Driver->beginScene();
		Driver->setClearColor(video::SColor(255, 40, 120, 40));
		Driver->setDepthMask(true);
		Driver->clearBuffers(3);
		Scene->update(16.0f, false);
		Scene->drawAll();
		Driver->endScene();
		boost::intrusive_ptr<video::CImage> frame = Driver->createScreenShot();
		camera->remove();
		EXPECT_TRUE(frame && test::keepFrame(frame, png)) << png;
		return frame;
	}
	//! Pixels of the frame that are gold (the bands), of wood, and dark (the inside).
	struct Count
	{
		int Gold = 0, Wood = 0, Dark = 0;
	};
	static Count count(const video::CImage& frame)
	{
		Count c;
		for (s32 y = 0; y < test::GLContext::Height; ++y)
			for (s32 x = 0; x < test::GLContext::Width; ++x)
			{
				const u8* p = test::framePixel(frame, x, y);
				const int r = p[0], g = p[1], b = p[2];
				if (r > 120 && g > 90 && b < 90 && r - b > 90 && g - b > 60)
					++c.Gold;
				else if (r > 60 && r > g + 25 && g > b + 10)
					++c.Wood;
				else if (r < 70 && g < 50 && b < 40)
					++c.Dark;
			}
		return c;
	}

	collada::CAnimationStreamingManager Streaming;
	collada::CColladaFactory Factory;
	scene::CSceneManager* Scene = nullptr;
	CTreasureBox* Chest = nullptr;

};

// Near (the player at the chest) and far (across the clearing), each from a standing eye.
TEST_F(ChestOnMesa, OpenedItShowsItsDarkInsideAndNoGoldOnTheLidsInnerFace)
{
	ASSERT_TRUE(staged());
	const struct
	{
		const char* Name;
		float Distance, Height;
	} views[] = {{"near", 260.0f, 200.0f}, {"far", 900.0f, 260.0f}};
	for (const auto& view : views)
	{
		SCOPED_TRACE(view.Name);
		releaseScene();
		Scene = new scene::CSceneManager(Driver, FileSystem, nullptr, nullptr, nullptr);
		ASSERT_NO_FATAL_FAILURE(build(false));
		const boost::intrusive_ptr<video::CImage> shut =
		    draw(view.Distance, view.Height, (std::string("chest_shut_") + view.Name + ".png").c_str());
		releaseScene();
		Scene = new scene::CSceneManager(Driver, FileSystem, nullptr, nullptr, nullptr);
		ASSERT_NO_FATAL_FAILURE(build(true));
		const boost::intrusive_ptr<video::CImage> open =
		    draw(view.Distance, view.Height, (std::string("chest_open_") + view.Name + ".png").c_str());
		ASSERT_TRUE(shut && open);
		const Count closed = count(*shut), opened = count(*open);
		std::printf("[ chest %s ] shut: gold %d wood %d dark %d; open: gold %d wood %d dark %d\n", view.Name,
		    closed.Gold, closed.Wood, closed.Dark, opened.Gold, opened.Wood, opened.Dark);
		ASSERT_GT(closed.Wood, 0) << "the chest is in the frame";
		// Opened, only the lock's plate on the front wall is gold: the lid's band is on its
		// outside, turned away.
		EXPECT_LT(opened.Gold, closed.Gold / 2) << "gold on the opened chest";
		// The inside and the lid's underside show dark, over as much as the closed lid's top
		// showed of wood and gold.
		EXPECT_GT(opened.Dark, opened.Wood / 2) << "the opened chest reads as open";
	}
}

} // namespace
