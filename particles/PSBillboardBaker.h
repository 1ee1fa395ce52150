/*
 * Turns particles into quads, writing positions and, where the streams exist, normals, texture
 * coordinates and colours. bake computes one viewer frame with setUp and shares it between all
 * particles; cornersOf then adapts that frame to each particle's velocity and spin. The overloads
 * taking SParticle or PNPSParticle supply what differs between the families, so the baker itself
 * needs no branch on the type.
 */
#ifndef PELUNE_PS_PSBILLBOARDBAKER_H
#define PELUNE_PS_PSBILLBOARDBAKER_H

#include <cmath>

#include "core/CMatrix4.h"
#include "core/SColor.h"
#include "core/vector2d.h"
#include "core/vector3d.h"
#include "particles/IParticleContext.h"
#include "particles/pnps/PNPSParticle.h"
#include "particles/ps/PSParticle.h"
#include "particles/PSStreamCursor.h"
#include "particles/PSVariation.h"

namespace pelune
{
namespace ps
{

typedef core::vector3d<f32> bVec;

//! Corner texture coordinates: fixed for the first family, the texture rectangle for PNPS.
inline void psBillboardTexCoords(const SParticle&, f32 (&uv)[4][2])
{
	static const f32 Fixed[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
	for (int k = 0; k < 4; ++k)
		uv[k][0] = Fixed[k][0], uv[k][1] = Fixed[k][1];
}
inline void psBillboardTexCoords(const PNPSParticle& p, f32 (&uv)[4][2])
{
	const f32* r = p.textureRect;
	// The corners run in the same order as the offsets from cornersOf: u - r, -r - u, r - u, r +
	// u.
	const f32 corners[4][2] = {{r[0], r[1]}, {r[0], r[3]}, {r[2], r[3]}, {r[2], r[1]}};
	for (int k = 0; k < 4; ++k)
		uv[k][0] = corners[k][0], uv[k][1] = corners[k][1];
}
//! The spin pivot in the quad's frame: none for the first family.
inline bVec psBillboardPivot(const SParticle&, const bVec&, const bVec&) { return bVec(); }
inline bVec psBillboardPivot(const PNPSParticle& p, const bVec& r, const bVec& u)
{
	// The edges r and u are normally 0.5 long, so doubling restores unit axes: a pivot.X of 0.3
	// moves the quad by 0.3 along r.
	return (r * p.pivot.X + u * p.pivot.Y) * 2.0f;
}

//! Bakes camera-facing quads: four vertices a particle, from the view matrix and the
//! context's billboard frame.
template <class P>
class PSBillboardBaker
{
public:
	static const u32 VerticesPerParticle = 4;

	//! Writes count particles' vertices into out; false when a stream cannot be written.
	static bool bake(IParticleContext<P>& context, video::CVertexStreams& out, const core::CMatrix4<f32>& view,
		u32 count)
	{
		const u32 vertices = count * VerticesPerParticle;
		PSStreamCursor position(out, video::EVA_POSITION, 12, vertices);
		PSStreamCursor normal(out, video::EVA_NORMAL, 12, vertices);
		PSStreamCursor texCoord(out, video::EVA_TEXCOORD0, 8, vertices);
		PSStreamCursor colour(out, video::EVA_COLOR0, 4, vertices);
		// Only positions are required; each of the other streams is skipped when its cursor is
		// null.
		if (!position)
			return false;
		SFrame frame = setUp(context, view);
		const P* particles = context.begin();
		for (u32 i = 0; i < count; ++i)
		{
			const P& p = particles[i];
			f32 uv[4][2];
			psBillboardTexCoords(p, uv);
			bVec corners[4];
			const bVec pivot = cornersOf(context, frame, p, corners);
			for (u32 k = 0; k < VerticesPerParticle; ++k)
			{
				const u32 v = i * VerticesPerParticle + k;
				// Size scales the corners but not the pivot. As the edges are half a unit long,
				// size 2 gives a quad 2 units wide.
				const bVec at = p.position + pivot + corners[k] * p.size;
				position.write(v, &at.X, 12);
				if (normal)
					normal.write(v, &frame.Normal.X, 12);
				if (texCoord)
					texCoord.write(v, uv[k], 8);
				if (colour)
					colour.write(v, &p.color, 4);
			}
		}
		return true;
	}

	//! The viewer's frame of one bake.
	struct SFrame
	{
		bVec Normal;
		bVec Up;
		bVec Toward;
		bVec R;
		bVec U;
	};

	static SFrame setUp(const IParticleContext<P>& context, const core::CMatrix4<f32>& v)
	{
		SFrame f;
		// These are the view's z row, negated, and below it the y row: the viewer's axes expressed
		// in world space.
		f.Normal = bVec(-v[2], -v[6], -v[10]);
		f.Up = bVec(v[1], v[5], v[9]);
		f.Toward = f.Normal;
		f.R = context.Axes[0];
		f.U = context.Axes[1];
		const core::CMatrix4<f32>* world = context.getWorldMatrixPtr();
		if (context.AxesFollowWorld && world)
		{
			f.R = PSVariation::linear(*world, f.R);
			f.U = PSVariation::linear(*world, f.U);
		}
		// With both axes locked they are used as given, so their lengths set the quad's
		// proportions. In the other cases R and U are computed anew below.
		if (context.Locks[0] && context.Locks[1])
			return f;
		f.R = PSVariation::normalised(f.Up.crossProduct(f.Toward)) * 0.5f;
		f.Up = PSVariation::normalised(f.Up);
		f.U = f.Up * 0.5f;
		// n is perpendicular to the free quad. R x n leads back to U and n x U to R, so locking
		// one axis keeps the corner order of the unlocked frame.
		const bVec n = f.U.crossProduct(f.R);
		if (context.Locks[0])
		{
			f.R = PSVariation::normalised(context.Axes[0]) * 0.5f;
			f.U = PSVariation::normalised(f.R.crossProduct(n)) * 0.5f;
		}
		if (context.Locks[1])
		{
			f.U = PSVariation::normalised(context.Axes[1]) * 0.5f;
			f.R = PSVariation::normalised(n.crossProduct(f.U)) * 0.5f;
		}
		return f;
	}

	//! Corner offsets 0: u - r, 1: -r - u, 2: r - u, 3: r + u; returns the pivot offset.
	static bVec cornersOf(const IParticleContext<P>& context, const SFrame& frame, const P& p, bVec (&c)[4])
	{
		bVec r = frame.R, u = frame.U;
		if (context.VelocityAligned)
		{
			// A particle at rest has no direction: u and r both become zero and its quad shrinks
			// to a point.
			u = PSVariation::normalised(p.velocity) * 0.5f;
			// The negative factor turns Toward x u into u x Toward, the same handedness as R in
			// setUp.
			r = PSVariation::normalised(frame.Toward.crossProduct(u)) * -0.5f;
		}
		bVec pivot = psBillboardPivot(p, r, u);
		if (p.spinAngle != 0)
		{
			bVec n = PSVariation::normalised(u.crossProduct(r));
			if (p.spinAxis.X > 0)
				n = -n;
			// A unit quaternion holds half the angle, hence the 0.5 here and in w.
			const bVec q = n * std::sin(p.spinAngle * 0.5f);
			const f32 w = std::cos(p.spinAngle * 0.5f);
			r = turn(r, q, w);
			u = turn(u, q, w);
			// The pivot turns with the edges, so an offset quad swings around p.position instead
			// of spinning about its own centre.
			pivot = turn(pivot, q, w);
		}
		c[0] = u - r;
		c[1] = -r - u;
		c[2] = r - u;
		c[3] = r + u;
		return pivot;
	}

private:
	static bVec turn(const bVec& v, const bVec& q, f32 w)
	{
		// With v x q in place of q x v the turn runs opposite to the usual sense: for q = (0, 0,
		// 0.707) and w = 0.707, (1, 0, 0) becomes (0, -1, 0).
		const bVec t = v.crossProduct(q);
		return v + t * (2.0f * w) + t.crossProduct(q) * 2.0f;
	}
};

} // namespace ps
} // namespace pelune

#endif
