/*
 * Maps the type number of an animation's first channel to a shared track object and describes the
 * key layout that track expects. Scene node transforms branch on the key encoding, material
 * parameters on the first sampler's value kind and component count, and single-component
 * parameters also on the default value and component mask. The layout is written only together
 * with a successful choice, so a null result leaves the caller's layout as it was.
 */
#include "collada/animation/CTrackSelection.h"

#include "collada/animation/CFloatEx.h"
#include "collada/animation/CTextureTransformEx.h"
#include "collada/animation/CVector3dEx.h"
#include "collada/animation/CVisibilityEx.h"
#include "collada/animation/CWeightEx.h"
#include "collada/animation/MaterialTracks.h"
#include "collada/animation/SceneNodeTracks.h"

namespace pelune
{
namespace collada
{

namespace
{

using namespace animation_track;

const u32 ValueKindByte = 1;
const u32 ValueKindFloat = 6;

// Fills the layout and returns the shared instance of Track in one step, so the two cannot be
// chosen apart. The byte size is per component, not per key.
template <class Track>
const IAnimationTrackEx* pick(SKeyLayout& layout, u32 bytes, u32 components, u32 defaultBytes, bool quantised = false)
{
	layout = SKeyLayout{bytes, components, defaultBytes, false, quantised};
	return &Track::getInstance();
}

//! The transform tracks of one key type.
const IAnimationTrackEx* use(const IAnimationTrackEx& track, SKeyLayout& layout, u32 bytes, u32 components)
{
	// Serves tracks that are passed in as an instance. They need no default value, and their keys
	// are not quantised.
	layout = SKeyLayout{bytes, components, 0, false, false};
	return &track;
}

// K is the stored key component: char and short keys are marked as quantised, float keys are not.
// Single-axis tracks ask for a 12-byte default, the size of three floats, while whole positions,
// scales and quaternions ask for none. Types 6 to 9 reach the default case, as select admits just
// 1 to 13.
template <class K>
const IAnimationTrackEx* transform(u32 type, SKeyLayout& layout)
{
	const u32 b = sizeof(K);
	const bool q = !std::is_same<K, float>::value;
	switch (type)
	{
	case 1: return pick<CSceneNodePositionTrack<K> >(layout, b, 3, 0, q);
	case 2: return pick<CSceneNodePositionComponentTrack<K, 0> >(layout, b, 1, 12, q);
	case 3: return pick<CSceneNodePositionComponentTrack<K, 1> >(layout, b, 1, 12, q);
	case 4: return pick<CSceneNodePositionComponentTrack<K, 2> >(layout, b, 1, 12, q);
	case 5: return pick<CSceneNodeQuaternionTrack<K> >(layout, b, 4, 0, q);
	case 10: return pick<CSceneNodeScaleTrack<K> >(layout, b, 3, 0, q);
	case 11: return pick<CSceneNodeScaleComponentTrack<K, 0> >(layout, b, 1, 12, q);
	case 12: return pick<CSceneNodeScaleComponentTrack<K, 1> >(layout, b, 1, 12, q);
	case 13: return pick<CSceneNodeScaleComponentTrack<K, 2> >(layout, b, 1, 12, q);
	default: return pick<CSceneNodeQuaternionAngleTrack<K> >(layout, b, 1, 12, q);
	}
}

template <int N, int I>
const IAnimationTrackEx* floats(SKeyLayout& layout)
{
	return pick<CMaterialFloatTrack<N, I> >(layout, 4, I < 0 ? N : 1, I < 0 ? 0 : 4 * N);
}

template <int I>
const IAnimationTrackEx* colour(SKeyLayout& layout)
{
	// Follows the same scheme as floats with one-byte components: a single channel needs a 4-byte
	// default, the whole colour none.
	return pick<CMaterialColorTrack<4, I> >(layout, 1, I < 0 ? 4 : 1, I < 0 ? 0 : 4);
}

//! Column 0 for a whole value, 1 to 4 for a mask of component 0 to 3.
int componentOf(u32 mask)
{
	switch (mask)
	{
	case 1: return 1;
	case 2: return 2;
	case 4: return 3;
	case 8: return 4;
	default: return 0;
	}
}

const IAnimationTrackEx* oneFloat(const SResolvedAnimation& a, SKeyLayout& layout)
{
	// Without a default value the component count and mask are ignored, and the keys are treated
	// as a single float.
	const s32 size = a.HasDefaultValue ? a.ComponentCount : 1;
	const int column = a.HasDefaultValue ? componentOf(a.ComponentMask) : 0;
	if (size < 1 || size > 4)
		return nullptr;
	// Packs size and column into one number. Columns stay below 8, so pairs cannot collide: size 3
	// with mask 2 gives 3 * 8 + 2 = 26, the second of three floats. A column beyond the size, such
	// as 19 for size 2 with mask 4, has no case and yields null.
	switch (size * 8 + column)
	{
	case 8:
	case 9: return floats<1, -1>(layout);
	case 16: return floats<2, -1>(layout);
	case 17: return floats<2, 0>(layout);
	case 18: return floats<2, 1>(layout);
	case 24: return floats<3, -1>(layout);
	case 25: return floats<3, 0>(layout);
	case 26: return floats<3, 1>(layout);
	case 27: return floats<3, 2>(layout);
	case 32: return floats<4, -1>(layout);
	case 33: return floats<4, 0>(layout);
	case 34: return floats<4, 1>(layout);
	case 35: return floats<4, 2>(layout);
	case 36: return floats<4, 3>(layout);
	default: return nullptr;
	}
}

const IAnimationTrackEx* oneByte(const SResolvedAnimation& a, SKeyLayout& layout)
{
	// A single byte is accepted only with a default value of at least two components. The mask
	// must then name one component or all four; 3, for example, is refused.
	if (!a.HasDefaultValue || a.ComponentCount < 2)
		return nullptr;
	switch (a.ComponentMask)
	{
	case 1: return colour<0>(layout);
	case 2: return colour<1>(layout);
	case 4: return colour<2>(layout);
	case 8: return colour<3>(layout);
	case 15: return colour<-1>(layout);
	default: return nullptr;
	}
}

const IAnimationTrackEx* parameter(const SResolvedAnimation& a, SKeyLayout& layout)
{
	// Only the first sampler is examined. The caller has already made sure that the sampler array
	// exists.
	const SAnimationSampler& s = a.Samplers[0];
	if (s.ValueKind == static_cast<s32>(ValueKindFloat))
	{
		// Samplers with several components cover the whole value, so the mask matters only for a
		// single one.
		switch (s.ComponentCount)
		{
		case 1: return oneFloat(a, layout);
		case 2: return floats<2, -1>(layout);
		case 3: return floats<3, -1>(layout);
		case 4: return floats<4, -1>(layout);
		default: return nullptr;
		}
	}
	if (s.ValueKind == static_cast<s32>(ValueKindByte))
	{
		switch (s.ComponentCount)
		{
		case 1: return oneByte(a, layout);
		case 3: return pick<CMaterialColorTrack<3, -1> >(layout, 1, 3, 0);
		case 4: return colour<-1>(layout);
		default: return nullptr;
		}
	}
	return nullptr;
}

// These numbers lie inside the range that isFloat tests, which is why isFloat has to exclude them.
bool isVector(u32 type) { return type == 33 || type == 39 || type == 57 || type == 58 || type == 67; }

bool isFloat(u32 type) { return type >= 28 && type <= 70 && !isVector(type); }

} // namespace

const IAnimationTrackEx* CTrackSelection::select(const SResolvedAnimation& a, SKeyLayout& layout)
{
	// Guards the reads of Channels[0] here and Samplers[0] in parameter.
	if (a.ChannelCount < 1 || !a.Channels || !a.Samplers)
		return nullptr;
	const u32 type = a.Channels[0].Kind;
	if (type >= 1 && type <= 13)
	{
		// OffsetScaleType selects the key component type: 0 for char, 1 for short, 2 for float.
		switch (a.OffsetScaleType)
		{
		case 0: return transform<char>(type, layout);
		case 1: return transform<short>(type, layout);
		case 2: return transform<float>(type, layout);
		default: return nullptr;
		}
	}
	if (type == 14)
		return use(CWeightEx::s_Instance, layout, 4, 1);
	if (type == 16)
		return pick<CLightColorTrack>(layout, 1, 3, 0);
	if (type == 20)
		return use(CVisibilityEx::s_Instance, layout, 4, 1);
	if (isVector(type))
		return use(CVector3dEx::s_Instance, layout, 4, 3);
	if (isFloat(type))
		return use(CFloatEx::s_Instance, layout, 4, 1);
	if (type == 86)
		return parameter(a, layout);
	if (type >= 87 && type <= 91)
	{
		// One 4-byte float per key, with a default of 20 bytes for the five fields of the
		// transform. This is the one layout here that sets the fourth member.
		layout = SKeyLayout{4, 1, 20, true, false};
		return &CTextureTransformEx::s_Instance;
	}
	return nullptr;
}

} // namespace collada
} // namespace pelune
