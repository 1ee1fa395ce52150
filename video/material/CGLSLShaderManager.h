#ifndef PELUNE_VIDEO_CGLSLSHADERMANAGER_H
#define PELUNE_VIDEO_CGLSLSHADERMANAGER_H

#include "video/material/CNullShaderManager.h"

namespace pelune
{
namespace video
{

// stand-in until the GLSL shaders are built
class CGLSLShaderManager : public CNullShaderManager
{
};

} // namespace video
} // namespace pelune

#endif
