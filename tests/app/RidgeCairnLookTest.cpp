// Things of the ridge as the level draws them (null driver, the build's content): the cairn of
// the ridge's link to the field stands out from the scree round it, so that a fighter of Taric's
// battle drawn before it does not seem to stand inside it; the chapter's crystal looks unlike the
// save stone beside it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "app/state/GameState.h"
#include "game/world/CLevelMeshTree.h"
#include "game/world/CWorldMapManager.h"
#include "scene/CMeshBuffer.h"
#include "scene/IMesh.h"
#include "scene/IMeshSceneNode.h"
#include "tests/app/DemoFieldFixture.h"
#include "core/SColorf.h"
#include "video/driver/SVertexStream.h"

using namespace pelune;
using core::vector3df;

namespace
{
namespace ridgecairnlook
{

// The cairn's middle and half size (content/levels/demo_ridge.py): 40 either side, 120 high.
const vector3df Cairn(-700.0f, -1000.0f, 0.0f);
const float CairnHalf = 40.0f, CairnHeight = 120.0f;

struct SColouredPoint
{
	vector3df at;
	float red, green, blue;
	float light() const { return 0.2126f * red + 0.7152f * green + 0.0722f * blue; }
};

//! The colour of each vertex of the buffer, or nothing when it has no colour stream.
std::vector<video::SColorf> coloursOf(const scene::CMeshBuffer& buffer, std::size_t count)
{
	std::vector<video::SColorf> out;
	if (!buffer.VertexStreams)
		return out;
	for (u32 i = 0; i < buffer.VertexStreams->getStreamCount(); ++i)
	{
		const video::SVertexStream& s = buffer.VertexStreams->getStreams()[i];
		if (s.Attribute != video::EVA_COLOR0 || !s.Buffer || s.ValueCount < 3)
			continue;
		const bool bytes = s.ValueType == video::EVAVT_UBYTE;
		if (!bytes && s.ValueType != video::EVAVT_FLOAT)
			continue;
		video::SMapBufferRead map(s.Buffer, video::EBRMA_READ_CLIENT);
		if (!map.Ptr)
			return out;
		const u8* data = static_cast<const u8*>(map.Ptr) + s.Offset;
		const u32 stride = s.Stride ? s.Stride : s.getElementSize();
		for (std::size_t v = 0; v < count && s.Offset + v * stride + s.getElementSize() <= s.Buffer->getSize(); ++v)
		{
			float c[4] = {0, 0, 0, 1};
			if (bytes)
				for (u32 k = 0; k < 3; ++k)
					c[k] = static_cast<float>(data[v * stride + k]) / 255.0f;
			else
				std::memcpy(c, data + v * stride, sizeof(float) * 3);
			out.push_back(video::SColorf(c[0], c[1], c[2], c[3]));
		}
		return out;
	}
	return out;
}

//! Every coloured vertex of the level's drawn meshes, in the world.
std::vector<SColouredPoint> levelPoints(scene::ISceneNode* root)
{
	std::vector<SColouredPoint> out;
	std::vector<scene::ISceneNode*> meshes;
	CLevelMeshTree::CollectMeshNodes(root, meshes);
	for (scene::ISceneNode* node : meshes)
	{
		if (!node->isVisible())
			continue;
		boost::intrusive_ptr<scene::IMesh> mesh = static_cast<scene::IMeshSceneNode*>(node)->getMesh();
		for (u32 i = 0, n = mesh ? mesh->getMeshBufferCount() : 0; i < n; ++i)
		{
			boost::intrusive_ptr<scene::CMeshBuffer> buffer = mesh->getMeshBuffer(i);
			std::vector<vector3df> positions;
			if (!buffer || !CLevelMeshTree::ReadPositions(*buffer, positions))
				continue;
			const std::vector<video::SColorf> colours = coloursOf(*buffer, positions.size());
			for (std::size_t v = 0; v < positions.size() && v < colours.size(); ++v)
			{
				vector3df at = positions[v];
				node->getAbsoluteTransformation().transformVect(at);
				out.push_back({at, colours[v].r, colours[v].g, colours[v].b});
			}
		}
	}
	return out;
}

class RidgeCairnLook : public demofield::DemoField
{
};

} // namespace ridgecairnlook
} // namespace

using ridgecairnlook::RidgeCairnLook;

TEST_F(RidgeCairnLook, TheCairnsStonesStandOutFromTheScree)
{
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	ASSERT_NE(nullptr, State->m_pWorldMapMgr);
	scene::ISceneNode* root = State->m_pWorldMapMgr->GetLevelRoot();
	ASSERT_NE(nullptr, root);
	root->updateAbsolutePosition(true);
	const std::vector<ridgecairnlook::SColouredPoint> points = ridgecairnlook::levelPoints(root);
	// The slope's floor round the cairn: its top corners; the cairn: the corners of its block.
	std::vector<ridgecairnlook::SColouredPoint> scree, cairn;
	for (const auto& p : points)
	{
		const float dx = std::fabs(p.at.X - ridgecairnlook::Cairn.X), dy = std::fabs(p.at.Y - ridgecairnlook::Cairn.Y);
		if (std::fabs(dx - ridgecairnlook::CairnHalf) < 0.5f && std::fabs(dy - ridgecairnlook::CairnHalf) < 0.5f &&
		    p.at.Z > -0.5f && p.at.Z < ridgecairnlook::CairnHeight + 0.5f)
			cairn.push_back(p);
		else if (std::fabs(p.at.Z) < 0.5f && std::fabs(std::fabs(p.at.X) - 1400.0f) < 0.5f &&
		         (std::fabs(p.at.Y + 1800.0f) < 0.5f || std::fabs(p.at.Y - 600.0f) < 0.5f))
			scree.push_back(p);
	}
	ASSERT_FALSE(scree.empty()) << "the slope's floor";
	ASSERT_GE(cairn.size(), 8u) << "the cairn's block";
	// The nearest in lightness of the cairn's corners and the scree's.
	const ridgecairnlook::SColouredPoint* nearStone = &cairn.front();
	const ridgecairnlook::SColouredPoint* nearGround = &scree.front();
	for (const auto& stone : cairn)
		for (const auto& ground : scree)
			if (std::fabs(stone.light() - ground.light()) < std::fabs(nearStone->light() - nearGround->light()))
			{
				nearStone = &stone;
				nearGround = &ground;
			}
	EXPECT_GT(std::fabs(nearStone->light() - nearGround->light()), 0.12f)
	    << "the cairn's corner at height " << nearStone->at.Z << " (" << nearStone->red << ", " << nearStone->green << ", "
	    << nearStone->blue << ") against the scree (" << nearGround->red << ", " << nearGround->green << ", "
	    << nearGround->blue << ")";
}

namespace
{
namespace ridgecairnlook
{

class RidgeCrystalLook : public RidgeCairnLook
{
};

} // namespace ridgecairnlook
} // namespace

using ridgecairnlook::RidgeCrystalLook;

// The crystal (on its plinth at 1300, 1900, from z 40 to 240) and the save stone of the same
// chamber (a slab of 60 either side of 1000, 1650 and its stone on it): none of the crystal's
// colours is near one of the stone's.
TEST_F(RidgeCrystalLook, TheChaptersCrystalLooksUnlikeTheSaveStone)
{
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	ASSERT_NE(nullptr, State->m_pWorldMapMgr);
	scene::ISceneNode* root = State->m_pWorldMapMgr->GetLevelRoot();
	ASSERT_NE(nullptr, root);
	root->updateAbsolutePosition(true);
	std::vector<ridgecairnlook::SColouredPoint> crystal, stone;
	for (const auto& p : ridgecairnlook::levelPoints(root))
	{
		if (std::fabs(p.at.X - 1300.0f) < 35.5f && std::fabs(p.at.Y - 1900.0f) < 35.5f && p.at.Z > 40.5f)
			crystal.push_back(p);
		else if (std::fabs(p.at.X - 1000.0f) < 60.5f && std::fabs(p.at.Y - 1650.0f) < 60.5f && p.at.Z > 0.5f &&
		         p.at.Z < 80.0f)
			stone.push_back(p);
	}
	ASSERT_GE(crystal.size(), 8u) << "the crystal";
	ASSERT_GE(stone.size(), 8u) << "the save stone";
	float nearest = 3.0f;
	const ridgecairnlook::SColouredPoint* a = &crystal.front();
	const ridgecairnlook::SColouredPoint* b = &stone.front();
	for (const auto& c : crystal)
		for (const auto& s : stone)
		{
			const float d = std::fabs(c.red - s.red) + std::fabs(c.green - s.green) + std::fabs(c.blue - s.blue);
			if (d < nearest)
			{
				nearest = d;
				a = &c;
				b = &s;
			}
		}
	EXPECT_GT(nearest, 0.6f) << "the crystal's (" << a->red << ", " << a->green << ", " << a->blue
	                         << ") against the save stone's (" << b->red << ", " << b->green << ", " << b->blue << ")";
}
