#ifndef PELUNE_SCENE_SCOMPILEINFO_H
#define PELUNE_SCENE_SCOMPILEINFO_H

#include <boost/intrusive_ptr.hpp>

#include "scene/CMeshBuffer.h"
#include "video/driver/CPrimitiveStream.h"
#include "video/driver/CVertexStreams.h"

namespace pelune
{
namespace scene
{

class CSceneManager;

//! One draw (or piece of a draw) recorded by the batch driver during a compile.
struct SCompileInfo
{
	boost::intrusive_ptr<video::CVertexStreams> VertexStreams;
	const video::CPrimitiveStream* PrimitiveStream = nullptr;
	//! The mesh buffer the draw came with; may be null.
	boost::intrusive_ptr<CMeshBuffer> MeshBuffer;
	//! Filled in by the scene manager before it calls a user's callback.
	CSceneManager* SceneManager = nullptr;
};

} // namespace scene
} // namespace pelune

#endif
