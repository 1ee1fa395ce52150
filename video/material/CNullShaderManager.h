#ifndef PELUNE_VIDEO_CNULLSHADERMANAGER_H
#define PELUNE_VIDEO_CNULLSHADERMANAGER_H

#include "video/material/IShaderManager.h"

namespace pelune
{
namespace video
{

//! The null driver's shader registry: hands out code-less shaders with stable ids.
class CNullShaderManager : public IShaderManager
{
public:
	//! The registered shader of that name, else a new one registered under it (null for an
	//! empty name).
	boost::intrusive_ptr<IShader> createShader(const char* name);
	//! A new unnamed shader, not registered.
	boost::intrusive_ptr<IShader> createEmptyShader(const char* name) override;
};

} // namespace video
} // namespace pelune

#endif
