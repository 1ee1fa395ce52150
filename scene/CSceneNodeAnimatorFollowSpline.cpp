/*
 * Moves a node round a closed loop of points by Hermite interpolation. animateNode works from the
 * time since StartTime and not from the node's last position, so uneven frames cause no drift; it
 * takes the four points around the current segment through wrappedPoint, which closes the loop.
 * Points, speed and tightness go to and from attributes, but StartTime does not, so reading them
 * leaves the clock as it was.
 */
#include "scene/CSceneNodeAnimatorFollowSpline.h"

#include <cmath>

#include "core/attributes/IAttributes.h"
#include "core/attributes/SAttributeReadWriteOptions.h"
#include "core/os.h"
#include "scene/ISceneNode.h"
#include "scene/NumberedAttributeName.h"

namespace pelune
{
namespace scene
{

namespace
{

const s32 SplineForEditorFlag = 2;

bool splineForEditor(const io::SAttributeReadWriteOptions* options)
{
	return options && (options->Flags & SplineForEditorFlag);
}

} // namespace

CSceneNodeAnimatorFollowSpline::CSceneNodeAnimatorFollowSpline(u32 startTime,
	const std::vector<core::vector3d<f32> >& points, f32 speed, f32 tightness)
	: Points(points), Speed(speed), Tightness(tightness), StartTime(startTime)
{
}

// Wraps by a single turn, so the index has to lie in -n to 2n - 1. animateNode asks for -1 to n +
// 1, which fits because it gets here only with two or more points.
const core::vector3d<f32>& CSceneNodeAnimatorFollowSpline::wrappedPoint(s32 index) const
{
	const s32 n = static_cast<s32>(Points.size());
	if (index < 0)
		index += n;
	else if (index >= n)
		index -= n;
	return Points[static_cast<size_t>(index)];
}

void CSceneNodeAnimatorFollowSpline::animateNode(ISceneNode* node, u32 timeMs)
{
	const size_t n = Points.size();
	if (!node || n == 0)
		return;
	if (n == 1)
	{
		node->setPosition(Points[0]);
		return;
	}
	// With 4 points, Speed 2 and 2750 ms gone, dt is 5.5: segment 1, u 0.5, and the points 0, 1, 2
	// and 3 are used.
	const f32 dt = static_cast<f32>(timeMs - StartTime) * Speed * 0.001f;
	const f32 whole = std::floor(dt);
	const s32 i = static_cast<s32>(static_cast<u32>(static_cast<s32>(whole)) % static_cast<u32>(n));
	const f32 u = dt - whole;

	const core::vector3d<f32>& p0 = wrappedPoint(i - 1);
	const core::vector3d<f32>& p1 = wrappedPoint(i);
	const core::vector3d<f32>& p2 = wrappedPoint(i + 1);
	const core::vector3d<f32>& p3 = wrappedPoint(i + 2);

	// At u = 0 only h1 is 1 and the other weights are 0, at u = 1 only h2 is 1, so the path passes
	// through the points themselves.
	const f32 u2 = u * u;
	const f32 u3 = u2 * u;
	const f32 h1 = 2.0f * u3 - 3.0f * u2 + 1.0f;
	const f32 h2 = -2.0f * u3 + 3.0f * u2;
	const f32 h3 = u3 - 2.0f * u2 + u;
	const f32 h4 = u3 - u2;
	const core::vector3d<f32> t1 = (p2 - p0) * Tightness;
	const core::vector3d<f32> t2 = (p3 - p1) * Tightness;
	node->setPosition(p1 * h1 + p2 * h2 + t1 * h3 + t2 * h4);
}

void CSceneNodeAnimatorFollowSpline::serializeAttributes(io::IAttributes* out,
	io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	out->addFloat("Speed", Speed);
	out->addFloat("Tightness", Tightness);
	u32 count = static_cast<u32>(Points.size()) + (splineForEditor(options) ? 1 : 0);
	if (count > MaxNumberedAttributes)
	{
		os::Printer::logf(ELL_WARNING, "Spline: only %u points have attribute names, %u left out",
			MaxNumberedAttributes, count - MaxNumberedAttributes);
		count = MaxNumberedAttributes;
	}
	for (u32 i = 1; i <= count; ++i)
		out->addVector3d(numberedAttributeName("Point", i).c_str(),
			i <= Points.size() ? Points[i - 1] : core::vector3d<f32>(0.0f, 0.0f, 0.0f));
}

void CSceneNodeAnimatorFollowSpline::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	Speed = in->getFloat("Speed");
	Tightness = in->getFloat("Tightness");
	Points.clear();
	// Reading ends at the first missing number; points after a gap are not found.
	for (u32 i = 1; i <= MaxNumberedAttributes; ++i)
	{
		const std::string name = numberedAttributeName("Point", i);
		if (!in->existsAttribute(name.c_str()))
			break;
		Points.push_back(in->getVector3d(name.c_str()));
	}
	if (!splineForEditor(options))
		return;
	// Up to two empty editor slots at the end.
	for (s32 pass = 0; pass < 2; ++pass)
		if (Points.size() > 2 && Points.back() == core::vector3d<f32>(0.0f, 0.0f, 0.0f))
			Points.pop_back();
}

ISceneNodeAnimator* CSceneNodeAnimatorFollowSpline::createClone()
{
	// The same start time keeps the clone in step with this animator.
	return new CSceneNodeAnimatorFollowSpline(StartTime, Points, Speed, Tightness);
}

} // namespace scene
} // namespace pelune
