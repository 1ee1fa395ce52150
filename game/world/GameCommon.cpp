/*
 * Switches materials between fogged and plain techniques, takes the file name from a path and
 * turns a 2D direction into an angle. The fog functions treat the technique number as bits, so
 * they depend on how a renderer orders its techniques.
 */
#include "game/world/GameCommon.h"

#include <cmath>

#include "game/data/DataFiles.h"
#include "video/driver/ERenderStates.h"
#include "video/material/CMaterial.h"

using namespace pelune;

namespace GameCommon
{

namespace
{

const u8 FogBit = 1;
const u8 KeptBit = 2;

// The quarter-turn steps as the game has always used them (a little less than pi / 2).
const float QuarterTurn = 1.570796f;
const float HalfTurn = 3.141592f;
const float ThreeQuarterTurns = 4.712388f;

bool isAdditive(const video::CMaterialRenderer& renderer, u8 technique)
{
	const video::SRenderPass* passes = renderer.getTechniquePasses(technique);
	if (!passes || renderer.getPassCount(technique) == 0)
		return false;
	const video::detail::renderpass::SRenderState& state = passes[0].RenderState;
	return state.BlendFactorSrc == video::EBF_ONE && state.BlendFactorDest == video::EBF_ONE;
}

//! acos of a ratio that rounding may have pushed just outside [-1, 1].
float acosClamped(float v)
{
	return std::acos(v > 1.0f ? 1.0f : (v < -1.0f ? -1.0f : v));
}

} // namespace

void EnableMaterialFog(video::CMaterial& material)
{
	const boost::intrusive_ptr<video::CMaterialRenderer>& renderer = material.getMaterialRenderer();
	if (!renderer || renderer->getTechniqueCount() == 0)
		return;
	const u8 technique = material.getTechnique();
	if (isAdditive(*renderer, technique))
		return;
	// Technique 2 becomes 3; with only two techniques it is held at 1. Bits above KeptBit are
	// dropped.
	const u8 fogged = static_cast<u8>((technique & KeptBit) | FogBit);
	const u8 last = static_cast<u8>(renderer->getTechniqueCount() - 1);
	material.setBaseTechnique(fogged < last ? fogged : last);
}

// Technique 3 becomes 2 and 1 becomes 0. Masking never raises the number, so no upper limit is
// needed.
void DisableMaterialFog(video::CMaterial& material)
{
	material.setBaseTechnique(static_cast<u8>(material.getTechnique() & KeptBit));
}

const char* getFileName(const char* path)
{
	return DataFiles::FileName(path);
}

// Angles grow from +x towards -y: (1, 0) gives 0, (0, -1) a quarter turn, (-1, 0) a half, (0, 1)
// three quarters. Each branch measures within its own quadrant and adds the turns before it.
float getRadianFromVec2(float x, float y)
{
	const float r = std::sqrt(x * x + y * y);
	if (r == 0.0f)
		return 0.0f;
	if (x >= 0.0f && y <= 0.0f)
		return acosClamped(x / r);
	if (x <= 0.0f && y <= 0.0f)
		return acosClamped(-y / r) + QuarterTurn;
	if (x <= 0.0f)
		return acosClamped(-x / r) + HalfTurn;
	return acosClamped(y / r) + ThreeQuarterTurns;
}

} // namespace GameCommon
