/*
 * Implements a shader without code, whose size is zero and whose hash is its id. Both values are
 * cached, set on construction and again after attributes are read; the getters recompute them only
 * while HashDirty is set.
 */
#include "video/material/CNullShader.h"

namespace pelune
{
namespace video
{

CNullShader::CNullShader(IVideoDriver* driver) : IShader(0, "", driver), Hash(0), HashDirty(true), Size(0)
{
	updateHash();
}

CNullShader::CNullShader(u16 id, const char* name, IVideoDriver* driver)
	: IShader(id, name, driver), Hash(0), HashDirty(true), Size(0)
{
	VertexAttributeMask = 1u << EVA_POSITION;
	updateHash();
}

void CNullShader::deserializeAttributes(io::IAttributes* attributes)
{
	IShader::deserializeAttributes(attributes);
	// Runs after the base has read its values, so the hash follows the id they leave.
	updateHash();
}

void CNullShader::updateHash() const
{
	Hash = getId();
	Size = 0;
	HashDirty = false;
}

u32 CNullShader::getHashValue() const
{
	if (HashDirty)
		updateHash();
	return Hash;
}

u32 CNullShader::getShaderSize() const
{
	if (HashDirty)
		updateHash();
	return Size;
}

} // namespace video
} // namespace pelune
