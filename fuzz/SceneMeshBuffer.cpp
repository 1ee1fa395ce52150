// Builds mesh buffers from fuzzed bytes taken as a model-file image: the first word names
// the mesh record, and every record of its buffer list is built and its box computed.

#include <cstring>
#include <unordered_map>
#include <vector>

#include "collada/resource/CMeshBufferBuilder.h"
#include "collada/resource/SBufferConfig.h"
#include "collada/resource/SCollada.h"
#include "core/Initialization.h"
#include "scene/CMesh.h"
#include "scene/CMeshBuffer.h"
#include "scene/IResourceImage.h"
#include "video/driver/CNullDriver.h"

using namespace pelune;

namespace
{

class CFuzzImage : public scene::IResourceImage
{
public:
	// Storing whole words keeps the image aligned for u32 reads. The size is rounded up and one
	// zero word added: 5 bytes give (5 + 3) / 4 + 1 = 3 words. The region still covers just the 5
	// input bytes.
	CFuzzImage(const uint8_t* data, size_t size) : Words((size + 3) / 4 + 1, 0)
	{
		if (size)
			std::memcpy(Words.data(), data, size);
		Space.setBase(0, static_cast<u32>(size));
		Space.addRegion(0, static_cast<u32>(size), Words.data(), true);
	}
	// The image gives up one reference for each slot it still holds. The cast from void* adjusts
	// nothing, so a slot must have been stored as an IReferenceCounted pointer.
	~CFuzzImage() override
	{
		for (auto& slot : Slots)
			static_cast<IReferenceCounted*>(slot.second)->drop();
	}
	const core::COffsetSpace& getSpace() const override { return Space; }
	void* getSlot(const void* field) const override
	{
		auto it = Slots.find(field);
		return it == Slots.end() ? nullptr : it->second;
	}
	void setSlot(const void* field, void* value) override
	{
		// Null erases the entry, so the destructor never meets a null pointer.
		if (value)
			Slots[field] = value;
		else
			Slots.erase(field);
	}

private:
	// Space keeps a pointer into this storage, so it must not be resized after construction.
	std::vector<u32> Words;
	core::COffsetSpace Space;
	std::unordered_map<const void*, void*> Slots;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static video::IVideoDriver* driver = [] {
		pelune::init();
		return static_cast<video::IVideoDriver*>(video::createNullDriver(nullptr));
	}();
	// The offset word needs 4 bytes; inputs above 1 MiB are skipped.
	if (size < 4 || size > 0x100000)
		return 0;
	CFuzzImage image(data, size);
	u32 meshAt;
	std::memcpy(&meshAt, data, 4);
	const collada::SMesh* mesh = image.getSpace().get(core::ROffset<collada::SMesh>{meshAt});
	if (!mesh)
		return 0;
	const collada::SBufferConfig config = {video::EBU_CLIENT, 1, 0};
	boost::intrusive_ptr<scene::CMesh> m(new scene::CMesh());
	// A negative count becomes 0, and the loop stops after 8 buffers however many the record
	// claims.
	const u32 count = mesh->BufferCount > 0 ? static_cast<u32>(mesh->BufferCount) : 0;
	for (u32 i = 0; i < count && i < 8; ++i)
		m->addMeshBuffer(collada::CMeshBufferBuilder::build(driver, image, *mesh, i, config, config), nullptr, nullptr);
	m->recalculateBoundingBox();
	return 0;
}
