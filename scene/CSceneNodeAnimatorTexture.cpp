/*
 * Picks a texture from a list by elapsed time and sets it as a material parameter. frameAt turns
 * the time into an index, and animateNode hands that texture to the node's material. The
 * constructor fixes EndTime from the frame count and frame time; deserializeAttributes replaces
 * both without touching it.
 */
#include "scene/CSceneNodeAnimatorTexture.h"

#include "core/attributes/IAttributes.h"
#include "core/attributes/SAttributeReadWriteOptions.h"
#include "core/os.h"
#include "scene/ISceneNode.h"
#include "scene/NumberedAttributeName.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"
#include "video/texture/ITexture.h"

namespace pelune
{
namespace scene
{

namespace
{

const s32 TextureAnimatorForEditorFlag = 2;

} // namespace

CSceneNodeAnimatorTexture::CSceneNodeAnimatorTexture(const TextureList& textures, s32 timePerFrame, bool loop,
	u32 now)
	: Textures(textures), TimePerFrame(timePerFrame), StartTime(now),
	  EndTime(now + static_cast<u32>(timePerFrame) * static_cast<u32>(textures.size())), Loop(loop)
{
}

CSceneNodeAnimatorTexture::~CSceneNodeAnimatorTexture()
{
	clearTextures();
}

void CSceneNodeAnimatorTexture::clearTextures()
{
	Textures.clear();
}

u32 CSceneNodeAnimatorTexture::frameAt(u32 timeMs) const
{
	const u32 n = static_cast<u32>(Textures.size());
	if (!Loop && timeMs >= EndTime)
		return n - 1;
	// No frame time, no flipping: the first frame stays.
	if (TimePerFrame == 0)
		return 0;
	// With 3 textures of 100 ms each, 450 ms after the start gives 4 % 3 = 1 when looping; without
	// looping the end came at 300 ms and the first branch returns 2.
	return ((timeMs - StartTime) / static_cast<u32>(TimePerFrame)) % n;
}

void CSceneNodeAnimatorTexture::animateNode(ISceneNode* node, u32 timeMs)
{
	// frameAt needs a non-empty list, as it takes n - 1 and a remainder by n.
	if (!node || Textures.empty())
		return;
	const boost::intrusive_ptr<video::CMaterial> material = node->getMaterial(0);
	if (!material || !material->getMaterialRenderer())
		return;
	// Asked on each call, so a changed material or renderer gets its own id.
	const u16 id = material->getMaterialRenderer()->getParameterID(video::ESPT_TEXTURE, 0);
	material->setParameter(id, 0, Textures[frameAt(timeMs)]);
}

void CSceneNodeAnimatorTexture::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	out->addInt("TimePerFrame", TimePerFrame);
	out->addBool("Loop", Loop);
	const bool forEditor = options && (options->Flags & TextureAnimatorForEditorFlag);
	u32 count = static_cast<u32>(Textures.size()) + (forEditor ? 1 : 0);
	if (count > MaxNumberedAttributes)
	{
		os::Printer::logf(ELL_WARNING, "Texture animator: only %u frames have attribute names, %u left out",
			MaxNumberedAttributes, count - MaxNumberedAttributes);
		count = MaxNumberedAttributes;
	}
	for (u32 i = 1; i <= count; ++i)
		out->addTexture(numberedAttributeName("Texture", i).c_str(),
			i <= Textures.size() ? Textures[i - 1] : boost::intrusive_ptr<video::ITexture>());
}

void CSceneNodeAnimatorTexture::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	(void)options;
	if (!in)
		return;
	TimePerFrame = in->getInt("TimePerFrame");
	Loop = in->getBool("Loop");
	clearTextures();
	for (u32 i = 1; i <= MaxNumberedAttributes; ++i)
	{
		const std::string name = numberedAttributeName("Texture", i);
		if (!in->existsAttribute(name.c_str()))
			break;
		// A null slot, such as the extra one written for an editor, is dropped but does not end
		// the reading.
		if (boost::intrusive_ptr<video::ITexture> texture = in->getTexture(name.c_str()))
			Textures.push_back(texture);
	}
}

ISceneNodeAnimator* CSceneNodeAnimatorTexture::createClone()
{
	CSceneNodeAnimatorTexture* clone = new CSceneNodeAnimatorTexture(Textures, TimePerFrame, Loop, StartTime);
	// The constructor derives the end from the present list and frame time, which
	// deserializeAttributes may have replaced since EndTime was set; the copy makes both animators
	// end together.
	clone->EndTime = EndTime;
	return clone;
}

} // namespace scene
} // namespace pelune
