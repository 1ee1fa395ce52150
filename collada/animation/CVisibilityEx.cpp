/*
 * Turns float keys into an on or off state and delivers it as a 32-bit integer in a buffer or
 * through setVisible on the scene node. Nothing is interpolated: the two-key forms use the first
 * key alone, and the forms with a reference key ignore that key. Blending works as a logical "and"
 * that starts from visible, adding as a logical "or" that starts from hidden, both over the values
 * whose weight is not zero. The size of a weight plays no part in either.
 */
#include "collada/animation/CVisibilityEx.h"

#include <cstring>

#include "collada/animation/FloatKeys.h"
#include "scene/ISceneNode.h"

namespace pelune
{
namespace collada
{
namespace animation_track
{

namespace
{
namespace visibility {

// A key of 0.99 gives 0 and one of 1.0 gives 1; a NaN fails the comparison and gives 0.
s32 visibleAt(const SAnimationAccessor& acc, int key) { return floatKey(acc, key) >= 1.0f ? 1 : 0; }

s32 valueAt(const void* values, int i)
{
	// Values lie four bytes apart, so value 3 starts at byte 12. The copy avoids any demand on the
	// buffer's alignment.
	s32 v;
	std::memcpy(&v, static_cast<const u8*>(values) + 4 * static_cast<u32>(i), 4);
	return v;
}

void store(void* out, s32 v) { std::memcpy(out, &v, 4); }

// A cast from void adjusts no address, so the target must have been handed over as a
// scene::ISceneNode pointer and not as a pointer to a derived class.
scene::ISceneNode* node(void* target) { return static_cast<scene::ISceneNode*>(target); }

//! The index of the first value with weight that equals v, or -1.
int firstWeighted(const void* values, const f32* weights, int count, s32 v)
{
	// The weight is only tested against zero: 0.001 counts as much as 1.0, and so does a negative
	// weight.
	for (int i = 0; i < count; ++i)
		if (weights[i] != 0.0f && valueAt(values, i) == v)
			return i;
	return -1;
}

} // namespace visibility

} // namespace

const CVisibilityEx CVisibilityEx::s_Instance;

// Visible is neutral for the blend, where a single hidden value decides; getAddedValue starts from
// hidden instead.
void CVisibilityEx::getIdentityValue(void* out) const { visibility::store(out, 1); }

void CVisibilityEx::getBlendedValue(const void* values, const f32* weights, int count, void* out) const
{
	// Values 1, 0, 1 with weights 0.5, 0, 0.5 give 1, since the hidden one has no weight. An empty
	// list also gives 1.
	visibility::store(out, visibility::firstWeighted(values, weights, count, 0) >= 0 ? 0 : 1);
}

void CVisibilityEx::getAddedValue(const void* values, const f32* weights, int count, void* out) const
{
	// An empty list, or one whose weights are all zero, gives 0 here, the opposite of the blend.
	visibility::store(out, visibility::firstWeighted(values, weights, count, 1) >= 0 ? 1 : 0);
}

void CVisibilityEx::applyBlendedValue(const void* values, const f32* weights, int count, void* target,
									  const CApplicatorInfo*) const
{
	// The node is shown first and hidden afterwards if need be, so a hidden result makes two
	// setVisible calls.
	visibility::node(target)->setVisible(true);
	if (visibility::firstWeighted(values, weights, count, 0) >= 0)
		visibility::node(target)->setVisible(false);
}

void CVisibilityEx::applyAddedValue(const void* values, const f32* weights, int count, void* target,
									const CApplicatorInfo*) const
{
	visibility::node(target)->setVisible(false);
	if (visibility::firstWeighted(values, weights, count, 1) >= 0)
		visibility::node(target)->setVisible(true);
}

// The state of key0 holds until key1 is reached, even at a fraction of 0.99.
void CVisibilityEx::getKeyBasedValue(const SAnimationAccessor& acc, int key0, int, f32, void* out) const
{
	visibility::store(out, visibility::visibleAt(acc, key0));
}

// The result is the plain state at key0, not a difference from the reference key.
void CVisibilityEx::getKeyBasedValue(const SAnimationAccessor& acc, int, int key0, int, f32, void* out) const
{
	visibility::store(out, visibility::visibleAt(acc, key0));
}

void CVisibilityEx::getKeyBasedValue(const SAnimationAccessor& acc, int key, void* out) const { visibility::store(out, visibility::visibleAt(acc, key)); }

void CVisibilityEx::getKeyBasedValue(const SAnimationAccessor& acc, int, int key, void* out) const
{
	visibility::store(out, visibility::visibleAt(acc, key));
}

void CVisibilityEx::applyKeyBasedValue(const SAnimationAccessor& acc, int key0, int, f32, void* target,
									   const CApplicatorInfo*) const
{
	visibility::node(target)->setVisible(visibility::visibleAt(acc, key0) != 0);
}

void CVisibilityEx::applyKeyBasedValue(const SAnimationAccessor& acc, int, int key0, int, f32, void* target) const
{
	visibility::node(target)->setVisible(visibility::visibleAt(acc, key0) != 0);
}

void CVisibilityEx::applyKeyBasedValue(const SAnimationAccessor& acc, int key, void* target, const CApplicatorInfo*) const
{
	visibility::node(target)->setVisible(visibility::visibleAt(acc, key) != 0);
}

void CVisibilityEx::applyKeyBasedValue(const SAnimationAccessor& acc, int, int key, void* target) const
{
	visibility::node(target)->setVisible(visibility::visibleAt(acc, key) != 0);
}

void CVisibilityEx::applyValue(const void* value, void* target, const CApplicatorInfo*) const
{
	// One byte is read, the same one retrieveValue writes, so a retrieved value can be put back
	// although the rest of its buffer was left untouched.
	visibility::node(target)->setVisible(*static_cast<const u8*>(value) != 0);
}

void CVisibilityEx::retrieveValue(const void* target, void* out) const
{
	*static_cast<u8*>(out) = static_cast<const scene::ISceneNode*>(target)->isVisible() ? 1 : 0;
}

} // namespace animation_track
} // namespace collada
} // namespace pelune
