/*
 * Supplies the vector arithmetic and the plane, sphere, triangle and box tests on which the
 * ellipsoid sweep rests. The sweep divides positions by the radii first, so here its body is a
 * unit sphere: it takes a distance to a face's plane, asks whether the point there lies in the
 * triangle, and if not uses the nearest outline point and a ray back to the sphere. The
 * triangle-box test flattens both onto three planes and compares edges with rectangle sides.
 * Tolerances are absolute, so near a limit the scale of the input matters.
 */
#include <cmath>

#include "game/world/Collision.h"

namespace collision
{

float EPSILON = 0.2f;

bool Equals(float a, float b, float e)
{
	return a - e < b && b < a + e;
}

float Dot(const vector3df* a, const vector3df* b)
{
	return a->X * b->X + a->Y * b->Y + a->Z * b->Z;
}

float Length(const vector3df* v)
{
	return std::sqrt(v->X * v->X + v->Y * v->Y + v->Z * v->Z);
}

vector3df& Normalize(vector3df* v)
{
	const float l = Length(v);
	// Without this check a zero vector would turn into NaNs. The sweep relies on it too: it
	// normalizes first and then reads a length of 0 as "no direction".
	if (l != 0)
	{
		v->X = v->X / l;
		v->Y = v->Y / l;
		v->Z = v->Z / l;
	}
	return *v;
}

void SetLength(vector3df* v, float l)
{
	Normalize(v);
	v->X = v->X * l;
	v->Y = v->Y * l;
	v->Z = v->Z * l;
}

// The limit holds for each component alone. The sweep uses this both to see that no safe position
// is stored and to drop faces with a vanishing edge.
bool IsZero2(const vector3df& v)
{
	return std::fabs(v.X) < 0.00001f && std::fabs(v.Y) < 0.00001f && std::fabs(v.Z) < 0.00001f;
}

// N need not be a unit vector, since its length cancels in the quotient. With O = (0, 0, 5), D =
// (0, 0, -1) and the plane z = 0, numer is 5 and denom -1, giving 5. A plane behind O gives a
// negative multiple, which can also be exactly -1.
float IntersectRayPlane(const vector3df& O, const vector3df& D, const vector3df& Q, const vector3df& N)
{
	const float numer = Dot(&N, &O) - Dot(&N, &Q);
	const float denom = Dot(&N, &D);
	if (Equals(denom, 0, 0.00001f))
		return -1.0f;
	return -(numer / denom);
}

int ClassifyPoint(const vector3df& P, const vector3df& Q, const vector3df& N)
{
	const float v = Dot(&N, &P) - Dot(&N, &Q);
	if (v > 0)
		return POINT_IN_FRONT;
	if (v < 0)
		return POINT_BEHIND;
	return POINT_ON_PLANE;
}

bool CheckPointInSphere(const vector3df& P, const vector3df& M, float r)
{
	const vector3df d = P - M;
	return Length(&d) <= r;
}

bool CheckPtInBBox(const vector3df& min, const vector3df& max, const vector3df& P)
{
	return min.X <= P.X && P.X <= max.X && min.Y <= P.Y && P.Y <= max.Y && min.Z <= P.Z && P.Z <= max.Z;
}

// D must have length 1. For a centre 5 ahead and radius 1, c and v are 5 and d is 1, so the nearer
// hit is 4. A sphere behind O, or one around it, gives a negative result, so testing for > 0
// rejects these along with misses.
float IntersectRaySphere(const vector3df& O, const vector3df& D, const vector3df& M, float r)
{
	const vector3df W = M - O;
	const float c = Length(&W);
	const float v = Dot(&W, &D);
	const float d = r * r - (c * c - v * v);
	if (d < 0)
		return -1.0f;
	return v - std::sqrt(d);
}

vector3df ClosestPointOnLine(const vector3df& E, const vector3df& F, const vector3df& P)
{
	const vector3df V = F - E;
	const float L = Length(&V);
	if (L == 0)
		return E;
	const vector3df U(V.X / L, V.Y / L, V.Z / L);
	const vector3df W = P - E;
	const float t = Dot(&U, &W);
	if (t < 0)
		return E;
	if (t > L)
		return F;
	return E + U * t;
}

// Searches the outline only: a point inside the triangle is still moved to an edge, so the sweep
// runs checkPointInTriangle first.
vector3df ClosestPointOnTriangle(const vector3df& A, const vector3df& B, const vector3df& C, const vector3df& P)
{
	const vector3df onAB = ClosestPointOnLine(A, B, P);
	const vector3df onBC = ClosestPointOnLine(B, C, P);
	const vector3df onCA = ClosestPointOnLine(C, A, P);
	const vector3df dAB = P - onAB;
	const vector3df dBC = P - onBC;
	const vector3df dCA = P - onCA;
	float best = Length(&dAB);
	vector3df result = onAB;
	const float lBC = Length(&dBC);
	if (lBC < best)
	{
		best = lBC;
		result = onBC;
	}
	if (Length(&dCA) < best)
		result = onCA;
	return result;
}

// P is taken to lie in the plane. x and y are the weights of B and C times the determinant a * c -
// b * b, which saves a division. With A = (0, 0, 0), B = (2, 0, 0), C = (0, 2, 0) and P = (1, 0.5,
// 0), x = 8, y = 4 and z = -4: inside. P = (1, 1, 0) on edge BC gives z = 0 and counts as outside.
bool checkPointInTriangle(const vector3df& P, const vector3df& A, const vector3df& B, const vector3df& C)
{
	const vector3df e1 = B - A;
	const vector3df e2 = C - A;
	const vector3df w = P - A;
	const float a = Dot(&e1, &e1);
	const float b = Dot(&e1, &e2);
	const float c = Dot(&e2, &e2);
	const float d = Dot(&w, &e1);
	const float e = Dot(&w, &e2);
	const float x = d * c - e * b;
	const float y = e * a - d * b;
	const float z = x + y - (a * c - b * b);
	return !std::signbit(x) && !std::signbit(y) && std::signbit(z);
}

bool CheckPointInTriangle(const vector3df& P, const vector3df& A, const vector3df& B, const vector3df& C)
{
	vector3df u = P - A;
	vector3df v = P - B;
	vector3df w = P - C;
	Normalize(&u);
	Normalize(&v);
	Normalize(&w);
	const float uv = Dot(&u, &v);
	const float vw = Dot(&v, &w);
	const float wu = Dot(&w, &u);
	// Two corners seen in almost the same direction are taken as outside; this also keeps the acos
	// arguments below 1.
	if (uv > 0.99999f || vw > 0.99999f || wu > 0.99999f)
		return false;
	const float total = std::acos(uv) + std::acos(vw) + std::acos(wu);
	return std::fabs(total - 6.2831855f) <= 0.005f;
}

// Treats D as a whole line, so t may be negative and a hit behind O counts. out stays untouched
// when the result is false.
bool plane_line_intersection(const vector3df& A, const vector3df& B, const vector3df& C, const vector3df& O,
                             const vector3df& D, vector3df& out)
{
	vector3df N = (C - A).crossProduct(B - A);
	Normalize(&N);
	const float nd = Dot(&N, &D);
	if (std::fabs(nd) <= 0.000001f)
		return false;
	const float t = -(Dot(&N, &O) - Dot(&N, &A)) / nd;
	out = O + D * t;
	return true;
}

// out is already written when the line meets the plane outside the triangle, so use it only after
// a true result.
bool triangle_line_intersection(const vector3df& A, const vector3df& B, const vector3df& C, const vector3df& O,
                                const vector3df& D, vector3df& out)
{
	return plane_line_intersection(A, B, C, O, D, out) && checkPointInTriangle(out, A, B, C);
}

bool ray_aabb_intersection(const vector3df& O, const vector3df& D, const vector3df& min, const vector3df& max,
                           float l)
{
	const vector3df e = (max - min) * 0.5f;
	const vector3df T = min + e - O;
	const float ax = std::fabs(D.X);
	const float ay = std::fabs(D.Y);
	const float az = std::fabs(D.Z);
	if (std::fabs(T.X) > e.X + l * ax || std::fabs(T.Y) > e.Y + l * ay || std::fabs(T.Z) > e.Z + l * az)
		return false;
	// These cross-product tests need no l, because both sides grow equally with D.
	if (std::fabs(T.Y * D.Z - T.Z * D.Y) > e.Y * az + e.Z * ay)
		return false;
	if (std::fabs(T.Z * D.X - T.X * D.Z) > e.X * az + e.Z * ax)
		return false;
	return !(std::fabs(T.X * D.Y - T.Y * D.X) > e.X * ay + e.Y * ax);
}

vector3df TangentPlaneNormalOfEllipsoid(const vector3df& P, const vector3df& M, const vector3df& R)
{
	const vector3df d = P - M;
	vector3df n(d.X / (R.X * R.X), d.Y / (R.Y * R.Y), d.Z / (R.Z * R.Z));
	return Normalize(&n);
}

namespace
{

bool strictlyInside(const vector2df& p, const vector2df& G, const vector2df& H)
{
	return G.X < p.X && p.X < H.X && H.Y < p.Y && p.Y < G.Y;
}

// ua and ub are the crossing's positions along the two segments, so touching ends count. Parallel
// segments give false, even when they overlap.
bool segmentsCross(const vector2df& P0, const vector2df& P1, const vector2df& Q0, const vector2df& Q1)
{
	const float den = (Q1.Y - Q0.Y) * (P1.X - P0.X) - (Q1.X - Q0.X) * (P1.Y - P0.Y);
	if (den == 0)
		return false;
	const float ua = ((Q1.X - Q0.X) * (P0.Y - Q0.Y) - (Q1.Y - Q0.Y) * (P0.X - Q0.X)) / den;
	const float ub = ((P1.X - P0.X) * (P0.Y - Q0.Y) - (P1.Y - P0.Y) * (P0.X - Q0.X)) / den;
	return 0 <= ua && ua <= 1 && 0 <= ub && ub <= 1;
}

} // namespace

bool LineIntersectsAABB_2d(const vector2df& P0, const vector2df& P1, const vector2df& G, const vector2df& H)
{
	// A segment wholly inside crosses no side, so the tests below would miss it.
	if (strictlyInside(P0, G, H) && strictlyInside(P1, G, H))
		return true;
	const float left = G.X, top = G.Y, right = H.X, bottom = H.Y;
	return segmentsCross(P0, P1, vector2df(left, bottom), vector2df(left, top)) ||
	       segmentsCross(P0, P1, vector2df(left, top), vector2df(right, top)) ||
	       segmentsCross(P0, P1, vector2df(left, bottom), vector2df(right, bottom)) ||
	       segmentsCross(P0, P1, vector2df(right, bottom), vector2df(right, top));
}

namespace
{

typedef vector2df (*Projection)(const vector3df&);

vector2df onYZ(const vector3df& v) { return vector2df(v.Y, v.Z); }
vector2df onXZ(const vector3df& v) { return vector2df(v.X, v.Z); }
vector2df onXY(const vector3df& v) { return vector2df(v.X, v.Y); }

bool someEdgeCrosses(const triangle3df& t, const vector3df& G, const vector3df& H, Projection project)
{
	const vector2df a = project(t.pointA), b = project(t.pointB), c = project(t.pointC);
	const vector2df g = project(G), h = project(H);
	return LineIntersectsAABB_2d(a, b, g, h) || LineIntersectsAABB_2d(b, c, g, h) ||
	       LineIntersectsAABB_2d(c, a, g, h);
}

} // namespace

bool Triangle_AABB_Intersect(const triangle3df& triangle, const vector3df& G, const vector3df& H)
{
	return someEdgeCrosses(triangle, G, H, onYZ) && someEdgeCrosses(triangle, G, H, onXZ) &&
	       someEdgeCrosses(triangle, G, H, onXY);
}

// The triangle must have an area, as its determinant is divided by. For A = (0, 0, 0), B = (4, 0,
// 0), C = (0, 4, 0) and P = (1, 2, 0) the weights are 0.25, 0.25 and 0.5. They are written even
// when the result is false.
bool CalculateTexcoord(const COctree::_Triangle& triangle, const vector3df& P, float* w0, float* w1, float* w2)
{
	const vector3df e1 = triangle.B - triangle.A;
	const vector3df e2 = triangle.C - triangle.A;
	const vector3df q = P - triangle.A;
	const float d11 = Dot(&e1, &e1);
	const float d22 = Dot(&e2, &e2);
	const float d12 = Dot(&e1, &e2);
	const float k = 1.0f / (d11 * d22 - d12 * d12);
	const float qe1 = Dot(&q, &e1);
	const float qe2 = Dot(&q, &e2);
	*w1 = k * (qe1 * d22 - qe2 * d12);
	*w2 = k * (qe2 * d11 - d12 * qe1);
	*w0 = 1.0f - *w1 - *w2;
	return *w0 >= 0 && *w1 >= 0 && *w2 >= 0;
}

} // namespace collision
