#ifndef PELUNE_SCENE_ESHADOWVOLUMETYPES_H
#define PELUNE_SCENE_ESHADOWVOLUMETYPES_H

namespace pelune
{
namespace scene
{

//! One bit per way of building a stencil shadow volume.
enum E_SHADOW_VOLUME_TYPE
{
	ESVT_STATIC_DEPTH_PASS = 1,
	ESVT_STATIC_DEPTH_FAIL = 2,
	ESVT_STATIC_SILHOUETTE_DEPTH_PASS = 4,
	ESVT_STATIC_SILHOUETTE_DEPTH_FAIL = 8,
	ESVT_DEPTH_PASS = 16,
	ESVT_DEPTH_FAIL = 32,
	ESVT_SILHOUETTE_DEPTH_PASS = 64,
	ESVT_SILHOUETTE_DEPTH_FAIL = 128
};

//! The mesh does not deform: positions are copied only when needed.
const unsigned ShadowVolumeStaticMask = 0x0F;
//! Caps are built and the depth-fail techniques drawn.
const unsigned ShadowVolumeDepthFailMask = 0xAA;
//! Only silhouette edges are extruded.
const unsigned ShadowVolumeSilhouetteMask = 0xCC;

} // namespace scene
} // namespace pelune

#endif
