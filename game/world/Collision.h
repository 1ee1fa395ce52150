#ifndef KV_GAME_WORLD_COLLISION_H
#define KV_GAME_WORLD_COLLISION_H

#include "core/Types.h"
#include "core/triangle3d.h"
#include "core/vector2d.h"
#include "core/vector3d.h"
#include "game/world/COctree.h"

// Vector and geometry routines of the collision world and the ellipsoid sweep with sliding
// response. World units, z up. Every routine keeps its intermediate values in locals, so
// all of them are reentrant; only EPSILON is shared.
namespace collision
{

using vector3df = pelune::core::vector3df;
using vector2df = pelune::core::vector2d<pelune::f32>;
using triangle3df = pelune::core::triangle3df;

//! The very-close distance of the sweep, in the ellipsoid's scaled space (where it is a unit
//! sphere). The collision world sets it before every object's sweep.
extern float EPSILON;

//! One triangle as the sweep sees it.
struct _COLLIDE_FACE
{
	vector3df A;
	vector3df B;
	vector3df C;
	//! 1: ignored for the rest of the current sweep; anything else: tested.
	pelune::s32 skip;
	pelune::u8 tag;
};

//! The state of one sweep. Positions and motions are in scaled space except the radii.
struct TCollisionPacket
{
	vector3df velocity;
	vector3df source;
	vector3df radii;
	//! (0, 0, 0) while no safe position is known.
	vector3df lastSafePosition;
	bool stuck;
	bool foundCollision;
	float nearestDistance;
	vector3df nearestSpherePoint;
	vector3df nearestFacePoint;
	//! The recorded contacts' normals divided by the radii, averaged after the sweep: a face's
	//! own, or at its edge or corner the way from the touched point to the sphere's centre.
	vector3df collisionNormalSum;
	pelune::s32 collisionCount;
	vector3df embeddingNormalSum;
	pelune::s32 embeddingCount;
	pelune::s32 lastFaceIndex;
};

enum
{
	POINT_BEHIND = 1,
	POINT_IN_FRONT = 16,
	POINT_ON_PLANE = 256
};

bool Equals(float a, float b, float e);
float Dot(const vector3df* a, const vector3df* b);
float Length(const vector3df* v);
//! Divides by the length in place; a zero vector stays zero.
vector3df& Normalize(vector3df* v);
void SetLength(vector3df* v, float l);
bool IsZero2(const vector3df& v);

//! The multiple of D from O to the plane; -1 when D runs parallel to it.
float IntersectRayPlane(const vector3df& O, const vector3df& D, const vector3df& Q, const vector3df& N);
//! POINT_BEHIND, POINT_IN_FRONT or POINT_ON_PLANE.
int ClassifyPoint(const vector3df& P, const vector3df& Q, const vector3df& N);
bool CheckPointInSphere(const vector3df& P, const vector3df& M, float r);
bool CheckPtInBBox(const vector3df& min, const vector3df& max, const vector3df& P);
//! Distance along the unit direction D to the sphere; -1 when the ray misses it.
float IntersectRaySphere(const vector3df& O, const vector3df& D, const vector3df& M, float r);
//! E for a segment of length 0.
vector3df ClosestPointOnLine(const vector3df& E, const vector3df& F, const vector3df& P);
vector3df ClosestPointOnTriangle(const vector3df& A, const vector3df& B, const vector3df& C, const vector3df& P);
//! Barycentric sign test.
bool checkPointInTriangle(const vector3df& P, const vector3df& A, const vector3df& B, const vector3df& C);
//! Angle-sum test.
bool CheckPointInTriangle(const vector3df& P, const vector3df& A, const vector3df& B, const vector3df& C);
bool plane_line_intersection(const vector3df& A, const vector3df& B, const vector3df& C, const vector3df& O,
                             const vector3df& D, vector3df& out);
bool triangle_line_intersection(const vector3df& A, const vector3df& B, const vector3df& C, const vector3df& O,
                                const vector3df& D, vector3df& out);
//! The box against the segment O ± l·D on the axes, and against the whole line across them.
bool ray_aabb_intersection(const vector3df& O, const vector3df& D, const vector3df& min, const vector3df& max,
                           float l);
vector3df TangentPlaneNormalOfEllipsoid(const vector3df& P, const vector3df& M, const vector3df& R);
//! G = (left, top), H = (right, bottom), top above bottom.
bool LineIntersectsAABB_2d(const vector2df& P0, const vector2df& P1, const vector2df& G, const vector2df& H);
bool Triangle_AABB_Intersect(const triangle3df& triangle, const vector3df& G, const vector3df& H);
//! Barycentric weights of P; true when all three are at least 0.
bool CalculateTexcoord(const COctree::_Triangle& triangle, const vector3df& P, float* w0, float* w1, float* w2);

//! Sweeps the ellipsoid (radii in the packet) from position by velocity through the faces and
//! answers where it settles. The caller fills radii and velocity, clears both flags and sets
//! the last face index to -1; depth receives the number of slide steps.
vector3df GetPosition(TCollisionPacket* packet, vector3df position, vector3df velocity, _COLLIDE_FACE* faces,
                      int count, int& depth);
//! One slide step in scaled space; answers the scaled end position.
vector3df CollideWithWorld2(TCollisionPacket* packet, vector3df source, vector3df velocity,
                            _COLLIDE_FACE* faces, int count, int& depth);
//! Tests the packet's current step against every face and records the contacts.
void CheckCollision(TCollisionPacket* packet, _COLLIDE_FACE* faces, int count);

} // namespace collision

#endif
