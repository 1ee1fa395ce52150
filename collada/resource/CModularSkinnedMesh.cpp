/*
 * Assembles one skinned mesh from interchangeable modules, one chosen per category. group puts
 * modules with equivalent materials into shared buffers, and fill joins their indices and
 * unskinned attributes into one stream set. When a buffer is prepared, the driver is asked for
 * room for positions and normals, and skinMerged then has each module skin straight into the
 * shared streams. Modules that need no output buffer keep their own and pass through. Buffers
 * refers to Modules by index, so a changed module set must be followed by updateBuffer before the
 * buffers are used.
 */
#include "collada/resource/CModularSkinnedMesh.h"

#include <algorithm>
#include <cstring>

#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CRootSceneNode.h"
#include "collada/resource/IColladaSkinTechnique.h"
#include "collada/resource/SSkinCache.h"
#include "core/os.h"
#include "video/driver/IVideoDriver.h"
#include "video/driver/SRenderPass.h"
#include "video/material/IShader.h"

namespace pelune
{
namespace collada
{

namespace
{

const u32 ModularPositionNormal = video::EVAM_POSITION | video::EVAM_NORMAL;

// Null matches nothing, not even another null, so a missing name never selects a category or
// module.
bool modularSameText(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

//! Equal hash codes first, then pass by pass the shader and render state, then the values.
bool modularEquivalent(video::CMaterial* a, video::CMaterial* b)
{
	// Without a renderer there are no passes to compare, so only the same material, or two nulls,
	// count as equal.
	if (!a || !b || !a->getMaterialRenderer() || !b->getMaterialRenderer())
		return a == b;
	const u8 ta = a->getTechnique(), tb = b->getTechnique();
	// Different codes settle the question cheaply; equal codes may still collide, so the checks
	// below remain necessary.
	if (a->getUpdatedHashCode(ta) != b->getUpdatedHashCode(tb))
		return false;
	const u8 passes = a->getMaterialRenderer()->getPassCount(ta);
	if (passes != b->getMaterialRenderer()->getPassCount(tb))
		return false;
	const video::SRenderPass* pa = a->getMaterialRenderer()->getTechniquePasses(ta);
	const video::SRenderPass* pb = b->getMaterialRenderer()->getTechniquePasses(tb);
	for (u8 p = 0; p < passes; ++p)
		if (pa[p].Shader != pb[p].Shader || std::memcmp(&pa[p].RenderState, &pb[p].RenderState, sizeof(pa[p].RenderState)) != 0)
			return false;
	return a->areParametersEqual(ta, passes, *b, tb);
}

// Position is added even if the shader does not list it, because skinMerged uses that stream
// without testing the mask. Without a usable first pass the answer is position and normal.
u32 modularFirstPassMask(const video::CMaterial* material)
{
	const video::CMaterialRenderer* r = material ? material->getMaterialRenderer().get() : nullptr;
	const u8 t = material ? material->getTechnique() : 0;
	const video::SRenderPass* pass = r && r->getPassCount(t) ? r->getTechniquePasses(t) : nullptr;
	return pass && pass->Shader ? pass->Shader->getVertexAttributeMask() | video::EVAM_POSITION
								: static_cast<u32>(ModularPositionNormal);
}

//! Vertices a module's buffer draws from; record meshes may leave the stream count 0.
u32 modularVertexCount(const scene::CMeshBuffer& b)
{
	// A stream count of 0 with a VertexEnd of 120 gives 120. fill and skinMerged both step from
	// module to module by this value, so they must keep using the same rule.
	return std::max(b.VertexStreams ? b.VertexStreams->getVertexCount() : 0u, b.PrimitiveStream.VertexEnd);
}

// With exact set, any difference in size reallocates; otherwise a larger buffer that has data is
// kept. Asked for 600 bytes, a 1000-byte buffer is replaced in the first case and kept in the
// second. A replacement does not carry over the old contents.
bool modularGrow(video::IBuffer* buffer, u32 bytes, bool exact)
{
	if (!buffer || bytes == 0)
		return true;
	if (buffer->getSize() == bytes || (!exact && buffer->getSize() > bytes && buffer->getData()))
		return true;
	// The nothrow form turns a failed allocation into a false result, which fill reports as 2.
	u8* data = new (std::nothrow) u8[bytes];
	if (!data)
		return false;
	// Zeroed so that bytes nobody writes later still have a defined value.
	std::memset(data, 0, bytes);
	buffer->reset(bytes, data, true);
	return true;
}

} // namespace

const char* const CModularSkinnedMesh::NotUsed = "not used (-1)";

CModularSkinnedMesh::CModularSkinnedMesh(const CColladaDatabase& database, const SInstanceModularSkin& record,
										 CRootSceneNode* root, s32 allocation, bool positionsFromProcessBuffers,
										 video::IVideoDriver* driver)
	: ISkinnedMesh(database), Record(&record), Root(root), ExactAllocation(allocation == 0),
	  BoundingBox(-1, -1, -1, 1, 1, 1), HasOutputBuffer(false), BoxStale(true), Driver(driver)
{
	// The slots must exist before modules are chosen, since setCategoryModule ignores an index
	// beyond Modules. Updates are held back here and below so that the buffers are built once, by
	// the updateBuffer call at the end.
	setModuleCount(Record->CategoryCount + Record->ExtraSlots, false);
	for (u32 i = 0; i < Record->CategoryCount; ++i)
	{
		const SModuleCategory* c = category(i);
		// A selection that matches no module name gives -1, which leaves the slot empty.
		setCategoryModule(i, c ? getModuleId(i, getDatabase().getText(c->Selected)) : -1, false);
	}
	updateBuffer(positionsFromProcessBuffers);
}

CModularSkinnedMesh::~CModularSkinnedMesh()
{
	// Buffers go first because their groups index into Modules.
	Buffers.clear();
	Modules.clear();
}

const SModuleCategory* CModularSkinnedMesh::category(u32 index) const
{
	if (index >= Record->CategoryCount)
		return nullptr;
	const res::vector<SModuleCategory> all = {static_cast<s32>(Record->CategoryCount), Record->Categories};
	// The array is requested at its full length before stepping to the entry, and a null array
	// gives null instead of an offset from null.
	const SModuleCategory* c = getDatabase().getArray(all);
	return c ? c + index : nullptr;
}

const collada::SModule* CModularSkinnedMesh::module(u32 categoryIndex, u32 index) const
{
	const SModuleCategory* c = category(categoryIndex);
	// ModuleCount is signed in the record, so it is tested above zero before the cast; -1 would
	// otherwise become a huge bound.
	if (!c || c->ModuleCount <= 0 || index >= static_cast<u32>(c->ModuleCount))
		return nullptr;
	const res::vector<collada::SModule> all = {c->ModuleCount, c->Modules};
	const collada::SModule* m = getDatabase().getArray(all);
	return m ? m + index : nullptr;
}

const char* CModularSkinnedMesh::getCategoryName(u32 index) const
{
	const SModuleCategory* c = category(index);
	return c ? getDatabase().getText(c->Name) : nullptr;
}

s32 CModularSkinnedMesh::getCategoryId(const char* name) const
{
	for (u32 i = 0; i < Record->CategoryCount; ++i)
		if (modularSameText(getCategoryName(i), name))
			return static_cast<s32>(i);
	return -1;
}

u32 CModularSkinnedMesh::getCategoryModuleCount(u32 index) const
{
	const SModuleCategory* c = category(index);
	return c && c->ModuleCount > 0 ? static_cast<u32>(c->ModuleCount) : 0;
}

const char* CModularSkinnedMesh::getModuleName(u32 categoryIndex, u32 index) const
{
	const collada::SModule* m = module(categoryIndex, index);
	// The controller's URL serves as the module's name, so the names that getModuleId compares are
	// URLs.
	const SInstanceController* controller = m ? getDatabase().get(m->Controller) : nullptr;
	return controller ? getDatabase().getText(controller->Url) : nullptr;
}

s32 CModularSkinnedMesh::getModuleId(u32 categoryIndex, const char* name) const
{
	// The first match wins when names repeat.
	for (u32 j = 0; j < getCategoryModuleCount(categoryIndex); ++j)
		if (modularSameText(getModuleName(categoryIndex, j), name))
			return static_cast<s32>(j);
	return -1;
}

const char* CModularSkinnedMesh::getCurrentModuleName(u32 categoryIndex) const
{
	const s32 id = getCurrentModuleId(categoryIndex);
	return id < 0 ? nullptr : getModuleName(categoryIndex, static_cast<u32>(id));
}

// Choosing the module already in place returns 0 without a rebuild. Otherwise the old mesh is
// released before the new one is constructed, and an index without a record leaves the slot empty
// with Id -1. With update false the groups still describe the previous choice until updateBuffer
// runs.
u32 CModularSkinnedMesh::setCategoryModule(u32 categoryIndex, s32 moduleIndex, bool update)
{
	if (categoryIndex >= Modules.size() || moduleIndex == Modules[categoryIndex].Id)
		return 0;
	SModule& slot = Modules[categoryIndex];
	slot.Mesh.reset();
	slot.Id = -1;
	// Extra slots beyond the categories find no record here, so this method can only empty them.
	const collada::SModule* m = moduleIndex >= 0 ? module(categoryIndex, static_cast<u32>(moduleIndex)) : nullptr;
	if (m)
	{
		boost::intrusive_ptr<IMesh> mesh =
			getDatabase().constructController(Driver, getDatabase().get(m->Controller), Root, true);
		// A controller may produce a mesh that is not skinned. The cast then gives null and Id
		// stays -1, so a later request for the same module tries again.
		slot.Mesh = dynamic_cast<ISkinnedMesh*>(mesh.get());
		if (slot.Mesh)
			slot.Id = moduleIndex;
		else
			os::Printer::log("Module is not a skinned mesh; its slot stays empty", getModuleName(categoryIndex, static_cast<u32>(moduleIndex)), ELL_WARNING);
	}
	return update ? rebuild() : 0;
}

u32 CModularSkinnedMesh::setCategoryModule(const char* categoryName, const char* moduleName, bool update)
{
	const s32 c = getCategoryId(categoryName);
	if (c < 0)
		return 0;
	// An unknown category changes nothing, but an unknown module name becomes -1 and empties the
	// slot.
	return setCategoryModule(static_cast<u32>(c), getModuleId(static_cast<u32>(c), moduleName), update);
}

u32 CModularSkinnedMesh::setModuleCount(u32 count, bool update)
{
	// Growing only appends slots, and group skips a slot without a mesh. Shrinking can remove
	// modules that the groups still index, so only that case rebuilds.
	const bool shrank = count < Modules.size();
	Modules.resize(count);
	return update && shrank ? rebuild() : 0;
}

boost::intrusive_ptr<scene::CMeshBuffer> CModularSkinnedMesh::getMeshBuffer(u32 index) const
{
	if (index >= Buffers.size())
		return nullptr;
	const SModularBuffer& b = Buffers[index];
	if (b.OwnOutput)
		return b.MeshBuffer;
	// A group without its own output holds exactly one module, since group merges only into groups
	// that have one; that module's buffer 0 is used directly.
	return Modules[b.Modules[0]].Mesh->getMeshBuffer(0);
}

boost::intrusive_ptr<video::CMaterial> CModularSkinnedMesh::getMaterial(u32 index) const
{
	return index < Buffers.size() ? Buffers[index].Material : nullptr;
}

boost::intrusive_ptr<video::CMaterialVertexAttributeMap> CModularSkinnedMesh::getMaterialVertexAttributeMap(
	u32 index) const
{
	return index < Buffers.size() ? Buffers[index].AttributeMap : nullptr;
}

// The change lasts until the next updateBuffer, when group clears the list and takes each module's
// own material again. The stream layout is not recomputed here and still follows the first pass of
// the material that fill saw.
void CModularSkinnedMesh::setMaterial(u32 index, const boost::intrusive_ptr<video::CMaterial>& material,
									  const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map)
{
	if (index >= Buffers.size())
		return;
	Buffers[index].Material = material;
	Buffers[index].AttributeMap = map;
}

const core::aabbox3d<f32>& CModularSkinnedMesh::getBoundingBox() const
{
	// The box is a cache that this const method refreshes; onAnimate marks it stale, and calls in
	// between return the stored union.
	if (!BoxStale)
		return BoundingBox;
	bool first = true;
	for (const SModule& m : Modules)
	{
		if (!m.Mesh)
			continue;
		const core::aabbox3d<f32>& box = m.Mesh->getBoundingBox();
		// The first module's box replaces the old value instead of extending it, or the initial
		// cube from -1 to 1 and earlier poses would stay included. If no slot has a mesh, the old
		// box is kept.
		if (first)
			BoundingBox = box;
		else
			BoundingBox.addInternalBox(box);
		first = false;
	}
	BoxStale = false;
	return BoundingBox;
}

void CModularSkinnedMesh::attach(scene::ISceneNode* node)
{
	for (SModule& m : Modules)
		if (m.Mesh)
			m.Mesh->attach(node);
}

void CModularSkinnedMesh::onAnimate(u32 timeMs)
{
	for (SModule& m : Modules)
		if (m.Mesh)
			m.Mesh->onAnimate(timeMs);
	// The modules' boxes may have changed, so the union is recomputed when it is next asked for.
	BoxStale = true;
}

// Goes through the slots in order and joins a module to the first group with an equivalent
// material. If slots 0 and 2 have equivalent materials, slot 1 differs and all three need output,
// the result is one group of 0 and 2 and another of 1 alone. Only mesh buffer 0 and material 0 of
// a module take part.
void CModularSkinnedMesh::group()
{
	Buffers.clear();
	for (u32 m = 0; m < Modules.size(); ++m)
	{
		ISkinnedMesh* mesh = Modules[m].Mesh.get();
		if (!mesh || !mesh->getMeshBuffer(0))
			continue;
		boost::intrusive_ptr<video::CMaterial> material = mesh->getMaterial(0);
		const bool output = mesh->needOutputBuffer();
		bool merged = false;
		// Both sides must need an output buffer, because a module that draws from its own buffer
		// has no part in merged streams.
		for (SModularBuffer& b : Buffers)
			if (output && b.OwnOutput && modularEquivalent(b.Material.get(), material.get()))
			{
				b.Modules.push_back(m);
				merged = true;
				break;
			}
		if (merged)
			continue;
		Buffers.emplace_back();
		Buffers.back().Material = material;
		Buffers.back().Modules.push_back(m);
		Buffers.back().OwnOutput = output;
	}
}

// Returns 0 on success, 1 without a driver and 2 when an allocation fails. One pass over the
// modules adds up vertices and indices so that both buffers can be sized, and a second pass copies
// the data.
u32 CModularSkinnedMesh::fill(SModularBuffer& b, bool positionsFromProcessBuffers)
{
	video::IVideoDriver* driver = b.Material && b.Material->getMaterialRenderer() && b.Material->getMaterialRenderer()->getDriver()
									  ? b.Material->getMaterialRenderer()->getDriver()
									  : Driver;
	if (!driver)
		return 1;
	const u32 mask = modularFirstPassMask(b.Material.get());
	boost::intrusive_ptr<video::CVertexStreams> streams = video::CVertexStreams::allocate(mask);
	b.VertexData = driver->createBuffer(video::EBT_VERTEX, video::EBU_CLIENT, 0, nullptr, true);
	// With process buffers, position and normal are left out of the layout, so the stride covers
	// only the attributes that stay in VertexData.
	const u32 laid = positionsFromProcessBuffers ? mask & ~ModularPositionNormal : mask;
	const u16 stride = streams->setupStreams(b.VertexData, laid);
	if (positionsFromProcessBuffers)
		for (video::E_VERTEX_ATTRIBUTE a : {video::EVA_POSITION, video::EVA_NORMAL})
			if (streams->getAttributeMask() & (1u << a))
			{
				// Describes three floats per vertex with no buffer behind them yet; skinMerged
				// returns early while the position stream has none.
				video::SVertexStream* s = streams->getStream(a);
				s->Buffer.reset();
				s->Offset = 0;
				s->ValueType = video::EVAVT_FLOAT;
				s->ValueCount = 3;
				s->Stride = 0;
			}
	u32 indices = 0, vertices = 0;
	for (u32 m : b.Modules)
	{
		boost::intrusive_ptr<scene::CMeshBuffer> mb = Modules[m].Mesh->getMeshBuffer(0);
		indices += mb->PrimitiveStream.IndexCount;
		vertices += modularVertexCount(*mb);
	}
	streams->setVertexCount(vertices);
	// Past 65536 vertices the merged indices are widened to 32 bits.
	const bool wide = vertices > 0x10000;
	// With 65536 vertices the highest index is 65535 and still fits two bytes; one vertex more
	// needs four.
	const u32 indexSize = wide ? 4 : 2;
	boost::intrusive_ptr<video::IBuffer> indexData = driver->createBuffer(video::EBT_INDEX, video::EBU_CLIENT, 0, nullptr, true);
	b.MeshBuffer = new scene::CMeshBuffer();
	b.MeshBuffer->VertexStreams = streams;
	b.MeshBuffer->PrimitiveStream = video::CPrimitiveStream(indexData, 0, indices, 0, vertices,
															wide ? video::EIT_32BIT : video::EIT_16BIT, video::EPT_TRIANGLES);
	if (!modularGrow(b.VertexData.get(), stride * vertices, ExactAllocation) ||
		!modularGrow(indexData.get(), indexSize * indices, ExactAllocation))
		return 2;
	// Without indices there is nothing to map: out stays null and the index loop is skipped, while
	// the vertex attributes are still merged.
	u8* out = indices ? static_cast<u8*>(indexData->map(video::EBMA_WRITE)) : nullptr;
	u32 base = 0, written = 0;
	for (u32 m : b.Modules)
	{
		boost::intrusive_ptr<scene::CMeshBuffer> mb = Modules[m].Mesh->getMeshBuffer(0);
		const u32 count = modularVertexCount(*mb);
		// Positions and normals are masked out because skinMerged has them written; the other
		// attributes go to the module's place, starting at vertex base.
		streams->copyStreams(mb->VertexStreams, 0, count, static_cast<s32>(base), ~ModularPositionNormal);
		const video::CPrimitiveStream& p = mb->PrimitiveStream;
		const bool moduleWide = p.IndexType == video::EIT_32BIT;
		video::CPrimitiveStream::SMapBuffer<const u8> in(p, video::EBRMA_READ);
		// Bytes left after the stream's offset. The loop stops at the first index that does not
		// fit: 10 bytes hold five 16-bit indices, even if IndexCount says six.
		const u32 available = p.IndexBuffer && p.IndexBuffer->getSize() > p.Offset ? p.IndexBuffer->getSize() - p.Offset : 0;
		for (u32 i = 0; out && in && i < p.IndexCount && (i + 1) * (moduleWide ? 4u : 2u) <= available; ++i)
		{
			u32 index = 0;
			if (moduleWide)
				std::memcpy(&index, in.get() + 4 * i, 4);
			else
			{
				u16 narrow;
				std::memcpy(&narrow, in.get() + 2 * i, 2);
				index = narrow;
			}
			// Module indices count from the module's own first vertex, so they are moved to its
			// place in the merged buffer: after a first module of 100 vertices, index 5 becomes
			// 105.
			index += base;
			if (wide)
				std::memcpy(out + 4 * written, &index, 4);
			else
			{
				const u16 narrow = static_cast<u16>(index);
				std::memcpy(out + 2 * written, &narrow, 2);
			}
			++written;
		}
		base += count;
	}
	if (out)
		indexData->unmap();
	return 0;
}

// Regroups the current modules and fills each group that needs output. The first failure code ends
// the loop and is returned, leaving later groups unfilled.
u32 CModularSkinnedMesh::updateBuffer(bool positionsFromProcessBuffers)
{
	group();
	HasOutputBuffer = false;
	for (SModularBuffer& b : Buffers)
	{
		if (!b.OwnOutput)
			continue;
		HasOutputBuffer = true;
		if (const u32 failure = fill(b, positionsFromProcessBuffers))
			return failure;
	}
	return 0;
}

u32 CModularSkinnedMesh::onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver,
													 u32 index)
{
	if (!SkinningEnabled || index >= Buffers.size())
		return EPBR_NOTHING;
	SModularBuffer& b = Buffers[index];
	if (!b.OwnOutput)
	{
		// A pass-through buffer needs nothing from the driver at registration, so its skinning
		// waits for the draw.
		if (step == EPBS_RENDERING)
			skin(index);
		return EPBR_NOTHING;
	}
	if (!driver)
		return EPBR_NOTHING;
	const video::E_PROCESS_BUFFER_TYPE type = step == EPBS_REGISTRATION ? video::EPBT_BINDING : video::EPBT_POOLED;
	// Only position and normal are requested, and only if the first pass reads them; fill has
	// already placed the other attributes in VertexData.
	const u32 mask = modularFirstPassMask(b.Material.get()) & ModularPositionNormal;
	const u32 r = driver->getProcessBuffer(type, b.MeshBuffer->PrimitiveStream.VertexStart,
										   b.MeshBuffer->PrimitiveStream.VertexEnd, mask, b.MeshBuffer->VertexStreams,
										   &b.MeshBuffer->DriverBinding, false);
	// Skinning has to wait for the driver's answer, as skinMerged writes through the streams
	// passed in that call. The ready mark lets the scene node's render skip a second preparation.
	if (r & video::EDAR_READY)
	{
		setProcessBufferReady(index, true);
		skin(index);
	}
	return r;
}

void CModularSkinnedMesh::updateTechnique(u32 index)
{
	if (index >= Buffers.size())
		return;
	for (u32 m : Buffers[index].Modules)
		Modules[m].Mesh->updateTechnique(0);
}

void CModularSkinnedMesh::skin(u32 index)
{
	if (index >= Buffers.size())
		return;
	SModularBuffer& b = Buffers[index];
	// A pass-through module skins with its streams as they are; a merged group needs them
	// redirected first.
	if (!b.OwnOutput)
	{
		for (u32 m : b.Modules)
			Modules[m].Mesh->skin(0);
		return;
	}
	skinMerged(b);
}

// Lets each module skin directly into the merged buffer by pointing its position and normal
// streams there for one skin call. This avoids a separate copy, but the saved descriptions must be
// put back afterwards, or the module's own mesh buffer would go on referring to the merged one.
void CModularSkinnedMesh::skinMerged(SModularBuffer& b)
{
	video::CVertexStreams& out = *b.MeshBuffer->VertexStreams;
	video::SVertexStream* position = out.getStream(video::EVA_POSITION);
	const bool normals = (out.getAttributeMask() & video::EVAM_NORMAL) && out.getStream(video::EVA_NORMAL)->Buffer;
	video::SVertexStream* normal = normals ? out.getStream(video::EVA_NORMAL) : nullptr;
	// Mapped once before the loop over the modules and unmapped after it; without a buffer or a
	// mapping no module is skinned.
	if (!position->Buffer || !position->Buffer->map(video::EBMA_WRITE))
		return;
	u32 o = 0;
	for (u32 m : b.Modules)
	{
		ISkinnedMesh* mesh = Modules[m].Mesh.get();
		mesh->updateTechnique(0);
		boost::intrusive_ptr<scene::CMeshBuffer> mb = mesh->getMeshBuffer(0);
		if (!mesh->needOutputBuffer() || !mb)
		{
			mesh->skin(0);
			continue;
		}
		video::CVertexStreams& ms = *mb->VertexStreams;
		// Signed and 64 bits wide, since the difference is negative when the module's VertexStart
		// exceeds o.
		const s64 shift = static_cast<s64>(o) - static_cast<s64>(mb->PrimitiveStream.VertexStart);
		const video::SVertexStream savedPosition = *ms.getStream(video::EVA_POSITION);
		// Normals are redirected only when both the merged streams and the module have them.
		const bool redirectNormal = normal && (ms.getAttributeMask() & video::EVAM_NORMAL);
		const video::SVertexStream savedNormal = redirectNormal ? *ms.getStream(video::EVA_NORMAL) : video::SVertexStream();
		for (video::SVertexStream* target : {ms.getStream(video::EVA_POSITION),
											 redirectNormal ? ms.getStream(video::EVA_NORMAL) : nullptr})
		{
			if (!target)
				continue;
			const video::SVertexStream& from = target == ms.getStream(video::EVA_POSITION) ? *position : *normal;
			target->Buffer = from.Buffer;
			target->ValueType = from.ValueType;
			target->ValueCount = from.ValueCount;
			target->Stride = from.Stride;
			// With o at 100, a VertexStart of 0 and a stride of 12, the module's output begins
			// 1200 bytes past the merged stream's own offset.
			target->Offset = static_cast<u32>(static_cast<s64>(from.Offset) + shift * from.Stride);
		}
		mesh->skin(0);
		*ms.getStream(video::EVA_POSITION) = savedPosition;
		if (redirectNormal)
			*ms.getStream(video::EVA_NORMAL) = savedNormal;
		o += modularVertexCount(*mb);
	}
	position->Buffer->unmap();
}

// While skinning is disabled, onPrepareBufferForRendering answers EPBR_NOTHING at once, so it
// requests no process buffer and skins no module.
void CModularSkinnedMesh::setIsSkinningEnabled(bool enabled)
{
	if (!isProcessBufferReady(0))
		return;
	for (SModule& m : Modules)
		if (m.Mesh)
			m.Mesh->setIsSkinningEnabled(enabled);
	SkinningEnabled = enabled;
}

} // namespace collada
} // namespace pelune
