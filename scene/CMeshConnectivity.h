#ifndef PELUNE_SCENE_CMESHCONNECTIVITY_H
#define PELUNE_SCENE_CMESHCONNECTIVITY_H

#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "core/SAllocator.h"
#include "core/Types.h"
#include "scene/CMeshBuffer.h"

namespace pelune
{
namespace io
{
class IReadFile;
class IWriteFile;
} // namespace io

namespace scene
{

//! The faces of one 16-bit indexed triangle buffer and its edges with the (at most two)
//! faces that share each, optionally after joining vertices of equal position. Kept in a
//! file of its own form so that a tool can store it beside the mesh.
class CMeshConnectivity
{
public:
	struct SEdge
	{
		u16 First;
		u16 Second;
		u32 Faces[2];
		u16 FaceCount;
		u8 Filler[2];

		//! A third face is logged and ignored.
		void addFace(u32 face);
	};
	static_assert(sizeof(SEdge) == 16, "the edge record is 16 bytes in files");

	struct SFace
	{
		u16 Vertices[3];
	};
	static_assert(sizeof(SFace) == 6, "the face record is 6 bytes in files");

	static constexpr u32 EndMarker = 0xC0FFE808u;

	explicit CMeshConnectivity(const boost::intrusive_ptr<const CMeshBuffer>& buffer);

	//! Rebuilds faces and edges from the buffer; with merge, vertices at one exact position
	//! are all named by the first index that reaches it.
	void creatEdgeList(bool merge);
	//! Bytes written.
	s32 save(io::IWriteFile* file) const;
	//! Bytes read; a file made for another buffer, or whose counts or indices do not fit
	//! the file or the buffer, is refused with a log line and changes nothing (-1).
	s32 load(io::IReadFile* file);

	const boost::intrusive_ptr<const CMeshBuffer>& getMeshBuffer() const { return MeshBuffer; }
	const std::vector<SEdge, core::SAllocator<SEdge> >& getEdges() const { return Edges; }
	const std::vector<SFace, core::SAllocator<SFace> >& getFaces() const { return Faces; }
	u32 getFaceCount() const { return static_cast<u32>(Faces.size()); }

private:
	u32 vertexCount() const;
	u32 indexCount() const;

	boost::intrusive_ptr<const CMeshBuffer> MeshBuffer;
	std::vector<SEdge, core::SAllocator<SEdge> > Edges;
	std::vector<SFace, core::SAllocator<SFace> > Faces;
};

} // namespace scene
} // namespace pelune

#endif
