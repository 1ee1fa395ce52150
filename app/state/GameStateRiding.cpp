// Where the mount may not be ridden.
#include "app/state/GameState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/Application.h"
#include "core/os.h"
#include "game/actors/CCharNPC.h"
#include "game/actors/CCharacter.h"
#include "game/rpg/CPlayer.h"
#include "game/rpg/RideMountings.h"
#include "game/world/CPhysicalWorld.h"
#include "game/world/CWorldMapManager.h"
#include "game/world/UserProperties.h"
#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneNode.h"

namespace
{
namespace riding
{

//! The floor is looked for from this far above the feet, and this far below them.
const float FloorRayRise = 50.0f;
const float FloorRayLength = 600.0f;
//! The mounted body's radius (the bird's, CPlayer::SetRideBody) less a touch: the floor round
//! the feet this far out is where the bird comes down.
const float LandingReach = 200.0f - 10.0f;
//! The floor round the feet is looked at in this many directions, on two rings.
const int LandingWays = 32;
//! The bird's drawn body, beak to tail and wing to wing, reaches up this far above its feet: a
//! drawn thing lower than its feet's lift or higher than this is not in its way.
const float DrawnHeight = 440.0f;
const float FeetLift = 20.0f;
//! Passes of pushing the bird's middle out of the drawn things round it, each one's push
//! moving it towards another beside it.
const int ClearPasses = 4;
//! An overlap this small is a touch.
const float TouchDepth = 1.0f;
//! A push out of a thing ends this far beyond touching it.
const float PushMargin = 0.5f;
//! How far a villager pressed by the bird steps aside in a step.
const float StepAside = 3.0f;
//! The bird is held up when, ridden on at this speed a step or more, it gets less than this part
//! of the way, touching him (within this).
const float HeldWant = 1.0f;
const float HeldPart = 0.3f;
const float HeldTouch = 10.0f;

//! How far p is from the floor plan of box (0 inside it), and the way out from its nearest point.
float planDistance(const pelune::core::aabbox3df& box, const pelune::core::vector3df& p, pelune::core::vector3df& out)
{
	const float nx = std::min(std::max(p.X, box.MinEdge.X), box.MaxEdge.X);
	const float ny = std::min(std::max(p.Y, box.MinEdge.Y), box.MaxEdge.Y);
	const float dx = p.X - nx, dy = p.Y - ny;
	const float d = std::sqrt(dx * dx + dy * dy);
	if (d > 0.0f)
	{
		out = pelune::core::vector3df(dx / d, dy / d, 0.0f);
		return d;
	}
	// Inside it: out by the nearest side.
	const float sides[4] = {p.X - box.MinEdge.X, box.MaxEdge.X - p.X, p.Y - box.MinEdge.Y, box.MaxEdge.Y - p.Y};
	const pelune::core::vector3df ways[4] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
	const int k = static_cast<int>(std::min_element(sides, sides + 4) - sides);
	out = ways[k];
	return -sides[k];
}

} // namespace riding
} // namespace

const std::vector<pelune::core::aabbox3df>& GameState::riddenBirdBlocks()
{
	// The level's "camblock" boxes are the drawn trees' and stall's outlines; they are read once
	// for each level.
	const std::size_t nodes = m_pWorldMapMgr ? m_pWorldMapMgr->GetLevelObjectNodes().size() : 0;
	if (m_strBirdBlocksLevel == m_strLevelName && m_nBirdBlocksNodes == nodes)
		return m_vecBirdBlocks;
	m_strBirdBlocksLevel = m_strLevelName;
	m_nBirdBlocksNodes = nodes;
	m_vecBirdBlocks = LevelCamBlocks(m_pWorldMapMgr);
	return m_vecBirdBlocks;
}

namespace
{
namespace riding
{

//! The drawn things round the bird as floor plans (a box, or a villager's round body), and how
//! far its body, reach round its middle, comes into them.
struct Plan
{
	const pelune::core::aabbox3df* box;
	const CCharNPC* body;
};

float planDepth(const Plan& plan, float reach, const pelune::core::vector3df& p, pelune::core::vector3df& way)
{
	if (plan.box)
		return reach - planDistance(*plan.box, p, way);
	const pelune::core::vector3df& c = plan.body->m_vPos;
	const float dx = p.X - c.X, dy = p.Y - c.Y;
	const float d = std::sqrt(dx * dx + dy * dy);
	way = d > 0.0f ? pelune::core::vector3df(dx / d, dy / d, 0.0f) : pelune::core::vector3df(1.0f, 0.0f, 0.0f);
	return reach + plan.body->GetRadius() - d;
}

float deepest(const std::vector<Plan>& plans, float reach, const pelune::core::vector3df& p)
{
	float worst = 0.0f;
	pelune::core::vector3df way;
	for (const Plan& plan : plans)
		worst = std::max(worst, planDepth(plan, reach, p, way));
	return worst;
}

//! The bird is set down within this of the hero, looking on rings this far apart.
const float PlaceReach = 500.0f;
const float PlaceStep = 20.0f;
//! A place it is set down at leaves it most ways open: of eight, this many lead this far on.
const int PlaceOpenWays = 6;
const float PlaceOpenReach = 240.0f;
//! The way from the hero to the place is looked along at this height above the floor.
const float PlaceWayHeight = 100.0f;

//! The field camera looks at the ridden bird from this far behind it.
const float PlaceEyeBack = 1800.0f;
//! A drawn thing within this of the hero is one the bird is not set down in front of.
const float PlaceKeepInView = 900.0f;

//! Whether the bird set down at centre would stand in front of a drawn thing near from, as the
//! camera looking along view (on the floor, of length 1) from behind it shows it.
bool hidesThing(const std::vector<Plan>& plans, float reach, const pelune::core::vector3df& from,
                const pelune::core::vector3df& centre, const pelune::core::vector3df& view)
{
	const pelune::core::vector3df eye = centre - view * PlaceEyeBack;
	pelune::core::vector3df way;
	for (const Plan& plan : plans)
	{
		if (!plan.box || planDistance(*plan.box, from, way) > PlaceKeepInView)
			continue;
		const pelune::core::vector3df c = plan.box->getCenter();
		const float dx = c.X - eye.X, dy = c.Y - eye.Y;
		const float depth = dx * view.X + dy * view.Y;
		if (depth <= PlaceEyeBack)
			continue;
		const float side = std::fabs(dx * view.Y - dy * view.X);
		const pelune::core::vector3df extent = plan.box->getExtent();
		const float half = 0.5f * std::max(extent.X, extent.Y);
		if (side < reach * depth / PlaceEyeBack + half * 0.5f)
			return true;
	}
	return false;
}

//! Sets the just-called bird down near from, clear of the plans and of the level, where it can
//! ride on, and where it does not stand in front of a drawn thing near him as the camera looking
//! along view shows it (where there is such a place): false when there is no place.
bool placeBird(CPhysicalWorld* world, CPlayer* bird, const pelune::core::vector3df& from, const std::vector<Plan>& plans,
               const pelune::core::vector3df& view)
{
	const float reach = bird->GetRadius();
	const pelune::core::vector3df R = bird->m_vHalfSize;
	const pelune::core::vector3df feet = from - pelune::core::vector3df(0, 0, R.Z);
	const auto floorAt = [world](const pelune::core::vector3df& at, float& height, int& tag) {
		pelune::core::vector3df hit;
		if (!world->GetRayCollisionResult(at + pelune::core::vector3df(0, 0, FloorRayRise),
		                                  pelune::core::vector3df(0, 0, -1), hit, FloorRayLength, nullptr, nullptr,
		                                  nullptr, &tag))
			return false;
		height = hit.Z;
		return true;
	};
	float floor = feet.Z;
	int group = 0;
	if (!floorAt(feet, floor, group))
		return false;
	const auto clear = [&](const pelune::core::vector3df& centre) {
		return deepest(plans, reach, centre) <= TouchDepth && world->IsBodyClear(bird, centre);
	};
	const bool looks = view.X != 0.0f || view.Y != 0.0f;
	// First beside him where it leaves the things near him in view, then anywhere beside him.
	for (int pass = looks ? 0 : 1; pass < 2; ++pass)
	{
		for (float ring = 0.0f; ring <= PlaceReach; ring += PlaceStep)
		{
			const int steps = ring == 0.0f ? 1 : std::max(8, static_cast<int>(6.2831853f * ring / PlaceStep));
			for (int k = 0; k < steps; ++k)
			{
				const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(steps);
				const pelune::core::vector3df at(feet.X + ring * std::cos(a), feet.Y + ring * std::sin(a), feet.Z);
				float height = 0.0f;
				int tag = 0;
				if (!floorAt(at, height, tag) || (group != 0 && tag != group))
					continue;
				const pelune::core::vector3df centre(at.X, at.Y, height + R.Z + 0.5f);
				if (!clear(centre) || (pass == 0 && hidesThing(plans, reach, feet, centre, view)))
					continue;
				if (ring > 0.0f)
				{
					// Not beyond a fence from him.
					const pelune::core::vector3df a0 = feet + pelune::core::vector3df(0, 0, PlaceWayHeight);
					const pelune::core::vector3df a1(at.X, at.Y, height + PlaceWayHeight);
					const pelune::core::vector3df way = a1 - a0;
					pelune::core::vector3df hit;
					if (world->GetRayCollisionResult(a0, way / way.getLength(), hit, way.getLength(), nullptr, nullptr,
					                                 nullptr, nullptr))
						continue;
				}
				int open = 0;
				for (int w = 0; w < 8; ++w)
				{
					const float b = 6.2831853f * static_cast<float>(w) / 8.0f;
					if (clear(centre + pelune::core::vector3df(std::cos(b), std::sin(b), 0.0f) * PlaceOpenReach))
						++open;
				}
				if (open < PlaceOpenWays)
					continue;
				CPhysicalWorld::SetBodyAt(bird, centre);
				return true;
			}
		}
	}
	return false;
}

} // namespace riding
} // namespace

void GameState::KeepRiddenBirdClear(const pelune::core::vector3df& before, const pelune::core::vector3df& wanted)
{
	CPlayer* bird = m_pFieldCharacter;
	if (!bird || !bird->m_bRiding || !m_pPhysicsWorld || !m_pPhysicsWorld->HasPhysicsObj(bird))
		return;
	// The race's bird, from its loading to its end, is steered and kept off the course's
	// hedges by the race.
	if (m_chProcMode == PROC_ZAVERA_LOADING || m_chProcMode == PROC_ZAVERA_PROG || m_chProcMode == PROC_ZAVERA_END)
	{
		m_nLandedMountings = RideMountings();
		return;
	}
	const std::vector<pelune::core::aabbox3df>& blocks = riddenBirdBlocks();
	const float reach = bird->GetRadius();
	const float feet = bird->m_vPos.Z;
	// The drawn things in the bird's way, as floor plans, and the villagers' bodies.
	std::vector<riding::Plan> near;
	for (const pelune::core::aabbox3df& box : blocks)
		if (box.MaxEdge.Z > feet + riding::FeetLift && box.MinEdge.Z < feet + riding::DrawnHeight)
			near.push_back({&box, nullptr});
	for (const CCharNPC* npc : m_setNPC)
		if (npc && m_pPhysicsWorld->HasPhysicsObj(npc))
			near.push_back({nullptr, npc});
	// Just called (or brought in riding): it comes down by the hero where it can ride on.
	if (m_nLandedMountings != RideMountings())
	{
		m_nLandedMountings = RideMountings();
		// The way the field camera looks, on the floor.
		pelune::core::vector3df view;
		pelune::scene::CSceneManager* scenes = m_pApp ? m_pApp->getSceneMgr() : nullptr;
		if (const pelune::scene::ICameraSceneNode* camera = scenes ? scenes->getActiveCamera() : nullptr)
		{
			const pelune::core::vector3df front = camera->getTarget() - camera->getAbsolutePosition();
			const float length = std::sqrt(front.X * front.X + front.Y * front.Y);
			if (length > 0.0f)
				view = pelune::core::vector3df(front.X / length, front.Y / length, 0.0f);
		}
		// Set down aside, it stays on ground where it may be ridden; else it comes down as
		// without the view.
		if (riding::placeBird(m_pPhysicsWorld, bird, before, near, view) &&
		    (CheckRideEnable(bird) || riding::placeBird(m_pPhysicsWorld, bird, before, near, pelune::core::vector3df())))
			return;
	}
	// Standing, a villager already inside the bird where it was (he walked on into it) is no wall
	// to it: he gives way below, and does not press it on.
	const bool standing = std::sqrt(wanted.X * wanted.X + wanted.Y * wanted.Y) < riding::HeldWant;
	std::vector<riding::Plan> walls;
	for (const riding::Plan& plan : near)
	{
		pelune::core::vector3df way;
		if (plan.box || !standing || riding::planDepth(plan, reach, before, way) <= riding::TouchDepth)
			walls.push_back(plan);
	}
	// Pushed out of each along its nearest side: the move along it is kept, and it slides.
	const auto pushOut = [&](const std::vector<riding::Plan>& plans, pelune::core::vector3df p) {
		for (int pass = 0; pass < riding::ClearPasses; ++pass)
		{
			bool pushed = false;
			for (const riding::Plan& plan : plans)
			{
				pelune::core::vector3df way;
				const float d = riding::planDepth(plan, reach, p, way);
				if (d > 0.0f)
				{
					p += way * (d + riding::PushMargin);
					pushed = true;
				}
			}
			if (!pushed)
				break;
		}
		return p;
	};
	const auto setBird = [bird](const pelune::core::vector3df& p) {
		bird->OnCollideUpdateResult(p, 0, bird->m_vLastCollisionNormal);
		bird->m_vCenter = p;
		bird->m_vMinEdge = p - bird->m_vHalfExtent;
		bird->m_vMaxEdge = p + bird->m_vHalfExtent;
	};
	// The villagers inside the bird's body at p step out of it, each to just clear of it where he
	// has room; false, and none moves, when one has none. moved keeps where they stood.
	std::vector<std::pair<CCharNPC*, pelune::core::vector3df>> moved;
	const auto giveWay = [&](const pelune::core::vector3df& p, bool walkedIn) {
		moved.clear();
		std::vector<std::pair<CCharNPC*, pelune::core::vector3df>> steps;
		for (const riding::Plan& plan : near)
		{
			pelune::core::vector3df way;
			const float d = plan.body ? riding::planDepth(plan, reach, p, way) : 0.0f;
			if (d <= riding::TouchDepth || (walkedIn && riding::planDepth(plan, reach, before, way) <= riding::TouchDepth))
				continue;
			riding::planDepth(plan, reach, p, way);
			CCharNPC* npc = const_cast<CCharNPC*>(plan.body);
			const pelune::core::vector3df out = npc->m_vPos - way * (d + riding::PushMargin);
			if (!m_pPhysicsWorld->IsBodyClear(npc, out + pelune::core::vector3df(0, 0, npc->m_vHalfSize.Z)))
				return false;
			steps.emplace_back(npc, out);
		}
		for (const auto& step : steps)
		{
			moved.emplace_back(step.first, step.first->m_vPos);
			step.first->CCharacter::SetPos(step.second);
		}
		return true;
	};
	pelune::core::vector3df at = bird->m_vPosition;
	bool wedged = false;
	const float was = riding::deepest(walls, reach, before);
	if (riding::deepest(walls, reach, at) > riding::TouchDepth)
	{
		at = pushOut(walls, at);
		const float now = riding::deepest(walls, reach, at);
		// Wedged between two, or pushed into a fence: it stays where it was, or, starting in
		// one (set down there), it goes only the way out.
		if ((now > riding::TouchDepth && now >= was) || !m_pPhysicsWorld->IsBodyClear(bird, at))
		{
			wedged = true;
			if (riding::deepest(walls, reach, bird->m_vPosition) < was)
				at = bird->m_vPosition;
			else
				at = pelune::core::vector3df(before.X, before.Y, bird->m_vPosition.Z);
		}
		// Caught already (a villager walked back into it by a thing, or it was set down so) and
		// wedged with a villager among them, he gives way: the bird is pushed out of the drawn
		// things alone. Ridden on into one from outside, it stays held as it was.
		if (wedged && was > riding::TouchDepth)
		{
			std::vector<riding::Plan> things;
			for (const riding::Plan& plan : near)
				if (plan.box)
					things.push_back(plan);
			const pelune::core::vector3df free = pushOut(things, bird->m_vPosition);
			if (riding::deepest(things, reach, free) <= riding::TouchDepth)
			{
				const pelune::core::vector3df held = at;
				setBird(free);
				if (giveWay(free, false))
				{
					if (m_pPhysicsWorld->IsBodyClear(bird, free))
					{
						at = free;
						wedged = false;
					}
					else
						for (const auto& back : moved)
							back.first->CCharacter::SetPos(back.second);
				}
				setBird(held);
			}
		}
		setBird(at);
	}
	// No villager who walked into the bird stays inside it.
	giveWay(at, true);
	// Held up by a villager it is ridden into, between him and another thing, he steps aside a
	// little, so that it is not held there; he walks back to his post once it has gone. Ridden
	// at him alone, he stands: the bird stops at him, as the hero on foot does. A beast gives
	// way whenever it holds the bird up.
	const float want = std::sqrt(wanted.X * wanted.X + wanted.Y * wanted.Y);
	const float dx = at.X - before.X, dy = at.Y - before.Y;
	if (want < riding::HeldWant || std::sqrt(dx * dx + dy * dy) > riding::HeldPart * want)
		return;
	int touching = 0;
	for (const riding::Plan& plan : near)
	{
		pelune::core::vector3df way;
		if (riding::planDepth(plan, reach, at, way) >= -riding::HeldTouch)
			++touching;
	}
	const bool caught = wedged || touching >= 2;
	for (const riding::Plan& plan : near)
	{
		pelune::core::vector3df way;
		if (!plan.body || riding::planDepth(plan, reach, at, way) < -riding::HeldTouch ||
		    wanted.X * way.X + wanted.Y * way.Y >= 0.0f || (!caught && !GameState::IsMonster(plan.body)))
			continue;
		CCharNPC* npc = const_cast<CCharNPC*>(plan.body);
		const pelune::core::vector3df aside = npc->m_vPos - way * riding::StepAside;
		if (m_pPhysicsWorld->IsBodyClear(npc, aside + pelune::core::vector3df(0, 0, npc->m_vHalfSize.Z)))
			npc->CCharacter::SetPos(aside);
	}
}

void GameState::SetRideImpossibleArea(const char* level, int group)
{
	if (!level)
		return;
	addRideImpossible(level, group);
}

bool GameState::CheckRideEnable(CCharacter* character) const
{
	const auto found = m_mapRideImpossible.find(m_strLevelName);
	if (found == m_mapRideImpossible.end() || !character)
		return true;
	// The group is a byte of the character's collision part: that of the last face its body
	// touched, which may be the edge of a floor beside the one it stands on. The floor under
	// the feet decides where there is one; a member who is not in the field stands where the
	// party's leader does.
	int group = static_cast<pelune::u8>(character->m_nNaviGroup);
	const CCharacter* standing = character;
	if (m_pPhysicsWorld && !m_pPhysicsWorld->HasPhysicsObj(character) && m_pFieldCharacter)
		standing = m_pFieldCharacter;
	if (!m_pPhysicsWorld || !m_pPhysicsWorld->HasPhysicsObj(standing))
		return found->second.count(group) == 0;
	const auto floorGroup = [this](const pelune::core::vector3df& feet) {
		pelune::core::vector3df hit;
		int tag = 0;
		if (!m_pPhysicsWorld->GetRayCollisionResult(feet + pelune::core::vector3df(0, 0, riding::FloorRayRise),
		                                            pelune::core::vector3df(0, 0, -1), hit, riding::FloorRayLength,
		                                            nullptr, nullptr, nullptr, &tag))
			return 0;
		return static_cast<int>(static_cast<pelune::u8>(tag));
	};
	const pelune::core::vector3df feet = standing->m_vPos;
	if (const int under = floorGroup(feet))
		group = under;
	if (found->second.count(group) != 0)
		return false;
	// The bird comes down over the feet with a body wider than a man's: none of the floor it
	// would stand on may be a place it cannot be ridden.
	for (const float ring : {riding::LandingReach * 0.5f, riding::LandingReach})
		for (int k = 0; k < riding::LandingWays; ++k)
		{
			const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(riding::LandingWays);
			const int tag = floorGroup(feet + pelune::core::vector3df(ring * std::cos(a), ring * std::sin(a), 0));
			if (tag != 0 && found->second.count(tag) != 0)
				return false;
		}
	return true;
}
