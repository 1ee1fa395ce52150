/*
 * Implements materials that live in one memory block: the object, then its parameter values, then
 * one 32-bit hash word per technique. The shared renderer supplies the layout, the definitions and
 * the passes, while the material owns its values and the references in them. Changes set dirty
 * bits in State, and getUpdatedHashCode rebuilds a word only when it is next asked for. operator<
 * sorts by that word first and walks the values only on a tie, whereas operator== compares render
 * states and values directly. Heap and process-buffer materials are built by the same constructor
 * but freed in different ways.
 */
#include "video/material/CMaterial.h"

#include <cstring>
#include <new>

#include "core/CMatrix4.h"
#include "core/SIDedCollection.h"
#include "core/attributes/IAttributes.h"
#include "core/ProcessBuffer.h"
#include "core/os.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/material/IShader.h"
#include "video/material/MaterialParameterStorage.h"

namespace pelune
{
namespace video
{

namespace
{

const u32 AllBits = 0xFFFFFFFFu;

// Each byte is added after multiplying by 13, so order matters: bytes 1, 2 give 15 and bytes 2, 1
// give 27. Overflow wraps, as is usual for u32.
inline u32 feed(u32 h, const void* data, std::size_t size)
{
	const u8* p = static_cast<const u8*>(data);
	for (std::size_t i = 0; i < size; ++i)
		h = h * 13 + p[i];
	return h;
}

const core::CMatrix4<f32>& identityMatrix()
{
	static const core::CMatrix4<f32> identity(core::EM4CONST_IDENTITY);
	return identity;
}

//! The matrix a float4x4 slot stands for (null: the identity).
const core::CMatrix4<f32>& slotMatrix(const u8* slot)
{
	// The slot holds a pointer to the matrix, not its floats. Going through it lets hash and
	// comparison work on matrix contents instead of addresses.
	const core::CMatrix4<f32>* m = detail::loadSlot<const core::CMatrix4<f32>*>(slot);
	return m ? *m : identityMatrix();
}

//! Feeds the sixteen floats and the identity flag, never the padding after them.
inline u32 feedMatrix(u32 h, const core::CMatrix4<f32>& m)
{
	h = feed(h, m.pointer(), 16 * sizeof(f32));
	const u8 flag = m.getDefinitelyIdentityMatrix() ? 1 : 0;
	return feed(h, &flag, 1);
}

//! <0, 0 or >0 over the floats and the flag.
inline int compareMatrix(const core::CMatrix4<f32>& a, const core::CMatrix4<f32>& b)
{
	// Byte order is not numeric order for floats, but sorting needs only a consistent order.
	const int c = std::memcmp(a.pointer(), b.pointer(), 16 * sizeof(f32));
	if (c != 0)
		return c;
	return static_cast<int>(a.getDefinitelyIdentityMatrix()) - static_cast<int>(b.getDefinitelyIdentityMatrix());
}

inline u16 shaderId(const SRenderPass& pass) { return pass.Shader ? pass.Shader->getId() : core::InvalidId16; }

inline u32 shaderHash(const SRenderPass& pass)
{
	const u16 id = shaderId(pass);
	// Folds the 16-bit id into the top byte, the most significant part of the sort key: id 0x0123
	// gives 0x22000000. A pass without a shader has id 0xFFFF, which folds to 0.
	return static_cast<u32>((id & 0xFF) ^ (id >> 8)) << 24;
}

inline std::size_t valueSize(const SShaderParameterDef& def)
{
	return static_cast<std::size_t>(def.ArraySize) * SShaderParameterTypeInspection::getValueTypeSize(def.ValueType);
}

} // namespace

// Rounds the end of the values up to a multiple of 4 so the hash words are aligned: 150 bytes
// become 152, and two techniques add 8 for a total of 160. The constructor repeats this
// calculation, and both must stay in step.
std::size_t CMaterial::getBlockSize(const CMaterialRenderer& renderer)
{
	std::size_t size = sizeof(CMaterial) + renderer.getValueBlockSize();
	size = (size + 3) & ~static_cast<std::size_t>(3);
	return size + sizeof(u32) * renderer.getTechniqueCount();
}

// Writes beyond the object itself, so it may only run on a block of at least getBlockSize bytes,
// and the renderer must not be null. Null values leave the parameters zeroed.
CMaterial::CMaterial(const boost::intrusive_ptr<CMaterialRenderer>& renderer, const char* name,
					 const SStateWithoutRenderState& state, const u8* values)
	: Renderer(renderer), State(state), Values(reinterpret_cast<u8*>(this) + sizeof(CMaterial)), HashWords(0),
	  Name(name)
{
	std::size_t offset = sizeof(CMaterial) + renderer->getValueBlockSize();
	offset = (offset + 3) & ~static_cast<std::size_t>(3);
	HashWords = reinterpret_cast<u32*>(reinterpret_cast<u8*>(this) + offset);
	if (renderer->getParameterCount() > 0 && values)
	{
		std::memcpy(getParameterBlockInternal(), values, renderer->getValueBlockSize());
		// The copied bytes contain bare pointers; this takes the material's own references, which
		// the destructor gives back.
		grabParameters();
	}
	else
		std::memset(getParameterBlockInternal(), 0, renderer->getValueBlockSize());
	// Sets only the shader byte. The update methods mask it out of their writes, so this is the
	// one place where a single-pass word receives it.
	for (u8 t = 0; t < renderer->getTechniqueCount(); ++t)
	{
		const CMaterialRenderer::STechnique& tech = renderer->getTechnique(t);
		HashWords[t] = tech.PassCount > 0 ? shaderHash(tech.Passes[0]) : 0;
	}
}

CMaterial::~CMaterial()
{
	// Releasing values needs the renderer's definitions, so it happens here in the body, while the
	// Renderer member still holds them.
	if (Renderer->getParameterCount() > 0)
		dropParameters();
	if (IVideoDriver* driver = Renderer->getDriver())
		driver->onMaterialDestroyed(this);
}

CMaterial* CMaterial::construct(void* block, const boost::intrusive_ptr<CMaterialRenderer>& renderer,
								const char* name, const SStateWithoutRenderState& state, const u8* values)
{
	return new (block) CMaterial(renderer, name, state, values);
}

boost::intrusive_ptr<CMaterial> CMaterial::allocate(const boost::intrusive_ptr<CMaterialRenderer>& renderer,
													const char* name, const SStateWithoutRenderState& state,
													const u8* values, const detail::material::SRenderState*)
{
	if (!renderer)
		return 0;
	void* block = ::operator new[](getBlockSize(*renderer), std::nothrow);
	if (!block)
		return 0;
	return boost::intrusive_ptr<CMaterial>(construct(block, renderer, name, state, values));
}

boost::intrusive_ptr<CMaterial> CMaterial::allocate(const boost::intrusive_ptr<CMaterialRenderer>& renderer,
													const char* name, u8)
{
	if (!renderer)
		return 0;
	const SStateWithoutRenderState state = {0, 0xFF, 0xFF, 0};
	return allocate(renderer, name, state, renderer->getDefaultValues());
}

// Returns a bare pointer to process-buffer memory. The caller has to end it with destroyHeap, not
// through an intrusive_ptr as with allocate.
CMaterial* CMaterial::allocateProcessBufferHeap(const boost::intrusive_ptr<CMaterialRenderer>& renderer,
												const char* name, const SStateWithoutRenderState& state,
												const u8* values, const detail::material::SRenderState*)
{
	if (!renderer)
		return 0;
	void* block = core::allocProcessBuffer(getBlockSize(*renderer));
	if (!block)
		return 0;
	return construct(block, renderer, name, state, values);
}

void CMaterial::destroyHeap(CMaterial* material)
{
	if (!material)
		return;
	// Placement new built the object, so its destructor is called by hand before the memory goes
	// back to the process buffer.
	material->~CMaterial();
	core::releaseProcessBuffer(material);
}

// The clone takes its own references to the copied values, so it and its source can be destroyed
// in either order. A null name keeps the source's name.
boost::intrusive_ptr<CMaterial> CMaterial::clone(const char* name) const
{
	return allocate(Renderer, name ? name : Name.c_str(), State, getParameterBlockInternal());
}

CMaterial* CMaterial::cloneHeap(const char* name) const
{
	return allocateProcessBufferHeap(Renderer, name ? name : Name.c_str(), State, getParameterBlockInternal());
}

void CMaterial::reset(const detail::material::SRenderState*)
{
	State.BaseTechnique = 0;
	State.TechniqueMapGroup = 0;
	State.ParametersChanged = 0xFF;
	State.HashDirty = 0xFF;
	if (Renderer->getParameterCount() == 0)
		return;
	// The old references must be dropped before the copy overwrites the pointers to them, and the
	// new ones grabbed after it.
	dropParameters();
	std::memcpy(getParameterBlockInternal(), Renderer->getDefaultValues(), Renderer->getValueBlockSize());
	grabParameters();
}

void CMaterial::setBaseTechnique(u8 technique)
{
	if (technique == State.BaseTechnique)
		return;
	State.BaseTechnique = technique;
	State.HashDirty = 0xFF;
}

// The driver's renderer manager may map the base technique to another one for this material's map
// group. Without a driver or manager the base technique is used as it is.
u8 CMaterial::getTechnique() const
{
	const IVideoDriver* driver = Renderer->getDriver();
	CMaterialRendererManager* manager = driver ? driver->getMaterialRendererManager() : nullptr;
	return manager ? manager->mapTechnique(*Renderer, State.TechniqueMapGroup, State.BaseTechnique)
				   : State.BaseTechnique;
}

u32 CMaterial::getUpdatedHashCode(u8 technique)
{
	// The dirty mask is eight bits wide, one bit for each of techniques 0 to 7.
	if (technique < 8 && (State.HashDirty & (1u << technique)))
		updateHashCode(technique);
	return getHashCode(technique);
}

void CMaterial::updateHashCode(u8 technique)
{
	if (technique >= Renderer->getTechniqueCount())
		return;
	// A multi-pass technique gets the largest possible word, so no other word sorts after it.
	// Among several of them operator< decides by renderer and then by compare().
	if (Renderer->getPassCount(technique) > 1)
		HashWords[technique] = AllBits;
	else
	{
		if (technique < 8 && (State.ParametersChanged & (1u << technique)))
			updateParametersHashCode(technique);
		const CMaterialRenderer::STechnique& tech = Renderer->getTechnique(technique);
		if (tech.PassCount > 1 || (tech.PassCount == 1 && tech.Passes[0].Changed))
			updateRenderStateHashCode(technique);
	}
	// Clears only this technique's bit: for technique 2 the mask is 0xFB.
	if (technique < 8)
		State.HashDirty &= static_cast<u8>(~(1u << technique));
}

void CMaterial::updateParametersHashCode(u8 technique)
{
	if (technique >= Renderer->getTechniqueCount() || Renderer->getPassCount(technique) == 0)
		return;
	const u16* map = Renderer->getParameterMap(technique, 0);
	const u16 n = Renderer->getParameterMapSize(technique, 0);
	const SShaderParameterDef* defs = Renderer->getParameterDefs();
	const u8* block = getParameterBlockInternal();
	u32 params = 0, textures = 0;
	for (u16 i = 0; i < n; ++i)
	{
		const u16 id = map[i];
		// Entries with the global flag index the shared globals, not this block, so they cannot
		// tell two materials apart here.
		if ((id & CMaterialRenderer::GlobalFlag) || id >= Renderer->getParameterCount())
			continue;
		const SShaderParameterDef& def = defs[id];
		const u8* value = block + def.Index;
		// Hashes the raw slot bytes, so textures count by pointer and not by content. Bone
		// matrices and weight masks are left out of the word, though compare() still looks at
		// them.
		if (def.Type == ESPT_TEXTURE)
			textures = feed(textures, value, valueSize(def));
		else if (def.Type == ESPT_BONE_MATRICES || def.Type == ESPT_WEIGHT_MASK)
			continue;
		else if (def.ValueType == ESPVT_FLOAT4X4)
		{
			const std::size_t step = SShaderParameterTypeInspection::getValueTypeSize(def.ValueType);
			for (u32 e = 0; e < def.ArraySize; ++e)
				params = feedMatrix(params, slotMatrix(value + e * step));
		}
		else
			params = feed(params, value, valueSize(def));
	}
	u32& word = HashWords[technique];
	// Keeps the shader byte and the render state nibble, and puts textures in bits 12 to 23 and
	// other values in bits 0 to 7. With shader byte 0x22, nibble 3, textures 0xABCDE and params
	// 0x1234 the word is 0x22CDE334. Sorting by it therefore groups by shader, then texture, then
	// render state, then values.
	word = (word & 0xFF000F00u) | (params & 0xFFu) | ((textures & 0xFFFu) << 12);
}

void CMaterial::updateRenderStateHashCode(u8 technique)
{
	if (technique >= Renderer->getTechniqueCount() || Renderer->getPassCount(technique) == 0)
		return;
	const SRenderPass& pass = Renderer->getTechnique(technique).Passes[0];
	u8 first;
	std::memcpy(&first, &pass.RenderState, 1);
	u32& word = HashWords[technique];
	// Only the low four bits of the first render state byte fit in bits 8 to 11: 0x5A contributes
	// 0xA00.
	word = (word & ~0xF00u) | (static_cast<u32>(first & 0xF) << 8);
}

namespace
{

//! Walks two passes' parameter maps in parallel, skipping global entries.
template <class F>
void walkParameters(const CMaterialRenderer& ra, const SRenderPass& pa, const CMaterialRenderer& rb,
					const SRenderPass& pb, F&& f)
{
	const u16* ma = ra.getParameterMap(&pa);
	const u16* mb = rb.getParameterMap(&pb);
	const u16 n = ra.getParameterMapSize(&pa);
	const u16 nb = rb.getParameterMapSize(&pb);
	if (!ma || !mb)
		return;
	// Pairs entries by position in the two maps, not by name, and ends with the shorter map. The
	// callback stops the walk by returning false.
	for (u16 i = 0; i < n && i < nb; ++i)
	{
		const u16 a = ma[i], b = mb[i];
		if ((a & CMaterialRenderer::GlobalFlag) || (b & CMaterialRenderer::GlobalFlag) ||
			a >= ra.getParameterCount() || b >= rb.getParameterCount())
			continue;
		if (!f(ra.getParameterDefs()[a], rb.getParameterDefs()[b]))
			return;
	}
}

} // namespace

// A strict "less" for sorting: equal materials give false. Within a pass the shader id decides
// first, then textures, then the first render state byte, then the remaining values; a later pass
// counts only when the earlier ones tie.
bool CMaterial::compare(u8 technique, u8 passCount, const CMaterial& other, u8 otherTechnique) const
{
	const CMaterialRenderer& ra = *Renderer;
	const CMaterialRenderer& rb = *other.Renderer;
	if (passCount > ra.getPassCount(technique) || passCount > rb.getPassCount(otherTechnique))
		passCount = std::min(ra.getPassCount(technique), rb.getPassCount(otherTechnique));
	const u8* va = getParameterBlockInternal();
	const u8* vb = other.getParameterBlockInternal();
	for (u8 p = 0; p < passCount; ++p)
	{
		const SRenderPass& pa = ra.getTechnique(technique).Passes[p];
		const SRenderPass& pb = rb.getTechnique(otherTechnique).Passes[p];
		const u16 ida = shaderId(pa), idb = shaderId(pb);
		if (ida != idb)
			return ida < idb;

		// The first difference in a non-texture value is only remembered, because a texture
		// further on outranks it. If entry 0 differs in a float and entry 2 in a texture, the
		// texture decides.
		int recorded = 0;
		int textureResult = 0;
		walkParameters(ra, pa, rb, pb, [&](const SShaderParameterDef& d, const SShaderParameterDef& e) {
			if (d.Type == ESPT_TEXTURE)
			{
				const std::size_t slot = sizeof(void*);
				for (u32 k = 0; k < d.ArraySize && k < e.ArraySize; ++k)
				{
					// Addresses are compared as integers. This brings equal textures together, but
					// the order among different ones can change from run to run.
					const uintptr_t ta = detail::loadSlot<uintptr_t>(va + d.Index + k * slot);
					const uintptr_t tb = detail::loadSlot<uintptr_t>(vb + e.Index + k * slot);
					if (ta != tb)
					{
						textureResult = ta < tb ? -1 : 1;
						return false;
					}
				}
				return true;
			}
			if (recorded != 0)
				return true;
			if (d.ValueType == ESPVT_FLOAT4X4 && e.ValueType == ESPVT_FLOAT4X4)
			{
				const std::size_t step = SShaderParameterTypeInspection::getValueTypeSize(ESPVT_FLOAT4X4);
				for (u32 k = 0; k < d.ArraySize && k < e.ArraySize && recorded == 0; ++k)
					recorded = compareMatrix(slotMatrix(va + d.Index + k * step), slotMatrix(vb + e.Index + k * step));
			}
			else
			{
				// The smaller size keeps memcmp inside both values when their array sizes differ.
				const std::size_t size = std::min(valueSize(d), valueSize(e));
				recorded = std::memcmp(va + d.Index, vb + e.Index, size);
			}
			return true;
		});
		if (textureResult != 0)
			return textureResult < 0;

		u8 fa, fb;
		std::memcpy(&fa, &pa.RenderState, 1);
		std::memcpy(&fb, &pb.RenderState, 1);
		if (fa != fb)
			return fa < fb;
		if (recorded != 0)
			return recorded < 0;
	}
	return false;
}

// Looks at parameter values only; shaders and render states are not tested here. Global entries
// are skipped by walkParameters.
bool CMaterial::areParametersEqual(u8 technique, u8 passCount, const CMaterial& other, u8 otherTechnique) const
{
	const CMaterialRenderer& ra = *Renderer;
	const CMaterialRenderer& rb = *other.Renderer;
	passCount = std::min<u8>(passCount, std::min(ra.getPassCount(technique), rb.getPassCount(otherTechnique)));
	const u8* va = getParameterBlockInternal();
	const u8* vb = other.getParameterBlockInternal();
	bool equal = true;
	for (u8 p = 0; p < passCount && equal; ++p)
	{
		const SRenderPass& pa = ra.getTechnique(technique).Passes[p];
		const SRenderPass& pb = rb.getTechnique(otherTechnique).Passes[p];
		walkParameters(ra, pa, rb, pb, [&](const SShaderParameterDef& d, const SShaderParameterDef& e) {
			// The assignment records the result for the outer loop, and its value false also ends
			// the walk.
			if (d.ValueType != e.ValueType)
				return equal = false;
			if (d.ValueType == ESPVT_FLOAT4X4)
			{
				const std::size_t step = SShaderParameterTypeInspection::getValueTypeSize(ESPVT_FLOAT4X4);
				for (u32 k = 0; k < d.ArraySize && k < e.ArraySize; ++k)
				{
					const core::CMatrix4<f32>& a = slotMatrix(va + d.Index + k * step);
					const core::CMatrix4<f32>& b = slotMatrix(vb + e.Index + k * step);
					// Two matrices flagged as identity match without reading their floats.
					// Otherwise the floats are compared as numbers, so 0.0 equals -0.0, unlike the
					// byte comparison in compareMatrix.
					if (a.getDefinitelyIdentityMatrix() && b.getDefinitelyIdentityMatrix())
						continue;
					for (u32 i = 0; i < 16; ++i)
						if (a.pointer()[i] != b.pointer()[i])
							return equal = false;
				}
				return true;
			}
			if (valueSize(d) != valueSize(e) || std::memcmp(va + d.Index, vb + e.Index, valueSize(d)) != 0)
				return equal = false;
			return true;
		});
	}
	return equal;
}

bool CMaterial::operator<(const CMaterial& other) const
{
	// Refreshing the hash writes to HashWords and State, which is why const is cast away. Even a
	// const comparison modifies both materials, so threads must not compare the same material at
	// once without a lock.
	CMaterial& self = const_cast<CMaterial&>(*this);
	CMaterial& that = const_cast<CMaterial&>(other);
	const u8 ta = getTechnique(), tb = other.getTechnique();
	const u32 ha = self.getUpdatedHashCode(ta), hb = that.getUpdatedHashCode(tb);
	if (ha != hb)
		return ha < hb;
	// On equal words the renderer's address decides, so compare() is reached from here only with a
	// shared renderer.
	if (Renderer != other.Renderer)
		return Renderer.get() < other.Renderer.get();
	return compare(ta, Renderer->getPassCount(ta), other, tb);
}

bool CMaterial::operator==(const CMaterial& other) const
{
	if (this == &other)
		return true;
	if (Renderer != other.Renderer)
		return false;
	// The mapped techniques are compared, so materials with different base techniques can still be
	// equal when both map to the same one.
	const u8 ta = getTechnique(), tb = other.getTechnique();
	if (ta != tb)
		return false;
	const u8 passes = Renderer->getPassCount(ta);
	for (u8 p = 0; p < passes; ++p)
		if (Renderer->getTechnique(ta).Passes[p].RenderState != other.Renderer->getTechnique(tb).Passes[p].RenderState)
			return false;
	return areParametersEqual(ta, passes, other, tb);
}

} // namespace video
} // namespace pelune

namespace pelune
{
namespace video
{

void CMaterial::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
	if (!out)
		return;
	out->addString("Name", Name.c_str() ? Name.c_str() : "");
	out->addString("Material Renderer", Renderer->getName());
	// Model resource files are not loaded by anything yet, so no file names the effect.
	out->addString("BDAE File", "");
	// At most eight names are filled in, so the ninth entry stays null and ends the list.
	const char* names[9] = {};
	for (u8 t = 0; t < Renderer->getTechniqueCount() && t < 8; ++t)
		names[t] = Renderer->getTechnique(t).Name.c_str() ? Renderer->getTechnique(t).Name.c_str() : "";
	out->addEnum("BaseTechnique", State.BaseTechnique < Renderer->getTechniqueCount() ? names[State.BaseTechnique] : "",
				 names);
	out->push("Parameters");
	Parameters::serializeAttributes(out);
	out->pop();
}

// Restores only the base technique and the parameters. The saved name and renderer are not read
// back, so the material must already have been created with the right renderer.
void CMaterial::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
	if (!in)
		return;
	const char* name = in->getEnum("BaseTechnique");
	const u8 technique = name ? Renderer->getTechniqueID(name) : 0xFF;
	// An unknown technique would be drawn out of range: keep the current one.
	if (technique == 0xFF)
		os::Printer::logf(ELL_WARNING, "material %s: unknown BaseTechnique \"%s\" ignored",
						  Name.c_str() ? Name.c_str() : "", name ? name : "");
	else
		setBaseTechnique(technique);
	in->push("Parameters");
	Parameters::deserializeAttributes(in);
	in->pop();
	// Needed even when the technique stayed the same, since the values may have changed.
	setDirtyInternal();
}

} // namespace video
} // namespace pelune
