#ifndef PELUNE_VIDEO_IBATCHBAKER_H
#define PELUNE_VIDEO_IBATCHBAKER_H

#include "core/IReferenceCounted.h"

namespace pelune
{
namespace video
{

// stand-in until mesh batching is built
class IBatchBaker : public IReferenceCounted
{
};

} // namespace video
} // namespace pelune

#endif
