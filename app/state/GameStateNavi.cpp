// The guide arrow: which target it leads to and where it lies.
#include "app/state/GameState.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/Screen.h"
#include "app/state/CBaseObjectIndex.h"
#include "game/actors/CCharNPC.h"
#include "game/battle/CZaveraRaceManager.h"
#include "game/rpg/CQuestDictoinary.h"
#include "game/rpg/CQuestProc.h"
#include "game/world/CLevelLinkStruct.h"
#include "game/world/CMapObject.h"
#include "game/world/CNaviArrow.h"
#include "game/world/CNaviGroupLinker.h"
#include "game/world/CNaviGroupManager.h"
#include "game/world/CPhysicalWorld.h"
#include "menus/MenuMgr.h"
#include "menus/UI_SubQuest.h"
#include "scene/CSceneCollisionManager.h"
#include "scene/CSceneManager.h"

using namespace pelune;

namespace navistep
{

//! The ground-plane direction of v, or zero.
core::vector3df flatUnit(core::vector3df v)
{
	v.Z = 0.0f;
	const float length = v.getLength();
	return length > 0.0f ? v / length : v;
}

//! The navigation target of a quest, or null.
const CQuestDictoinary::_QuestNaviTarget* naviTarget(u32 id)
{
	return CQuestDictoinary::GetInstance()->GetNaviTarget(id);
}

//! The target the arrow should lead to: the picked quest; else, of the held quests, those whose
//! target lies in the level the party is in before the others, and of each kind a quest linked
//! from the latest held ones before the first held quest with a target.
const CQuestDictoinary::_QuestNaviTarget* chooseNaviTarget(const std::string& level)
{
	const CQuestProc* quests = CQuestProc::GetInstance();
	const CQuestDictoinary* dictionary = CQuestDictoinary::GetInstance();
	const MenuMgr* menus = MenuMgr::getInstance();
	const UI_SubQuest* log = menus ? dynamic_cast<const UI_SubQuest*>(menus->getSubQuest()) : nullptr;
	const int picked = log ? log->getSelectedQuestId() : -1;
	if (picked >= 2 && quests->IsQuestHave(static_cast<u32>(picked)))
		return naviTarget(static_cast<u32>(picked));
	const std::map<u32, CQuest>& held = quests->GetActive();
	for (const bool here : {true, false})
	{
		auto fits = [&](const CQuestDictoinary::_QuestNaviTarget* target) {
			return target && (!here || target->mapName == level);
		};
		for (auto it = held.rbegin(); it != held.rend(); ++it)
		{
			if (it->first <= 1 || !dictionary->GetQuest(it->first))
				continue;
			const CQuestLink* link = dictionary->GetLink(it->first);
			if (!link)
				continue;
			for (u32 next : link->successors)
				if (quests->IsQuestHave(next) && dictionary->GetQuest(next))
					if (const CQuestDictoinary::_QuestNaviTarget* target = naviTarget(next); fits(target))
						return target;
		}
		for (const auto& entry : held)
			if (entry.first > 1)
				if (const CQuestDictoinary::_QuestNaviTarget* target = naviTarget(entry.first); fits(target))
					return target;
	}
	return nullptr;
}

//! The nearest point of the segment a-b (in the ground plane) to p.
core::vector3df nearestOnSegment(const core::vector3df& a, const core::vector3df& b, const core::vector3df& p)
{
	const core::vector3df ab = b - a;
	const float lengthSq = ab.getLengthSQ();
	float t = lengthSq > 0.0f ? (p - a).dotProduct(ab) / lengthSq : 0.0f;
	t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
	return a + ab * t;
}

// The arrow's model (content/models/make_models.py) lies along its +x from its origin. Its
// outer corners, its nudge included: the tip's, TIP_ACROSS either side, between TIP_BACK and
// TIP along; the barbs', BARB_ACROSS either side, between BARB_BACK and BARB_ALONG; and the
// shaft's end, SHAFT_ACROSS either side.
constexpr float TIP = 110.0f, TIP_BACK = 90.0f, TIP_ACROSS = 10.0f, BARB_ALONG = 80.0f, BARB_BACK = 60.0f,
                BARB_ACROSS = 40.0f, SHAFT_ACROSS = 8.0f;

//! The arrow's outer corners, from the ground under the feet, its base gap from them.
std::array<core::vector3df, 10> arrowCorners(const core::vector3df& way, float gap)
{
	const core::vector3df side(-way.Y, way.X, 0.0f);
	std::array<core::vector3df, 10> out;
	const float corners[4][2] = {{TIP, TIP_ACROSS}, {TIP_BACK, TIP_ACROSS}, {BARB_ALONG, BARB_ACROSS},
	                             {BARB_BACK, BARB_ACROSS}};
	for (int k = 0; k < 4; ++k)
	{
		out[2 * k] = way * (gap + corners[k][0]) + side * corners[k][1];
		out[2 * k + 1] = way * (gap + corners[k][0]) - side * corners[k][1];
	}
	out[8] = way * gap + side * SHAFT_ACROSS;
	out[9] = way * gap - side * SHAFT_ACROSS;
	return out;
}
//! On foot the arrow's base lies this far from the leader's feet, just clear of them.
constexpr float FEET_GAP = 20.0f;
//! The rays that keep the arrow out of solids run this high over the ground, and the arrow
//! stops this short of what they meet; it shrinks no smaller than MIN_SCALE.
constexpr float RAY_HEIGHT = 20.0f, WALL_GAP = 10.0f, MIN_SCALE = 0.3f;
//! Ahead of the rider in the race the arrow is drawn this many times its length (its width as
//! built) from RACE_AHEAD before the race camera: long and slim enough to be read from the saddle.
constexpr float RACE_SCALE = 1.37f, RACE_AHEAD = 960.0f;
//! The point of a flag the race's arrow points at, over its foot: the top of the pole's knob.
constexpr float RACE_FLAG_TOP = 380.0f;
//! The race's arrow points no farther back than this off the eye's front (radians, 100 degrees).
constexpr float RACE_MOST_BACK = 1.745329f;

//! Where the race's arrow, drawn at origin in its own level, must point to point on the screen
//! at target as the eye sees it: the point of that level on the line from the eye to target;
//! the target itself when the arrow's level does not lie between them.
core::vector3df seenInLevel(const core::vector3df& eye, const core::vector3df& origin, const core::vector3df& target)
{
	const float drop = eye.Z - target.Z;
	const float t = drop > 1.0f ? (eye.Z - origin.Z) / drop : -1.0f;
	if (!(t > 0.0f) || t > 1.0f)
		return target;
	return eye + (target - eye) * t;
}

//! Where the guide arrow lies and how large: on the ground by the leader's feet along way (a
//! unit vector in the ground plane), its base at his feet's edge (the ridden bird's body's edge),
//! shrunk towards his feet so that no part of it lies in or beyond a wall or a trunk.
core::vector3df arrowOrigin(CPhysicalWorld* world, const CPlayer& leader, const core::vector3df& way, float& scale)
{
	const core::vector3df feet = leader.m_vPos;
	core::vector3df ground = feet;
	core::vector3df hit, normal;
	if (world && world->GetRayCollisionResult(feet + core::vector3df(0.0f, 0.0f, 200.0f),
			core::vector3df(0.0f, 0.0f, -1.0f), hit, 600.0f, &normal, nullptr, nullptr, nullptr))
		ground = hit;
	const float gap = leader.m_bRiding ? leader.GetRadius() : FEET_GAP;
	const core::vector3df from = ground + core::vector3df(0.0f, 0.0f, RAY_HEIGHT);
	scale = 1.0f;
	for (const core::vector3df& end : arrowCorners(way, gap))
	{
		const float length = end.getLength();
		if (!world || length <= 0.0f)
			continue;
		// A face that stands up (not the ground rising ahead) stops it.
		if (world->GetRayCollisionResult(from, end / length, hit, length, &normal, nullptr, nullptr, nullptr) &&
		    normal.Z < 0.5f)
			scale = std::min(scale, ((hit - from).getLength() - WALL_GAP) / length);
	}
	scale = std::max(scale, MIN_SCALE);
	return ground + way * (gap * scale);
}

//! Shrinks scale (about the ground point under the feet) until the arrow stops short of the
//! bodies of the villagers before it: laid over one's feet it reads as pointing at him.
float clearOfVillagers(const std::set<CCharNPC*>& npcs, const core::vector3df& ground,
                       const core::vector3df& way, float gap, float scale)
{
	const core::vector3df side(-way.Y, way.X, 0.0f);
	for (const CCharNPC* npc : npcs)
	{
		if (!npc || npc->m_nFlags == 0 || !npc->GetMeshNode() ||
		    !npc->GetMeshNode()->isVisible())
			continue;
		const core::vector3df to = npc->m_vPos - ground;
		if (std::fabs(to.Z) > 200.0f)
			continue;
		const float radius = std::max(npc->m_vHalfSize.X, npc->m_vHalfSize.Y);
		const float along = to.X * way.X + to.Y * way.Y, across = std::fabs(to.X * side.X + to.Y * side.Y);
		if (along <= 0.0f || across > radius + BARB_ACROSS)
			continue;
		const float room = along - radius - WALL_GAP;
		if (room < (gap + TIP) * scale)
			scale = std::min(scale, room / (gap + TIP));
	}
	return std::max(scale, MIN_SCALE);
}

//! The frame's margin the arrow keeps clear of, in pixels, and the halvings it is shrunk by
//! to fit.
constexpr int FRAME_MARGIN = 16, FIT_STEPS = 6;
//! The least margin it keeps where the frame's margin cannot be kept (the view may still turn
//! a little before the frame is drawn).
constexpr int LOOSE_MARGIN = 6;
//! The field HUD's lower corners, which the stick's plate and the action button fill from
//! this row down, out to these columns.
constexpr int HUD_TOP = 375, HUD_LEFT = 241, HUD_RIGHT = 880;

//! Shrinks scale (about the ground point under the feet) until the arrow's tip and barbs show
//! inside the frame and off the HUD's lower corners: seen from a camera close behind or beside
//! him, an arrow pointing at the eye would reach out of the frame's foot, and one pointing aside
//! under the stick's plate. No smaller than MIN_SCALE; unchanged without a camera.
float arrowInFrame(scene::ISceneCollisionManager* view, const core::vector3df& ground, const core::vector3df& origin,
                   const core::vector3df& way, float scale)
{
	if (!view || scale <= MIN_SCALE)
		return scale;
	const float gap = (origin - ground).getLength() / scale;
	// Strictly: inside the frame's margin and off the HUD's lower corners; loosely: on the screen.
	// Its outline's corners, and its drawn box's at the tip, where the head's box is as wide as its barbs.
	std::array<core::vector3df, 12> ends;
	const std::array<core::vector3df, 10> outline = arrowCorners(way, gap);
	std::copy(outline.begin(), outline.end(), ends.begin());
	const core::vector3df side(-way.Y, way.X, 0.0f);
	ends[10] = way * (gap + TIP) + side * BARB_ACROSS;
	ends[11] = way * (gap + TIP) - side * BARB_ACROSS;
	// Strict, loose, or only inside the frame's edge.
	enum Fit
	{
		Edge,
		Loose,
		Strict
	};
	auto fitsAs = [&](float k, Fit fit) {
		const bool strict = fit == Strict;
		const int margin = strict ? FRAME_MARGIN : fit == Loose ? LOOSE_MARGIN : 0;
		for (const core::vector3df& end : ends)
		{
			const core::position2d<s32> p = view->getScreenCoordinatesFrom3DPosition(ground + end * k);
			if (p.X == -1000 && p.Y == -1000)
				return true;
			if (p.X < margin || p.Y < margin || p.X > Screen::Width - margin || p.Y > Screen::Height - margin)
				return false;
			if (strict && p.Y > HUD_TOP - margin && (p.X < HUD_LEFT + margin || p.X > HUD_RIGHT - margin))
				return false;
		}
		return true;
	};
	if (fitsAs(scale, Strict))
		return scale;
	// Where even its least size would not fit strictly (the feet themselves by the frame's edge
	// or the HUD), it need only keep a little margin, and where not even that (his feet by the
	// frame's foot, the arrow pointing at the eye), only stay inside the frame; where not even
	// that, its least size leaves least of it out, and with his feet off the screen shrinking
	// would only hide it under his body: it keeps its size.
	Fit fit = Strict;
	while (fit != Edge && !fitsAs(MIN_SCALE, fit))
		fit = static_cast<Fit>(fit - 1);
	if (!fitsAs(MIN_SCALE, fit))
	{
		const core::position2d<s32> feet = view->getScreenCoordinatesFrom3DPosition(ground);
		const bool shown = feet.X >= 0 && feet.Y >= 0 && feet.X <= Screen::Width && feet.Y <= Screen::Height;
		return shown ? MIN_SCALE : scale;
	}
	if (fit != Strict && fitsAs(scale, fit))
		return scale;
	float low = MIN_SCALE, high = scale;
	for (int step = 0; step < FIT_STEPS; ++step)
	{
		const float mid = 0.5f * (low + high);
		(fitsAs(mid, fit) ? low : high) = mid;
	}
	return low;
}

} // namespace navistep

void GameState::UpdateNaviArrow(unsigned dt)
{
	static s32 s_nLastNaviGroup = 0;
	CPlayer* leader = m_pFieldCharacter;
	if (!leader || !m_pNaviArrow)
		return;
	const s32 group = static_cast<u8>(leader->m_nNaviGroup);
	if (group != s_nLastNaviGroup)
	{
		s_nLastNaviGroup = group;
		refreshNavi();
	}
	const signed char state = m_chProcMode;
	const bool racing = state == PROC_ZAVERA_LOADING || state == PROC_ZAVERA_PROG;
	if (racing)
	{
		// Shown until the run ends: the finish and the result have no next flag.
		const CZaveraRaceManager* race = CZaveraRaceManager::GetInstance();
		m_pNaviArrow->SetTargetPos(race->GetGuideTarget());
		m_pNaviArrow->SetTargetName("");
		m_pNaviArrow->SetVisible(race->GetRace().GetState() <= RACE_RACING);
	}
	else
	{
		if (beginNaviRefresh())
		{
			const CQuestDictoinary::_QuestNaviTarget* target = navistep::chooseNaviTarget(m_strLevelName);
			std::string goal;
			if (target)
			{
				if (target->mapName != m_strLevelName)
				{
					const char* portal =
						CLevelLinkStruct::GetInstance()->FindNextPotal(m_strLevelName.c_str(), target->mapName.c_str());
					goal = portal ? portal : "";
				}
				else if (target->targetName.size() >= 2)
					goal = target->targetName;
				if (!goal.empty())
				{
					std::vector<std::string> route;
					CNaviGroupManager::GetInstance()->GetPath(group, goal.c_str(), &route);
					setNaviRoute(std::move(route));
				}
			}
		}
		if (m_vecNaviRoute.empty())
			m_pNaviArrow->SetVisible(false);
		else
		{
			IGameBase* next = CBaseObjectIndex::GetInstance()->GetBaseObject(m_vecNaviRoute.front().c_str());
			if (next)
			{
				const u32 type = next->GetObjectType();
				if (type == GOT_NAVI_GROUP_LINKER)
				{
					const CNaviGroupLinker* linker = static_cast<CNaviGroupLinker*>(next);
					const core::vector3df feet = leader->m_vPos;
					const core::vector3df flatFeet(feet.X, feet.Y, 0.0f);
					core::vector3df nearest = navistep::nearestOnSegment(linker->m_vPointA, linker->m_vPointB, flatFeet);
					nearest.Z = feet.Z;
					m_pNaviArrow->SetTargetPos(feet + (nearest - feet) * 10.0f);
				}
				else if (IGameBase::IsMapObjectType(type))
				{
					m_pNaviArrow->SetTargetPos(static_cast<CMapObject*>(next)->m_vPosition);
					m_pNaviArrow->SetTargetName("");
				}
				else if (IGameBase::IsCharacterType(type))
					m_pNaviArrow->SetTargetName(next->GetRegistBaseName().c_str());
			}
			m_pNaviArrow->SetVisible(true);
		}
	}

	// The way it will point once its aim has eased (CNaviArrow::Update).
	m_pNaviArrow->UpdateTargetPos();
	const core::vector3df aim = CNaviArrow::GetAim() * CNaviArrow::KEEP + m_pNaviArrow->m_vTargetPos * CNaviArrow::EASE;
	float scale = 1.0f, across = -1.0f;
	core::vector3df reference = leader->m_vPos;
	const core::vector3df way = navistep::flatUnit(aim - leader->m_vPos);
	core::vector3df origin = navistep::arrowOrigin(m_pPhysicsWorld, *leader, way, scale);
	if (!racing && !leader->m_bRiding && scale > 0.0f)
	{
		const core::vector3df ground = origin - way * (origin - leader->m_vPos).dotProduct(way);
		const float gap = (origin - ground).getLength() / scale;
		const float cleared = navistep::clearOfVillagers(m_setNPC, ground, way, gap, scale);
		origin = ground + (origin - ground) * (cleared / scale);
		scale = cleared;
	}
	{
		scene::CSceneManager* scenes = m_pApp ? m_pApp->getSceneMgr() : nullptr;
		const core::vector3df ground = origin - way * (origin - leader->m_vPos).dotProduct(way);
		const float fitted = navistep::arrowInFrame(scenes ? scenes->getSceneCollisionManager() : nullptr, ground, origin,
		                                            way, scale);
		origin = ground + (origin - ground) * (fitted / scale);
		scale = fitted;
	}
	if (racing)
	{
		scale = navistep::RACE_SCALE;
		across = 1.0f;
		const core::vector3df pos = m_CinematicCamera.GetPos();
		const core::vector3df front = m_CinematicCamera.GetFrontVec();
		// Ahead of the rider, below the camera, drawn large to be read from the saddle.
		origin = core::vector3df(pos.X + navistep::RACE_AHEAD * front.X, pos.Y + navistep::RACE_AHEAD * front.Y,
		                         pos.Z - 398.0f);
		// It points on the screen where the flag is drawn, not along the bird's way to it: it
		// floats ahead of and above the bird, nearer the eye. It turns to the next flag at once,
		// with no swing through the ones between.
		const core::vector3df seen = navistep::seenInLevel(
			pos, origin, m_pNaviArrow->m_vTargetPos + core::vector3df(0.0f, 0.0f, navistep::RACE_FLAG_TOP));
		core::vector3df along(seen.X - origin.X, seen.Y - origin.Y, 0.0f);
		// A flag behind the rider: pointed straight back the arrow reads as straight on from
		// the saddle. It points to the side he turns to, no farther back than RACE_MOST_BACK.
		const core::vector3df ahead = navistep::flatUnit(front);
		if (along.getLength() > 1.0f && (ahead.X != 0.0f || ahead.Y != 0.0f))
		{
			const float length = along.getLength();
			const core::vector3df way = along / length;
			const float cosine = way.dotProduct(ahead);
			if (cosine < std::cos(navistep::RACE_MOST_BACK))
			{
				const float side = ahead.X * way.Y - ahead.Y * way.X >= 0.0f ? 1.0f : -1.0f;
				along = ahead * length;
				along.rotateXYBy(side * navistep::RACE_MOST_BACK * core::RADTODEG);
			}
		}
		if (along.getLength() > 1.0f)
			reference = aim - along;
	}
	if ((state != PROC_FIELD && state != PROC_ZAVERA_PROG) || m_bPopupShown || m_pPostEffect)
		origin.Z -= 900000.0f;
	if (!m_bMenuRender)
		origin.Z -= 900000.0f;
	m_pNaviArrow->SetScale(scale, across);
	m_pNaviArrow->Update(static_cast<int>(dt), origin, reference, m_FieldCamera.GetFrontVec());
}

