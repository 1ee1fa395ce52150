#ifndef PELUNE_SCENE_ISPLITSEGMENTCHOICECALLBACK_H
#define PELUNE_SCENE_ISPLITSEGMENTCHOICECALLBACK_H

#include "scene/SCompileInfo.h"

namespace pelune
{
namespace scene
{

class CBatchMesh;

//! Asked for each recorded draw whether it may be cut into clusters; false keeps it whole.
class ISplitSegmentChoiceCallback
{
public:
	virtual ~ISplitSegmentChoiceCallback() {}
	virtual bool operator()(CBatchMesh* mesh, void* user, const SCompileInfo& info) = 0;
};

} // namespace scene
} // namespace pelune

#endif
