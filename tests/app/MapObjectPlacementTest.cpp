// Map objects that do not sweep against the level (switches, save points, portals with a
// model, animated objects) are never moved by the collision world: their models stand where
// their markers are.
#include <gtest/gtest.h>

#include "game/actors/CAnimationHelper.h"
#include "game/world/CPotal.h"
#include "game/world/CSavePoint.h"
#include "game/world/CSwitchObject.h"
#include "scene/ISceneNode.h"
#include "tests/app/GameGlueFixture.h"

using pelune::core::vector3df;

namespace
{

class MapObjectPlacement : public gluetest::GameGlueFixture
{
};

} // namespace

TEST_F(MapObjectPlacement, ModelsOfObjectsThatDoNotSweepStandAtTheirMarkers)
{
	const vector3df leverAt(300, 400, 20), saveAt(-250, 120, 0), doorAt(-400, -300, 5), barsAt(0, 500, 0);
	addObjects({{"type=switch\nname=mp_lever\nresource=treasurebox", leverAt},
		{"type=savepoint\nname=mp_save\nresource=treasurebox", saveAt},
		{"type=potal\nname=mp_door\nresource=treasurebox\nexit=mp_nowhere", doorAt},
		{"type=aniobject\nname=mp_bars\nresource=treasurebox", barsAt}});
	struct Case
	{
		CMapObject* object;
		vector3df at;
	} cases[] = {{object<CSwitchObject>("mp_lever"), leverAt}, {object<CSavePoint>("mp_save"), saveAt},
		{object<CPotal>("mp_door"), doorAt}, {object<CAnimationHelper>("mp_bars"), barsAt}};
	for (int frame = 0; frame < 3; ++frame)
	{
		State->m_pPhysicsWorld->UpdateWorld(33);
		State->m_pWorldMapMgr->UpdateWorld(33);
	}
	for (const Case& c : cases)
	{
		ASSERT_NE(nullptr, c.object);
		ASSERT_NE(nullptr, c.object->GetMeshNode()) << c.object->GetRegistBaseName();
		EXPECT_EQ(c.at, c.object->GetMeshNode()->getPosition()) << c.object->GetRegistBaseName();
		EXPECT_EQ(c.at, c.object->m_vPosition) << c.object->GetRegistBaseName();
	}
}
