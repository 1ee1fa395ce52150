// Math types against values computed independently by tests/fixtures/math_expected.py.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/CMatrix4.h"
#include "core/SColor.h"
#include "core/SColorf.h"
#include "core/aabbox3d.h"
#include "core/coreMath.h"
#include "core/dual_quaternion.h"
#include "core/plane3d.h"
#include "core/quaternion.h"
#include "core/rect.h"
#include "core/triangle3d.h"
#include "core/vector3d.h"
#include "core/vector4d.h"

namespace
{
namespace mathtypes {

using namespace pelune;
using namespace pelune::core;

typedef std::map<std::string, std::vector<double> > Table;

// Runs the fixture script on first use and keeps its output for the whole process. Each output
// line is a name followed by numbers. If the pipe cannot be opened the table stays empty, and
// every later want() reports a missing name.
const Table& expected()
{
	static Table table;
	static bool loaded = false;
	if (loaded)
		return table;
	// Set before the script starts, so a failed start is not tried again by each later lookup.
	loaded = true;
	const std::string cmd = std::string("/usr/bin/python3 ") + KV_SOURCE_DIR + "/tests/fixtures/math_expected.py";
	FILE* p = popen(cmd.c_str(), "r");
	if (!p)
		return table;
	std::string text;
	char buf[4096];
	size_t n;
	// The pipe is read to its end before splitting, because a line may straddle two 4096-byte
	// reads.
	while ((n = fread(buf, 1, sizeof(buf), p)) > 0)
		text.append(buf, n);
	pclose(p);
	std::istringstream lines(text);
	std::string line;
	while (std::getline(lines, line))
	{
		std::istringstream in(line);
		std::string name;
		in >> name;
		double v;
		std::vector<double> values;
		// Stops at the first token that is not a number or at the end of the line, so a name with
		// no numbers gets an empty vector.
		while (in >> v)
			values.push_back(v);
		table[name] = values;
	}
	return table;
}

// A missing name is a non-fatal failure and gives an empty vector; expectValues() then stops at
// its size check instead of indexing past the end.
std::vector<double> want(const std::string& name)
{
	const Table& t = expected();
	Table::const_iterator it = t.find(name);
	if (it == t.end())
	{
		ADD_FAILURE() << "no expected values for " << name;
		return std::vector<double>();
	}
	return it->second;
}

// Each component within tol, relative to the magnitude when that is above 1.
void expectValues(const std::string& name, const std::vector<double>& got, double tol = 2e-6)
{
	const std::vector<double> w = want(name);
	// ASSERT returns from this helper only, so the calling test carries on with its next check.
	// The size has to match before the loop may index got. For an expected 270 the default
	// tolerance allows 5.4e-4; a tolerance of 0 demands equality, as f32 widens to double exactly.
	ASSERT_EQ(w.size(), got.size()) << name;
	for (size_t i = 0; i < w.size(); ++i)
		EXPECT_NEAR(got[i], w[i], tol * std::fmax(1.0, std::fabs(w[i]))) << name << " [" << i << "]";
}

std::vector<double> vals(const vector3df& v) { return {v.X, v.Y, v.Z}; }
std::vector<double> vals(const quaternion& q) { return {q.X, q.Y, q.Z, q.W}; }
// Takes elements 0 to 15 in operator[] order, so the script has to list its matrices in that same
// order.
std::vector<double> vals(const matrix4& m)
{
	std::vector<double> r;
	for (u32 i = 0; i < 16; ++i)
		r.push_back(m[i]);
	return r;
}

// Builds a matrix from sixteen fixture values narrowed to f32. Missing values stay zero, so a
// failed lookup, already reported by want(), still yields a defined matrix.
matrix4 matrixOf(const std::string& name)
{
	const std::vector<double> w = want(name);
	f32 e[16] = {};
	for (size_t i = 0; i < 16 && i < w.size(); ++i)
		e[i] = static_cast<f32>(w[i]);
	// Starts with the identity flag clear, as MatrixConstructorKinds checks for this constructor.
	matrix4 m(EM4CONST_NOTHING);
	m.setM(e);
	return m;
}

// No component is zero and all differ in size and not all in sign, so swapped axes or a lost sign
// show up in the result.
const vector3df Probe(0.3f, -1.2f, 2.5f);

TEST(MathTypes, ExpectedValuesScriptRuns)
{
	// Points at the cause when Python or the script fails, since nearly every other test here
	// would then only report missing names.
	ASSERT_GT(expected().size(), 40u) << "python3 fixture script produced no table";
}

TEST(MathTypes, VectorNormalizeAndRotate)
{
	vector3df zero(0, 0, 0);
	// A zero vector has no direction; it must stay zero and not turn into NaN through a division
	// by its length.
	expectValues("normalize_zero", vals(zero.normalize()));
	EXPECT_EQ(zero, vector3df(0, 0, 0));
	vector3df a(3, 0, 4);
	// The tolerance of 0 pins the result to the last bit, so even a harmless-looking reordering of
	// the arithmetic in normalize() can fail here.
	expectValues("normalize_345", vals(a.normalize()), 0);
	vector3df b(1, -2, 3.5f);
	expectValues("normalize_general", vals(b.normalize()), 0);

	vector3df r(1, 0, 5);
	r.rotateXYBy(90, vector3df(0, 0, 0));
	expectValues("rotateXY_90", vals(r));
	vector3df c(3, -1, 7);
	c.rotateXYBy(30, vector3df(1, 2, 0));
	expectValues("rotateXY_30_center", vals(c));

	vector3df yz(0, 1, 0);
	// The vector rotations take degrees, unlike fromAngleAxis() below. A quarter turn carries the
	// first named axis onto the second: Y to Z here, X to Z next.
	yz.rotateYZBy(90);
	EXPECT_NEAR(yz.Z, 1.0f, 1e-6f);
	vector3df xz(1, 0, 0);
	xz.rotateXZBy(90);
	EXPECT_NEAR(xz.Z, 1.0f, 1e-6f);
	EXPECT_FLOAT_EQ(vector3df(2, 3, 6).getLength(), 7.0f);
}

TEST(MathTypes, BoxSlabTest)
{
	const aabbox3df box(-1, -1, -1, 1, 1, 1);
	// In slab_x_partial x runs from -3 to 3, entering the box at 2/6 and leaving at 4/6 of the
	// segment. In slab_reverse it runs from 3 to -5, giving 2/8 and 4/8. In slab_short the face x
	// = 1 would need t = 2, beyond the end of the segment, so it misses.
	struct Case
	{
		const char* name;
		vector3df start, end;
	} cases[] = {
		{"slab_z_through", {0, 0, -1}, {0, 0, 1}},
		{"slab_x_partial", {-3, 0.5f, 0}, {3, 0.5f, 0}},
		{"slab_reverse", {3, 0.25f, 0.5f}, {-5, 0.25f, 0.5f}},
		{"slab_diagonal", {-2, -3, 0}, {2, 3, 0.5f}},
		{"slab_miss", {-3, 2, 0}, {3, 2, 0}},
		{"slab_short", {2, 0, 0}, {1.5f, 0, 0}},
	};
	for (const Case& c : cases)
	{
		// The range begins as the whole segment and is passed on from axis to axis. After a miss
		// the && skips the remaining axes, so the expected tNear and tFar are those left by the
		// axis that failed.
		f32 tNear = 0, tFar = 1;
		const bool ok =
			aabbox3df::intersectsWithLine_impl_1d(box.MinEdge.X, box.MaxEdge.X, c.start.X, c.end.X, tNear, tFar) &&
			aabbox3df::intersectsWithLine_impl_1d(box.MinEdge.Y, box.MaxEdge.Y, c.start.Y, c.end.Y, tNear, tFar) &&
			aabbox3df::intersectsWithLine_impl_1d(box.MinEdge.Z, box.MaxEdge.Z, c.start.Z, c.end.Z, tNear, tFar);
		expectValues(c.name, {ok ? 1.0 : 0.0, tNear, tFar}, 0);
		EXPECT_EQ(ok, box.intersectsWithLine(line3df(c.start, c.end))) << c.name;
	}
	EXPECT_EQ(aabbox3df(), box) << "default box is -1..1";
	aabbox3df grown(vector3df(1, 2, 3));
	// Each axis is widened on its own: from (1,2,3) as both corners, the point (-1,5,0) lowers X
	// and Z of the minimum and raises Y of the maximum.
	grown.addInternalPoint(vector3df(-1, 5, 0));
	EXPECT_EQ(grown, aabbox3df(-1, 2, 0, 1, 5, 3));
}

TEST(MathTypes, QuaternionFromMatrixAndBack)
{
	for (const char* name : {"quat_trace", "quat_x", "quat_y", "quat_z"})
	{
		const matrix4 m = matrixOf(std::string(name) + "_matrix");
		const quaternion q(m);
		expectValues(name, vals(q));
		// Applying q gives what the matrix does to a point.
		expectValues(std::string(name) + "_rotated", vals(q * Probe));
		vector3df t;
		m.transformVect(t, Probe);
		expectValues(std::string(name) + "_transformed", vals(t));
		// Compares quaternion and matrix directly, so a conversion that gave the inverse rotation
		// would fail here whatever the fixture says.
		EXPECT_NEAR((q * Probe - t).getLength(), 0.0f, 2e-6f) << name;
	}
}

TEST(MathTypes, QuaternionAngleAxisAndRotationFromTo)
{
	quaternion z90;
	// Angles are in radians here; the quarter turn about Z is applied to the X axis.
	z90.fromAngleAxis(PI / 2, vector3df(0, 0, 1));
	expectValues("angle_axis_z90", vals(z90 * vector3df(1, 0, 0)));
	vector3df axis(1, 2, 2);
	// (1,2,2) has length 3, so the axis passed on is (1/3, 2/3, 2/3).
	axis.normalize();
	quaternion g;
	g.fromAngleAxis(0.7f, axis);
	expectValues("angle_axis_general", vals(g));
	expectValues("angle_axis_general_rotated", vals(g * Probe));

	// The vectors need not have unit length. Opposite and equal directions are the special cases:
	// their cross product is zero and so gives no rotation axis.
	struct Case
	{
		const char* name;
		vector3df from, to;
	} cases[] = {
		{"from_to_opposite", {1, 0, 0}, {-1, 0, 0}},
		{"from_to_opposite_y", {0, 2, 0}, {0, -3, 0}},
		{"from_to_xy", {1, 0, 0}, {0, 1, 0}},
		{"from_to_same", {2, 2, 0}, {1, 1, 0}},
		{"from_to_general", {1, 2, 3}, {-2, 0.5f, 1}},
	};
	for (const Case& c : cases)
	{
		quaternion q;
		q.rotationFromTo(c.from, c.to);
		expectValues(c.name, vals(q));
	}
	quaternion half;
	// The f32 nearest to pi/2 lies slightly above it, so its cosine is about -4.37e-8. Rounding W
	// to a plain 0 would change the result and fail here.
	half.rotationFromTo(vector3df(1, 0, 0), vector3df(-1, 0, 0));
	EXPECT_NE(half.W, 0.0f) << "the half turn keeps cos of the float nearest pi/2";
	EXPECT_NEAR(half.W, -4.371139e-08f, 1e-12f);
}

TEST(MathTypes, QuaternionToEulerDegree)
{
	vector3df e;
	quaternion().toEulerDegree(e);
	expectValues("euler_identity", vals(e));
	quaternion zm90;
	zm90.fromAngleAxis(-PI / 2, vector3df(0, 0, 1));
	zm90.toEulerDegree(e);
	expectValues("euler_z_minus90", vals(e), 1e-5);
	// Negative angles come back as positive degrees, so -90 is reported as 270.
	EXPECT_NEAR(e.Z, 270.0f, 1e-3f);

	// The three-argument constructor takes Euler angles in radians: 0.3, -0.5 and 1.2 come back as
	// about 17.19, 331.35 and 68.75 degrees.
	const quaternion q(0.3f, -0.5f, 1.2f);
	expectValues("euler_set", vals(q));
	q.toEulerDegree(e);
	expectValues("euler_general", vals(e), 1e-5);
	// Euler angles in, the same angles (as positive degrees) out.
	EXPECT_NEAR(e.X, 0.3f * RADTODEG, 1e-3f);
	EXPECT_NEAR(e.Y, 360.0f - 0.5f * RADTODEG, 1e-3f);
	EXPECT_NEAR(e.Z, 1.2f * RADTODEG, 1e-3f);

	quaternion ft;
	ft.rotationFromTo(vector3df(1, 2, 3), vector3df(-2, 0.5f, 1));
	ft.toEulerDegree(e);
	expectValues("euler_from_to", vals(e), 1e-5);
}

TEST(MathTypes, MatrixMultiplyAndIdentityFlag)
{
	const matrix4 a = matrixOf("matrix_a");
	const matrix4 b = matrixOf("matrix_b");
	const matrix4 ab = a * b;
	expectValues("matrix_mul", vals(ab), 0);
	EXPECT_FALSE(ab.getDefinitelyIdentityMatrix());

	// b acts first on a point.
	vector3df viaProduct, viaSteps;
	ab.transformVect(viaProduct, Probe);
	b.transformVect(viaSteps, Probe);
	// The one-argument form transforms the vector in place, so viaSteps now holds a applied to the
	// result of b.
	a.transformVect(viaSteps);
	EXPECT_NEAR((viaProduct - viaSteps).getLength(), 0.0f, 1e-5f);

	// The flag is a promise in one direction only: true means identity, while false means not
	// known, even if the elements happen to form one. A product may therefore carry it only when
	// both factors do.
	EXPECT_TRUE(IdentityMatrix.getDefinitelyIdentityMatrix());
	EXPECT_EQ(IdentityMatrix * a, a);
	EXPECT_FALSE((IdentityMatrix * a).getDefinitelyIdentityMatrix());
	EXPECT_TRUE((IdentityMatrix * IdentityMatrix).getDefinitelyIdentityMatrix());
	matrix4 m(IdentityMatrix);
	EXPECT_TRUE(m.getDefinitelyIdentityMatrix()) << "a copy carries the flag";
	// Non-const element access has to clear the flag, or later operations could take the identity
	// shortcut and ignore the new value.
	m[5] = 2.0f;
	EXPECT_FALSE(m.getDefinitelyIdentityMatrix()) << "writing an element clears it";
	// Sixteen f32 elements take 64 bytes; the identity flag with any padding takes the other 4.
	EXPECT_EQ(sizeof(matrix4), 68u);
}

TEST(MathTypes, MatrixInverseAndThreshold)
{
	const matrix4 a = matrixOf("matrix_a");
	matrix4 inv(EM4CONST_NOTHING);
	ASSERT_TRUE(a.getInverse(inv));
	expectValues("matrix_inverse", vals(inv), 1e-5);
	EXPECT_FALSE(inv.getDefinitelyIdentityMatrix());
	// Rounding may leave the product slightly off, so a first element within 1e-5 of 1 is accepted
	// as well.
	EXPECT_TRUE((a * inv).isIdentity() || std::fabs((a * inv)[0] - 1.0f) < 1e-5f);

	// The determinant is the cube of the scale: 0.0126 gives about 2e-6 and is still inverted,
	// 0.00464 gives about 1e-7 and is refused. The cut-off must stay between the two.
	struct Case
	{
		const char* name;
		f32 scale;
		bool invertible;
	} cases[] = {{"scale_det_2e-6", 0.0125992105f, true}, {"scale_det_1e-7", 0.0046415888f, false}};
	for (const Case& c : cases)
	{
		matrix4 s;
		s[0] = s[5] = s[10] = c.scale;
		const f64 det = static_cast<f64>(s[0]) * s[5] * s[10];
		expectValues(c.name, {det}, 1e-6);
		// Filled with a known matrix first, so that any write by a refused inverse would be
		// visible.
		matrix4 out = a;
		EXPECT_EQ(s.getInverse(out), c.invertible) << c.name;
		if (!c.invertible)
			EXPECT_EQ(vals(out), vals(a)) << "output left as it was";
		else
			EXPECT_NEAR(out[0], 1.0f / c.scale, 1e-3f);
	}

	matrix4 out = a;
	EXPECT_TRUE(IdentityMatrix.getInverse(out));
	EXPECT_TRUE(out.getDefinitelyIdentityMatrix());

	matrix4 singular(EM4CONST_NOTHING);
	// A constructor cannot return false, so a matrix without an inverse gives all zeros here. Code
	// that must tell the cases apart has to call getInverse() and check its result.
	const matrix4 zeroInverse(singular, EM4CONST_INVERSE);
	EXPECT_EQ(vals(zeroInverse), std::vector<double>(16, 0.0));
	EXPECT_FALSE(zeroInverse.getDefinitelyIdentityMatrix());
}

TEST(MathTypes, MatrixConstructorKinds)
{
	const matrix4 a = matrixOf("matrix_a");
	matrix4 inv(EM4CONST_NOTHING);
	a.getInverse(inv);
	const matrix4 copy(a, EM4CONST_COPY);
	EXPECT_EQ(vals(copy), vals(a));
	// This kind ignores the elements of the source matrix.
	EXPECT_TRUE(matrix4(a, EM4CONST_IDENTITY).getDefinitelyIdentityMatrix());
	const matrix4 t(a, EM4CONST_TRANSPOSED);
	for (s32 r = 0; r < 4; ++r)
		for (s32 c = 0; c < 4; ++c)
			EXPECT_EQ(t(r, c), a(c, r));
	EXPECT_TRUE(matrix4(IdentityMatrix, EM4CONST_TRANSPOSED).getDefinitelyIdentityMatrix());
	EXPECT_EQ(vals(matrix4(a, EM4CONST_INVERSE)), vals(inv));
	EXPECT_EQ(vals(matrix4(a, EM4CONST_INVERSE_TRANSPOSED)), vals(inv.getTransposed()));
	EXPECT_FALSE(matrix4(a, EM4CONST_NOTHING).getDefinitelyIdentityMatrix());
	// A value outside the enumeration must not end up claiming to be an identity.
	EXPECT_FALSE(matrix4(a, static_cast<eConstructor>(9)).getDefinitelyIdentityMatrix());
	EXPECT_FALSE(matrix4(EM4CONST_NOTHING).getDefinitelyIdentityMatrix());
	// With no source matrix given, this kind yields the identity.
	EXPECT_TRUE(matrix4(EM4CONST_INVERSE).getDefinitelyIdentityMatrix());
}

TEST(MathTypes, LookAtAndProjection)
{
	const matrix4 axis = buildCameraLookAtMatrix(vector3df(0, 0, 0), vector3df(0, 0, 1), vector3df(0, 1, 0));
	expectValues("lookat_axis", vals(axis), 0);
	EXPECT_FALSE(axis.getDefinitelyIdentityMatrix());
	const matrix4 same = buildCameraLookAtMatrix(vector3df(1, 2, 3), vector3df(1, 2, 3), vector3df(0, 1, 0));
	// These are the nine rotation elements; 3, 7 and 11 and the last four are left out. Comparing
	// with exactly 0 also rejects the NaN that normalizing a zero direction could produce.
	for (u32 i : {0u, 1u, 2u, 4u, 5u, 6u, 8u, 9u, 10u})
		EXPECT_EQ(same[i], 0.0f) << "position at the target gives a zero 3x3 part";
	expectValues("lookat_general",
	             vals(buildCameraLookAtMatrix(vector3df(1, 2, 3), vector3df(4, -2, 8), vector3df(0, 1, 0))));

	// With aspect 2 and a 90 degree field of view, element 0 is 1 / (2 * tan 45) = 0.5. Near 1 and
	// far 101 give a depth scale of 101/100 = 1.01 and an offset of -1.01, so z = 1 maps to 0 and
	// z = 101 to (102.01 - 1.01) / 101 = 1.
	const matrix4 p = buildProjectionMatrixPerspectiveFov(PI / 2, 2.0f, 1.0f, 101.0f);
	expectValues("perspective_example", vals(p));
	EXPECT_NEAR(p[0], 0.5f, 1e-6f);
	EXPECT_NEAR(p[14], -1.01f, 1e-6f);
	// Depth near maps to 0 and far to 1 after the divide by w.
	for (f32 z : {1.0f, 101.0f})
	{
		f32 v[4] = {0, 0, z, 1};
		p.multiplyWith1x4Matrix(v);
		EXPECT_NEAR(v[2] / v[3], z == 1.0f ? 0.0f : 1.0f, 1e-6f);
	}
	expectValues("perspective_general", vals(buildProjectionMatrixPerspectiveFov(0.9f, 1024.0f / 600.0f, 0.5f, 3000.0f)));
	expectValues("ortho_general", vals(buildProjectionMatrixOrtho(1024.0f, 600.0f, -1.0f, 100.0f)));
}

TEST(MathTypes, PlanesAndTriangles)
{
	// Non-unit normals: the meeting point must still satisfy all three planes.
	const plane3df a(2, 0, 0, -2), b(0, 3, 0, -6), c(0, 0, -0.5f, 1.5f);
	// A plane holds the points where normal * p + D is 0, so these three meet at x = 2/2, y = 6/3
	// and z = 1.5/0.5, which is (1,2,3).
	vector3df p;
	ASSERT_TRUE(a.getIntersectionWithPlanes(b, c, p));
	expectValues("planes_nonunit", vals(p), 1e-6);
	// x + y = 3, y + z = 5 and x + z = 4 also meet at (1,2,3), this time with no normal along an
	// axis.
	const plane3df d(1, 1, 0, -3), e(0, 1, 1, -5), f(1, 0, 1, -4);
	ASSERT_TRUE(d.getIntersectionWithPlanes(e, f, p));
	expectValues("planes_oblique", vals(p), 1e-5);

	// A marker value: both failing calls must leave the output argument alone.
	vector3df untouched(7, 7, 7);
	EXPECT_FALSE(a.getIntersectionWithPlanes(plane3df(4, 0, 0, 1), c, untouched)) << "parallel planes";
	EXPECT_FALSE(a.getIntersectionWithPlanes(b, plane3df(1, 0, 0, 0), untouched)) << "line parallel to the third";
	EXPECT_EQ(untouched, vector3df(7, 7, 7));

	const triangle3df t(vector3df(0, 0, 0), vector3df(4, 0, 0), vector3df(0, 4, 0));
	const vector3df a0(0, 0, 0), b0(4, 0, 0);
	// Side is judged against the line through a0 and b0, here the X axis, so the sign of y
	// decides.
	EXPECT_TRUE(t.isOnSameSide(vector3df(1, 1, 0), vector3df(2, 3, 0), a0, b0));
	EXPECT_FALSE(t.isOnSameSide(vector3df(1, 1, 0), vector3df(2, -3, 0), a0, b0));
	EXPECT_TRUE(t.isOnSameSide(vector3df(1, 0, 0), vector3df(2, -3, 0), a0, b0)) << "on the line counts";
	EXPECT_TRUE(t.isPointInside(vector3df(1, 1, 0)));
	EXPECT_FALSE(t.isPointInside(vector3df(3, 3, 0)));
}

TEST(MathTypes, ColourLayoutAndInterpolation)
{
	const video::SColor c(0x11, 0x22, 0x33, 0x44);
	// The arguments are alpha, red, green, blue, but the packed value holds alpha, blue, green,
	// red from the top byte down. On a little-endian machine memory therefore reads red, green,
	// blue, alpha, which the byte checks below pin down.
	EXPECT_EQ(c.color, 0x11443322u);
	unsigned char bytes[4];
	std::memcpy(bytes, &c, 4);
	EXPECT_EQ(bytes[0], 0x22);
	EXPECT_EQ(bytes[1], 0x33);
	EXPECT_EQ(bytes[2], 0x44);
	EXPECT_EQ(bytes[3], 0x11);
	EXPECT_EQ(c.getAlpha(), 0x11u);
	EXPECT_EQ(c.getRed(), 0x22u);
	video::SColor d = c;
	d.setGreen(0x99);
	EXPECT_EQ(d.color, 0x11449922u);

	// Packed values in the same layout: from has alpha 0x80, blue 0xFF, green 0x40 and red 0. The
	// factors include -1 and 2, outside the usual range. A double holds any 32-bit colour exactly,
	// so the comparison can use tolerance 0.
	const video::SColor from(0x80FF4000u), to(0x20004080u);
	std::vector<double> got;
	for (f32 t : {-1.0f, 0.0f, 0.25f, 0.5f, 1.0f, 2.0f})
		got.push_back(from.getInterpolated(to, t).color);
	expectValues("color_interp", got, 0);

	const video::SColorf cf(video::SColor(255, 255, 0, 51));
	EXPECT_FLOAT_EQ(cf.r, 1.0f);
	EXPECT_FLOAT_EQ(cf.b, 0.2f);
	EXPECT_EQ(cf.toSColor(), video::SColor(255, 255, 0, 51));
	// Red 2 is held to 255, green -1 and blue NaN become 0, and alpha 0.5 * 255 = 127.5 is
	// truncated to 127.
	EXPECT_EQ(video::SColorf(2.0f, -1.0f, NAN, 0.5f).toSColor(), video::SColor(127, 255, 0, 0)) << "held to 0..255";
	EXPECT_EQ(video::SColorf().a, 1.0f);
}

TEST(MathTypes, RectClipAndContain)
{
	recti r(10, 10, 50, 40);
	EXPECT_EQ(r.getWidth(), 40);
	EXPECT_EQ(r.getHeight(), 30);
	EXPECT_TRUE(r.isPointInside(position2di(10, 10)));
	EXPECT_FALSE(r.isPointInside(position2di(50, 20))) << "lower-right edge is outside";
	r.clipAgainst(recti(30, 0, 100, 20));
	// Clipping takes the larger upper-left and the smaller lower-right coordinates.
	EXPECT_EQ(r, recti(30, 10, 50, 20));
	// Nothing overlaps here; the result has to collapse to area 0 and not to a negative size.
	r.clipAgainst(recti(60, 60, 70, 70));
	EXPECT_EQ(r.getArea(), 0);
	EXPECT_TRUE(recti(0, 0, 10, 10).isRectCollided(recti(5, 5, 20, 20)));
	// Sharing only the edge x = 10 is no collision, in line with the lower-right edge being
	// outside.
	EXPECT_FALSE(recti(0, 0, 10, 10).isRectCollided(recti(10, 0, 20, 10)));
	EXPECT_EQ(sizeof(vector4d<u8>), 4u);
	EXPECT_EQ(sizeof(dual_quaternion), 32u);
}

TEST(MathTypes, SaturatingFloatConversions)
{
	const f32 nan = std::numeric_limits<f32>::quiet_NaN();
	const f32 inf = std::numeric_limits<f32>::infinity();
	// truncateToInt() drops the fraction toward zero, holds values beyond the s32 range at its
	// limits and turns NaN into 0. toColorChannel() gives 0 for negatives but keeps only the low
	// byte above 1: 2.0 * 255 = 510 gives 254 and 2.9 * 255 = 739 gives 227. Huge values saturate
	// first and so end at 255. This differs from SColorf::toSColor(), which holds 2.0 at 255.
	const struct
	{
		f32 in;
		s32 toInt;
		u8 channel;
	} cases[] = {{2.9f, 2, 227}, {-2.9f, -2, 0}, {0.5f, 0, 127}, {1.f, 1, 255}, {2.f, 2, 254}, {nan, 0, 0},
		{3e9f, 2147483647, 255}, {-3e9f, -2147483647 - 1, 0}, {inf, 2147483647, 255}, {-inf, -2147483647 - 1, 0}};
	for (const auto& c : cases)
	{
		EXPECT_EQ(c.toInt, truncateToInt(c.in)) << c.in;
		EXPECT_EQ(c.channel, toColorChannel(c.in)) << c.in;
	}
}

} // namespace mathtypes
} // namespace
