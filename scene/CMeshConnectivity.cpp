/*
 * Works out which faces share each edge of a triangle buffer and stores the result in a small
 * binary form. creatEdgeList reads the triangles, optionally joins vertices of equal position,
 * then walks every triangle side and files it under an edge key that ignores direction. save
 * writes the edge and face lists behind the buffer's vertex and index counts. load compares those
 * counts with the current buffer and checks each index, working on local lists that replace the
 * members only at the end.
 */
#include "scene/CMeshConnectivity.h"

#include <cstring>
#include <unordered_map>

#include "core/ByteReader.h"
#include "core/ByteWriter.h"
#include "core/io/IReadFile.h"
#include "core/io/IWriteFile.h"
#include "core/os.h"
#include "scene/SMeshBufferTriangles.h"

namespace pelune
{
namespace scene
{

namespace
{

// These sizes have to match the fields that save writes one by one: 2+2+4+4+2+2 = 16 bytes for an
// edge and 3*2 = 6 for a face.
const u32 ConnectivityEdgeSize = 16;
const u32 ConnectivityFaceSize = 6;

//! Exact-equality key of a position: -0 and +0 meet, NaN never matches (callers skip it).
struct SConnectivityPositionKey
{
	u32 Bits[3];
	bool operator==(const SConnectivityPositionKey& o) const
	{
		return Bits[0] == o.Bits[0] && Bits[1] == o.Bits[1] && Bits[2] == o.Bits[2];
	}
};

struct SConnectivityPositionHash
{
	// Equal keys must give equal hashes. Different keys may collide, and operator== then tells
	// them apart.
	size_t operator()(const SConnectivityPositionKey& k) const
	{
		return (static_cast<size_t>(k.Bits[0]) * 73856093u) ^ (static_cast<size_t>(k.Bits[1]) * 19349663u) ^
		       (static_cast<size_t>(k.Bits[2]) * 83492791u);
	}
};

u32 connectivityFloatKey(f32 v)
{
	// The test is true for -0 as well, so the assignment gives both zeros one bit pattern. Without
	// it they would count as two positions, since the key compares bits.
	if (v == 0.0f)
		v = 0.0f;
	u32 bits;
	std::memcpy(&bits, &v, 4);
	return bits;
}

bool connectivityHasNaN(const core::vector3d<f32>& p)
{
	return p.X != p.X || p.Y != p.Y || p.Z != p.Z;
}

//! Each index replaced by the first index whose vertex has the same position.
void connectivityMerge(const SMeshBufferTriangles& mesh, std::vector<u16>& vertex)
{
	// emplace leaves an existing entry alone, so the first index to reach a position keeps it. If
	// vertices 7 and 9 coincide, the list 7, 9 becomes 7, 7.
	std::unordered_map<SConnectivityPositionKey, u16, SConnectivityPositionHash> first;
	for (size_t i = 0; i < vertex.size(); ++i)
	{
		const core::vector3d<f32>& p = mesh.Positions[vertex[i]];
		if (connectivityHasNaN(p))
			continue;
		const SConnectivityPositionKey key = {
			{connectivityFloatKey(p.X), connectivityFloatKey(p.Y), connectivityFloatKey(p.Z)}};
		vertex[i] = first.emplace(key, vertex[i]).first->second;
	}
}

} // namespace

void CMeshConnectivity::SEdge::addFace(u32 face)
{
	if (FaceCount >= 2)
	{
		os::Printer::log("Edge Warning : An edge have more than 2 faces, it might gives unexpected results.",
			ELL_ERROR);
		return;
	}
	Faces[FaceCount++] = face;
}

CMeshConnectivity::CMeshConnectivity(const boost::intrusive_ptr<const CMeshBuffer>& buffer) : MeshBuffer(buffer) {}

u32 CMeshConnectivity::vertexCount() const
{
	return MeshBuffer && MeshBuffer->VertexStreams ? MeshBuffer->VertexStreams->getVertexCount() : 0;
}

u32 CMeshConnectivity::indexCount() const
{
	return MeshBuffer ? MeshBuffer->PrimitiveStream.IndexCount : 0;
}

void CMeshConnectivity::creatEdgeList(bool merge)
{
	Edges.clear();
	Faces.clear();
	SMeshBufferTriangles mesh;
	if (!MeshBuffer || !mesh.read(*MeshBuffer))
		return;
	const u32 faceCount = mesh.getTriangleCount();
	std::vector<u16> vertex(mesh.Indices.begin(), mesh.Indices.begin() + faceCount * 3);
	if (merge)
		connectivityMerge(mesh, vertex);

	Faces.resize(faceCount);
	std::unordered_map<u32, u32> edgeOf;
	for (u32 t = 0; t < faceCount; ++t)
	{
		for (u32 c = 0; c < 3; ++c)
		{
			Faces[t].Vertices[c] = vertex[3 * t + c];
			const u16 a = vertex[3 * t + c];
			// The modulo closes the triangle: for c = 2 the side runs from the third corner back
			// to the first.
			const u16 b = vertex[3 * t + (c + 1) % 3];
			const u16 lo = a < b ? a : b;
			const u16 hi = a < b ? b : a;
			// With the lower index in the high half, neighbours that walk a side in opposite
			// directions meet on one key: 5 to 2 and 2 to 5 both give 0x00020005. The mapped value
			// is the edge's position in Edges, used only if the key is new.
			const auto found = edgeOf.emplace((static_cast<u32>(lo) << 16) | hi, static_cast<u32>(Edges.size()));
			if (found.second)
				Edges.push_back(SEdge{lo, hi, {0, 0}, 0, {0, 0}});
			Edges[found.first->second].addFace(t);
		}
	}
}

s32 CMeshConnectivity::save(io::IWriteFile* file) const
{
	if (!file)
		return 0;
	// The fixed 20 bytes are three header counts, the face count and the end marker, 4 bytes each.
	// A lone triangle with three edges takes 20 + 48 + 6 = 74.
	const size_t size = 20 + ConnectivityEdgeSize * Edges.size() + ConnectivityFaceSize * Faces.size();
	std::vector<u8> bytes(size, 0);
	core::ByteWriter out(bytes.data(), bytes.size());
	out.writeU32(vertexCount());
	out.writeU32(indexCount());
	out.writeU32(static_cast<u32>(Edges.size()));
	for (const SEdge& e : Edges)
	{
		out.writeU16(e.First);
		out.writeU16(e.Second);
		// Unused face slots are written as 0 rather than whatever memory held.
		out.writeU32(e.FaceCount > 0 ? e.Faces[0] : 0);
		out.writeU32(e.FaceCount > 1 ? e.Faces[1] : 0);
		out.writeU16(e.FaceCount);
		out.writeZeros(2);
	}
	out.writeU32(static_cast<u32>(Faces.size()));
	for (const SFace& f : Faces)
		for (u16 v : f.Vertices)
			out.writeU16(v);
	out.writeU32(EndMarker);
	return file->write(bytes.data(), static_cast<u32>(bytes.size()));
}

s32 CMeshConnectivity::load(io::IReadFile* file)
{
	if (!file)
		return -1;
	const long left = file->getSize() - file->getPos();
	std::vector<u8> bytes(left > 0 ? static_cast<size_t>(left) : 0);
	const s32 got = bytes.empty() ? 0 : file->read(bytes.data(), static_cast<u32>(bytes.size()));
	core::ByteReader in(bytes.data(), got > 0 ? static_cast<size_t>(got) : 0);

	u32 vertices = 0, indices = 0, edgeCount = 0;
	// The product is formed in 64 bits so that a huge count cannot wrap round and pass. The extra
	// 4 bytes are the face count that follows the edges, so the reads up to there need no check of
	// their own.
	if (!in.readU32(vertices) || !in.readU32(indices) || !in.readU32(edgeCount) ||
		!in.has(static_cast<u64>(edgeCount) * ConnectivityEdgeSize + 4))
	{
		os::Printer::log("Mesh Connectivity load : the file is shorter than its counts", ELL_ERROR);
		return -1;
	}
	if (vertices != vertexCount() || indices != indexCount())
	{
		os::Printer::log("Mesh Connectivity load : The vertex or index count in the file does not match the current mesh",
			ELL_ERROR);
		return -1;
	}
	const u32 faceLimit = indices / 3;
	// Filled apart from the members, so that a refusal halfway leaves the old lists as they were.
	std::vector<SEdge, core::SAllocator<SEdge> > edges(edgeCount);
	for (SEdge& e : edges)
	{
		in.readU16(e.First);
		in.readU16(e.Second);
		in.readU32(e.Faces[0]);
		in.readU32(e.Faces[1]);
		in.readU16(e.FaceCount);
		in.skip(2);
		e.Filler[0] = e.Filler[1] = 0;
		// Only the slots that FaceCount declares used are checked; an unused slot may hold
		// anything.
		const bool facesFit = e.FaceCount <= 2 && (e.FaceCount < 1 || e.Faces[0] < faceLimit) &&
			(e.FaceCount < 2 || e.Faces[1] < faceLimit);
		if (e.First >= vertices || e.Second >= vertices || !facesFit)
		{
			os::Printer::log("Mesh Connectivity load : an edge names a vertex or face the mesh does not have",
				ELL_ERROR);
			return -1;
		}
	}
	u32 faceCount = 0;
	in.readU32(faceCount);
	if (faceCount > faceLimit || !in.has(static_cast<u64>(faceCount) * ConnectivityFaceSize + 4))
	{
		os::Printer::log("Mesh Connectivity load : the face count does not fit the file or the mesh", ELL_ERROR);
		return -1;
	}
	std::vector<SFace, core::SAllocator<SFace> > faces(faceCount);
	for (SFace& f : faces)
	{
		for (u16& v : f.Vertices)
		{
			in.readU16(v);
			if (v >= vertices)
			{
				os::Printer::log("Mesh Connectivity load : a face names a vertex the mesh does not have", ELL_ERROR);
				return -1;
			}
		}
	}
	u32 marker = 0;
	in.readU32(marker);
	if (marker != EndMarker)
		os::Printer::log("Mesh Connectivity load : error loading the file...", ELL_ERROR);
	// No refusal can follow from here on, so the new lists take the members' place.
	Edges.swap(edges);
	Faces.swap(faces);
	// Bytes past the marker are left for the caller.
	file->seek(static_cast<long>(in.position()) - got, true);
	return static_cast<s32>(in.position());
}

} // namespace scene
} // namespace pelune
