#ifndef PELUNE_SCENE_ESCENENODERENDERPASS_H
#define PELUNE_SCENE_ESCENENODERENDERPASS_H

namespace pelune
{
namespace scene
{

//! The passes a node registers its drawing in, drawn in this order (shadow receivers first).
enum E_SCENE_NODE_RENDER_PASS
{
	ESNRP_CAMERA = 0,
	ESNRP_LIGHT = 1,
	ESNRP_SKY_BOX = 2,
	ESNRP_AUTOMATIC = 3,
	ESNRP_SOLID = 4,
	ESNRP_SHADOW_VOLUME = 5,
	ESNRP_DATA_SORTED = 6,
	ESNRP_SHADOW_RECEIVER = 7,
	ESNRP_TRANSPARENT = 8,
	ESNRP_NONE = 9
};

} // namespace scene
} // namespace pelune

#endif
