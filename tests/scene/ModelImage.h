#ifndef KV_TESTS_SCENE_MODELIMAGE_H
#define KV_TESTS_SCENE_MODELIMAGE_H

#include <cstring>
#include <unordered_map>
#include <vector>

#include "collada/resource/SCollada.h"
#include "core/COffsetSpace.h"
#include "core/IReferenceCounted.h"
#include "scene/IResourceImage.h"

namespace scenetest
{

using namespace pelune;

//! A hand-made model-file image: records appended at 4-byte aligned offsets (offset 0 is
//! the null reference), resolved through one offset space, with a slot table that holds
//! one reference on each object it keeps.
class CModelImage : public scene::IResourceImage
{
public:
	CModelImage() : Words(4, 0) {}
	~CModelImage() override
	{
		for (auto& slot : Slots)
			static_cast<IReferenceCounted*>(slot.second)->drop();
	}

	//! Appends size bytes; returns their offset.
	u32 add(const void* data, u32 size)
	{
		const u32 offset = static_cast<u32>(Words.size() * 4);
		Words.resize(Words.size() + (size + 3) / 4, 0);
		std::memcpy(reinterpret_cast<u8*>(Words.data()) + offset, data, size);
		return offset;
	}
	template <class T>
	u32 add(const T& record)
	{
		return add(&record, sizeof(T));
	}
	template <class T>
	u32 addArray(const std::vector<T>& values)
	{
		return add(values.data(), static_cast<u32>(values.size() * sizeof(T)));
	}

	//! The record at an offset (valid until the next add).
	template <class T>
	T& at(u32 offset)
	{
		return *reinterpret_cast<T*>(reinterpret_cast<u8*>(Words.data()) + offset);
	}

	//! Makes the bytes visible through the offset space; no add after this.
	void seal()
	{
		const u32 size = static_cast<u32>(Words.size() * 4);
		Space.setBase(0, size);
		Space.addRegion(0, size, Words.data(), true);
	}

	const core::COffsetSpace& getSpace() const override { return Space; }
	void* getSlot(const void* field) const override
	{
		auto it = Slots.find(field);
		return it == Slots.end() ? nullptr : it->second;
	}
	void setSlot(const void* field, void* value) override
	{
		if (value)
			Slots[field] = value;
		else
			Slots.erase(field);
	}
	size_t slotCount() const { return Slots.size(); }

private:
	std::vector<u32> Words;
	core::COffsetSpace Space;
	std::unordered_map<const void*, void*> Slots;
};

//! A mesh-buffer record with no slot present.
inline collada::SMeshBuffer emptyRecord()
{
	collada::SMeshBuffer r;
	std::memset(&r, 0, sizeof(r));
	std::memset(r.StreamIndex, 0xFF, sizeof(r.StreamIndex));
	return r;
}

} // namespace scenetest

#endif
