#ifndef PELUNE_VIDEO_CMATERIAL_H
#define PELUNE_VIDEO_CMATERIAL_H

#include <boost/intrusive_ptr.hpp>

#include "core/ISharedMemoryBlockHeader.h"
#include "core/SSharedString.h"
#include "core/Types.h"
#include "video/material/CMaterialRenderer.h"
#include "video/material/IMaterialParameters.h"

namespace pelune
{
namespace io
{
class IAttributes;
struct SAttributeReadWriteOptions;
} // namespace io

namespace video
{

namespace detail
{
namespace material
{
//! Per-material overrides of pass render states; empty for every renderer.
struct SRenderState
{
};
} // namespace material
} // namespace detail

//! One drawable material: a renderer, the technique to draw with and a value for every
//! parameter of the renderer. One block: header, values, one hash word per technique.
class CMaterial : public detail::IMaterialParameters<CMaterial, core::ISharedMemoryBlockHeader<CMaterial> >
{
	typedef detail::IMaterialParameters<CMaterial, core::ISharedMemoryBlockHeader<CMaterial> > Parameters;

public:
	struct SStateWithoutRenderState
	{
		u8 BaseTechnique;
		u8 ParametersChanged;
		u8 HashDirty;
		u8 TechniqueMapGroup;
	};

	static boost::intrusive_ptr<CMaterial> allocate(const boost::intrusive_ptr<CMaterialRenderer>& renderer,
													const char* name, const SStateWithoutRenderState& state,
													const u8* values,
													const detail::material::SRenderState* renderStates = 0);
	//! The renderer's defaults, base technique 0 (the third argument is not used), all dirty.
	static boost::intrusive_ptr<CMaterial> allocate(const boost::intrusive_ptr<CMaterialRenderer>& renderer,
													const char* name = 0, u8 technique = 0);
	//! Placed in the scratch heap; the owner destroys it with destroyHeap.
	static CMaterial* allocateProcessBufferHeap(const boost::intrusive_ptr<CMaterialRenderer>& renderer,
												const char* name, const SStateWithoutRenderState& state,
												const u8* values,
												const detail::material::SRenderState* renderStates = 0);
	//! Destroys a scratch-heap material and returns its block.
	static void destroyHeap(CMaterial* material);

	boost::intrusive_ptr<CMaterial> clone(const char* name = 0) const;
	CMaterial* cloneHeap(const char* name = 0) const;
	void reset(const detail::material::SRenderState* renderStates = 0);

	const boost::intrusive_ptr<CMaterialRenderer>& getMaterialRenderer() const { return Renderer; }
	const core::SSharedString& getName() const { return Name; }
	const SStateWithoutRenderState& getState() const { return State; }

	u8 getBaseTechnique() const { return State.BaseTechnique; }
	void setBaseTechnique(u8 technique);
	u8 getTechniqueMapGroup() const { return State.TechniqueMapGroup; }
	void setTechniqueMapGroup(u8 group) { State.TechniqueMapGroup = group; }
	//! The technique to draw with.
	u8 getTechnique() const;

	u8 getParametersChangedMask() const { return State.ParametersChanged; }
	u8 getHashDirtyMask() const { return State.HashDirty; }
	void clearParametersChanged(u8 technique)
	{
		if (technique < 8)
			State.ParametersChanged &= static_cast<u8>(~(1u << technique));
	}

	//! Hash word of a technique: parameters bits 0-7, render state 8-11, textures 12-23,
	//! shader 24-31; all bits set for a multi-pass technique.
	u32 getHashCode(u8 technique) const
	{
		return technique < Renderer->getTechniqueCount() ? HashWords[technique] : 0xFFFFFFFFu;
	}
	//! Recomputes a dirty hash first.
	u32 getUpdatedHashCode(u8 technique);
	void updateHashCode(u8 technique);
	void updateParametersHashCode(u8 technique);
	void updateRenderStateHashCode(u8 technique);

	bool areParametersEqual(u8 technique, u8 passCount, const CMaterial& other, u8 otherTechnique) const;
	//! True when this material orders before other over the first passCount passes.
	bool compare(u8 technique, u8 passCount, const CMaterial& other, u8 otherTechnique) const;

	//! Draw order of the scene's sort: hash word of the current technique, then compare.
	bool operator<(const CMaterial& other) const;
	bool operator==(const CMaterial& other) const;
	bool operator!=(const CMaterial& other) const { return !(*this == other); }

	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = 0) const;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = 0);

	// Host interface of the typed parameter access.
	const SShaderParameterDef* getParameterDefInternal(u16 id) const
	{
		return id < Renderer->getParameterCount() ? &Renderer->getParameterDefs()[id] : 0;
	}
	u8* getParameterBlockInternal() { return Values; }
	const u8* getParameterBlockInternal() const { return Values; }
	void setDirtyInternal()
	{
		State.ParametersChanged = 0xFF;
		State.HashDirty = 0xFF;
	}
	static constexpr bool ParametersTrackChanges = true;
	template <class F>
	void forEachParameterIdInternal(F&& f) const
	{
		for (u16 i = 0, n = Renderer->getParameterCount(); i < n; ++i)
			f(i);
	}

private:
	friend class core::ISharedMemoryBlockHeader<CMaterial>;

	CMaterial(const boost::intrusive_ptr<CMaterialRenderer>& renderer, const char* name,
			  const SStateWithoutRenderState& state, const u8* values);
	~CMaterial();
	CMaterial(const CMaterial&) = delete;
	CMaterial& operator=(const CMaterial&) = delete;

	static std::size_t getBlockSize(const CMaterialRenderer& renderer);
	static CMaterial* construct(void* block, const boost::intrusive_ptr<CMaterialRenderer>& renderer,
								const char* name, const SStateWithoutRenderState& state, const u8* values);

	boost::intrusive_ptr<CMaterialRenderer> Renderer;
	SStateWithoutRenderState State;
	//! The value block, right after the header.
	u8* Values;
	u32* HashWords;
	core::SSharedString Name;
};

} // namespace video
} // namespace pelune

#endif
