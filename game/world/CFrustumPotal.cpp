/*
 * Links two rooms through a quad for the visibility pass. The constructor measures the quad from a
 * mesh; OnUpdatePVS then picks the sides to enter, builds a narrower cone when the quad is far
 * away and hands it to the rooms' own OnUpdatePVS. Both room pointers start null, and a side stays
 * closed until its pointer is set.
 */
#include "game/world/CFrustumPotal.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/world/CLevelMeshTree.h"
#include "game/world/CPotalRoom.h"
#include "game/world/PotalFrustum.h"
#include "scene/CMeshBuffer.h"
#include "scene/IMesh.h"
#include "scene/IMeshSceneNode.h"
#include "scene/ISceneNode.h"
#include "scene/SViewFrustum.h"

using namespace pelune;
using core::vector3df;

namespace
{

unsigned s_potalNameCounter = 0;

// Below this a cone angle counts as none.
const float PotalMinAngle = 1e-4f;

vector3df potalNormalised(vector3df v)
{
	// A zero vector comes back as it is, so a degenerate quad gives zero axes instead of a
	// division by 0.
	const float length = v.getLength();
	return length != 0.0f ? v / length : v;
}

} // namespace

CFrustumPotal::CFrustumPotal(scene::ISceneNode* node, const char* room1, const char* room2)
	: m_vPosition(0, 0, 0), m_fExtentA(0), m_fExtentB(0), m_vNormal(0, 0, 0), m_vAxisB(0, 0, 0), m_vAxisA(0, 0, 0),
	  m_pRoom1(nullptr), m_pRoom2(nullptr), m_strRoom1(room1 ? room1 : ""), m_strRoom2(room2 ? room2 : ""),
	  m_Box(-1, -1, -1, 1, 1, 1), m_pNode(node)
{
	// The counter keeps portals between the same two rooms apart: "a_b_0", then "a_b_1".
	m_strName = m_strRoom1 + "_" + m_strRoom2 + "_" + std::to_string(s_potalNameCounter++);
	for (vector3df& c : m_vCorners)
		c = vector3df(0, 0, 0);
	// Without a node the corners, extents and axes stay zero and the box spans -1 to 1.
	if (!node)
		return;
	node->updateAbsolutePosition(false);
	node->setVisible(false);
	readGeometry(node);
}

CFrustumPotal::~CFrustumPotal() {}

void CFrustumPotal::readGeometry(scene::ISceneNode* node)
{
	std::vector<scene::ISceneNode*> meshes;
	CLevelMeshTree::CollectMeshNodes(node, meshes);
	if (meshes.empty())
		return;
	boost::intrusive_ptr<scene::IMesh> mesh = static_cast<scene::IMeshSceneNode*>(meshes[0])->getMesh();
	m_vPosition = meshes[0]->getAbsolutePosition();
	std::vector<vector3df> w;
	for (u32 i = 0, n = mesh ? mesh->getMeshBufferCount() : 0; i < n; ++i)
	{
		boost::intrusive_ptr<scene::CMeshBuffer> mb = mesh->getMeshBuffer(i);
		if (mb && CLevelMeshTree::ReadPositions(*mb, w))
			break;
	}
	// Too few vertices leave the normal zero, which OnUpdatePVS treats as facing both sides.
	if (w.size() < 4)
		return;
	m_fExtentA = (w[1] - w[2]).getLength();
	m_fExtentB = (w[2] - w[3]).getLength();
	m_Box.reset(m_vPosition);
	for (int i = 0; i < 4; ++i)
	{
		m_vCorners[i] = w[i] + m_vPosition;
		m_Box.addInternalPoint(m_vCorners[i]);
	}
	// Uses the local vertices as vectors from the mesh origin, so the result is perpendicular to
	// the quad only if that origin lies in the quad's plane.
	m_vNormal = potalNormalised(w[1].crossProduct(w[2]));
	const vector3df e = m_vCorners[1] - m_vCorners[0];
	m_vAxisB = potalNormalised(m_vNormal.crossProduct(e));
	m_vAxisA = potalNormalised(-e);
}

float CFrustumPotal::coneAngle(const vector3df& centre, const vector3df& eye, const vector3df& v, float r,
                               float extent, const vector3df& axis) const
{
	// Expects r to be the length of v. With the centre 4000 away and an extent of 4000 across the
	// view, the cosine is 0.707 and the angle 45 degrees, returned in radians.
	const vector3df p = centre + axis * extent - eye;
	const float denominator = r * p.getLength();
	// Zero when the eye sits on the centre or on the offset point, where no angle exists.
	if (denominator == 0.0f)
		return 0.0f;
	// Rounding may push the cosine past 1.
	return std::acos(std::max(-1.0f, std::min(1.0f, p.dotProduct(v) / denominator)));
}

void CFrustumPotal::enterSides(bool side1, bool side2, const vector3df& eye, const vector3df& dir, float fov,
                               float aspect, const scene::SViewFrustum* narrow, const scene::SViewFrustum* view)
{
	// m_bActive is read when each side's turn comes, so a second room that became active while the
	// first was entered is skipped.
	if (side1 && m_pRoom1 && !m_pRoom1->m_bActive)
		m_pRoom1->OnUpdatePVS(eye, dir, fov, aspect, narrow, view);
	if (side2 && m_pRoom2 && !m_pRoom2->m_bActive)
		m_pRoom2->OnUpdatePVS(eye, dir, fov, aspect, narrow, view);
}

void CFrustumPotal::OnUpdatePVS(const vector3df& eye, const vector3df& dir, float fov, float aspect,
                                const scene::SViewFrustum* view)
{
	// For a unit dir, d = 0.3 opens both sides, 0.5 only side 1 and -0.5 only side 2.
	const float d = m_vNormal.dotProduct(dir);
	bool side1 = std::fabs(d) < SIDE_THRESHOLD || d > 0.0f;
	bool side2 = std::fabs(d) < SIDE_THRESHOLD || d < 0.0f;
	if (side1 && m_pRoom1 && m_pRoom1->m_bVisited)
		side1 = false;
	if (side2 && m_pRoom2 && m_pRoom2->m_bVisited)
		side2 = false;
	if (!side1 && !side2)
		return;
	const vector3df c = m_Box.getCenter();
	const vector3df v = c - eye;
	const float r = v.getLength();
	// Near the quad the current cone passes on unchanged; this also keeps r = 0 away from the
	// division below.
	if (r <= NARROW_DISTANCE)
	{
		enterSides(side1, side2, eye, dir, fov, aspect, view, view);
		return;
	}
	const vector3df n = v / r;
	const float a1 = coneAngle(c, eye, v, r, m_fExtentA, m_vAxisA);
	const float a2 = coneAngle(c, eye, v, r, m_fExtentB, m_vAxisB);
	// The wider angle becomes the field of view and the ratio the aspect: 0.2 and 0.1 give 0.2 and
	// 2. If either angle is negligible the aspect is 1, avoiding a division by almost nothing.
	float coneFov = std::max(a1, a2);
	float coneAspect = a1 > PotalMinAngle && a2 > PotalMinAngle ? a1 / a2 : 1.0f;
	// A quad without extent keeps the current cone, so that the rooms behind stay reachable.
	if (coneFov <= PotalMinAngle)
	{
		coneFov = fov;
		coneAspect = aspect;
	}
	scene::SViewFrustum cone;
	PotalFrustum::Build(cone, eye, n, coneFov, coneAspect, r, 50000.0f);
	// The rooms get the direction to the quad's centre in place of dir, while view stays the
	// frustum this call received.
	enterSides(side1, side2, eye, n, coneFov, coneAspect, &cone, view);
}
