#ifndef PELUNE_SCENE_ISCENECOLLISIONMANAGER_H
#define PELUNE_SCENE_ISCENECOLLISIONMANAGER_H

#include "core/IReferenceCounted.h"
#include "core/Types.h"
#include "core/line3d.h"
#include "core/position2d.h"
#include "core/triangle3d.h"
#include "core/vector3d.h"

namespace pelune
{
namespace scene
{

class ICameraSceneNode;
class ISceneNode;
class ITriangleSelector;

//! The scene's geometric queries: rays through pixels, pixels of points, ray hits on
//! triangle selectors, bounding-box picking and ellipsoid movement with sliding and gravity.
class ISceneCollisionManager : public virtual IReferenceCounted
{
public:
	//! The nearest triangle of the selector the segment hits; false when none.
	virtual bool getCollisionPoint(const core::line3d<f32>& ray, ITriangleSelector* selector,
		core::vector3d<f32>& outCollisionPoint, core::triangle3d<f32>& outTriangle) = 0;
	//! Where an ellipsoid moved by velocity, then by gravity, comes to rest; outTriangle is
	//! the last triangle touched, outFalling whether the gravity pass touched nothing.
	virtual core::vector3d<f32> getCollisionResultPosition(ITriangleSelector* selector,
		const core::vector3d<f32>& ellipsoidPosition, const core::vector3d<f32>& ellipsoidRadius,
		const core::vector3d<f32>& ellipsoidDirectionAndSpeed, core::triangle3d<f32>& outTriangle, bool& outFalling,
		f32 slidingSpeed, const core::vector3d<f32>& gravityDirectionAndSpeed) = 0;
	//! From the eye through the pixel to the far plane (null camera: the active one).
	virtual core::line3d<f32> getRayFromScreenCoordinates(core::position2d<s32> pixel,
		ICameraSceneNode* camera = nullptr) = 0;
	//! The viewport pixel of a point; (-1000, -1000) without a camera or driver, (-10000,
	//! -10000) behind the camera.
	virtual core::position2d<s32> getScreenCoordinatesFrom3DPosition(core::vector3d<f32> position,
		ICameraSceneNode* camera = nullptr) = 0;
	virtual ISceneNode* getSceneNodeFromScreenCoordinatesBB(core::position2d<s32> pixel, s32 idBitMask = 0,
		bool noDebugObjects = false) = 0;
	//! The node below start (null: the root) whose box the ray picks; start itself never.
	virtual ISceneNode* getSceneNodeFromRayBB(core::line3d<f32> ray, s32 idBitMask = 0, bool noDebugObjects = false,
		ISceneNode* start = nullptr) = 0;
	virtual ISceneNode* getSceneNodeFromCameraBB(ICameraSceneNode* camera, s32 idBitMask = 0,
		bool noDebugObjects = false) = 0;
};

} // namespace scene
} // namespace pelune

#endif
