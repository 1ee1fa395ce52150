/*
 * Turns the raw animation, segment, event and clip records of a loaded file into resolved tables
 * that are stored back in that file. The segments come first, because the key checks and the key
 * vectors of each animation depend on them. Each animation is then matched with a track by the
 * animation services, and its keys are checked block by block before the track is accepted. Events
 * are copied into flat name tables, and clips into a list with their names and bounds. A failed
 * check costs only the animation or the event table concerned, not the rest of the file.
 */
#include "collada/resource/CAnimationResolver.h"

#include <cstring>

#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CResFile.h"
#include "collada/resource/IAnimationServices.h"
#include "core/os.h"

namespace pelune
{
namespace collada
{

namespace
{

//! Bytes of one key time; 0 for an encoding no search knows.
u32 timeBytes(s32 encoding)
{
	// The result is also used as a divisor in checkVector, so callers must turn away 0 before they
	// go on.
	switch (encoding)
	{
	case 1: return 1;
	case 3: return 2;
	case 4: return 4;
	default: return 0;
	}
}

//! More keys than any clip holds; keeps the byte counts of the checks in range.
const u32 MaxKeys = 0x1000000u;

// Kinds 1 to 13 address a node's translation, rotation or scale; restValue splits them further.
bool isTransform(u32 kind) { return kind >= 1 && kind <= 13; }

} // namespace

CAnimationResolver::CAnimationResolver(CResFile& file)
	: File(file), Root(file.getRoot()), Segments(nullptr), SegmentCount(0)
{
}

template <class T>
const T* CAnimationResolver::resident(core::ROffset<T> r, u32 count) const
{
	// What is resolved here is kept after loading, while the removable chunks may go.
	if (File.getData().isInChunk(r.Value))
		return nullptr;
	return File.getData().getArray(r, count);
}

const char* CAnimationResolver::residentText(res::String s) const
{
	return File.getData().isInChunk(s.Value) ? nullptr : File.getText(s);
}

// The order matters: resolve() reads Segments, SegmentCount and the resident blocks that
// resolveSegments() sets up. Without a root nothing is touched.
void CAnimationResolver::run()
{
	if (!Root)
		return;
	resolveSegments();
	std::vector<SResolvedAnimation>& out = File.getResolvedAnimations();
	// A second run starts from an empty list, so that entry i keeps belonging to animation record
	// i. CColladaDatabase relies on this shared index.
	out.clear();
	const SAnimation* animations = File.getArray(Root->Animations);
	for (s32 i = 0; animations && i < Root->Animations.Count; ++i)
	{
		out.push_back(resolve(animations[i]));
		// The slot is written for a rejected animation too, and then holds null.
		File.setSlot(&animations[i].Track, const_cast<IAnimationTrackEx*>(out.back().Track));
	}
	resolveEvents();
	resolveClips();
}

void CAnimationResolver::resolveClips()
{
	const SAnimationClip* clips = File.getArray(Root->Clips);
	std::vector<SResolvedClip> out;
	for (s32 i = 0; clips && i < Root->Clips.Count; ++i)
	{
		const char* name = File.getText(clips[i].Id);
		// A clip without readable text gets an empty name but keeps its place, so clip indices
		// match the records.
		out.push_back({name ? name : "", clips[i].Start, clips[i].End});
	}
	File.setClips(std::move(out));
}

void CAnimationResolver::resolveSegments()
{
	const res::vector<SAnimationSegment>* v = File.get(Root->Segments);
	Segments = v ? File.getArray(*v) : nullptr;
	SegmentCount = Segments ? v->Count : 0;
	// One entry per segment, null unless the segment has exactly one block and that block is
	// resident. Entries are not packed, since they are looked up by segment index.
	std::vector<const SAnimationData*> data(static_cast<std::size_t>(SegmentCount), nullptr);
	for (s32 i = 0; i < SegmentCount; ++i)
		if (Segments[i].DataCount == 1)
			data[i] = resident(Segments[i].Data, 1);
	File.setResidentData(std::move(data));
}

// Fills the record step by step and may return early. Track is set last, so a null Track marks an
// animation that failed somewhere on the way, while the fields filled so far stay readable.
SResolvedAnimation CAnimationResolver::resolve(const SAnimation& a) const
{
	SResolvedAnimation r = {};
	r.Record = &a;
	r.ChannelCount = a.ChannelCount > 0 ? a.ChannelCount : 0;
	const u32 n = static_cast<u32>(r.ChannelCount);
	r.setSamplers(n ? resident(a.Samplers, n) : nullptr);
	r.Channels = n ? resident(a.Channels, n) : nullptr;
	// The target of the first channel stands for the whole animation; restValue looks it up as
	// well.
	r.Target = r.Channels ? residentText(r.Channels[0].Target) : nullptr;
	if (const SDefaultValue* d = File.get(a.DefaultValue))
	{
		r.HasDefaultValue = true;
		r.ComponentMask = d->ComponentMask;
		r.ComponentCount = d->ComponentCount;
	}
	const SOffsetScale* os = File.get(a.OffsetScale);
	r.HasOffsetScale = os != nullptr;
	r.OffsetScaleType = os ? os->Encoding : 2;
	if (!r.Samplers || !r.Channels)
		return r;

	const IAnimationServices* services = IAnimationServices::get();
	SKeyLayout layout = {};
	const IAnimationTrackEx* track = services ? services->selectTrack(r, layout) : nullptr;
	if (!track)
		return r;
	// Quantised keys need one scale and one offset per component, and both arrays must be
	// resident, or the animation is refused below.
	if (layout.Quantised)
	{
		r.Scales = resident(os->Scales, layout.Components);
		r.Offsets = resident(os->Offsets, layout.Components);
	}
	r.DefaultValue = r.HasDefaultValue ? restValue(r, layout.DefaultBytes) : nullptr;
	const char* id = File.getText(a.Id);
	if ((layout.Quantised && (!r.Scales || !r.Offsets)) || !checkKeys(r, layout.ComponentBytes, layout.Components, layout.PerChannel))
	{
		os::Printer::log("Animation keys outside their data, the animation is not played", id ? id : "", ELL_WARNING);
		return r;
	}
	r.Track = track;
	// The first resident block's key vectors, read once for the evaluations on it.
	for (s32 s = 0; s < SegmentCount && !r.Vectors.Block; ++s)
		r.setKeyVectors(File.getResidentData(s));
	return r;
}

const void* CAnimationResolver::restValue(const SResolvedAnimation& r, u32 bytes) const
{
	const SChannel& c = r.Channels[0];
	CColladaDatabase db(&File, &CColladaDatabase::DefaultFactory);
	// Kinds 1 to 4 give Translation, 5 to 9 Rotation and 10 to 13 Scale.
	if (isTransform(c.Kind))
	{
		// The component tracks read the whole rest vector.
		const SNode* node = db.getNode(r.Target);
		if (!node)
			return nullptr;
		// Rotation offers four floats, the other two vectors three. Kind 7 asking for 16 bytes is
		// served, kind 11 asking for 16 gets null.
		if (bytes > (c.Kind >= 5 && c.Kind <= 9 ? 16u : 12u))
			return nullptr;
		return c.Kind <= 4 ? node->Translation : c.Kind <= 9 ? static_cast<const void*>(node->Rotation) : node->Scale;
	}
	// Material parameters are matched by name text here, because CColladaDatabase::getDefaultValue
	// yields no value for this kind. Samplers are passed over.
	if (c.Kind == 86)
	{
		const SMaterial* material = db.getMaterial(r.Target);
		const char* name = File.getText(res::String{c.SubTarget});
		const SParam* params = material ? File.getArray(material->Parameters) : nullptr;
		for (s32 i = 0; params && name && i < material->Parameters.Count; ++i)
		{
			const char* p = File.getText(params[i].Name);
			if (p && std::strcmp(p, name) == 0 && !params[i].isSampler())
				return resident(params[i].Value, bytes ? bytes : 1);
		}
		return nullptr;
	}
	// The other rest values are single words; their tracks read no more.
	const void* out = nullptr;
	return bytes <= 4 && db.getDefaultValue(&c, &out) ? out : nullptr;
}

// Works in two modes. With count set, the vector's own element count is taken and reported;
// without it, the vector must hold at least the given number of elements. An empty vector fails in
// both.
bool CAnimationResolver::checkVector(const SAnimationSegment& segment, s32 index, u32 elementBytes, u32 elements,
									 u32* count) const
{
	const SAnimationData* block = File.get(segment.Data);
	if (!block || index < 0 || static_cast<u32>(index) >= block->VectorCount)
		return false;
	// The vector records start 4 bytes into the block and take 8 bytes each. For a block at 1000,
	// index 3 lies at 1028 and its Distance at 1032.
	const u32 at = segment.Data.Value + 4 + 8 * static_cast<u32>(index);
	const SDataVector* v = File.getData().getArray(core::ROffset<SDataVector>{at}, 1);
	// The offset worked out by hand must land on the same record that the block's own accessor
	// gives.
	if (!v || v != &block->vector(index))
		return false;
	// A vector holds at least what the keys need and lies inside the image where its distance says.
	const u32 n = count ? v->Count : elements;
	if (count)
		*count = n;
	// Dividing first keeps n * elementBytes below 2^31: with 4-byte elements at most 536870911
	// pass.
	if (n == 0 || v->Count < n || n > 0x7FFFFFFFu / elementBytes)
		return false;
	// Distance counts from its own position, so 68 stored at 1032 leads to 1100. A negative
	// distance works through unsigned wrap-around. The address reached in memory must equal the
	// one the image resolves, or following the distance directly would read other bytes.
	const u8* p = File.getData().Space.resolve(at + 4 + static_cast<u32>(v->Distance), n * elementBytes);
	const std::uintptr_t expected = reinterpret_cast<std::uintptr_t>(&v->Distance) + static_cast<std::intptr_t>(v->Distance);
	return p && reinterpret_cast<std::uintptr_t>(p) == expected;
}

// The time encoding of sampler 0 is applied to all the channels checked. Segments without exactly
// one block are skipped and do not count against the animation.
bool CAnimationResolver::checkKeys(const SResolvedAnimation& r, u32 bytes, u32 components, bool perChannel) const
{
	const u32 time = timeBytes(r.Samplers[0].TimeEncoding);
	if (!time)
		return false;
	const s32 channels = perChannel ? r.ChannelCount : 1;
	for (s32 s = 0; s < SegmentCount; ++s)
	{
		if (Segments[s].DataCount != 1 || Segments[s].Data.isNull())
			continue;
		for (s32 i = 0; i < channels; ++i)
		{
			// The key count must be read and limited before it is multiplied: up to 2^24 keys
			// times fewer than 256 components still fits 32 bits. Ten keys of three shorts need a
			// value vector of at least 30 elements, or 60 bytes.
			u32 keys = 0;
			if (!checkVector(Segments[s], r.Samplers[i].KeyTimes, time, 0, &keys) || keys > MaxKeys ||
				!checkVector(Segments[s], r.Samplers[i].KeyValues, bytes, keys * components, nullptr))
				return false;
		}
	}
	return true;
}

bool CAnimationResolver::eventNamesFitImage(const SEventNames* lists, u32 listCount, u32 keyCount) const
{
	// Each name a key lists takes a text reference of its own in the image: lists that share
	// theirs cannot make more names than the image holds.
	const u64 most = File.getData().ImageSize / sizeof(res::String);
	// Summed in 64 bits, so that many large counts cannot wrap to a small total. Lists beyond the
	// last key are not counted, as they are not resolved either.
	u64 total = 0;
	for (u32 k = 0; lists && k < keyCount && k < listCount; ++k)
		total += lists[k].Count;
	return total <= most;
}

void CAnimationResolver::resolveEvents()
{
	const SEvents* e = File.get(Root->Events);
	if (!e)
		return;
	const u32 width = timeBytes(e->Encoding);
	// Keys of a time encoding no search reads are never reported: none is resolved. The
	// others lie in the image, which bounds their count before anything is made for them.
	const u32 keyCount = width ? e->KeyCount : 0;
	// The bound on keyCount keeps the byte count in 32 bits, since a key time takes at most 4
	// bytes.
	const u8* keys = keyCount && keyCount < 0x10000000u ? resident(e->Keys, keyCount * width) : nullptr;
	const SEventNames* lists = e->NameListCount ? resident(e->NameLists, e->NameListCount) : nullptr;
	bool ok = (!keyCount || keys) && (!e->NameListCount || lists) && eventNamesFitImage(lists, e->NameListCount, keyCount);
	std::vector<const char*> names;
	std::vector<std::size_t> firsts;
	firsts.reserve(ok ? keyCount : 0);
	for (u32 k = 0; ok && k < keyCount; ++k)
	{
		// Positions are stored instead of pointers, because names may move its buffer while it
		// grows.
		firsts.push_back(names.size());
		// A key past the end of the lists is valid and simply has no names.
		const SEventNames* l = k < e->NameListCount ? &lists[k] : nullptr;
		const res::String* texts = l && l->Count ? resident(l->Names, l->Count) : nullptr;
		ok = !l || !l->Count || texts;
		for (u32 j = 0; ok && l && j < l->Count; ++j)
		{
			const char* t = residentText(texts[j]);
			ok = t != nullptr;
			names.push_back(t);
		}
	}
	if (!ok)
	{
		os::Printer::log("Animation events outside the image or naming more than it holds, the events are not reported",
			ELL_WARNING);
		return;
	}
	std::vector<SResolvedEventNames> resolved;
	resolved.reserve(keyCount);
	for (u32 k = 0; k < keyCount; ++k)
	{
		// The next key's first name ends this key's run. Name counts of 2, 0 and 1 give firsts 0,
		// 2, 2 and ends 2, 2, 3.
		const std::size_t end = k + 1 < keyCount ? firsts[k + 1] : names.size();
		resolved.push_back({static_cast<u32>(end - firsts[k]), names.data() + firsts[k]});
	}
	const SResolvedEvents out = {e->Encoding, keyCount, keys, nullptr};
	// The resolved entries point into the buffer of names. Moving the vector hands that buffer
	// over, whereas a copy would leave the pointers behind.
	File.setEvents(out, std::move(names), std::move(resolved));
}

} // namespace collada
} // namespace pelune
