#ifndef PELUNE_SCENE_IANIMATIONENDCALLBACK_H
#define PELUNE_SCENE_IANIMATIONENDCALLBACK_H

#include "core/IReferenceCounted.h"

namespace pelune
{
namespace scene
{

class IAnimatedMeshSceneNode;

//! Told by an animated mesh node whose non-looping range has passed its end, on every
//! frame after that.
class IAnimationEndCallBack : public virtual IReferenceCounted
{
public:
	virtual void onAnimationFinished(IAnimatedMeshSceneNode* node) = 0;
};

} // namespace scene
} // namespace pelune

#endif
