#ifndef PELUNE_SCENE_CSCENECOLLISIONMANAGER_H
#define PELUNE_SCENE_CSCENECOLLISIONMANAGER_H

#include <vector>

#include "core/CMatrix4.h"
#include "core/aabbox3d.h"
#include "core/rect.h"
#include "scene/ISceneCollisionManager.h"
#include "scene/SCollisionData.h"

namespace pelune
{
namespace video
{
class IVideoDriver;
} // namespace video

namespace scene
{

class CSceneManager;

//! The scene manager's collision queries. One triangle buffer is reused by every query,
//! so queries are not re-entrant.
class CSceneCollisionManager : public ISceneCollisionManager
{
public:
	//! Keeps the manager and takes a reference on the driver (either may be null).
	CSceneCollisionManager(CSceneManager* manager, video::IVideoDriver* driver);
	~CSceneCollisionManager() override;

	bool getCollisionPoint(const core::line3d<f32>& ray, ITriangleSelector* selector,
		core::vector3d<f32>& outCollisionPoint, core::triangle3d<f32>& outTriangle) override;
	core::vector3d<f32> getCollisionResultPosition(ITriangleSelector* selector,
		const core::vector3d<f32>& ellipsoidPosition, const core::vector3d<f32>& ellipsoidRadius,
		const core::vector3d<f32>& ellipsoidDirectionAndSpeed, core::triangle3d<f32>& outTriangle, bool& outFalling,
		f32 slidingSpeed, const core::vector3d<f32>& gravityDirectionAndSpeed) override;
	//! The zero line without a camera or a viewport of some size.
	core::line3d<f32> getRayFromScreenCoordinates(core::position2d<s32> pixel,
		ICameraSceneNode* camera = nullptr) override;
	core::position2d<s32> getScreenCoordinatesFrom3DPosition(core::vector3d<f32> position,
		ICameraSceneNode* camera = nullptr) override;
	ISceneNode* getSceneNodeFromScreenCoordinatesBB(core::position2d<s32> pixel, s32 idBitMask = 0,
		bool noDebugObjects = false) override;
	ISceneNode* getSceneNodeFromRayBB(core::line3d<f32> ray, s32 idBitMask = 0, bool noDebugObjects = false,
		ISceneNode* start = nullptr) override;
	ISceneNode* getSceneNodeFromCameraBB(ICameraSceneNode* camera, s32 idBitMask = 0,
		bool noDebugObjects = false) override;

	//! The position unchanged without a selector or with a zero radius component; then the
	//! out arguments are not written.
	core::vector3d<f32> collideEllipsoidWithWorld(ITriangleSelector* selector, const core::vector3d<f32>& position,
		const core::vector3d<f32>& radius, const core::vector3d<f32>& velocity, f32 slidingSpeed,
		const core::vector3d<f32>& gravity, core::triangle3d<f32>& outTriangle, bool& outFalling);
	//! One slide step in ellipsoid space; at most six nested steps.
	core::vector3d<f32> collideWithWorld(s32 recursionDepth, SCollisionData& data, const core::vector3d<f32>& position,
		const core::vector3d<f32>& velocity);
	//! The unit sphere at the data's base point swept by its velocity against one triangle.
	static void testTriangleIntersection(SCollisionData& data, const core::triangle3d<f32>& triangle);
	//! The smallest root of a·x² + b·x + c in (0, maxR).
	static bool getLowestRoot(f32 a, f32 b, f32 c, f32 maxR, f32& root);
	void getPickedNodeBB(ISceneNode* node, const core::line3d<f32>& ray, s32 bits, bool noDebugObjects,
		f32& outBestDistance, ISceneNode*& outBestNode);

private:
	//! The given camera, else the manager's active one; only with a manager.
	ICameraSceneNode* cameraOrActive(ICameraSceneNode* camera) const;
	bool currentViewport(core::rect<s32>& out) const;
	//! Fetches into the buffer; answers how many triangles were written.
	s32 fetchTriangles(ITriangleSelector* selector, const core::aabbox3d<f32>& box, const core::CMatrix4<f32>* transform);

	CSceneManager* Manager;
	video::IVideoDriver* Driver;
	std::vector<core::triangle3d<f32> > Triangles;
};

} // namespace scene
} // namespace pelune

#endif
