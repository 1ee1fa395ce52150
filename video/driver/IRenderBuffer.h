#ifndef PELUNE_VIDEO_IRENDERBUFFER_H
#define PELUNE_VIDEO_IRENDERBUFFER_H

#include "core/IReferenceCounted.h"

namespace pelune
{
namespace video
{

// stand-in until the GL render targets are built
class IRenderBuffer : public IReferenceCounted
{
public:
	virtual void unbind() = 0;
};

} // namespace video
} // namespace pelune

#endif
