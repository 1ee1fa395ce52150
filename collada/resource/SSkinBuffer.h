#ifndef PELUNE_COLLADA_SSKINBUFFER_H
#define PELUNE_COLLADA_SSKINBUFFER_H

#include <boost/intrusive_ptr.hpp>

#include "scene/CMeshBuffer.h"
#include "video/driver/CMaterialVertexAttributeMap.h"
#include "video/material/CMaterial.h"

namespace pelune
{
namespace collada
{
namespace detail
{
class IColladaSkinTechnique;
} // namespace detail

//! One buffer of a skinned mesh: what is drawn, with which material, and how it is skinned.
struct SSkinBuffer
{
	static const u8 None = 0xFF;

	//! The source's vertex data plus the skin's influences; made by the first technique init.
	boost::intrusive_ptr<scene::CMeshBuffer> OutputBuffer;
	boost::intrusive_ptr<video::CMaterial> Material;
	boost::intrusive_ptr<video::CMaterialVertexAttributeMap> AttributeMap;
	detail::IColladaSkinTechnique* Technique = nullptr;
	//! The material technique the choice was made for.
	u8 ChosenFor = None;
	//! The material technique the technique was initialised for.
	u8 InitialisedFor = None;
	//! Where "SkinIndices" sits in the output's stream list ("SkinWeights" is before it).
	u8 JointIndexStream = None;
};

} // namespace collada
} // namespace pelune

#endif
