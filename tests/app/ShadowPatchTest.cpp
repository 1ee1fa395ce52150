// The characters' blob shadow as the build's content holds it and the engine reads it: one flat
// round patch, dark in its middle and fading out to nothing at its edge, not stacked squares.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "collada/resource/CColladaDatabase.h"
#include "game/data/CResourceDic.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using namespace pelune::collada;

namespace
{
namespace shadowpatchtest
{

//! Positions and colours of every mesh of the built file, as the engine's records hold them.
struct SPatch
{
	std::vector<f32> Positions, Colours;
	int Meshes = 0;
};

bool readPatch(const std::string& path, SPatch& out)
{
	CColladaDatabase db(path.c_str(), &CColladaDatabase::DefaultFactory);
	if (!db.getFile())
		return false;
	const res::File& data = db.getFile()->getData();
	for (int i = 0; i < 8; ++i)
	{
		const SGeometry* g = db.getGeometry(i);
		const SMesh* mesh = g ? db.get(g->Mesh) : nullptr;
		const SMeshBuffer* buffer = mesh ? db.get(mesh->Buffers) : nullptr;
		if (!buffer)
			break;
		const SStreamEntry* streams =
			data.getArray(core::ROffset<SStreamEntry>{mesh->Streams.Value}, static_cast<u32>(mesh->StreamCount));
		auto stream = [&](s8 slot, u32 components, std::vector<f32>& values) {
			const s8 at = buffer->StreamIndex[slot];
			if (!streams || at < 0 || at >= mesh->StreamCount || streams[at].ComponentCount != components)
				return false;
			const f32* v = data.getArray(core::ROffset<f32>{streams[at].Values.Value}, streams[at].ValueCount);
			if (!v)
				return false;
			values.insert(values.end(), v, v + streams[at].ValueCount);
			return true;
		};
		if (!stream(ESI_POSITION, 3, out.Positions) || !stream(ESI_COLOR0, 4, out.Colours))
			return false;
		++out.Meshes;
	}
	return out.Meshes > 0 && out.Positions.size() / 3 == out.Colours.size() / 4;
}

} // namespace shadowpatchtest
} // namespace

using namespace shadowpatchtest;

class ShadowPatch : public demofield::DemoFieldAtPeace
{
};

TEST_F(ShadowPatch, OneFlatRoundPatchFadingOutAtItsEdge)
{
	const _CResourceElement* shadow = CResourceDic::GetInstance()->GetResource("shadow");
	ASSERT_NE(nullptr, shadow);
	SPatch patch;
	ASSERT_TRUE(readPatch(shadow->firstFile, patch)) << "the game's shadow model " << shadow->firstFile;
	const std::size_t count = patch.Positions.size() / 3;
	ASSERT_GT(count, 3u);
	float low = 1e9f, high = -1e9f, reach = 0.0f;
	for (std::size_t i = 0; i < count; ++i)
	{
		const float z = patch.Positions[3 * i + 2];
		low = std::min(low, z);
		high = std::max(high, z);
		reach = std::max(reach, std::hypot(patch.Positions[3 * i], patch.Positions[3 * i + 1]));
	}
	// One layer: every vertex at one height, so nothing lies over anything else.
	EXPECT_LT(high - low, 0.01f) << "the shadow's vertices span " << low << " to " << high << " in height, over "
	                             << patch.Meshes << " meshes";
	// Round: as far out in every direction on the ground as in the farthest one.
	for (int k = 0; k < 24; ++k)
	{
		const float a = 6.2831853f * static_cast<float>(k) / 24.0f;
		float out = 0.0f;
		for (std::size_t i = 0; i < count; ++i)
			out = std::max(out, patch.Positions[3 * i] * std::cos(a) + patch.Positions[3 * i + 1] * std::sin(a));
		EXPECT_GT(out, 0.97f * reach) << "towards " << k * 15 << " degrees it reaches " << out << " of " << reach;
	}
	// Soft: dark in the middle, clear at the rim.
	float middle = 0.0f, rim = 0.0f;
	for (std::size_t i = 0; i < count; ++i)
	{
		const float r = std::hypot(patch.Positions[3 * i], patch.Positions[3 * i + 1]);
		const float alpha = patch.Colours[4 * i + 3];
		if (r < 0.1f * reach)
			middle = std::max(middle, alpha);
		if (r > 0.97f * reach)
			rim = std::max(rim, alpha);
	}
	EXPECT_GT(middle, 0.3f) << "the middle's alpha";
	EXPECT_LT(rim, 0.05f) << "the rim's alpha";
}
