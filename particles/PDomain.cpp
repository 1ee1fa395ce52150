/*
 * Builds, samples and tests the emission shapes. Constructors precompute what the other methods
 * read, such as squared radii, perpendicular frame vectors and the measure that size returns, so a
 * change to a radius or axis must refresh those too. An emitter calls transform and then generate,
 * which combines the placed vectors with draws from the caller's generator. The order and number
 * of those draws matter, because a system that resets its seed replays the same particles only
 * while they stay the same.
 */
#include "particles/PDomain.h"

#include <algorithm>
#include <cmath>

namespace pelune
{
namespace ps
{

namespace
{

f32 domainLength(const pVec& v)
{
	return static_cast<f32>(std::sqrt(static_cast<f64>(v.getLengthSQ())));
}

pVec domainPoint(const core::CMatrix4<f32>& m, const pVec& p)
{
	return pVec(p.X * m[0] + p.Y * m[4] + p.Z * m[8] + m[12], p.X * m[1] + p.Y * m[5] + p.Z * m[9] + m[13],
		p.X * m[2] + p.Y * m[6] + p.Z * m[10] + m[14]);
}

// Leaves out the translation, as directions and edges must turn and scale but not move.
pVec domainLinear(const core::CMatrix4<f32>& m, const pVec& p)
{
	return pVec(p.X * m[0] + p.Y * m[4] + p.Z * m[8], p.X * m[1] + p.Y * m[5] + p.Z * m[9],
		p.X * m[2] + p.Y * m[6] + p.Z * m[10]);
}

//! The unit axis (or zero) and the two frame vectors perpendicular to it.
void domainFrame(const pVec& axis, f32& invAxisLengthSq, pVec& frameU, pVec& frameV)
{
	const f32 l2 = axis.getLengthSQ();
	invAxisLengthSq = l2 != 0.0f ? 1.0f / l2 : 0.0f;
	const pVec n = axis * std::sqrt(invAxisLengthSq);
	// The helper vector must not be parallel to n, or the projection below would vanish. An axis
	// (0, 2, 0) takes (1, 0, 0) and yields frameU (1, 0, 0) and frameV (0, 0, 1); a zero axis
	// leaves frameV zero.
	const pVec r = std::fabs(n.X) > 0.999f ? pVec(0, 1, 0) : pVec(1, 0, 0);
	frameU = r - n * n.dotProduct(r);
	if (frameU.getLengthSQ() != 0.0f)
		frameU.normalize();
	frameV = frameU.crossProduct(n);
}

} // namespace

// --- point ---

bool PDPoint::within(const pVec& p) const
{
	return p.X == point.X && p.Y == point.Y && p.Z == point.Z;
}

void PDPoint::transform(const core::CMatrix4<f32>& m)
{
	point += pVec(m[12], m[13], m[14]);
}

// --- line ---

PDLine::PDLine(const pVec& start, const pVec& end) : start(start), direction(end - start)
{
	const f32 l2 = direction.getLengthSQ();
	unitDirection = l2 != 0.0f ? direction * (1.0f / std::sqrt(l2)) : direction;
	length = static_cast<f32>(std::sqrt(static_cast<f64>(l2)));
}

bool PDLine::within(const pVec& p) const
{
	const pVec d = p - start;
	// On the ray the projection equals the distance. For a line of length 10 along x from the
	// origin, (3, 4, 0) gives |3 - 5| / 10 = 0.2 and fails, while (20, 0, 0) gives 0 and passes.
	return std::fabs(d.dotProduct(unitDirection) - domainLength(d)) / length < 1e-7f;
}

pVec PDLine::generate(PSRandom& random) const
{
	return start + direction * random.Randf();
}

void PDLine::transform(const core::CMatrix4<f32>& m)
{
	start = domainPoint(m, start);
	direction = domainLinear(m, direction);
	unitDirection = domainLinear(m, unitDirection);
}

// --- box ---

PDBox::PDBox(const pVec& a, const pVec& b)
	: minCorner(std::min(a.X, b.X), std::min(a.Y, b.Y), std::min(a.Z, b.Z)),
	  maxCorner(std::max(a.X, b.X), std::max(a.Y, b.Y), std::max(a.Z, b.Z))
{
	sizes = diagonal = maxCorner - minCorner;
	measure = sizes.X + sizes.Y + sizes.Z;
	setEdges();
}

PDBox::PDBox(f32 sizeX, f32 sizeY, f32 sizeZ) : sizes(sizeX, sizeY, sizeZ)
{
	minCorner = sizes * -0.5f;
	maxCorner = sizes * 0.5f;
	diagonal = sizes;
	measure = sizes.X + sizes.Y + sizes.Z;
	setEdges();
}

void PDBox::setEdges()
{
	edgeX = pVec(sizes.X, 0, 0);
	edgeY = pVec(0, sizes.Y, 0);
	edgeZ = pVec(0, 0, sizes.Z);
}

bool PDBox::within(const pVec& p) const
{
	return p.X >= minCorner.X && p.Y >= minCorner.Y && p.Z >= minCorner.Z && p.X <= maxCorner.X &&
		p.Y <= maxCorner.Y && p.Z <= maxCorner.Z;
}

pVec PDBox::generate(PSRandom& random) const
{
	// Separate statements fix the order of the draws, which C++ leaves open within one expression.
	const f32 a = random.Randf();
	const f32 b = random.Randf();
	const f32 c = random.Randf();
	return minCorner + edgeX * a + edgeY * b + edgeZ * c;
}

void PDBox::transform(const core::CMatrix4<f32>& m)
{
	// The edges go back to the unplaced extents first; mapping the already mapped ones would
	// compound the matrix at each call.
	setEdges();
	minCorner = domainPoint(m, sizes * -0.5f);
	maxCorner = domainPoint(m, sizes * 0.5f);
	edgeX = domainLinear(m, edgeX);
	edgeY = domainLinear(m, edgeY);
	edgeZ = domainLinear(m, edgeZ);
	diagonal = maxCorner - minCorner;
}

// --- cylinder ---

PDCylinder::PDCylinder(f32 h, f32 radius)
	: base(0, -h * 0.5f, 0), axis(0, h, 0), outerRadius(radius), innerRadius(0), outerRadiusSq(radius * radius),
	  innerRadiusSq(0), radiusRange(radius), height(h), isShell(false)
{
	setFrame();
	measure = static_cast<f32>(std::fabs(h) * (radius * radius * 3.141592653589793));
}

PDCylinder::PDCylinder(const pVec& end1, const pVec& end2, f32 radiusA, f32 radiusB)
	: base(end1), axis(end2 - end1), height(0), isShell(radiusA == radiusB)
{
	setRadii(radiusA, radiusB);
	setFrame();
	const f64 l = std::sqrt(static_cast<f64>(axis.getLengthSQ()));
	const f64 pi = 3.141592653589793;
	// A shell is measured by its side area, anything else by the volume between the radii: radii 1
	// and 2 over length 3 give 9 pi, about 28.3.
	measure = static_cast<f32>(isShell ? l * 2.0 * pi * outerRadius
									   : l * (pi * outerRadius * outerRadius - pi * innerRadius * innerRadius));
}

void PDCylinder::setRadii(f32 a, f32 b)
{
	outerRadius = std::max(a, b);
	innerRadius = std::min(a, b);
	outerRadiusSq = outerRadius * outerRadius;
	innerRadiusSq = innerRadius * innerRadius;
	radiusRange = outerRadius - innerRadius;
}

void PDCylinder::setFrame()
{
	domainFrame(axis, invAxisLengthSq, frameU, frameV);
}

bool PDCylinder::within(const pVec& p) const
{
	// lambda is the position along the axis, 0 at base and 1 at the far end. Removing that part
	// leaves the radial offset, which is compared squared to save a root.
	const f32 lambda = (p - base).dotProduct(axis) * invAxisLengthSq;
	if (lambda < 0.0f || lambda > 1.0f)
		return false;
	const f32 q2 = (p - base - axis * lambda).getLengthSQ();
	return q2 >= innerRadiusSq && q2 <= outerRadiusSq;
}

pVec PDCylinder::generate(PSRandom& random) const
{
	const f32 t = random.Randf();
	const f32 theta = 2.0f * random.Randf() * 3.1415927f;
	// A radius uniform in itself crowds points near the axis: for radii 0 and 2, half of them fall
	// within radius 1, a quarter of the area.
	const f32 rho = innerRadius + random.Randf() * radiusRange;
	return base + axis * t + frameU * (rho * std::cos(theta)) + frameV * (rho * std::sin(theta));
}

void PDCylinder::transform(const core::CMatrix4<f32>& m)
{
	base = pVec(0, -height * 0.5f, 0);
	axis = pVec(0, height, 0);
	// The frame must come from the unmapped axis and then pass through the matrix as the axis
	// does; built afterwards it would have unit length and lose the node's scale.
	setFrame();
	axis = domainLinear(m, axis);
	frameU = domainLinear(m, frameU);
	frameV = domainLinear(m, frameV);
	base = domainPoint(m, base);
}

// --- cone ---

PDCone::PDCone(const pVec& apex, const pVec& baseCentre, f32 radiusA, f32 radiusB)
	: base(apex), axis(baseCentre - apex), outerRadius(std::max(radiusA, radiusB)),
	  innerRadius(std::min(radiusA, radiusB)), isShell(radiusA == radiusB)
{
	outerRadiusSq = outerRadius * outerRadius;
	innerRadiusSq = innerRadius * innerRadius;
	radiusRange = outerRadius - innerRadius;
	domainFrame(axis, invAxisLengthSq, frameU, frameV);
	const f64 l2 = axis.getLengthSQ();
	const f64 l = std::sqrt(l2);
	const f64 r = outerRadius, i = innerRadius;
	// The shell's side area uses the slant height: radius 3 and axis length 4 give slant 5 and 15
	// pi, about 47.1.
	measure = isShell ? static_cast<f32>(std::sqrt(l2 + r * r) * 3.141592653589793 * r)
					  : static_cast<f32>(r * r * 1.0471975824055166 * l) - static_cast<f32>(i * i * 1.0471975824055166 * l);
}

bool PDCone::within(const pVec& p) const
{
	// base holds the apex, so lambda is 0 there and both radii grow with it: halfway down, an
	// outer radius of 2 allows 1.
	const f32 lambda = (p - base).dotProduct(axis) * invAxisLengthSq;
	if (lambda < 0.0f || lambda > 1.0f)
		return false;
	const f32 q2 = (p - base - axis * lambda).getLengthSQ();
	const f32 inner = lambda * innerRadius, outer = lambda * outerRadius;
	return q2 >= inner * inner && q2 <= outer * outer;
}

pVec PDCone::generate(PSRandom& random) const
{
	const f32 t = random.Randf();
	const f32 theta = 2.0f * random.Randf() * 3.1415927f;
	const f32 rho = (innerRadius + random.Randf() * radiusRange) * t;
	return base + axis * t + frameU * (rho * std::cos(theta)) + frameV * (rho * std::sin(theta));
}

// --- sphere ---

PDSphere::PDSphere(const pVec& c, f32 radiusA, f32 radiusB)
	: center(c), isShell(radiusA == radiusB), builtOuter(std::max(radiusA, radiusB)),
	  builtInner(std::min(radiusA, radiusB))
{
	setRadii(builtOuter, builtInner);
}

void PDSphere::setRadii(f32 outer, f32 inner)
{
	outerRadius = outer;
	innerRadius = inner;
	outerRadiusSq = outer * outer;
	innerRadiusSq = inner * inner;
	radiusRange = outer - inner;
	const f64 r = outer, i = inner;
	measure = isShell ? static_cast<f32>(12.566370614359172 * r * r)
					  : static_cast<f32>(r * r * 4.1887903296220665 * r) - static_cast<f32>(i * i * 4.1887903296220665 * i);
}

bool PDSphere::within(const pVec& p) const
{
	const f32 d2 = (p - center).getLengthSQ();
	return d2 >= innerRadiusSq && d2 <= outerRadiusSq;
}

pVec PDSphere::generate(PSRandom& random) const
{
	pVec d;
	// Rejecting points outside the ball of radius 0.5 keeps the directions uniform, where
	// normalizing every point of the cube would favour its corners. The number of draws therefore
	// varies from point to point.
	do
	{
		const f32 x = random.Randf() - 0.5f;
		const f32 y = random.Randf() - 0.5f;
		const f32 z = random.Randf() - 0.5f;
		d.set(x, y, z);
	} while (d.getLengthSQ() > 0.25f);
	if (d.getLengthSQ() != 0.0f)
		d.normalize();
	const f32 radius = isShell ? outerRadius : innerRadius + random.Randf() * radiusRange;
	return center + d * radius;
}

void PDSphere::transform(const core::CMatrix4<f32>& m)
{
	center = pVec(m[12], m[13], m[14]);
	const f32 scale = std::max(domainLength(pVec(m[0], m[1], m[2])),
		std::max(domainLength(pVec(m[4], m[5], m[6])), domainLength(pVec(m[8], m[9], m[10]))));
	// Scaling starts from the built radii: a built radius of 2 under a scale of 3 is 6 after each
	// placement, not 18 after the second.
	setRadii(builtOuter * scale, builtInner * scale);
}

// --- blob ---

PDBlob::PDBlob(const pVec& c, f32 d) : center(c), deviation(d)
{
	// The small term keeps both divisions finite for a deviation of 0.
	const f32 e = d + 1e-12f;
	exponentFactor = -0.5f / (e * e);
	densityFactor = 0.3989423f / e;
}

bool PDBlob::within(const pVec& p) const
{
	const f32 d2 = (p - center).getLengthSQ();
	// The draw comes from rand15 and not from a PSRandom, so one point can get different answers
	// on repeated calls.
	return std::exp(d2 * exponentFactor) * densityFactor > rand15() * (1.0f / 32767.0f);
}

pVec PDBlob::generate(PSRandom& random) const
{
	f32 n[4];
	for (int pair = 0; pair < 2; ++pair)
	{
		f32 u, w, s;
		// Polar method for normal values: s above 1 lies outside the unit disc, and s of 0 would
		// break the logarithm and the division below. Each accepted pair yields two values, so two
		// pairs cover the three coordinates.
		do
		{
			u = 2.0f * random.Randf() - 1.0f;
			w = 2.0f * random.Randf() - 1.0f;
			s = u * u + w * w;
		} while (s <= 0.0f || s > 1.0f);
		const f32 f = std::sqrt(-2.0f * std::log(s) / s);
		n[pair * 2] = f * u;
		n[pair * 2 + 1] = f * w;
	}
	return center + pVec(n[0], n[1], n[2]) * deviation;
}

void PDBlob::transform(const core::CMatrix4<f32>& m)
{
	// The centre is replaced, not shifted, so repeated placement does not drift; the deviation
	// ignores the matrix scale.
	center = pVec(m[12], m[13], m[14]);
}

} // namespace ps
} // namespace pelune
