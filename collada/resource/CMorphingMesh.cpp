/*
 * Blends the positions and normals of a source mesh with weighted targets on the CPU and gives the
 * result out as mesh buffers that share the source's remaining streams. The constructor builds the
 * source and targets, init makes the output buffers, and onPrepareBufferForRendering obtains
 * storage from the driver and calls morph, which writes through blendAttribute. Targets[0] is the
 * source and target k sits at Targets[k + 1], a shift the whole class relies on. Until init has
 * run, the output entries have no mesh buffer and preparing them does nothing.
 */
#include "collada/resource/CMorphingMesh.h"

#include <cmath>
#include <cstring>

#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CRootSceneNode.h"
#include "collada/resource/IColladaSkinTechnique.h"
#include "core/os.h"
#include "video/driver/IVideoDriver.h"

namespace pelune
{
namespace collada
{

namespace
{

const u32 MorphPositionNormal = video::EVAM_POSITION | video::EVAM_NORMAL;

// Drops the storage but leaves the layout that a blend writes, three floats. Stride 0 is taken as
// tightly packed, 12 bytes, by blendAttribute.
void morphEmptyStream(video::SVertexStream* stream)
{
	stream->Buffer.reset();
	stream->Offset = 0;
	stream->ValueType = video::EVAVT_FLOAT;
	stream->ValueCount = 3;
	stream->Stride = 0;
}

//! The float-3 stream of attribute when it covers vertices [first, end); null otherwise.
const video::SVertexStream* morphInput(const scene::CMeshBuffer* buffer, video::E_VERTEX_ATTRIBUTE attribute,
									   u32 first, u32 end)
{
	if (!buffer || !buffer->VertexStreams)
		return nullptr;
	const video::SVertexStream* s = buffer->VertexStreams->getStream(attribute);
	// An absent attribute comes back as the end pointer, which must be ruled out before the stream
	// is read.
	if (s == buffer->VertexStreams->getStreamsEnd() || s->ValueType != video::EVAVT_FLOAT || s->ValueCount != 3 ||
		!s->fits(first, end - first))
		return nullptr;
	return s;
}

} // namespace

// For a controller that is not a morph, Morph stays null and the mesh ends up with a null source,
// no targets and no buffers.
CMorphingMesh::CMorphingMesh(const CColladaDatabase& database, video::IVideoDriver* driver,
							 const SController& controller, CRootSceneNode* root)
	: IMesh(database), Morph(controller.Kind == ECK_MORPH ? database.get(core::ROffset<SMorph>{controller.Data.Value})
														   : nullptr),
	  Root(root), PendingMorph(0xFFFFFFFFu)
{
	setId(database.getText(controller.Id));
	instanciateMesh(driver);
}

CMorphingMesh::~CMorphingMesh()
{
	// The root's entry for this mesh has to go before the object does; setRoot(nullptr) covers a
	// root that dies first.
	if (Root)
		Root->removeMorphingMesh(this);
	Buffers.clear();
	Targets.clear();
}

void CMorphingMesh::instanciateMesh(video::IVideoDriver* driver)
{
	const CColladaDatabase& db = getDatabase();
	const char* url = Morph ? db.getText(Morph->Source) : nullptr;
	// Skips the leading character of the url, so "#body" is looked up as "body"; an empty url
	// gives no source.
	const char* id = url && url[0] ? url + 1 : nullptr;
	boost::intrusive_ptr<IMesh> source;
	if (id)
	{
		source = db.constructGeometry(driver, id);
		if (!source)
			source = db.constructController(driver, id, Root);
	}
	const s32 count = Morph && Morph->TargetCount > 0 ? Morph->TargetCount : 0;
	CResFile* file = db.getFile();
	const s32* geometries = file && count ? file->getData().getArray(Morph->Targets, static_cast<u32>(count)) : nullptr;
	const f32* weights = file && count ? file->getData().getArray(Morph->Weights, static_cast<u32>(count)) : nullptr;
	Targets.reserve(static_cast<u32>(count) + 1);
	// Pushed even when null: later code indexes Targets[0] without a size check and tests just its
	// Mesh.
	Targets.push_back(STarget{source, 1.0f});
	for (s32 i = 0; i < count; ++i)
	{
		boost::intrusive_ptr<IMesh> target = geometries ? db.constructGeometry(driver, geometries[i]) : nullptr;
		if (!target)
			os::Printer::log("Morph target not built; it is left out", getId(), ELL_WARNING);
		// A failed target is kept as a null entry, because dropping it would shift the numbers
		// that animation uses for the targets after it.
		Targets.push_back(STarget{target, weights ? weights[i] : 0.0f});
	}
	// Buffers is empty without a source, so an index that passes the size test also proves that
	// Targets[0].Mesh is set.
	Buffers.resize(source ? source->getMeshBufferCount() : 0);
}

boost::intrusive_ptr<scene::CMeshBuffer> CMorphingMesh::getMeshBuffer(u32 index) const
{
	return index < Buffers.size() ? Buffers[index].MeshBuffer : nullptr;
}

boost::intrusive_ptr<video::CMaterial> CMorphingMesh::getMaterial(u32 index) const
{
	return index < Buffers.size() ? Buffers[index].Material : nullptr;
}

boost::intrusive_ptr<video::CMaterialVertexAttributeMap> CMorphingMesh::getMaterialVertexAttributeMap(u32 index) const
{
	return index < Buffers.size() ? Buffers[index].AttributeMap : nullptr;
}

void CMorphingMesh::setMaterial(u32 index, const boost::intrusive_ptr<video::CMaterial>& material,
								const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map)
{
	if (index >= Buffers.size())
		return;
	Targets[0].Mesh->setMaterial(index, material, map);
	Buffers[index].Material = material;
	Buffers[index].AttributeMap = map;
}

const core::aabbox3d<f32>& CMorphingMesh::getBoundingBox() const
{
	// The source's box is passed on unmorphed; this one is static because a reference to it is
	// returned.
	static const core::aabbox3d<f32> none;
	return Targets[0].Mesh ? Targets[0].Mesh->getBoundingBox() : none;
}

void CMorphingMesh::setTargetWeight(u32 target, f32 weight)
{
	if (target + 1 < Targets.size())
		Targets[target + 1].Weight = weight;
}

void CMorphingMesh::makeOutput(u32 index, const scene::CMeshBuffer& source)
{
	SBuffer& entry = Buffers[index];
	// Made once and then kept, so a buffer handed out by getMeshBuffer stays the output after a
	// second init; its streams and vertex count are refreshed below.
	if (!entry.MeshBuffer)
	{
		entry.MeshBuffer = new scene::CMeshBuffer();
		entry.MeshBuffer->VertexStreams = video::CVertexStreams::allocate(source.VertexStreams->getAttributeMask());
		entry.MeshBuffer->PrimitiveStream = source.PrimitiveStream;
	}
	video::CVertexStreams& out = *entry.MeshBuffer->VertexStreams;
	out.setVertexCount(source.VertexStreams->getVertexCount());
	// The streams other than position and normal come from the source; those two are emptied so
	// that they get storage of their own for the blend.
	out.setStreams(source.VertexStreams, ~MorphPositionNormal, 0, false);
	morphEmptyStream(out.getStream(video::EVA_POSITION));
	if (out.getAttributeMask() & video::EVAM_NORMAL)
		morphEmptyStream(out.getStream(video::EVA_NORMAL));
	out.updateHomogeneityInternal(false);
}

void CMorphingMesh::init(video::IVideoDriver* driver, bool flag)
{
	IMesh* source = Targets[0].Mesh.get();
	if (!source)
		return;
	source->init(driver, flag);
	for (u32 i = 0; i < Buffers.size(); ++i)
	{
		boost::intrusive_ptr<scene::CMeshBuffer> from = source->getMeshBuffer(i);
		if (!from || !from->VertexStreams)
			continue;
		makeOutput(i, *from);
		if (flag || !driver)
		{
			setProcessBufferReady(i, false);
			continue;
		}
		scene::CMeshBuffer& out = *Buffers[i].MeshBuffer;
		driver->getProcessBuffer(video::EPBT_BINDING, out.PrimitiveStream.VertexStart, out.PrimitiveStream.VertexEnd,
								 MorphPositionNormal, out.VertexStreams, &out.DriverBinding, true);
		setProcessBufferReady(i, true);
	}
}

u32 CMorphingMesh::onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver, u32 index)
{
	IMesh* source = Targets[0].Mesh.get();
	if (!source || index >= Buffers.size() || !Buffers[index].MeshBuffer || !driver)
		return EPBR_NOTHING;
	// The source prepares first, so the blend below reads its streams after it has done this step.
	const u32 s = source->onPrepareBufferForRendering(step, driver, index);
	scene::CMeshBuffer& out = *Buffers[index].MeshBuffer;
	const u32 mask = detail::IColladaSkinTechnique::getPositionNormalMask(Buffers[index].Material.get());
	// The first registration with a ready buffer fills it without asking for storage again. Index
	// 3 turns 0xFFFFFFFF into 0xFFFFFFF7; indices from 32 up have no bit and take the driver path
	// below.
	if (step == EPBS_REGISTRATION && isProcessBufferReady(index) && index < 32 && (PendingMorph & (1u << index)))
	{
		morph(index);
		PendingMorph &= ~(1u << index);
		return s;
	}
	const video::E_PROCESS_BUFFER_TYPE type = step == EPBS_RENDERING ? video::EPBT_POOLED : video::EPBT_BINDING;
	const u32 r = driver->getProcessBuffer(type, out.PrimitiveStream.VertexStart, out.PrimitiveStream.VertexEnd, mask,
										   out.VertexStreams, &out.DriverBinding, false);
	if (r & video::EDAR_READY)
	{
		if (step == EPBS_RENDERING)
			setProcessBufferReady(index, true);
		morph(index);
	}
	return r;
}

void CMorphingMesh::releaseProcessBuffer(video::IVideoDriver* driver, u32 index)
{
	if (index >= Buffers.size() || !Buffers[index].MeshBuffer || !driver)
		return;
	scene::CMeshBuffer& out = *Buffers[index].MeshBuffer;
	driver->releaseProcessBuffer(video::EPBT_POOLED, out.VertexStreams, out.PrimitiveStream.VertexStart,
								 detail::IColladaSkinTechnique::getPositionNormalMask(Buffers[index].Material.get()),
								 nullptr);
	setProcessBufferReady(index, false);
}

void CMorphingMesh::morph(u32 index)
{
	if (index >= Buffers.size() || !Buffers[index].MeshBuffer || !Targets[0].Mesh)
		return;
	// Normals are left alone when no position was written.
	if (blendAttribute(index, video::EVA_POSITION))
		blendAttribute(index, video::EVA_NORMAL);
}

bool CMorphingMesh::blendAttribute(u32 index, video::E_VERTEX_ATTRIBUTE attribute)
{
	video::CVertexStreams& streams = *Buffers[index].MeshBuffer->VertexStreams;
	const u32 first = Buffers[index].MeshBuffer->PrimitiveStream.VertexStart;
	const u32 end = Buffers[index].MeshBuffer->PrimitiveStream.VertexEnd;
	video::SVertexStream* out = streams.getStream(attribute);
	if (end <= first || out == streams.getStreamsEnd() || !out->Buffer || !out->fits(first, end - first, 12))
		return false;
	u8* o = static_cast<u8*>(out->mapBuffer<void>(video::EBMA_WRITE));
	if (!o)
		return false;
	const u32 outStride = out->Stride ? out->Stride : 12;
	// Null targets and targets shorter than the range are left out; in a normalized blend
	// the source's share is what the targets taking part leave, so a dropped target's
	// weight stays with the source.
	std::vector<const video::SVertexStream*> inputs(Targets.size());
	// With Method 0 and weights 0.25 and 0.5 the source keeps 0.25; if the second target's stream
	// does not qualify, it keeps 0.75. With another method it stays at 1.
	f32 sourceWeight = 1.0f;
	for (size_t k = 0; k < Targets.size(); ++k)
	{
		boost::intrusive_ptr<scene::CMeshBuffer> in = Targets[k].Mesh ? Targets[k].Mesh->getMeshBuffer(index) : nullptr;
		inputs[k] = morphInput(in.get(), attribute, first, end);
		if (k > 0 && inputs[k] && Morph && Morph->Method == 0)
			sourceWeight -= Targets[k].Weight;
	}
	bool written = false;
	for (size_t k = 0; k < Targets.size(); ++k)
	{
		const video::SVertexStream* s = inputs[k];
		const f32 weight = k == 0 ? sourceWeight : Targets[k].Weight;
		// Before the first write a weight within 1e-6 of zero is skipped too, so a negligible
		// source does not start the sum; afterwards just an exact zero is.
		if (!s || (!written && std::fabs(weight) <= 1e-6f) || weight == 0.0f)
			continue;
		const u8* p = static_cast<const u8*>(s->mapBuffer<void>(video::EBRMA_READ));
		if (!p)
			continue;
		// A full-weight first input with both sides packed is a straight copy: vertices 10 to 13
		// are 48 bytes from offset 120.
		if (!written && weight == 1.0f && s->Stride == 12 && outStride == 12)
			std::memcpy(o + 12 * first, p + 12 * first, 12 * (end - first));
		else
			for (u32 v = first; v < end; ++v)
			{
				f32 a[3], b[3] = {0.0f, 0.0f, 0.0f};
				std::memcpy(a, p + static_cast<size_t>(s->Stride) * v, 12);
				u8* dst = o + static_cast<size_t>(outStride) * v;
				// The first contribution starts from zero and overwrites old contents; later ones
				// add to the running sum.
				if (written)
					std::memcpy(b, dst, 12);
				for (int c = 0; c < 3; ++c)
					b[c] += weight * a[c];
				std::memcpy(dst, b, 12);
			}
		s->unmapBuffer();
		written = true;
	}
	// Nothing contributed: zeros replace stale data, and the false result makes morph skip the
	// normals.
	if (!written)
		for (u32 v = first; v < end; ++v)
			std::memset(o + static_cast<size_t>(outStride) * v, 0, 12);
	out->unmapBuffer();
	return written;
}

} // namespace collada
} // namespace pelune
