/*
 * Converts culling modes to table positions and back, so a name and a value with the same index
 * describe one mode.
 */
#include "scene/ECullingTypes.h"

namespace pelune
{
namespace scene
{

const char* const AutomaticCullingNames[] = {"false", "box", "frustum_box", "frustum_sphere", "frustum_box_3", nullptr};

namespace
{
// Keep this parallel to AutomaticCullingNames without its null: position 3 is "frustum_sphere" and
// EAC_FRUSTUM_SPHERE, whose value is 4.
const E_CULLING_TYPE CullingTypeValues[] = {EAC_OFF, EAC_BOX, EAC_FRUSTUM_BOX, EAC_FRUSTUM_SPHERE, EAC_FRUSTUM_BOX_3};
const s32 CullingTypeCount = sizeof(CullingTypeValues) / sizeof(CullingTypeValues[0]);
} // namespace

E_CULLING_TYPE getCullingTypeAt(s32 position)
{
	return position >= 0 && position < CullingTypeCount ? CullingTypeValues[position] : EAC_OFF;
}

s32 getCullingTypePosition(E_CULLING_TYPE type)
{
	for (s32 i = 0; i < CullingTypeCount; ++i)
		if (CullingTypeValues[i] == type)
			return i;
	return 0;
}

} // namespace scene
} // namespace pelune
