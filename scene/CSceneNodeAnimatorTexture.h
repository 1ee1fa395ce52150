#ifndef PELUNE_SCENE_CSCENENODEANIMATORTEXTURE_H
#define PELUNE_SCENE_CSCENENODEANIMATORTEXTURE_H

#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "scene/ISceneNodeAnimator.h"

namespace pelune
{
namespace video
{
class ITexture;
} // namespace video

namespace scene
{

//! A flip-book: shows the textures one after another in the first texture parameter of the
//! node's first material, each for the time per frame; once (holding the last) or looping.
class CSceneNodeAnimatorTexture : public ISceneNodeAnimator
{
public:
	typedef std::vector<boost::intrusive_ptr<video::ITexture> > TextureList;

	//! A time per frame of 0 shows the first texture.
	CSceneNodeAnimatorTexture(const TextureList& textures, s32 timePerFrame, bool loop, u32 now);
	~CSceneNodeAnimatorTexture() override;

	//! "TimePerFrame", "Loop" and "Texture" with the frame's number as one character; for an
	//! editor one more, null texture.
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	//! Null textures are skipped; the start and end times stay.
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	void animateNode(ISceneNode* node, u32 timeMs) override;
	ISceneNodeAnimator* createClone() override;
	E_SCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_TEXTURE; }

	void clearTextures();
	const TextureList& getTextures() const { return Textures; }
	//! The frame shown at that time; only for a non-empty list.
	u32 frameAt(u32 timeMs) const;

private:
	TextureList Textures;
	s32 TimePerFrame;
	u32 StartTime;
	u32 EndTime;
	bool Loop;
};

} // namespace scene
} // namespace pelune

#endif
