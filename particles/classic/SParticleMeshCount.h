#ifndef PELUNE_SCENE_SPARTICLEMESHCOUNT_H
#define PELUNE_SCENE_SPARTICLEMESHCOUNT_H

#include <vector>

#include "core/SAllocator.h"
#include "core/Types.h"

namespace pelune
{
namespace scene
{

class IMesh;

//! The vertex bookkeeping of the mesh emitters: the vertex count of each buffer and their sum.
struct SParticleMeshCount
{
	s32 VertexTotal = 0;
	s32 BufferCount = 0;
	std::vector<s32, core::SAllocator<s32> > BufferVertexCounts;

	//! Counts mesh afresh (nothing for null).
	void count(const IMesh* mesh);
};

} // namespace scene
} // namespace pelune

#endif
