/*
 * Expands a mesh into one transformed copy for each particle. copyTemplate first fills the output
 * with untouched vertices, then bake reads each position back, transforms it and overwrites it.
 * That order is essential, since the second pass has no other source for the positions.
 */
#ifndef PELUNE_PS_PSGENERICBAKER_H
#define PELUNE_PS_PSGENERICBAKER_H

#include <cmath>
#include <cstring>

#include "core/CMatrix4.h"
#include "particles/IParticleContext.h"
#include "particles/PSStreamCursor.h"
#include "particles/PSVariation.h"

namespace pelune
{
namespace ps
{

//! Bakes one copy of a particle mesh a particle, turned towards its velocity, spun and
//! placed at its position; normals, texture coordinates and colours stay the mesh's.
template <class P>
class PSGenericBaker
{
public:
	typedef core::vector3d<f32> gVec;

	static bool bake(IParticleContext<P>& context, const video::CVertexStreams& source, video::CVertexStreams& out,
		u32 count)
	{
		const u32 perParticle = source.getVertexCount();
		if (!copyTemplate(source, out, count, perParticle))
			return false;
		PSStreamCursor position(out, video::EVA_POSITION, 12, count * perParticle);
		if (!position)
			return false;
		const core::CMatrix4<f32>* world = context.getWorldMatrixPtr();
		const core::CMatrix4<f32> w = world ? *world : core::CMatrix4<f32>();
		const P* particles = context.begin();
		for (u32 i = 0; i < count; ++i)
		{
			const P& p = particles[i];
			const gVec d = PSVariation::normalised(p.velocity);
			const gVec a = PSVariation::normalised(gVec(p.velocity.Y, -p.velocity.X, 0));
			// Rounding can push d.Z slightly past 1 or -1, where acos would return NaN.
			const f32 phi = std::acos(d.Z < -1.0f ? -1.0f : (d.Z > 1.0f ? 1.0f : d.Z));
			// This turns the mesh's z axis onto the velocity. For velocity (3, 0, 0), a is (0, -1,
			// 0) and phi 90 degrees, so the quaternion is (0, 0.707, 0; 0.707) and z becomes x. A
			// resting particle has a zero axis and gets no turn.
			const core::CMatrix4<f32> rot = rotation(-a * std::sin(phi * 0.5f), std::cos(phi * 0.5f));
			const bool spinning = p.spinAngle > 0;
			core::CMatrix4<f32> spin;
			if (spinning)
			{
				const gVec n = p.spinAxis.X > 0 ? -p.spinAxis : p.spinAxis;
				spin = rotation(n * std::sin(p.spinAngle * 0.5f), std::cos(p.spinAngle * 0.5f));
			}
			for (u32 k = 0; k < perParticle; ++k)
			{
				const u32 v = i * perParticle + k;
				gVec q;
				std::memcpy(&q.X, position.read(v), 12);
				// Only the world's rotation and scale are applied; the translation comes from
				// p.position alone.
				q = PSVariation::linear(w, q);
				if (spinning)
					q = PSVariation::linear(spin, q);
				// Spin comes before this turn, so the spin axis is carried along with the velocity
				// direction.
				q = PSVariation::linear(rot, q) + p.position;
				position.write(v, &q.X, 12);
			}
		}
		return true;
	}

	//! The rotation of the unit quaternion (v, s).
	static core::CMatrix4<f32> rotation(const gVec& v, f32 s)
	{
		const f32 x = v.X, y = v.Y, z = v.Z, w = s;
		core::CMatrix4<f32> m;
		// The layout matches PSVariation::linear: with z and w both 0.707, m[1] is 1 and m[4] is
		// -1, a quarter turn from x to y.
		m[0] = 1 - 2 * y * y - 2 * z * z;
		m[1] = 2 * (x * y + z * w);
		m[2] = 2 * (x * z - y * w);
		m[4] = 2 * (x * y - z * w);
		m[5] = 1 - 2 * x * x - 2 * z * z;
		m[6] = 2 * (y * z + x * w);
		m[8] = 2 * (x * z + y * w);
		m[9] = 2 * (y * z - x * w);
		m[10] = 1 - 2 * x * x - 2 * y * y;
		return m;
	}

private:
	//! Every particle starts as a copy of the mesh's vertices.
	static bool copyTemplate(const video::CVertexStreams& source, video::CVertexStreams& out, u32 count,
		u32 perParticle)
	{
		for (const video::SVertexStream* s = source.getStreams(); s != source.getStreamsEnd(); ++s)
		{
			if (!s->Buffer || s->Attribute >= video::EVA_COUNT || !s->fits(0, perParticle))
				continue;
			const u32 bytes = s->getElementSize();
			// The cursor is null when the output lacks this attribute or stores it in another
			// size.
			PSStreamCursor to(out, static_cast<video::E_VERTEX_ATTRIBUTE>(s->Attribute), bytes, count * perParticle);
			const void* mapped = s->Buffer->map(video::EBRMA_READ_CLIENT);
			if (to && mapped)
			{
				const u8* from = static_cast<const u8*>(mapped) + s->Offset;
				for (u32 i = 0; i < count; ++i)
					for (u32 k = 0; k < perParticle; ++k)
						to.write(i * perParticle + k, from + static_cast<size_t>(k) * s->Stride, bytes);
			}
			// Unmapping precedes the check below so that the early return leaves nothing mapped.
			if (mapped)
				s->Buffer->unmap();
			// Other attributes may fail to copy without stopping the bake, but positions may not.
			if (s->Attribute == video::EVA_POSITION && !(to && mapped))
				return false;
		}
		return true;
	}
};

} // namespace ps
} // namespace pelune

#endif
