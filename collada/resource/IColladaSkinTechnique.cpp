/*
 * Holds the groundwork the skinning techniques share: finding joint nodes, building matrices and
 * the box, and preparing output buffers. Results are kept in Cache, where a dirty bit per kind
 * lets the first technique that asks do the work for the others. Matrices need the joints, so
 * prepareSkinningMatrices runs preparePtrCache first. initProxyBuffer borrows the source's streams
 * and adds two for influences, whose buffer getInfluenceBuffer keeps in the resource file.
 */
#include "collada/resource/IColladaSkinTechnique.h"

#include <algorithm>
#include <cfloat>

#include "collada/resource/CColladaDatabase.h"
#include "core/os.h"
#include "core/vector4d.h"
#include "scene/ISceneNode.h"
#include "video/driver/IVideoDriver.h"
#include "video/driver/SRenderPass.h"
#include "video/material/IShader.h"

namespace pelune
{
namespace collada
{
namespace detail
{

namespace
{

const u32 SkinPositionNormal = video::EVAM_POSITION | video::EVAM_NORMAL;

//! The engine product with the last row taken as (0, 0, 0, 1).
core::CMatrix4<f32> skinAffineProduct(const core::CMatrix4<f32>& a, const core::CMatrix4<f32>& b)
{
	core::CMatrix4<f32> r = a * b;
	r.setDefinitelyIdentityMatrix(false);
	r[3] = r[7] = r[11] = 0.0f;
	r[15] = 1.0f;
	return r;
}

} // namespace

u32 IColladaSkinTechnique::getPositionNormalMask(const video::CMaterial* material)
{
	const video::CMaterialRenderer* renderer = material ? material->getMaterialRenderer().get() : nullptr;
	const u8 technique = material ? material->getTechnique() : 0;
	if (!renderer || renderer->getPassCount(technique) == 0)
		return SkinPositionNormal;
	// Only the first pass is asked. Without a shader, both attributes count as needed.
	const video::SRenderPass* pass = renderer->getTechniquePasses(technique);
	return pass->Shader ? pass->Shader->getVertexAttributeMask() & SkinPositionNormal : SkinPositionNormal;
}

u32 IColladaSkinTechnique::getTechniqueAttributeMask(const video::CMaterialRenderer::STechnique& technique)
{
	u32 mask = 0;
	// Gathers the attributes of all passes, so one that only a later pass reads still counts.
	for (u8 p = 0; technique.Passes && p < technique.PassCount; ++p)
		if (technique.Passes[p].Shader)
			mask |= technique.Passes[p].Shader->getVertexAttributeMask();
	return mask;
}

void IColladaSkinTechnique::preparePtrCache()
{
	if (!(Cache.Dirty & SSkinCache::ED_JOINTS))
		return;
	// Entries keep the index of their joint id. Without an attached node, or for a joint without
	// an id, the entry stays null, and the matrices and box treat it as an identity transform.
	Cache.Joints.assign(Skin.JointIds.size(), boost::intrusive_ptr<scene::ISceneNode>());
	for (size_t j = 0; Attached && j < Skin.JointIds.size(); ++j)
		if (Skin.JointIds[j])
			Cache.Joints[j] = Attached->getSceneNodeFromScopeID(Skin.JointIds[j]);
	Cache.Dirty &= ~static_cast<u32>(SSkinCache::ED_JOINTS);
}

core::CMatrix4<f32> IColladaSkinTechnique::computeSkinningMatrix(u32 joint) const
{
	const core::CMatrix4<f32> inverse = Skin.getInverseBindMatrix(joint);
	const scene::ISceneNode* node = joint < Cache.Joints.size() ? Cache.Joints[joint].get() : nullptr;
	const core::CMatrix4<f32>* transform = node ? &node->getAbsoluteTransformation() : nullptr;
	const core::CMatrix4<f32> t =
		!transform || transform->getDefinitelyIdentityMatrix() ? inverse : skinAffineProduct(*transform, inverse);
	// Read from right to left: a vertex goes through the bind shape, the inverse bind matrix and
	// the joint's absolute transform, which leaves it in world space.
	return skinAffineProduct(t, Skin.BindShape);
}

void IColladaSkinTechnique::prepareSkinningMatrices()
{
	if (!(Cache.Dirty & SSkinCache::ED_MATRICES))
		return;
	preparePtrCache();
	Cache.SkinningMatrices.resize(Cache.Joints.size());
	for (u32 j = 0; j < Cache.Joints.size(); ++j)
		Cache.SkinningMatrices[j] = computeSkinningMatrix(j);
	Cache.Dirty &= ~static_cast<u32>(SSkinCache::ED_MATRICES);
}

core::aabbox3d<f32> IColladaSkinTechnique::computeBoundingBox()
{
	preparePtrCache();
	// Starts inverted, so the first point added sets both ends.
	core::aabbox3d<f32> box(FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX);
	// Every joint counts: the count is not cut to a byte.
	const u32 joints = static_cast<u32>(Cache.Joints.size());
	for (u32 j = 0; j < joints; ++j)
	{
		const scene::ISceneNode* node = Cache.Joints[j].get();
		const core::CMatrix4<f32>* m = node ? &node->getAbsoluteTransformation() : nullptr;
		// Without joint boxes the result encloses the joint positions, and a joint without a node
		// counts as the origin.
		if (Skin.JointBoxCount == 0)
		{
			box.addInternalPoint(m ? m->getTranslation() : core::vector3d<f32>(0.0f, 0.0f, 0.0f));
			continue;
		}
		if (j >= Skin.JointBoxCount)
			continue;
		// Six floats per joint, minimum then maximum, so joint 2 starts at float 12.
		const f32* b = Skin.JointBoxes + 6 * j;
		core::vector3d<f32> lo(b[0], b[1], b[2]), hi(b[3], b[4], b[5]);
		if (m && !m->getDefinitelyIdentityMatrix())
		{
			m->transformVect(lo);
			m->transformVect(hi);
		}
		// A rotation can swap the corners: a half turn about Z takes X 1 and 3 to -1 and -3, so
		// the ends are sorted again.
		box.addInternalPoint(std::min(lo.X, hi.X), std::min(lo.Y, hi.Y), std::min(lo.Z, hi.Z));
		box.addInternalPoint(std::max(lo.X, hi.X), std::max(lo.Y, hi.Y), std::max(lo.Z, hi.Z));
	}
	Cache.Dirty &= ~static_cast<u32>(SSkinCache::ED_BOUNDING_BOX);
	return box;
}

boost::intrusive_ptr<video::IBuffer> IColladaSkinTechnique::getInfluenceBuffer(video::IVideoDriver* driver,
																			   u32 vertexCount) const
{
	CResFile* file = Skin.Database->getFile();
	const u32 needed = Skin.getInfluenceStride() * vertexCount;
	if (!file)
		return nullptr;
	const void* field = &Skin.Record->InfluenceBuffer;
	// The address of the record's field is the key, so every user of this record in the file
	// shares one buffer.
	video::IBuffer* held = static_cast<video::IBuffer*>(static_cast<IReferenceCounted*>(file->getSlot(field)));
	// A smaller buffer is replaced: at a stride of 20, 100 vertices need 2000 bytes, and one of
	// 1600 will not do.
	if (held && held->getSize() >= needed)
		return held;
	const u8* data = Skin.getInfluences(vertexCount);
	if (!data || !driver)
	{
		os::Printer::log("Skin influences do not cover the vertices", Skin.Database->getText(Skin.Record->Source),
						 ELL_ERROR);
		return nullptr;
	}
	boost::intrusive_ptr<video::IBuffer> made =
		driver->createBuffer(video::EBT_VERTEX, video::EBU_CLIENT, needed, const_cast<u8*>(data), false);
	if (!made)
		return nullptr;
	// The old buffer is dropped only once the new one exists, so a failed creation leaves the slot
	// valid.
	if (held)
		held->drop();
	// This reference belongs to the slot and keeps the buffer alive after the local pointer is
	// gone.
	made->grab();
	file->setSlot(field, static_cast<IReferenceCounted*>(made.get()));
	return made;
}

u32 IColladaSkinTechnique::getInfluenceVertexCount(const scene::CMeshBuffer& source)
{
	// Meshes read from records may leave the count 0: the drawn range counts too.
	const u32 counted = source.VertexStreams ? source.VertexStreams->getVertexCount() : 0;
	// With a count of 0 and a range ending at 300, the result is 300.
	return std::max(counted, source.PrimitiveStream.VertexEnd);
}

bool IColladaSkinTechnique::initProxyBuffer(SSkinBuffer& buffer, scene::CMeshBuffer* source,
											video::IVideoDriver* driver)
{
	if (!source || !source->VertexStreams)
		return false;
	const boost::intrusive_ptr<video::CVertexStreams>& from = source->VertexStreams;
	// The output buffer is allocated once; later calls only refresh its streams from the source.
	if (!buffer.OutputBuffer)
	{
		boost::intrusive_ptr<scene::CMeshBuffer> output(new scene::CMeshBuffer());
		const u32 skinBits = (1u << video::EVA_COLOR0) | (1u << video::EVA_SKIN_WEIGHTS) | (1u << video::EVA_SKIN_INDICES);
		output->VertexStreams = video::CVertexStreams::allocate(from->getAttributeMask() | skinBits);
		output->PrimitiveStream = source->PrimitiveStream;
		const video::SVertexStream* first = output->VertexStreams->getStreams();
		buffer.JointIndexStream =
			static_cast<u8>(output->VertexStreams->getStream(video::EVA_SKIN_INDICES) - first);
		buffer.OutputBuffer = output;
	}
	video::CVertexStreams& to = *buffer.OutputBuffer->VertexStreams;
	// The decoding flags: every bit but the two the streams derive themselves.
	const u16 decoding = static_cast<u16>(~(video::CVertexStreams::EF_HOMOGENEOUS | video::CVertexStreams::EF_CLIENT_COPIES));
	to.setFlags(static_cast<u16>((to.getFlags() & ~decoding) | (from->getFlags() & decoding)));
	// One leading pair plus one per texture coordinate set that both sides have: two shared sets
	// make 3 pairs, or 6 entries.
	const u32 pairs = 1u + std::min<u32>(from->getTexCoordCount(), to.getTexCoordCount());
	for (u32 k = 0; k < 2 * pairs; ++k)
		to.getScaleOffsets()[k] = from->getScaleOffsets()[k];
	to.setVertexCount(from->getVertexCount());
	// The skin attributes are left out of the mask because their streams are filled from the
	// influence buffer below.
	to.setStreams(from, ~((1u << video::EVA_SKIN_WEIGHTS) | (1u << video::EVA_SKIN_INDICES)), 0, false);

	boost::intrusive_ptr<video::IBuffer> influences = getInfluenceBuffer(driver, getInfluenceVertexCount(*source));
	const u16 stride = static_cast<u16>(Skin.getInfluenceStride());
	video::SVertexStream* indices = to.getStreams() + buffer.JointIndexStream;
	// Relies on the weights stream lying directly before the indices stream; both exist because
	// allocate was given both bits.
	video::SVertexStream* weights = indices - 1;
	indices->Buffer = influences;
	indices->Offset = 0;
	indices->ValueType = video::EVAVT_UBYTE;
	indices->ValueCount = 4;
	indices->Stride = stride;
	weights->Buffer = influences;
	// Each record holds four index bytes and then the float weights, so both streams read one
	// buffer with the same stride.
	weights->Offset = 4;
	weights->ValueType = video::EVAVT_FLOAT;
	weights->ValueCount = Skin.WeightsPerVertex;
	weights->Stride = stride;
	// Has to come after the last stream change, since it judges the streams as they now stand.
	to.updateHomogeneityInternal(false);
	return influences != nullptr;
}

void IColladaSkinTechnique::setWeightMask(video::CMaterial& material, u16 id) const
{
	// This id means that there is no parameter to set.
	if (id == 0xFFFF)
		return;
	const u8 k = Skin.WeightsPerVertex;
	// Two weights per vertex give (1, 1, 0, 0), which masks the components the records do not
	// hold.
	const core::vector4d<f32> mask(k > 0 ? 1.0f : 0.0f, k > 1 ? 1.0f : 0.0f, k > 2 ? 1.0f : 0.0f,
								   k > 3 ? 1.0f : 0.0f);
	material.setParameter(id, 0, mask);
}

} // namespace detail
} // namespace collada
} // namespace pelune
