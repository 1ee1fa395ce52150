#include "collada/animation/CAnimationSegmentData.h"

#include "collada/animation/CAnimationStreamingManager.h"
#include "collada/animation/COnDemandReader.h"
#include "collada/animation/CTrackSelection.h"
#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CResFile.h"
#include "collada/resource/CResFileManager.h"
#include "core/io/IFileSystem.h"
#include "core/io/IReadFile.h"
#include "core/os.h"

namespace pelune
{
namespace collada
{

namespace
{

//! More than any segment of a model holds; refuses sizes read from a damaged record.
const u32 SegmentDataMaxSize = 0x10000000u;

u32 segmentKeyTimeBytes(s32 encoding)
{
	switch (encoding)
	{
	case 1: return 1;
	case 3: return 2;
	case 4: return 4;
	default: return 0;
	}
}

//! The elements of vector index inside the buffer: at least minimum of them, elementBytes
//! each; count receives the vector's element count.
bool segmentVectorFits(const u8* buffer, u32 size, s32 index, u32 elementBytes, u32 minimum, u32* count)
{
	const SAnimationData* data = reinterpret_cast<const SAnimationData*>(buffer);
	if (index < 0 || static_cast<u32>(index) >= data->VectorCount)
		return false;
	const SDataVector& v = data->vector(index);
	const s64 at = reinterpret_cast<const u8*>(&v.Distance) - buffer + static_cast<s64>(v.Distance);
	const u32 n = count ? v.Count : minimum;
	if (count)
		*count = n;
	if (n == 0 || v.Count < n || at < 0)
		return false;
	return static_cast<u64>(at) + static_cast<u64>(n) * elementBytes <= size;
}

//! Every key the animation's track reads lies in the buffer.
bool segmentHoldsKeys(const u8* buffer, u32 size, const SResolvedAnimation& animation)
{
	SKeyLayout layout = {};
	if (!animation.Track || !CTrackSelection::select(animation, layout))
		return true;
	const u32 time = segmentKeyTimeBytes(animation.Samplers[0].TimeEncoding);
	const s32 channels = layout.PerChannel ? animation.ChannelCount : 1;
	for (s32 i = 0; i < channels; ++i)
	{
		u32 keys = 0;
		if (!time || !segmentVectorFits(buffer, size, animation.Samplers[i].KeyTimes, time, 0, &keys) ||
			keys > 0x1000000u ||
			!segmentVectorFits(buffer, size, animation.Samplers[i].KeyValues, layout.ComponentBytes,
							   keys * layout.Components, nullptr))
			return false;
	}
	return true;
}

} // namespace

CAnimationSegmentData::CAnimationSegmentData(CAnimationStreamingManager* manager, const SAnimationSegment* segment)
	: Count(0), Manager(manager), Segment(segment), Size(0), Data(nullptr)
{
}

CAnimationSegmentData::~CAnimationSegmentData()
{
	if (Manager)
		Manager->forgetSegmentData(this);
}

void CAnimationSegmentData::drop()
{
	if (--Count == 0)
		delete this;
}

bool CAnimationSegmentData::load(const CColladaDatabase& database)
{
	const CResFile* file = database.getFile();
	const char* path = file ? file->getFullPath() : nullptr;
	const u32 size = Segment->Size;
	if (!path || size < sizeof(SAnimationData) || size > SegmentDataMaxSize || size % 4 != 0)
	{
		os::Printer::log("Streamed animation segment without a file or with a bad size", path ? path : "", ELL_WARNING);
		return false;
	}
	io::IFileSystem* fileSystem = CResFileManager::Inst ? CResFileManager::Inst->getFileSystem() : nullptr;
	// The full path names the file on disk; the name it was loaded by resolves through the
	// file system (folders and archives) the same way again.
	io::IReadFile* read = fileSystem ? fileSystem->createAndOpenFile(file->getName().c_str()) : nullptr;
	std::unique_ptr<u32[]> buffer(new u32[size / 4]);
	bool ok = read != nullptr;
	if (read)
	{
		COnDemandReader reader(read);
		read->drop();
		ok = reader.read(size, Segment->FileOffset, buffer.get());
	}
	const u8* bytes = reinterpret_cast<const u8*>(buffer.get());
	const SAnimationData* data = reinterpret_cast<const SAnimationData*>(bytes);
	ok = ok && data->VectorCount <= (size - sizeof(SAnimationData)) / sizeof(SDataVector);
	const SCollada* root = database.getRoot();
	for (s32 i = 0; ok && root && i < root->Animations.Count; ++i)
	{
		const SResolvedAnimation* animation = database.getResolvedAnimation(i);
		ok = !animation || segmentHoldsKeys(bytes, size, *animation);
	}
	if (!ok)
	{
		os::Printer::log("Streamed animation segment could not be read or does not hold its keys", path, ELL_WARNING);
		return false;
	}
	Buffer = std::move(buffer);
	Size = size;
	Data = data;
	return true;
}

} // namespace collada
} // namespace pelune
