#ifndef PELUNE_SCENE_ISHADOWRECEIVERTARGET_H
#define PELUNE_SCENE_ISHADOWRECEIVERTARGET_H

#include <boost/intrusive_ptr.hpp>

#include "core/IReferenceCounted.h"
#include "core/SColor.h"
#include "video/texture/ITexture.h"

namespace pelune
{
namespace video
{
class IVideoDriver;
} // namespace video

namespace scene
{

class ICameraSceneNode;

//! A target the shadow receivers are drawn into, in steps, each seen from its camera.
class IShadowReceiverTarget : public virtual IReferenceCounted
{
public:
	virtual s32 getStepCount() = 0;
	virtual void selectStep(s32 step) = 0;
	virtual void beginTarget(video::IVideoDriver* driver) = 0;
	virtual void beginStep(video::IVideoDriver* driver) = 0;
	virtual void endStep(video::IVideoDriver* driver) = 0;

	boost::intrusive_ptr<video::ITexture> RenderTarget;
	ICameraSceneNode* Camera = nullptr;
	video::SColor ClearColor;
};

} // namespace scene
} // namespace pelune

#endif
