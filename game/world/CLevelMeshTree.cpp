/*
 * Copies the geometry of a scene subtree into plain arrays that COctree can read. The constructor
 * gathers the mesh nodes, tries their buffers with ReadPositions and ReadIndices, and keeps a
 * buffer only when both succeed. Positions, indices and tree entries therefore share one
 * numbering: entry b of the tree points into the b-th pair of arrays. Positions are stored
 * untransformed, with the node's transformation beside them.
 */
#include "game/world/CLevelMeshTree.h"

#include <cstring>

#include "collada/resource/CSceneNode.h"
#include "scene/CMeshBuffer.h"
#include "scene/IMesh.h"
#include "scene/IMeshSceneNode.h"
#include "scene/ISceneNode.h"
#include "video/driver/IBuffer.h"

using namespace pelune;

bool CLevelMeshTree::IsModelMesh(const scene::ISceneNode* node)
{
	return node && node->getType() == collada::ESNT_COLLADA_MESH;
}

void CLevelMeshTree::CollectMeshNodes(scene::ISceneNode* node, std::vector<scene::ISceneNode*>& out)
{
	if (!node)
		return;
	std::vector<scene::ISceneNode*> stack(1, node);
	while (!stack.empty())
	{
		scene::ISceneNode* n = stack.back();
		stack.pop_back();
		if (IsModelMesh(n))
			out.push_back(n);
		for (auto&& child : n->getChildren())
			stack.push_back(&*child);
	}
}

bool CLevelMeshTree::ReadPositions(const scene::CMeshBuffer& buffer, std::vector<core::vector3df>& out)
{
	out.clear();
	if (!buffer.VertexStreams || buffer.VertexStreams->getStreamCount() == 0)
		return false;
	const video::SVertexStream& s = buffer.VertexStreams->getStreams()[0];
	// An offset past the end is refused here because the unsigned subtraction below would wrap to
	// a huge size.
	if (s.Attribute != video::EVA_POSITION || s.ValueType != video::EVAVT_FLOAT || s.ValueCount != 3 || !s.Buffer ||
	    s.Offset > s.Buffer->getSize())
		return false;
	video::SMapBufferRead map(s.Buffer, video::EBRMA_READ_CLIENT);
	if (!map.Ptr)
		return false;
	// A stride of 0 means tightly packed, three floats or 12 bytes a vertex.
	const u32 stride = s.Stride ? s.Stride : 12;
	const u64 size = s.Buffer->getSize() - s.Offset;
	const u8* data = static_cast<const u8*>(map.Ptr) + s.Offset;
	// Only the 12 bytes read must fit, not a whole stride: with a stride of 32 and 76 bytes, the
	// vertices at 0, 32 and 64 are all taken.
	for (u64 at = 0; at + 12 <= size; at += stride)
	{
		float v[3];
		std::memcpy(v, data + at, sizeof(v));
		out.push_back(core::vector3df(v[0], v[1], v[2]));
	}
	return true;
}

bool CLevelMeshTree::ReadIndices(const scene::CMeshBuffer& buffer, std::vector<u16>& out)
{
	out.clear();
	const video::CPrimitiveStream& p = buffer.PrimitiveStream;
	if (p.PrimitiveType != video::EPT_TRIANGLES || p.IndexType != video::EIT_16BIT || !p.IndexBuffer ||
	    p.Offset > p.IndexBuffer->getSize())
		return false;
	video::SMapBufferRead map(p.IndexBuffer, video::EBRMA_READ_CLIENT);
	if (!map.Ptr)
		return false;
	const u64 available = (p.IndexBuffer->getSize() - p.Offset) / 2;
	// The count is cut to what the buffer holds: 300 indices with 400 bytes left give 200.
	const u64 count = p.IndexCount < available ? p.IndexCount : available;
	out.resize(static_cast<size_t>(count));
	// An empty vector may have a null data pointer, which memcpy must not be given.
	if (count)
		std::memcpy(out.data(), static_cast<const u8*>(map.Ptr) + p.Offset, static_cast<size_t>(count) * 2);
	return true;
}

CLevelMeshTree::CLevelMeshTree(scene::ISceneNode* node)
{
	if (!node)
		return;
	m_tree.transformation = node->getAbsoluteTransformation();
	m_tree.userProperties = node->getUserPropertyStr();
	std::vector<scene::ISceneNode*> meshes;
	CollectMeshNodes(node, meshes);
	for (scene::ISceneNode* n : meshes)
	{
		boost::intrusive_ptr<scene::IMesh> mesh = static_cast<scene::IMeshSceneNode*>(n)->getMesh();
		for (u32 i = 0, count = mesh ? mesh->getMeshBufferCount() : 0; i < count; ++i)
		{
			boost::intrusive_ptr<scene::CMeshBuffer> mb = mesh->getMeshBuffer(i);
			std::vector<core::vector3df> positions;
			std::vector<u16> indices;
			if (!mb || !ReadPositions(*mb, positions) || !ReadIndices(*mb, indices))
				continue;
			m_positions.push_back(std::move(positions));
			m_indices.push_back(std::move(indices));
		}
		// The buffers of this mesh node take its transformation.
		const size_t first = m_tree.buffers.size();
		// The new entries are the buffers accepted from this node: with 3 before it and 2 of its
		// own, b runs over 3 and 4.
		for (size_t b = first; b < m_positions.size(); ++b)
		{
			COctree::SMeshBuffer buffer;
			buffer.transformation = n->getAbsoluteTransformation();
			buffer.stride = 12;
			m_tree.buffers.push_back(buffer);
		}
	}
	// Pointers are taken once the vectors no longer move.
	for (size_t b = 0; b < m_tree.buffers.size(); ++b)
	{
		m_tree.buffers[b].positions = m_positions[b].data();
		m_tree.buffers[b].vertexCount = static_cast<u32>(m_positions[b].size());
		m_tree.buffers[b].indices = m_indices[b].data();
		m_tree.buffers[b].indexCount = static_cast<u32>(m_indices[b].size());
	}
}
