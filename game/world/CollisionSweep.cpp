#include <cmath>

#include "game/world/Collision.h"

namespace collision
{

namespace
{

// Sliding stops after this many recursive steps; the step after it falls back to the last
// safe position.
const int MAX_SLIDE_DEPTH = 20;
// How far an embedded ellipsoid is pushed out in the first step, in scaled space.
const float PUSH_OUT_DISTANCE = 0.2f;
// A floor whose scaled slide normal rises above this does not start a motion without a
// horizontal component sliding down it.
const float FLOOR_NORMAL_Z = 0.5f;

vector3df divideByRadii(const vector3df& v, const vector3df& radii)
{
	return vector3df(v.X / radii.X, v.Y / radii.Y, v.Z / radii.Z);
}

vector3df pushOutOfEmbedding(TCollisionPacket* packet, const vector3df& S)
{
	vector3df& n = packet->embeddingNormalSum;
	const float count = static_cast<float>(packet->embeddingCount);
	n = vector3df(n.X / count, n.Y / count, n.Z / count);
	Normalize(&n);
	if (Length(&n) == 0)
		return S;
	return S + n * PUSH_OUT_DISTANCE;
}

} // namespace

vector3df GetPosition(TCollisionPacket* packet, vector3df position, vector3df velocity, _COLLIDE_FACE* faces,
                      int count, int& depth)
{
	if (count == 0)
		return position + velocity;
	packet->lastSafePosition = vector3df(0, 0, 0);
	const vector3df S = divideByRadii(position, packet->radii);
	const vector3df W = divideByRadii(velocity, packet->radii);
	packet->collisionNormalSum = vector3df(0, 0, 0);
	packet->embeddingNormalSum = vector3df(0, 0, 0);
	packet->collisionCount = 0;
	packet->embeddingCount = 0;
	depth = 0;
	const vector3df R = CollideWithWorld2(packet, S, W, faces, count, depth);
	if (packet->collisionCount > 0)
	{
		vector3df& n = packet->collisionNormalSum;
		const float c = static_cast<float>(packet->collisionCount);
		n = vector3df(n.X / c, n.Y / c, n.Z / c);
		Normalize(&n);
	}
	return R * packet->radii;
}

vector3df CollideWithWorld2(TCollisionPacket* packet, vector3df S, vector3df W, _COLLIDE_FACE* faces, int count,
                            int& depth)
{
	const float length = Length(&W);
	if (length < EPSILON)
		return S;

	packet->velocity = W;
	packet->source = S;
	packet->foundCollision = false;
	packet->stuck = false;
	packet->nearestDistance = -1.0f;
	CheckCollision(packet, faces, count);

	if (packet->stuck)
	{
		if (IsZero2(packet->lastSafePosition))
			return pushOutOfEmbedding(packet, S);
		return packet->lastSafePosition;
	}

	if (!packet->foundCollision)
	{
		packet->lastSafePosition = S;
		vector3df shortened = W;
		SetLength(&shortened, length - EPSILON);
		return S + shortened;
	}

	vector3df direction = W;
	Normalize(&direction);
	vector3df N = S;
	if (packet->nearestDistance >= EPSILON)
		N = S + direction * (packet->nearestDistance - EPSILON);

	if (depth > MAX_SLIDE_DEPTH)
		return packet->lastSafePosition;

	const vector3df T = S + W;
	const vector3df O = packet->nearestFacePoint;
	const vector3df M = N - O;
	const float k = IntersectRayPlane(T, M, O, M);
	packet->lastSafePosition = S;

	vector3df Z = T + M * k - O;
	// Only a motion with no horizontal part is kept from sliding sideways: one that walks along
	// an axis still slides across it, round a corner it meets.
	if (std::fabs(W.X) < 0.00001f && std::fabs(W.Y) < 0.00001f && M.Z > FLOOR_NORMAL_Z)
	{
		Z.X = 0;
		Z.Y = 0;
	}

	++depth;
	return CollideWithWorld2(packet, N, Z, faces, count, depth);
}

namespace
{

struct SStep
{
	vector3df V;   // the step's motion
	vector3df Vn;  // its direction
	float L;       // its length
	vector3df S;   // the sphere centre
	// What the step's nearest contact so far added to the packet's normal sum.
	vector3df recorded;
};

// The face's unit normal in scaled space, or false when the face is degenerate there.
bool scaledFace(const _COLLIDE_FACE& face, const vector3df& radii, vector3df& A, vector3df& B, vector3df& C,
                vector3df& n)
{
	A = divideByRadii(face.A, radii);
	B = divideByRadii(face.B, radii);
	C = divideByRadii(face.C, radii);
	if (IsZero2(B - A) || IsZero2(C - A) || IsZero2(C - B))
		return false;
	n = (C - A).crossProduct(B - A);
	if (Length(&n) == 0)
		return false;
	Normalize(&n);
	return true;
}

void testFace(TCollisionPacket* packet, SStep& step, _COLLIDE_FACE& face, int index)
{
	vector3df A, B, C, n;
	if (!scaledFace(face, packet->radii, A, B, C, n))
		return;
	if (Dot(&n, &step.Vn) > 0)
	{
		face.skip = 1;
		return;
	}

	vector3df Q = step.S - n;
	float t;
	vector3df X;
	if (ClassifyPoint(Q, A, n) == POINT_BEHIND)
	{
		t = IntersectRayPlane(Q, n, A, n);
		X = Q + n * t;
	}
	else
	{
		t = IntersectRayPlane(Q, step.Vn, A, n);
		X = Q + step.Vn * t;
	}

	vector3df Y;
	float d;
	// The way the face pushes the sphere back: its normal, but at an edge or a corner the way
	// from the touched point to the centre. A body walking into a doorway's jamb is so turned
	// round the jamb, not held as if the wall's face lay across the doorway.
	vector3df push = n;
	if (checkPointInTriangle(X, A, B, C))
	{
		Y = X;
		d = t;
	}
	else
	{
		Y = ClosestPointOnTriangle(A, B, C, X);
		d = IntersectRaySphere(Y, -step.Vn, step.S, 1.0f);
		if (d > 0)
		{
			Q = Y - step.Vn * d;
			push = step.S - Q;
			Normalize(&push);
			if (Length(&push) == 0)
				push = n;
		}
	}

	if (CheckPointInSphere(Y, step.S, 1.0f))
	{
		// Out the way from the touched point to the centre: the face's normal would push a body
		// that overlaps it from behind or from beside its edge on into the thing it bounds.
		vector3df out = step.S - Y;
		Normalize(&out);
		if (Length(&out) == 0)
			out = n;
		packet->stuck = true;
		packet->embeddingNormalSum += out;
		packet->embeddingCount += 1;
		packet->lastFaceIndex = index;
	}

	if (d > 0 && d <= step.L && (!packet->foundCollision || d < packet->nearestDistance))
	{
		packet->nearestDistance = d;
		packet->nearestSpherePoint = Q;
		packet->nearestFacePoint = Y;
		packet->foundCollision = true;
		// Only the contact the sphere meets tells which way it is pushed: a nearer one met
		// later replaces the step's earlier one in the sum.
		packet->collisionNormalSum -= step.recorded;
		step.recorded = divideByRadii(push, packet->radii);
		packet->collisionNormalSum += step.recorded;
		packet->collisionCount += 1;
		packet->lastFaceIndex = index;
	}
}

} // namespace

void CheckCollision(TCollisionPacket* packet, _COLLIDE_FACE* faces, int count)
{
	SStep step;
	step.V = packet->velocity;
	step.L = Length(&step.V);
	step.Vn = step.V;
	Normalize(&step.Vn);
	step.S = packet->source;
	for (int i = 0; i < count; ++i)
	{
		if (faces[i].skip != 1)
			testFace(packet, step, faces[i], i);
	}
}

} // namespace collision
