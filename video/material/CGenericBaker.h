#ifndef PELUNE_VIDEO_CGENERICBAKER_H
#define PELUNE_VIDEO_CGENERICBAKER_H

#include "video/material/IBatchBaker.h"

namespace pelune
{
namespace video
{
class IShader;

// stand-in until mesh batching is built
class CGenericBaker : public IBatchBaker
{
public:
	explicit CGenericBaker(const IShader* shader) : Shader(shader) {}

	const IShader* getShader() const { return Shader; }

private:
	const IShader* Shader;
};

} // namespace video
} // namespace pelune

#endif
