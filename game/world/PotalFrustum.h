#ifndef KV_GAME_WORLD_POTALFRUSTUM_H
#define KV_GAME_WORLD_POTALFRUSTUM_H

#include "core/aabbox3d.h"
#include "core/vector3d.h"
#include "scene/SViewFrustum.h"

//! The view cones of the portal-room pass, built on the stack.
namespace PotalFrustum
{
//! The frustum of a camera at eye looking along dir (z up), with the field of view in
//! radians, the aspect, near and far: planes of projection × view with outward unit normals,
//! and a box around the eye and the four far corners.
void Build(pelune::scene::SViewFrustum& out, const pelune::core::vector3df& eye, const pelune::core::vector3df& dir,
           float fov, float aspect, float nearDistance, float farDistance);
//! The boxes overlap and, for each of the six planes, the box corner farthest inside lies
//! inside the plane.
bool Sees(const pelune::scene::SViewFrustum& frustum, const pelune::core::aabbox3df& box);
} // namespace PotalFrustum

#endif
