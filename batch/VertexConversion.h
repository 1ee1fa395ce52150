#ifndef PELUNE_BATCH_VERTEXCONVERSION_H
#define PELUNE_BATCH_VERTEXCONVERSION_H

#include "core/CMatrix4.h"
#include "core/Types.h"

namespace pelune
{
namespace video
{
class CMaterial;
class CVertexStreams;
class IShader;

namespace batch
{

//! How an attribute sits in an append buffer; Bytes 0 when it is not placed.
struct SAppendLayout
{
	u16 ValueType;
	u16 Components;
	u32 Bytes;
};
SAppendLayout getAppendLayout(u32 attribute);

//! One draw's vertices [VertexStart, VertexEnd) to convert into the destination streams
//! from DestinationVertex on, moved by World.
struct SVertexConversion
{
	const CVertexStreams* Source = nullptr;
	const CVertexStreams* Destination = nullptr;
	const u8* SourceMap = nullptr;
	const u8* DestinationMap = nullptr;
	const CMaterial* Material = nullptr;
	const IShader* Shader = nullptr;
	const core::CMatrix4<f32>* World = nullptr;
	u16 VertexStart = 0;
	u16 VertexEnd = 0;
	u32 DestinationVertex = 0;
	u32 AttributeMask = 0;
};

//! Converts every attribute of the shader that the destination holds: source values
//! where the source has them, defaults otherwise. Ranges outside a buffer are skipped.
void convertVertices(const SVertexConversion& c);

} // namespace batch
} // namespace video
} // namespace pelune

#endif
