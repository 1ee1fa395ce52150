#ifndef PELUNE_SCENE_ECULLINGTYPES_H
#define PELUNE_SCENE_ECULLINGTYPES_H

#include "core/Types.h"

namespace pelune
{
namespace scene
{

//! How the scene manager culls a node (bit values).
enum E_CULLING_TYPE : s32
{
	EAC_OFF = 0,
	EAC_BOX = 1,
	EAC_FRUSTUM_BOX = 2,
	EAC_FRUSTUM_SPHERE = 4,
	EAC_FRUSTUM_BOX_3 = 8
};

//! "false", "box", "frustum_box", "frustum_sphere", "frustum_box_3", then null: one name
//! per enumerator in enumerator order.
extern const char* const AutomaticCullingNames[];

//! The value at a position of AutomaticCullingNames; EAC_OFF outside the table.
E_CULLING_TYPE getCullingTypeAt(s32 position);
//! The position of a value in AutomaticCullingNames; 0 ("false") for a value not in it.
s32 getCullingTypePosition(E_CULLING_TYPE type);

} // namespace scene
} // namespace pelune

#endif
