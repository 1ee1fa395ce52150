#ifndef PELUNE_PS_PDOMAIN_H
#define PELUNE_PS_PDOMAIN_H

#include "core/CMatrix4.h"
#include "core/Types.h"
#include "core/vector3d.h"
#include "particles/PSRandom.h"

namespace pelune
{
namespace ps
{

typedef core::vector3d<f32> pVec;

//! A shape that hands out random positions and answers whether a point lies in it. The
//! emitters of the resource particle systems keep one and place it under their world
//! matrix before each batch of births. Kind codes: 0 box, 1 sphere, 2 cylinder, 3 point,
//! 4 line, 5 cone, 6 blob.
class PDomain
{
public:
	virtual bool within(const pVec& p) const = 0;
	virtual pVec generate(PSRandom& random) const = 0;
	//! Moves the domain into the frame of m; placing twice by one matrix gives one result.
	virtual void transform(const core::CMatrix4<f32>& m) = 0;
	virtual f32 size() const = 0;
	virtual int getType() const = 0;
	virtual PDomain* copy() const = 0;
	virtual ~PDomain() {}
};

//! One point.
class PDPoint : public PDomain
{
public:
	explicit PDPoint(const pVec& point) : point(point) {}
	bool within(const pVec& p) const override;
	pVec generate(PSRandom&) const override { return point; }
	void transform(const core::CMatrix4<f32>& m) override;
	f32 size() const override { return 1.0f; }
	int getType() const override { return 3; }
	PDomain* copy() const override { return new PDPoint(*this); }

	pVec point;
};

//! A segment; within accepts the whole ray from start along it.
class PDLine : public PDomain
{
public:
	PDLine(const pVec& start, const pVec& end);
	bool within(const pVec& p) const override;
	pVec generate(PSRandom& random) const override;
	void transform(const core::CMatrix4<f32>& m) override;
	f32 size() const override { return length; }
	int getType() const override { return 4; }
	PDomain* copy() const override { return new PDLine(*this); }

	pVec start;
	pVec direction;
	pVec unitDirection;
	f32 length;
};

//! An axis-aligned box until placed; its size is the sum of its extents.
class PDBox : public PDomain
{
public:
	PDBox(const pVec& cornerA, const pVec& cornerB);
	PDBox(f32 sizeX, f32 sizeY, f32 sizeZ);
	bool within(const pVec& p) const override;
	pVec generate(PSRandom& random) const override;
	//! Rebuilds the centred box from its extents and maps it through the whole matrix.
	void transform(const core::CMatrix4<f32>& m) override;
	f32 size() const override { return measure; }
	int getType() const override { return 0; }
	PDomain* copy() const override { return new PDBox(*this); }

	pVec minCorner;
	pVec maxCorner;
	pVec diagonal;
	f32 measure;
	pVec sizes;
	pVec edgeX, edgeY, edgeZ;

private:
	void setEdges();
};

//! A solid cylinder or a tube; the radius of a generated point is uniform in radius.
class PDCylinder : public PDomain
{
public:
	//! Solid, along y, centred on the origin.
	PDCylinder(f32 height, f32 radius);
	PDCylinder(const pVec& end1, const pVec& end2, f32 radiusA, f32 radiusB);
	bool within(const pVec& p) const override;
	pVec generate(PSRandom& random) const override;
	//! Rebuilds the canonical cylinder of its height and maps it through the whole matrix, so
	//! that the cylinder follows the node it is placed under.
	void transform(const core::CMatrix4<f32>& m) override;
	f32 size() const override { return measure; }
	int getType() const override { return 2; }
	PDomain* copy() const override { return new PDCylinder(*this); }

	pVec base;
	pVec axis;
	pVec frameU, frameV;
	f32 outerRadius, innerRadius, outerRadiusSq, innerRadiusSq, radiusRange;
	f32 invAxisLengthSq;
	f32 measure;
	f32 height;
	bool isShell;

private:
	void setRadii(f32 radiusA, f32 radiusB);
	void setFrame();
};

//! A solid cone or a conical shell from its apex; its radius grows linearly to the base.
class PDCone : public PDomain
{
public:
	PDCone(const pVec& apex, const pVec& baseCentre, f32 radiusA, f32 radiusB);
	bool within(const pVec& p) const override;
	pVec generate(PSRandom& random) const override;
	//! Cones stay where they were built.
	void transform(const core::CMatrix4<f32>&) override {}
	f32 size() const override { return measure; }
	int getType() const override { return 5; }
	PDomain* copy() const override { return new PDCone(*this); }

	pVec base;
	pVec axis;
	pVec frameU, frameV;
	f32 outerRadius, innerRadius, outerRadiusSq, innerRadiusSq, radiusRange;
	f32 invAxisLengthSq;
	f32 measure;
	bool isShell;
};

//! A solid sphere or a spherical shell; the direction of a generated point is uniform, its
//! radius uniform in radius.
class PDSphere : public PDomain
{
public:
	PDSphere(const pVec& center, f32 radiusA, f32 radiusB);
	bool within(const pVec& p) const override;
	pVec generate(PSRandom& random) const override;
	//! Centres the sphere on the matrix translation and scales the radii it was built with by
	//! the longest axis image of the matrix.
	void transform(const core::CMatrix4<f32>& m) override;
	f32 size() const override { return measure; }
	int getType() const override { return 1; }
	PDomain* copy() const override { return new PDSphere(*this); }

	pVec center;
	f32 outerRadius, innerRadius, outerRadiusSq, innerRadiusSq, radiusRange;
	f32 measure;
	bool isShell;

private:
	void setRadii(f32 outer, f32 inner);
	f32 builtOuter, builtInner;
};

//! A Gaussian cloud; within is a random test against the density.
class PDBlob : public PDomain
{
public:
	PDBlob(const pVec& center, f32 deviation);
	bool within(const pVec& p) const override;
	pVec generate(PSRandom& random) const override;
	void transform(const core::CMatrix4<f32>& m) override;
	f32 size() const override { return 1.0f; }
	int getType() const override { return 6; }
	PDomain* copy() const override { return new PDBlob(*this); }

	pVec center;
	f32 deviation;
	f32 exponentFactor;
	f32 densityFactor;
};

} // namespace ps
} // namespace pelune

#endif
