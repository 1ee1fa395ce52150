#ifndef PELUNE_VIDEO_CGLOBALMATERIALPARAMETERMANAGER_H
#define PELUNE_VIDEO_CGLOBALMATERIALPARAMETERMANAGER_H

#include "core/SIDedCollection.h"
#include "core/Types.h"
#include "video/material/EShaderParameterType.h"
#include "video/material/IMaterialParameters.h"
#include "video/material/SShaderParameterDef.h"

namespace pelune
{
namespace io
{
class IAttributes;
struct SAttributeReadWriteOptions;
} // namespace io

namespace video
{
class IVideoDriver;
class CGlobalMaterialParameterManager;

namespace detail
{
namespace globalmaterialparametermanager
{
struct SEmptyBase
{
};

//! Per-entry hook of the registry: a removed global's values are dropped first.
struct SPropeties
{
	void onRemove(void* manager, u16 id);
};

//! Free and removed slots read as the empty record.
struct SValueTraits
{
	static const SShaderParameterDef& invalidValue();
};
} // namespace globalmaterialparametermanager
} // namespace detail

//! The shader parameters that every material shares (dynamic lights, ambient light, fog sets
//! and globals that effects ask for by name): definitions under 16-bit ids and one packed
//! value block. Values are read and written through the IMaterialParameters mixin by id.
class CGlobalMaterialParameterManager
	: public detail::IMaterialParameters<CGlobalMaterialParameterManager,
		  detail::globalmaterialparametermanager::SEmptyBase>
{
	typedef detail::IMaterialParameters<CGlobalMaterialParameterManager,
		detail::globalmaterialparametermanager::SEmptyBase>
		Parameters;
	friend Parameters;

public:
	static constexpr bool ParametersTrackChanges = false;

	explicit CGlobalMaterialParameterManager(IVideoDriver* driver);
	//! Releases the values still held, the block and the definitions.
	~CGlobalMaterialParameterManager();

	CGlobalMaterialParameterManager(const CGlobalMaterialParameterManager&) = delete;
	CGlobalMaterialParameterManager& operator=(const CGlobalMaterialParameterManager&) = delete;

	//! Defines a global; 0xFFFF on bad input (logged), the existing id for a known name (warning).
	u16 addParameter(const char* name, E_SHADER_PARAMETER_TYPE type, E_SHADER_PARAMETER_VALUE_TYPE valueType,
		u32 arraySize, u8 subId);

	//! Removes an unused global (false for a used one or an empty id).
	bool remove(u16 id);
	//! Removes every unused global; returns how many went.
	u32 removeAll();
	u32 removeUnused() { return removeAll(); }

	//! Trims the block to its used length (refused once anything was removed).
	void pack();
	void setAutoPacking(bool on);
	bool getAutoPacking() const { return AutoPacking; }

	//! Use counts; ids that hold no global are ignored, and a drop never goes below the
	//! registry's own hold.
	void grabInternal(u16 id) { Registry.grab(id); }
	void dropInternal(u16 id);
	//! True while somebody besides the registry holds the global.
	bool isUsed(u16 id) const { return Registry.isUsed(id); }

	//! Drops the values of every global (references released, other bytes kept).
	void clearParameters() { dropParameters(); }

	//! Definitions and values; with options flag 2 only the values.
	void serializeAttributes(io::IAttributes* attributes, io::SAttributeReadWriteOptions* options) const;
	void deserializeAttributes(io::IAttributes* attributes, io::SAttributeReadWriteOptions* options);

	// Registry.
	//! The id of a name, 0xFFFF when absent (names are case-sensitive).
	u16 getId(const char* name) const { return Registry.getId(name); }
	//! The definition at id, or the shared empty record.
	const SShaderParameterDef& get(u16 id) const { return Registry.get(id); }
	//! Number of live globals.
	u32 size() const { return Registry.size(); }
	//! The id the next addParameter takes.
	u16 getNextId() const { return Registry.getNextId(); }
	//! Highest id in the array, 0xFFFF when empty.
	u16 getMaxID() const { return Registry.getMaxID(); }

	IVideoDriver* getVideoDriver() const { return Driver; }

	// Value block.
	u32 getParameterBlockSize() const { return Used; }
	u32 getParameterBlockCapacity() const { return Capacity; }
	bool isPacked() const { return Packed; }
	bool isPackable() const { return Packable; }

private:
	typedef core::detail::SIDedCollection<SShaderParameterDef, u16, false,
		detail::globalmaterialparametermanager::SPropeties, detail::globalmaterialparametermanager::SValueTraits>
		Collection;

	// Mixin host interface.
	const SShaderParameterDef* getParameterDefInternal(u16 id) const;
	u8* getParameterBlockInternal() { return Block; }
	const u8* getParameterBlockInternal() const { return Block; }
	void setDirtyInternal() {}
	template <class F>
	void forEachParameterIdInternal(F&& f) const
	{
		for (Collection::const_iterator it = Registry.begin(); it != Registry.end(); ++it)
			f(it->second.Id);
	}

	void afterRemoval(u32 removed);
	bool reserve(u32 needed);

	Collection Registry;

	IVideoDriver* Driver;
	u8* Block;
	u32 Used;
	u32 Capacity;
	bool Packable;
	bool Packed;
	bool AutoPacking;
};

} // namespace video
} // namespace pelune

#endif
