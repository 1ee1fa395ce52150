#ifndef PELUNE_SCENE_ISEGMENTCOMPILECALLBACK_H
#define PELUNE_SCENE_ISEGMENTCOMPILECALLBACK_H

#include "scene/SCompileInfo.h"

namespace pelune
{
namespace scene
{

class CBatchMesh;

//! Called for each segment a compile records.
class ISegmentCompileCallback
{
public:
	virtual ~ISegmentCompileCallback() {}
	virtual void operator()(CBatchMesh* mesh, void* segment, const SCompileInfo& info) = 0;
};

} // namespace scene
} // namespace pelune

#endif
