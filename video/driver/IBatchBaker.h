#ifndef PELUNE_VIDEO_IBATCHBAKER_H
#define PELUNE_VIDEO_IBATCHBAKER_H

#include <boost/intrusive_ptr.hpp>

#include "core/IReferenceCounted.h"
#include "core/Types.h"

namespace pelune
{
namespace video
{

class CAppendMeshBuffer;
class CMaterial;
class CPrimitiveStream;
class CVertexAttributeMap;
class CVertexStreams;
class IVideoDriver;

//! Decides for one shader which materials share a batch, lays out the append buffer and
//! copies each appended draw into it. The driver batches through this interface; the
//! implementation lives with the batching code.
class IBatchBaker : public IReferenceCounted
{
public:
	//! Copies vertices [vertexStart, vertexEnd) and primitives [firstPrimitive,
	//! firstPrimitive + primitiveCount) into the destination from destinationVertex and
	//! destinationTriangle on, as world-space vertices and rebased 16-bit triangles.
	virtual void bake(const boost::intrusive_ptr<CVertexStreams>& sourceStreams, const CPrimitiveStream& sourcePrimitives,
		const CMaterial* material, u8 technique, const u8* sourceAttributeMap,
		const boost::intrusive_ptr<CVertexStreams>& destinationStreams, CPrimitiveStream& destinationPrimitives,
		const CMaterial* batchMaterial, const u8* destinationAttributeMap, const IVideoDriver* driver,
		u32 vertexStart, u32 vertexEnd, u32 firstPrimitive, u32 primitiveCount, u32 destinationVertex,
		u32 destinationTriangle, u32 attributeMask) = 0;
	//! The material a batch of this shader is drawn with, holding material's values.
	virtual boost::intrusive_ptr<CMaterial> getBatchMaterial(CMaterial* material, u8 technique) = 0;
	//! Which stream of the append buffer holds each attribute.
	virtual const boost::intrusive_ptr<CVertexAttributeMap>& getVertexAttributeMap() const = 0;
	virtual void configureAppendBuffer(CAppendMeshBuffer& appendBuffer) = 0;
	//! Whether a draw with material and technique may join the current batch.
	virtual bool isCompatible(CMaterial* material, u8 technique) = 0;
	//! Whether bake copies float positions, float texture coordinates and byte colours as
	//! they are when the world transform is the identity, into the streams that
	//! configureAppendBuffer placed, with a strip's triangles in the usual alternating order;
	//! then the driver may append 2D quads itself.
	virtual bool copiesPlainVertices() const { return false; }
};

} // namespace video
} // namespace pelune

#endif
