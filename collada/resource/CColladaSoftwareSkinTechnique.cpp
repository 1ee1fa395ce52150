/*
 * Skins positions and normals on the CPU, from a source mesh buffer into an output buffer whose
 * vertex memory comes from the driver. init() sets up that output buffer and detaches its position
 * and normal streams from their memory. onPrepareBufferForRendering() then asks the driver for
 * memory and calls skin() only when the answer has the ready bit. skin() refreshes the joint
 * matrices in the shared cache, checks and maps the streams, and has skinVertices() walk the
 * range, with blendJoints() summing one vertex at a time from those matrices.
 */
#include "collada/resource/CColladaSoftwareSkinTechnique.h"

#include <cstring>
#include <optional>

#include "core/vector3d.h"
#include "video/driver/IVideoDriver.h"

namespace pelune
{
namespace collada
{
namespace detail
{

namespace
{

// Detaches the stream from its buffer but leaves it described as three floats. If the stride is
// still zero when skin() runs, the output is taken as packed, 12 bytes a vertex.
void softwareSkinEmpty(video::SVertexStream* stream)
{
	stream->Buffer.reset();
	stream->Offset = 0;
	stream->ValueType = video::EVAVT_FLOAT;
	stream->ValueCount = 3;
	stream->Stride = 0;
}

// skinVertices() copies 12 raw bytes per vertex into a vector, so any other type or count has to
// be refused here.
bool softwareSkinIsFloat3(const video::SVertexStream& s)
{
	return s.Buffer && s.ValueType == video::EVAVT_FLOAT && s.ValueCount == 3;
}

} // namespace

//! Mapped streams of one skinning pass; normals only when both sides have them.
struct CColladaSoftwareSkinTechnique::SSkinStreams
{
	// The pointers stand for vertex 0, not for the first vertex of the range, since skinVertices()
	// multiplies each stride by the absolute vertex number.
	const u8* Positions = nullptr;
	u32 PositionStride = 0;
	// Null switches normals off for the whole pass; skinVertices() tests this pointer alone.
	const u8* Normals = nullptr;
	u32 NormalStride = 0;
	const u8* Influences = nullptr;
	u32 InfluenceStride = 0;
	u8* OutPositions = nullptr;
	u32 OutPositionStride = 0;
	u8* OutNormals = nullptr;
	u32 OutNormalStride = 0;
};

bool CColladaSoftwareSkinTechnique::init(SSkinBuffer& buffer, scene::CMeshBuffer* source,
										 video::IVideoDriver* driver, bool initFlag)
{
	initProxyBuffer(buffer, source, driver);
	if (!buffer.OutputBuffer)
		return false;
	video::CVertexStreams& streams = *buffer.OutputBuffer->VertexStreams;
	softwareSkinEmpty(streams.getStream(video::EVA_POSITION));
	if (streams.getAttributeMask() & video::EVAM_NORMAL)
		softwareSkinEmpty(streams.getStream(video::EVA_NORMAL));
	streams.updateHomogeneityInternal(false);
	// With initFlag set or no driver, the streams are prepared but no memory is requested, and the
	// caller gets false.
	if (initFlag || !driver)
		return false;
	const video::CPrimitiveStream& range = buffer.OutputBuffer->PrimitiveStream;
	driver->getProcessBuffer(video::EPBT_BINDING, range.VertexStart, range.VertexEnd,
							 getPositionNormalMask(buffer.Material.get()), buffer.OutputBuffer->VertexStreams,
							 &buffer.OutputBuffer->DriverBinding, true);
	return true;
}

u32 CColladaSoftwareSkinTechnique::onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step,
																video::IVideoDriver* driver, SSkinBuffer& buffer,
																scene::CMeshBuffer* source)
{
	if (!driver || !buffer.OutputBuffer)
		return EPBR_NOTHING;
	const video::E_PROCESS_BUFFER_TYPE type = step == EPBS_REGISTRATION ? video::EPBT_BINDING : video::EPBT_POOLED;
	const video::CPrimitiveStream& range = buffer.OutputBuffer->PrimitiveStream;
	const u32 answer = driver->getProcessBuffer(type, range.VertexStart, range.VertexEnd,
												getPositionNormalMask(buffer.Material.get()),
												buffer.OutputBuffer->VertexStreams,
												&buffer.OutputBuffer->DriverBinding, false);
	if (answer & video::EDAR_READY)
		skin(buffer, source);
	return answer;
}

void CColladaSoftwareSkinTechnique::skin(SSkinBuffer& buffer, scene::CMeshBuffer* source)
{
	prepareCache();
	if (!source || !source->VertexStreams || !buffer.OutputBuffer)
		return;
	const video::CVertexStreams& in = *source->VertexStreams;
	video::CVertexStreams& out = *buffer.OutputBuffer->VertexStreams;
	const u32 first = source->PrimitiveStream.VertexStart;
	const u32 end = source->PrimitiveStream.VertexEnd;
	// Also keeps the unsigned end - first below from wrapping round.
	if (end <= first)
		return;
	const video::SVertexStream* position = in.getStream(video::EVA_POSITION);
	video::SVertexStream* outPosition = out.getStream(video::EVA_POSITION);
	// Joint indices and weights are read from the output buffer's streams, not the source's;
	// JointIndexStream must be a valid index there.
	const video::SVertexStream& influences = out.getStreams()[buffer.JointIndexStream];
	const u32 stride = Skin.getInfluenceStride();
	// Every range is checked before anything is mapped: a short buffer skins nothing.
	if (position == in.getStreamsEnd() || !softwareSkinIsFloat3(*position) || !position->fits(first, end - first) ||
		!outPosition->fits(first, end - first, 12) || !influences.fits(first, end - first, stride))
		return;
	const video::SVertexStream* normal = in.getStream(video::EVA_NORMAL);
	video::SVertexStream* outNormal = out.getStream(video::EVA_NORMAL);
	// Normals are optional: failing one of these tests drops them, while the positions are still
	// skinned.
	const bool normals = normal != in.getStreamsEnd() && outNormal != out.getStreamsEnd() &&
						 softwareSkinIsFloat3(*normal) && outNormal->Buffer && normal->fits(first, end - first) &&
						 outNormal->fits(first, end - first, 12);

	video::SVertexStream::SMapBuffer<const void> p(*position, video::EBRMA_READ);
	video::SVertexStream::SMapBuffer<const void> w(influences, video::EBRMA_READ);
	video::SVertexStream::SMapBuffer<void> op(*outPosition, video::EBMA_WRITE);
	std::optional<video::SVertexStream::SMapBuffer<const void> > n;
	std::optional<video::SVertexStream::SMapBuffer<void> > on;
	if (!p || !w || !op)
		return;
	SSkinStreams s;
	s.Positions = static_cast<const u8*>(p.get());
	s.PositionStride = position->Stride;
	s.Influences = static_cast<const u8*>(w.get());
	s.InfluenceStride = stride;
	s.OutPositions = static_cast<u8*>(op.get());
	s.OutPositionStride = outPosition->Stride ? outPosition->Stride : 12;
	if (normals)
	{
		n.emplace(*normal, video::EBRMA_READ);
		on.emplace(*outNormal, video::EBMA_WRITE);
		s.Normals = static_cast<const u8*>(n->get());
		s.NormalStride = normal->Stride;
		s.OutNormals = static_cast<u8*>(on->get());
		s.OutNormalStride = outNormal->Stride ? outNormal->Stride : 12;
		// A failed mapping on either side falls back to positions only.
		if (!s.Normals || !s.OutNormals)
			s.Normals = nullptr;
	}
	skinVertices(s, first, end);
}

void CColladaSoftwareSkinTechnique::skinVertices(const SSkinStreams& s, u32 first, u32 end) const
{
	for (u32 v = first; v < end; ++v)
	{
		core::vector3d<f32> position, normal;
		std::memcpy(&position, s.Positions + static_cast<size_t>(s.PositionStride) * v, 12);
		if (s.Normals)
			std::memcpy(&normal, s.Normals + static_cast<size_t>(s.NormalStride) * v, 12);
		const u8* record = s.Influences + static_cast<size_t>(s.InfluenceStride) * v;
		core::vector3d<f32> sumP(0.0f, 0.0f, 0.0f), sumN(0.0f, 0.0f, 0.0f);
		if (!blendJoints(record, position, s.Normals ? &normal : nullptr, sumP, sumN))
		{
			// No weight or no joint of the skeleton: the vertex stays where the bind pose puts it.
			Skin.BindShape.transformVect(sumP, position);
			Skin.BindShape.rotateVect(sumN, normal);
		}
		std::memcpy(s.OutPositions + static_cast<size_t>(s.OutPositionStride) * v, &sumP, 12);
		if (s.Normals)
			std::memcpy(s.OutNormals + static_cast<size_t>(s.OutNormalStride) * v, &sumN, 12);
	}
}

bool CColladaSoftwareSkinTechnique::blendJoints(const u8* record, const core::vector3d<f32>& position,
	const core::vector3d<f32>* normal, core::vector3d<f32>& sumP, core::vector3d<f32>& sumN) const
{
	// A record is four joint index bytes followed by k floats, so k = 3 means 16 bytes of data. k
	// must not exceed 4, the size of weights and the number of index bytes.
	const u32 k = Skin.WeightsPerVertex;
	const u32 joints = static_cast<u32>(Cache.SkinningMatrices.size());
	f32 weights[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	std::memcpy(weights, record + 4, 4 * k);
	f32 listed = 0.0f, used = 0.0f;
	bool influenced = false;
	// The first zero weight ends the list, so weights 0.7, 0, 0.3 use only the first joint.
	for (u32 i = 0; i < k && weights[0] != 0.0f; ++i)
	{
		if (i > 0 && weights[i] == 0.0f)
			break;
		listed += weights[i];
		// An index past the joints has no matrix: its share goes to the others.
		if (record[i] >= joints)
			continue;
		const core::CMatrix4<f32>& m = Cache.SkinningMatrices[record[i]];
		core::vector3d<f32> moved;
		m.transformVect(moved, position);
		sumP += moved * weights[i];
		if (normal)
		{
			m.rotateVect(moved, *normal);
			sumN += moved * weights[i];
		}
		used += weights[i];
		influenced = true;
	}
	// Scales the sums so that the remaining joints carry the whole listed weight. With weights
	// 0.5, 0.3 and 0.2 and the third index past the joints, listed is 1.0 and used is 0.8, so both
	// sums grow by 1.25. Weights that do not add up to 1 are not corrected.
	if (influenced && used != listed && used != 0.0f)
	{
		sumP *= listed / used;
		sumN *= listed / used;
	}
	return influenced;
}

} // namespace detail
} // namespace collada
} // namespace pelune
