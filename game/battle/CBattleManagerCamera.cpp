// Battle camera: start placement, camera angles, the preparation sweep and the framing of
// the fighters between the screen margins.
#include "game/battle/CBattleManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "core/coreMath.h"
#include "core/quaternion.h"
#include "core/rect.h"
#include "core/vector2d.h"
#include "game/battle/IBattleGame.h"
#include "game/data/CScriptManager.h"
#include "game/data/VariableRes.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/world/CLevelMeshTree.h"
#include "game/world/COctree.h"
#include "game/world/CPhysicalWorld.h"
#include "game/world/CWorldMapManager.h"
#include "game/world/IAppBase.h"
#include "game/world/UserProperties.h"
#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"
#include "video/driver/IRenderTarget.h"
#include "video/driver/IVideoDriver.h"

using pelune::core::vector3df;

namespace
{

//! A fighter counts as well inside or outside when it is this far from a margin.
const float kBbcamMarginSlack = 20.0f;
//! A body keeps this far clear of the HUD's panels.
const float kBbcamPanelClearance = 10.0f;
//! The eye comes in only while a view this many steps nearer leaves every body this much
//! farther clear of them.
const float kBbcamLookAhead = 3.0f;
const float kBbcamPanelLookAheadRoom = 10.0f;
//! The vertical spaces may differ by this much before the camera tilts.
const float kBbcamTiltSlack = 10.0f;
const float kBbcamTiltDivisor = 300.0f;
const float kBbcamStep = 10.0f;
const int kBbcamFramingSteps = 500;
//! A close-up's still place: looked at from this near to this far from the middle of its
//! fighters, in steps of this much, at these heights over it (degrees), and swung round it from
//! the battle view's side by this much at a time, up to half a turn.
const float kBbcamCloseUpNearest = 250.0f;
const float kBbcamCloseUpFarthest = 1600.0f;
const float kBbcamCloseUpStep = 50.0f;
const float kBbcamCloseUpHeights[] = {25.0f, 35.0f, 15.0f, 45.0f};
const float kBbcamCloseUpSwing = 20.0f;
//! How far a close-up's eye keeps from the solid things beyond it.
const float kBbcamCloseUpClearance = 30.0f;
//! A hold lasts this long unless renewed: a battle that leaves play mid-choice lets go.
const float kBbcamHoldMs = 250.0f;
//! The eye's line of sight is tested from this far above the rotation centre (the stage's
//! ground, or the struck fighter's feet).
const float kBbcamSightLift = 100.0f;
//! Of a view's picture, at most this share may show scenery standing nearer than every fighter
//! (a crown or a trunk before the lens); it is sampled by a grid of this many rays across and
//! down, and a hit this high over the stage's floor stands up from the ground.
const float kBbcamMostCover = 0.03f;
const int kBbcamCoverColumns = 16, kBbcamCoverRows = 10;
const float kBbcamCoverHeight = 10.0f;
//! Each fighter's body is looked at through a grid of points this many high and across; each
//! point scenery hides from the eye counts as this much of a fault.
const float kBbcamBodyHeights[] = {0.1f, 0.3f, 0.5f, 0.7f, 0.9f};
const float kBbcamBodySides[] = {-1.0f, 0.0f, 1.0f};
const float kBbcamHiddenPointFault = 0.35f;
//! A fighter's place is open when nothing solid stands within this radius of it (its upright
//! lines: CBattleManager::PlaceLineFloor and PlaceLineTop).
const float kBbcamPlaceRadius = 50.0f;
//! A view frames the fighters well when the smallest standing one stands at least this share of
//! the screen's height and the eye looks down on the stage from no steeper than this (degrees).
const float kBbcamSmallestShare = 0.08f;
const float kBbcamSteepest = 42.0f;
//! The framed angle is looked for this far round from the one asked (degrees, each way, in steps
//! of this much) and at these changes of its height; the lowest height the eye takes.
const float kBbcamTurnStep = 5.0f;
const int kBbcamTurnSteps = 12;
const float kBbcamRises[] = {0.0f, 5.0f, 10.0f, 15.0f};
const float kBbcamLowestElevation = 10.0f;
//! A kept view may frame the fighters this much worse than when it was chosen.
const float kBbcamFaultSlack = 0.05f;
//! A fighter's target button stands by its body while the body's top stays this far under the
//! screen's top (the HUD's top line and a button's height) and no lower than this (above the
//! bottom panels), as shares of the screen's height; each this much of the height a top stands
//! past them counts as a whole fault.
const float kBbcamBandTop = 0.16f;
const float kBbcamBandBottom = 0.62f;
const float kBbcamBandScale = 0.05f;
//! A member's target button (its size as shares of the screen's width and height) stands just
//! above his head clear of every other fighter's body and of the other members' buttons, its
//! middle moved across from his by this many pixels at most; each this much more it would have
//! to move counts as a whole fault. Buttons keep this gap between them (pixels).
const float kBbcamButtonWidth = 80.0f / 480.0f;
const float kBbcamButtonHeight = 24.0f / 320.0f;
const float kBbcamButtonShift = 12.0f;
const float kBbcamButtonGap = 3.0f;

namespace battlecamera
{

//! The first thing solid on the segment: the level's collision world, then the scenery.
bool obstacle(const std::shared_ptr<COctree>& scenery, const vector3df& from, const vector3df& to,
	vector3df& hit)
{
	vector3df direction = to - from;
	float best = direction.getLength();
	if (!(best > 1.0f))
		return false;
	direction /= best;
	bool found = false;
	if (CPhysicalWorld* world = IBattleGame::PhysicsWorld())
	{
		vector3df point;
		if (world->GetRayCollisionResult(from, direction, point, best, nullptr, nullptr, nullptr, nullptr))
		{
			hit = point;
			best = point.getDistanceFrom(from);
			found = true;
		}
	}
	if (scenery)
	{
		vector3df point;
		COctree::_Triangle triangle = {};
		const pelune::core::line3df segment(from, from + direction * best);
		if (scenery->getCollisionPoint(segment, point, triangle, best) < best)
		{
			hit = point;
			found = true;
		}
	}
	return found;
}

//! Screen pixels of position through view and projection: (-1000, -1000) without a scene
//! manager or render target, (-10000, -10000) behind the eye.
pelune::core::position2d<pelune::s32> project(IAppBase* app, const vector3df& position,
	const pelune::core::CMatrix4<float>& view, const pelune::core::CMatrix4<float>& projection)
{
	pelune::video::IVideoDriver* driver = app ? app->GetVideoDriver() : nullptr;
	const pelune::video::IRenderTarget* target = driver ? driver->getCurrentRenderTarget() : nullptr;
	if (!app || !app->GetSceneManager() || !target)
		return pelune::core::position2d<pelune::s32>(-1000, -1000);
	const pelune::core::CMatrix4<float> m = projection * view;
	float v[4] = {position.X, position.Y, position.Z, 1.0f};
	m.multiplyWith1x4Matrix(v);
	if (v[3] < 0.0f)
		return pelune::core::position2d<pelune::s32>(-10000, -10000);
	const pelune::core::rect<pelune::s32>& viewport = target->getViewport();
	const pelune::s32 hw = (viewport.LowerRightCorner.X - viewport.UpperLeftCorner.X) / 2;
	const pelune::s32 hh = (viewport.LowerRightCorner.Y - viewport.UpperLeftCorner.Y) / 2;
	const float k = v[3] == 0.0f ? 1.0f : 1.0f / v[3];
	return pelune::core::position2d<pelune::s32>(hw + pelune::s32(std::floor(0.5f + k * float(hw) * v[0])),
		hh - pelune::s32(std::floor(0.5f + float(hh) * k * v[1])));
}

//! The viewport's size in pixels; false without a render target.
bool viewportSize(IAppBase* app, float& width, float& height)
{
	pelune::video::IVideoDriver* driver = app ? app->GetVideoDriver() : nullptr;
	const pelune::video::IRenderTarget* target = driver ? driver->getCurrentRenderTarget() : nullptr;
	if (!target)
		return false;
	const pelune::core::rect<pelune::s32>& viewport = target->getViewport();
	width = float(viewport.LowerRightCorner.X - viewport.UpperLeftCorner.X);
	height = float(viewport.LowerRightCorner.Y - viewport.UpperLeftCorner.Y);
	return true;
}

//! The view of an eye looking at target (a look-at, z up) and a projection with the active scene
//! camera's lens over the viewport; false without either.
bool matrices(IAppBase* app, const vector3df& eye, const vector3df& target, pelune::core::CMatrix4<float>& view,
	pelune::core::CMatrix4<float>& projection)
{
	pelune::scene::CSceneManager* scene = app ? app->GetSceneManager() : nullptr;
	const pelune::scene::ICameraSceneNode* active = scene ? scene->getActiveCamera() : nullptr;
	float width = 0.0f, height = 0.0f;
	if (!active || !viewportSize(app, width, height))
		return false;
	view = pelune::core::buildCameraLookAtMatrix(eye, target, vector3df(0.0f, 0.0f, 1.0f));
	projection = pelune::core::buildProjectionMatrixPerspectiveFov(
		active->getFOV(), height > 0.0f ? width / height : 1.0f, active->getNearValue(), active->getFarValue());
	return true;
}

bool matrices(IAppBase* app, const CBattleCamera& camera, pelune::core::CMatrix4<float>& view,
	pelune::core::CMatrix4<float>& projection)
{
	return matrices(app, camera.GetPos(), camera.GetTarget(), view, projection);
}

//! The frame's margins from each edge of the viewport, and the HUD's panels, in pixels.
struct SMargins
{
	float left, right, top, bottom;
	const std::vector<pelune::core::rect<pelune::s32>>* panels;
};

//! Whether a screen point lies more than the framing's slack beyond the margins.
bool beyondMargins(const SMargins& margins, float width, float height, float x, float y)
{
	return x < margins.left - kBbcamMarginSlack || x > width - margins.right + kBbcamMarginSlack ||
	       y < margins.top - kBbcamMarginSlack || y > height - margins.bottom + kBbcamMarginSlack;
}

//! The screen rectangle of a world box seen through view and projection; a corner behind the
//! eye spreads it over everything.
pelune::core::rect<pelune::s32> screenBox(IAppBase* app, const pelune::core::aabbox3df& box,
	const pelune::core::CMatrix4<float>& view, const pelune::core::CMatrix4<float>& projection)
{
	pelune::core::rect<pelune::s32> area;
	for (int i = 0; i < 8; ++i)
	{
		const vector3df corner((i & 1) ? box.MaxEdge.X : box.MinEdge.X, (i & 2) ? box.MaxEdge.Y : box.MinEdge.Y,
			(i & 4) ? box.MaxEdge.Z : box.MinEdge.Z);
		const pelune::core::position2d<pelune::s32> at = project(app, corner, view, projection);
		if (at.X <= -10000)
			return pelune::core::rect<pelune::s32>(-100000, -100000, 100000, 100000);
		if (i == 0)
			area = pelune::core::rect<pelune::s32>(at, at);
		else
			area.addInternalPoint(at);
	}
	return area;
}

//! How far a screen rectangle reaches into the HUD's panels (the deepest overlap, in pixels;
//! 0 or less when it stays clear of them by that much).
float intoPanels(const SMargins& margins, const pelune::core::rect<pelune::s32>& body)
{
	float deepest = -1000000.0f;
	if (!margins.panels)
		return deepest;
	for (const pelune::core::rect<pelune::s32>& panel : *margins.panels)
	{
		const float x = float(std::min(body.LowerRightCorner.X - panel.UpperLeftCorner.X,
			panel.LowerRightCorner.X - body.UpperLeftCorner.X));
		const float y = float(std::min(body.LowerRightCorner.Y - panel.UpperLeftCorner.Y,
			panel.LowerRightCorner.Y - body.UpperLeftCorner.Y));
		deepest = std::max(deepest, std::min(x, y));
	}
	return deepest;
}

//! A fighter's body as it stands at base (its box moved there from where the mesh is).
bool bodyAt(const CCharacterLogic* fighter, const vector3df& base, pelune::core::aabbox3df& box)
{
	const pelune::scene::ISceneNode* mesh = fighter ? fighter->GetMeshNode() : nullptr;
	if (!mesh)
		return false;
	box = mesh->getTransformedBoundingBox();
	const vector3df shift = base - fighter->m_vPos;
	box.MinEdge += shift;
	box.MaxEdge += shift;
	return box.getExtent().X > 0.0f && box.getExtent().Y > 0.0f && box.getExtent().Z > 0.0f;
}

//! Whether a fighter standing at base shows beyond the margins (its feet or its top) or with
//! its body over one of the HUD's panels.
bool fighterOut(IAppBase* app, const SMargins& margins, float width, float height, CCharacterLogic* fighter,
	const vector3df& base, const pelune::core::CMatrix4<float>& view, const pelune::core::CMatrix4<float>& projection)
{
	for (const vector3df& point : {base, fighter->GetTop(true) + (base - fighter->m_vPos)})
	{
		const pelune::core::position2d<pelune::s32> at = project(app, point, view, projection);
		if (beyondMargins(margins, width, height, float(at.X), float(at.Y)))
			return true;
	}
	pelune::core::aabbox3df box;
	return bodyAt(fighter, base, box) &&
	       intoPanels(margins, screenBox(app, box, view, projection)) > -kBbcamPanelClearance;
}

//! How many standing fighters (and creatures they called) the view from eye towards target shows
//! more than the framing's slack beyond the margins, or not in front of the eye at all (their feet
//! or their top), or over the HUD's panels.
int outOfShot(IAppBase* app, const SMargins& margins, const vector3df& eye, const vector3df& target)
{
	pelune::core::CMatrix4<float> view, projection;
	float width = 0.0f, height = 0.0f;
	if (!matrices(app, eye, target, view, projection) || !viewportSize(app, width, height))
		return 0;
	CCharacterManager* database = CCharacterManager::GetInstance();
	int out = 0;
	for (int slot = 0; slot < CCharacterManager::BattleSlots; ++slot)
	{
		CCharacterLogic* fighter = database->GetCharacterLogic(pelune::s16(slot));
		if (!fighter)
			continue;
		const pelune::scene::ISceneNode* mesh = fighter->GetMeshNode();
		if (mesh && mesh->isVisible() && !fighter->IsFallen() &&
			fighterOut(app, margins, width, height, fighter, fighter->m_vPos, view, projection))
			++out;
		// A creature it called, while on show (its caller steps aside), is framed as a fighter is.
		for (CCharacterLogic* called : fighter->m_SummonList)
		{
			const pelune::scene::ISceneNode* body = called ? called->GetMeshNode() : nullptr;
			if (body && body->isVisible() && fighterOut(app, margins, width, height, called, called->m_vPos, view, projection))
				++out;
		}
	}
	return out;
}

//! The game state's battle camera while it is the current camera, else null.
CBattleCamera* currentBattleCamera()
{
	IBattleGame* game = IBattleGame::Get();
	if (!game)
		return nullptr;
	CBattleCamera* battle = game->GetBattleCamera();
	CCustomCamera* current = game->GetCurrentCamera();
	return battle && current == battle ? battle : nullptr;
}

//! A turn about the vertical axis by degrees.
vector3df turnZ(const vector3df& v, float degrees)
{
	const float a = degrees * pelune::core::DEGTORAD;
	const float c = std::cos(a);
	const float s = std::sin(a);
	return vector3df(v.X * c - v.Y * s, v.X * s + v.Y * c, v.Z);
}

//! acos of a ratio kept within [-1, 1]; 0 for a zero denominator.
float acosRatio(float numerator, float denominator)
{
	if (!(denominator > 0.0f))
		return 0.0f;
	const float ratio = std::max(-1.0f, std::min(1.0f, numerator / denominator));
	return std::acos(ratio);
}

//! The z Euler angle, in degrees, of the shortest rotation from a to b.
float yawOf(const vector3df& a, const vector3df& b)
{
	pelune::core::quaternion q;
	q.rotationFromTo(a, b);
	vector3df euler;
	q.toEulerDegree(euler);
	return euler.Z;
}

//! The world boxes of the fighters on show, both sides and the creatures they called.
void shownBodies(std::vector<pelune::core::aabbox3df>& bodies)
{
	const CCharacterManager* database = CCharacterManager::GetInstance();
	const int all = std::min<int>(int(database->m_nPartyNum) + int(database->m_nEnemyNum),
		CCharacterManager::BattleSlots);
	const auto add = [&bodies](const CCharacterLogic* fighter) {
		const pelune::scene::ISceneNode* mesh = fighter ? fighter->GetMeshNode() : nullptr;
		if (!mesh || !mesh->isVisible())
			return;
		const pelune::core::aabbox3df& box = mesh->getTransformedBoundingBox();
		const vector3df extent = box.getExtent();
		if (extent.X > 0.0f && extent.Y > 0.0f && extent.Z > 0.0f)
			bodies.push_back(box);
	};
	for (int slot = 0; slot < all; ++slot)
		if (const CCharacterLogic* fighter = database->GetCharacterLogic(pelune::s16(slot)))
		{
			add(fighter);
			for (const CCharacterLogic* called : fighter->m_SummonList)
				add(called);
		}
}

//! The fighters of the battle's slots that stand in view: shown and not fallen.
std::vector<CCharacterLogic*> standingFighters()
{
	CCharacterManager* database = CCharacterManager::GetInstance();
	std::vector<CCharacterLogic*> standing;
	for (int slot = 0; slot < CCharacterManager::BattleSlots; ++slot)
	{
		CCharacterLogic* fighter = database->GetCharacterLogic(pelune::s16(slot));
		const pelune::scene::ISceneNode* mesh = fighter ? fighter->GetMeshNode() : nullptr;
		if (mesh && mesh->isVisible() && !fighter->IsFallen())
			standing.push_back(fighter);
	}
	return standing;
}

//! The fighters the battle's view frames: those standing in view and the creatures called by
//! any of the slots' fighters (a caller steps aside while its creature is on show).
std::vector<const CCharacterLogic*> framedCast()
{
	const std::vector<CCharacterLogic*> standing = standingFighters();
	std::vector<const CCharacterLogic*> cast(standing.begin(), standing.end());
	CCharacterManager* database = CCharacterManager::GetInstance();
	for (int slot = 0; slot < CCharacterManager::BattleSlots; ++slot)
		if (const CCharacterLogic* fighter = database->GetCharacterLogic(pelune::s16(slot)))
			for (const CCharacterLogic* called : fighter->m_SummonList)
			{
				const pelune::scene::ISceneNode* mesh = called ? called->GetMeshNode() : nullptr;
				if (mesh && mesh->isVisible() && !called->IsFallen())
					cast.push_back(called);
			}
	return cast;
}

//! The share of the picture from eye towards target that scenery standing up from the floor
//! covers nearer than every standing fighter's body (0 without scenery, fighters or a lens).
float sceneryCover(IAppBase* app, const std::shared_ptr<COctree>& scenery, float floor, const vector3df& eye,
	const vector3df& target)
{
	pelune::scene::CSceneManager* scene = app ? app->GetSceneManager() : nullptr;
	const pelune::scene::ICameraSceneNode* lens = scene ? scene->getActiveCamera() : nullptr;
	float width = 0.0f, height = 0.0f;
	if (!scenery || !lens || !viewportSize(app, width, height) || !(height > 0.0f))
		return 0.0f;
	float nearest = -1.0f;
	for (const CCharacterLogic* fighter : standingFighters())
	{
		const pelune::core::aabbox3df box = fighter->GetMeshNode()->getTransformedBoundingBox();
		const vector3df closest(std::max(box.MinEdge.X, std::min(eye.X, box.MaxEdge.X)),
			std::max(box.MinEdge.Y, std::min(eye.Y, box.MaxEdge.Y)), std::max(box.MinEdge.Z, std::min(eye.Z, box.MaxEdge.Z)));
		const float distance = closest.getDistanceFrom(eye);
		if (nearest < 0.0f || distance < nearest)
			nearest = distance;
	}
	if (!(nearest > 1.0f))
		return 0.0f;
	vector3df front = target - eye;
	if (!(front.getLength() > 0.0f))
		return 0.0f;
	front.normalize();
	vector3df right = front.crossProduct(vector3df(0.0f, 0.0f, 1.0f));
	if (!(right.getLength() > 0.0f))
		return 0.0f;
	right.normalize();
	const vector3df up = right.crossProduct(front);
	const float tall = std::tan(lens->getFOV() * 0.5f);
	const float wide = tall * width / height;
	int covered = 0;
	for (int row = 0; row < kBbcamCoverRows; ++row)
		for (int column = 0; column < kBbcamCoverColumns; ++column)
		{
			const float x = (float(column) + 0.5f) / float(kBbcamCoverColumns) * 2.0f - 1.0f;
			const float y = 1.0f - (float(row) + 0.5f) / float(kBbcamCoverRows) * 2.0f;
			vector3df way = front + right * (x * wide) + up * (y * tall);
			way.normalize();
			vector3df point;
			COctree::_Triangle triangle = {};
			const pelune::core::line3df segment(eye, eye + way * nearest);
			if (scenery->getCollisionPoint(segment, point, triangle, nearest) < nearest && point.Z > floor + kBbcamCoverHeight)
				++covered;
		}
	return float(covered) / float(kBbcamCoverColumns * kBbcamCoverRows);
}

//! How many points of the standing fighters' bodies (a grid over each, its sides as the eye
//! sees them) scenery hides from eye: a crown or a trunk before a body's legs, not only its middle.
int hiddenBodyPoints(const std::shared_ptr<COctree>& scenery, const vector3df& eye)
{
	if (!scenery)
		return 0;
	int hidden = 0;
	for (const CCharacterLogic* fighter : framedCast())
	{
		const pelune::core::aabbox3df box = fighter->GetMeshNode()->getTransformedBoundingBox();
		vector3df across = (box.getCenter() - eye).crossProduct(vector3df(0.0f, 0.0f, 1.0f));
		if (!(across.getLength() > 0.0f))
			continue;
		across.normalize();
		// Points just inside the body's near side, so its own box does not count.
		const float half = 0.3f * std::min(box.getExtent().X, box.getExtent().Y);
		for (float up : kBbcamBodyHeights)
			for (float side : kBbcamBodySides)
			{
				vector3df point = box.getCenter() + across * (side * half);
				point.Z = box.MinEdge.Z + up * box.getExtent().Z;
				vector3df way = point - eye;
				const float length = way.getLength() - half;
				if (!(length > 1.0f))
					continue;
				way.normalize();
				vector3df hit;
				COctree::_Triangle triangle = {};
				const pelune::core::line3df segment(eye, eye + way * length);
				if (scenery->getCollisionPoint(segment, hit, triangle, length) < length)
					++hidden;
			}
	}
	return hidden;
}

//! The smallest screen height of a standing fighter's body in the view from eye towards target,
//! as a share of the viewport's height (1 without fighters or a lens).
float smallestShare(IAppBase* app, const vector3df& eye, const vector3df& target)
{
	pelune::core::CMatrix4<float> view, projection;
	float width = 0.0f, height = 0.0f;
	if (!matrices(app, eye, target, view, projection) || !viewportSize(app, width, height) || !(height > 0.0f))
		return 1.0f;
	float smallest = 1.0f;
	for (const CCharacterLogic* fighter : standingFighters())
	{
		const pelune::core::rect<pelune::s32> body =
			screenBox(app, fighter->GetMeshNode()->getTransformedBoundingBox(), view, projection);
		if (body.UpperLeftCorner.X <= -100000)
			continue;
		smallest = std::min(smallest, float(body.LowerRightCorner.Y - body.UpperLeftCorner.Y) / height);
	}
	return smallest;
}

//! How far the standing fighters' bodies in the view from eye towards target reach above or
//! below the band where their target buttons stand by them, summed, as a share of the height.
float outOfBand(IAppBase* app, const vector3df& eye, const vector3df& target)
{
	pelune::core::CMatrix4<float> view, projection;
	float width = 0.0f, height = 0.0f;
	if (!matrices(app, eye, target, view, projection) || !viewportSize(app, width, height) || !(height > 0.0f))
		return 0.0f;
	float out = 0.0f;
	for (const CCharacterLogic* fighter : standingFighters())
	{
		const pelune::core::rect<pelune::s32> body =
			screenBox(app, fighter->GetMeshNode()->getTransformedBoundingBox(), view, projection);
		if (body.UpperLeftCorner.X <= -100000)
			continue;
		out += std::max(0.0f, kBbcamBandTop * height - float(body.UpperLeftCorner.Y)) +
		       std::max(0.0f, float(body.UpperLeftCorner.Y) - kBbcamBandBottom * height);
	}
	return out / height;
}

//! How far two screen boxes overlap across and down (negative where they stand apart).
pelune::core::vector2df overlapOf(const pelune::core::rect<float>& a, const pelune::core::rect<float>& b)
{
	return pelune::core::vector2df(
		std::min(a.LowerRightCorner.X, b.LowerRightCorner.X) - std::max(a.UpperLeftCorner.X, b.UpperLeftCorner.X),
		std::min(a.LowerRightCorner.Y, b.LowerRightCorner.Y) - std::max(a.UpperLeftCorner.Y, b.UpperLeftCorner.Y));
}

//! How far other bodies reach into a screen box, in pixels: for each, the lesser of its overlap
//! across and down, summed.
float reachInto(const pelune::core::rect<float>& spot, const std::vector<pelune::core::rect<float>>& bodies,
	std::size_t skip)
{
	float reach = 0.0f;
	for (std::size_t b = 0; b < bodies.size(); ++b)
	{
		if (b == skip)
			continue;
		const pelune::core::vector2df o = overlapOf(spot, bodies[b]);
		if (o.X > 0.0f && o.Y > 0.0f)
			reach += std::min(o.X, o.Y);
	}
	return reach;
}

//! How little room the view from eye towards target leaves for each standing member's target
//! button just above his head: a button-wide spot over his middle (shifted across a little at
//! most, kept on the screen) that other fighters' bodies reach into, and the spots of two members
//! that cannot stand apart; summed, in whole faults.
float membersCrowded(IAppBase* app, const vector3df& eye, const vector3df& target)
{
	pelune::core::CMatrix4<float> view, projection;
	float width = 0.0f, height = 0.0f;
	if (!matrices(app, eye, target, view, projection) || !viewportSize(app, width, height) || !(width > 0.0f))
		return 0.0f;
	const float buttonWidth = kBbcamButtonWidth * width, buttonHeight = kBbcamButtonHeight * height;
	// Every body on show, fallen ones too: the buttons keep off them all.
	std::vector<pelune::core::rect<float>> bodies;
	std::vector<int> memberBody;
	CCharacterManager* database = CCharacterManager::GetInstance();
	for (int slot = 0; slot < CCharacterManager::BattleSlots; ++slot)
	{
		const CCharacterLogic* fighter = database->GetCharacterLogic(pelune::s16(slot));
		const pelune::scene::ISceneNode* mesh = fighter ? fighter->GetMeshNode() : nullptr;
		if (!mesh || !mesh->isVisible())
			continue;
		const pelune::core::rect<pelune::s32> box = screenBox(app, mesh->getTransformedBoundingBox(), view, projection);
		if (box.UpperLeftCorner.X <= -100000)
			continue;
		if (fighter->m_Team == TEAM_PLAYER && !fighter->IsFallen())
			memberBody.push_back(int(bodies.size()));
		bodies.emplace_back(float(box.UpperLeftCorner.X), float(box.UpperLeftCorner.Y), float(box.LowerRightCorner.X),
			float(box.LowerRightCorner.Y));
	}
	const auto spotOver = [&](const pelune::core::rect<float>& body, float shift) {
		const float half = 0.5f * buttonWidth;
		const float middle = std::clamp(0.5f * (body.UpperLeftCorner.X + body.LowerRightCorner.X) + shift, half,
			std::max(half, width - half));
		const float bottom = body.UpperLeftCorner.Y - 1.0f;
		return pelune::core::rect<float>(middle - half, bottom - buttonHeight, middle + half, bottom);
	};
	float crowded = 0.0f;
	for (std::size_t m = 0; m < memberBody.size(); ++m)
	{
		const std::size_t own = std::size_t(memberBody[m]);
		float least = -1.0f;
		for (float shift = -kBbcamButtonShift; shift <= kBbcamButtonShift; shift += 1.0f)
		{
			const float reach = reachInto(spotOver(bodies[own], shift), bodies, own);
			if (least < 0.0f || reach < least)
				least = reach;
		}
		crowded += std::max(0.0f, least);
		// Two members' buttons keep a gap: each may shift its whole way apart.
		const pelune::core::rect<float> a = spotOver(bodies[own], 0.0f);
		for (std::size_t n = m + 1; n < memberBody.size(); ++n)
		{
			const pelune::core::vector2df o = overlapOf(a, spotOver(bodies[std::size_t(memberBody[n])], 0.0f));
			const float x = o.X + kBbcamButtonGap - 2.0f * kBbcamButtonShift, y = o.Y + kBbcamButtonGap;
			if (x > 0.0f && y > 0.0f)
				crowded += std::min(x, y);
		}
	}
	return crowded / kBbcamButtonShift;
}

//! How steeply the eye looks down on the point (degrees over the horizontal).
float steepness(const vector3df& eye, const vector3df& at)
{
	const vector3df offset = eye - at;
	const float horizontal = std::sqrt(offset.X * offset.X + offset.Y * offset.Y);
	return std::atan2(offset.Z, std::max(horizontal, 0.001f)) * pelune::core::RADTODEG;
}

CCharacterLogic* controlled()
{
	const CCharacterManager* database = CCharacterManager::GetInstance();
	return database->GetCharacterLogic(pelune::s16(database->m_nControlIndex));
}

} // namespace battlecamera

struct SBbcamPoints
{
	pelune::core::position2d<pelune::s32> base;
	pelune::core::position2d<pelune::s32> top;
	//! How far its body reaches into the HUD's panels.
	float intoPanels;
	//! Its body on the screen, when it has one.
	bool hasBody;
	pelune::core::rect<pelune::s32> body;
};

} // namespace

void CBattleManager::SetCameraLocation()
{
	CCharacterManager* database = CCharacterManager::GetInstance();
	CCharacterLogic* member = battlecamera::controlled();
	if (member)
		m_vStagePos.Z = member->m_vPos.Z;

	vector3df d = m_vStageDir;
	d.normalize();
	const float r = m_fStageDepth >= 700.0f ? 600.0f : m_fStageDepth - 100.0f;
	const vector3df base(m_vStagePos.X - r * d.X, m_vStagePos.Y - r * d.Y, m_vStagePos.Z);

	float tallest = 0.0f;
	const int partyNum = std::min<int>(database->m_nPartyNum, CCharacterManager::BattleSlots);
	const int all = std::min<int>(partyNum + database->m_nEnemyNum, CCharacterManager::BattleSlots);
	for (int slot = partyNum; slot < all; ++slot)
		if (CCharacterLogic* enemy = database->GetCharacterLogic(pelune::s16(slot)))
			tallest = std::max(tallest, enemy->GetHeight());
	CCharacterLogic* firstEnemy = partyNum < all ? database->GetCharacterLogic(pelune::s16(partyNum)) : nullptr;
	const vector3df e = firstEnemy ? firstEnemy->m_vPos : m_vStagePos;
	const vector3df m = member ? member->m_vPos : m_vStagePos;
	const float memberHeight = member ? member->GetHeight() : 0.0f;

	float enemyRef = e.Z + (tallest - (m.Z - e.Z));
	const float partyRef = memberHeight + (m_vStagePos.Z - d.Z * r);
	float lift = 0.0f;
	if (enemyRef < partyRef)
	{
		enemyRef -= 350.0f;
		lift = 100.0f;
	}
	else if (enemyRef > partyRef)
	{
		enemyRef -= 420.0f;
		lift = 100.0f;
	}

	vector3df v(base.X - e.X, base.Y - e.Y, partyRef - enemyRef);
	v.normalize();
	const vector3df s(-v.Y, v.X, v.Z);
	const float side = m_vCameraPlacement.X;
	const float back = m_vCameraPlacement.Y;
	const vector3df c(base.X + side * s.X + back * v.X, base.Y + side * s.Y + back * v.Y,
		lift + partyRef + side * v.Z + back * v.Z + m_vCameraPlacement.Z);
	m_vCameraPos = c;
	m_vCameraLook = m_vStagePos - c;
	vector3df ahead = m_vCameraLook;
	ahead.normalize();
	m_vCameraTarget = c + ahead * 1000.0f;

	if (CBattleCamera* camera = battlecamera::currentBattleCamera())
	{
		camera->SetPos(c);
		camera->SetDir(m_vCameraLook);
		camera->m_vDestPos = c;
		camera->SetTargetPosImmediatly(m_vCameraTarget);
		camera->m_vRotCenter = m_vStagePos;
	}
	m_vCameraPosBase = c;
	m_vCameraTargetBase = m_vCameraTarget;
	KeepCameraOutOfLevel(true);
}

std::shared_ptr<COctree> CBattleManager::LevelScenery()
{
	IBattleGame* game = IBattleGame::Get();
	CWorldMapManager* maps = game ? game->GetWorldMapManager() : nullptr;
	pelune::scene::ISceneNode* root = maps ? maps->GetLevelRoot() : nullptr;
	if (!root)
		return nullptr;
	std::shared_ptr<COctree> octree = std::make_shared<COctree>();
	for (pelune::scene::ISceneNode* child : root->getChildren())
	{
		if (!child || !child->isVisible())
			continue;
		const UserProperties props(child->getUserPropertyStr());
		const char* type = props.GetProperty("type");
		if (type[0] != 0 && std::strcmp(type, "visual") != 0)
			continue;
		const CLevelMeshTree tree(child);
		octree->PushTriangles(tree.GetTree(), 0);
	}
	octree->ConstructOctree();
	return octree;
}

void CBattleManager::TurnStageToOpenGround(pelune::u16 partyCount, pelune::u16 enemyCount)
{
	CPhysicalWorld* world = IBattleGame::PhysicsWorld();
	const std::shared_ptr<COctree> scenery = m_pLevelScenery;
	if (!scenery && !world)
		return;
	if (m_vStageDir.X == 0.0f && m_vStageDir.Y == 0.0f)
		return;
	// Something solid in the column over a fighter's place: a trunk, a crown, a rock.
	const auto blocked = [&](const vector3df& at) {
		vector3df hit;
		for (int k = -1; k < 8; ++k)
		{
			const float a = float(k) * 0.7853982f;
			const float r = k < 0 ? 0.0f : kBbcamPlaceRadius;
			const vector3df foot(at.X + r * std::cos(a), at.Y + r * std::sin(a), m_vStagePos.Z);
			if (battlecamera::obstacle(scenery, foot + vector3df(0.0f, 0.0f, PlaceLineTop),
				foot + vector3df(0.0f, 0.0f, PlaceLineFloor), hit))
				return true;
		}
		return false;
	};
	// The places the fighters take for a facing.
	const auto clear = [&](const vector3df& dir) {
		for (int team = 0; team < 2; ++team)
		{
			const bool enemy = team == 1;
			const pelune::u16 count = enemy ? enemyCount : partyCount;
			for (pelune::u16 i = 0; i < count; ++i)
				if (blocked(StagePlace(dir, enemy, i, count, StageRowDistance)))
					return false;
		}
		return true;
	};
	// The facing asked for when its places are open, else the nearest turn of it that is.
	for (int step = 0; step <= 180 / PlaceTurnDegrees; ++step)
		for (int sign : {1, -1})
		{
			if (step == 0 && sign < 0)
				continue;
			const vector3df dir = battlecamera::turnZ(m_vStageDir, float(sign * step * PlaceTurnDegrees));
			if (clear(dir))
			{
				m_vStageDir = dir;
				return;
			}
		}
}

void CBattleManager::HoldCameraWhileChoosing()
{
	IBattleGame* game = IBattleGame::Get();
	CBattleCamera* camera = game ? game->GetBattleCamera() : nullptr;
	if (!camera)
		return;
	const bool playing = m_eGameState == GAME_STATE_READY || m_eGameState == GAME_STATE_PLAY;
	if (playing && isChoosing(m_nSelectMode))
	{
		// A close-up running at the command tap gives way to the battle view, which then holds.
		if (game->GetCurrentCamera() == &m_CinematicCamera)
			SetToOriginalCamera();
		camera->Hold(kBbcamHoldMs);
	}
	else
		camera->ReleaseHold();
}

void CBattleManager::KeepCameraOutOfLevel(bool on)
{
	IBattleGame* game = IBattleGame::Get();
	CBattleCamera* camera = game ? game->GetBattleCamera() : nullptr;
	if (!camera)
		return;
	camera->ReleaseHold();
	if (!on)
	{
		camera->SetObstacleTest(CBattleCamera::ObstacleTest(), 0.0f);
		return;
	}
	const std::shared_ptr<COctree> scenery = m_pLevelScenery;
	camera->SetObstacleTest(
		[scenery](const vector3df& from, const vector3df& to, vector3df& hit) {
			return battlecamera::obstacle(scenery, from, to, hit);
		},
		kBbcamSightLift, battlecamera::shownBodies,
		[](const vector3df& eye, const vector3df& target) {
			// The battle's margins as its scripts have set them, while there is a battle.
			const CBattleManager* battle = CBattleManager::GetCurrent();
			if (!battle)
				return 0;
			const battlecamera::SMargins margins = {battle->m_fMarginLeft, battle->m_fMarginRight,
				battle->m_fMarginTop, battle->m_fMarginBottom, &battle->m_vecHudPanels};
			return battlecamera::outOfShot(battle->m_pApp, margins, eye, target);
		});
}

void CBattleManager::SelectNearestCameraAngle()
{
	CCustomCamera* current = IBattleGame::CurrentCamera();
	if (current && current->GetKind() == CCustomCamera::ECK_BATTLE)
		static_cast<CBattleCamera*>(current)->m_vRotCenter = m_vStagePos;
	m_nCameraElevation = 0;
	m_nCameraAzimuth = 0;
	if (m_vecCameraAngle.empty())
		return;
	const vector3df cameraPos = current ? current->GetPos() : m_vCameraPos;
	const float yaw = battlecamera::yawOf(m_vStagePos - m_vCameraPos, m_vStagePos - cameraPos);
	int best = -1;
	int bestGap = 0;
	for (std::size_t i = 0; i < m_vecCameraAngle.size(); ++i)
	{
		const int gap = int(std::fabs(yaw - m_vecCameraAngle[i].Z));
		if (best < 0 || gap < bestGap)
		{
			best = int(i);
			bestGap = gap;
		}
	}
	m_nCameraElevation = pelune::s16(m_vecCameraAngle[best].Y);
	m_nCameraAzimuth = pelune::s16(m_vecCameraAngle[best].Z);
}

void CBattleManager::RandCameraAngleRange()
{
	// The scripts fill the list first; an empty one leaves the angle as it is.
	if (m_vecCameraAngle.empty())
		return;
	const vector3df& angle = m_vecCameraAngle[getRand() % m_vecCameraAngle.size()];
	m_nCameraElevation = pelune::s16(angle.Y);
	m_nCameraAzimuth = pelune::s16(angle.Z);
}

void CBattleManager::AddCameraAngleRange(int elevation, int azimuth)
{
	m_vecCameraAngle.push_back(vector3df(0.0f, float(elevation), float(azimuth)));
}

void CBattleManager::ClearCameraAngleRange()
{
	m_vecCameraAngle.clear();
	m_vecCameraAngle.shrink_to_fit();
}

float CBattleManager::ViewFault(CBattleCamera& camera, const vector3df& eye, const vector3df& target) const
{
	if (!camera.ClearView(eye, target))
		return -1.0f;
	const float cover = battlecamera::sceneryCover(m_pApp, m_pLevelScenery, m_vStagePos.Z, eye, target);
	const float share = battlecamera::smallestShare(m_pApp, eye, target);
	// An angle the scripts ask for is never too steep.
	const float steepest = std::max(kBbcamSteepest, float(m_nCameraElevation) + 1.0f);
	const float steep = battlecamera::steepness(eye, m_vStagePos);
	return std::max(0.0f, cover - kBbcamMostCover) / kBbcamMostCover +
	       float(battlecamera::hiddenBodyPoints(m_pLevelScenery, eye)) * kBbcamHiddenPointFault +
	       std::max(0.0f, kBbcamSmallestShare - share) / kBbcamSmallestShare +
	       std::max(0.0f, steep - steepest) / steepest +
	       battlecamera::outOfBand(m_pApp, eye, target) / kBbcamBandScale +
	       battlecamera::membersCrowded(m_pApp, eye, target);
}

void CBattleManager::CameraAngleUpdated()
{
	CBattleCamera* camera = battlecamera::currentBattleCamera();
	if (!camera)
		return;
	if (VariableRes::s_DeviceCapability == 0 && m_bCameraAngleReady)
	{
		camera->m_vDestPos = m_WorkCamera.GetPos();
		camera->SetTargetPos(m_WorkCamera.GetTarget());
		return;
	}
	// After a blow the battle's one view comes back at once, the one the person aimed over: the
	// monster a person is about to tap keeps its place from turn to turn. It is framed anew only
	// for panels it was not framed against.
	if (!m_bCameraAngleReady || !m_bSteadyView ||
		(!m_vecHudPanels.empty() && m_vecFramedPanels != m_vecHudPanels))
		FrameCameraAngle(*camera);
	cutToSteadyView(*camera);
	CScriptManager::GetInstance()->CallFunction("RollBackCameraSetting", false, 0);
	m_bCameraAngleReady = true;
}

void CBattleManager::cutToSteadyView(CBattleCamera& camera)
{
	camera.m_vRotCenter = m_vStagePos;
	camera.m_vDestPos = m_vSteadyEye;
	camera.SetPos(m_vSteadyEye);
	camera.SetTargetPos(m_vSteadyTarget);
	camera.SetTargetPosImmediatly(m_vSteadyTarget);
	camera.ResetRot();
}

bool CBattleManager::KeepSteadyView()
{
	if (!m_bCameraAngleReady || !m_bSteadyView || m_eGameState > GAME_STATE_PLAY)
		return false;
	IBattleGame* game = IBattleGame::Get();
	CBattleCamera* camera = game ? game->GetBattleCamera() : nullptr;
	if (!camera || game->GetCurrentCamera() != camera)
		return false;
	// A fighter come onto the field may stand outside the view: it is framed anew. One that
	// leaves it leaves the others framed as they were; but once the creatures called are gone
	// the view held before the first came is put back, while it still frames every fighter.
	const std::vector<const CCharacterLogic*> cast = battlecamera::framedCast();
	const std::vector<CCharacterLogic*> standing = battlecamera::standingFighters();
	const auto isCalled = [&standing](const CCharacterLogic* fighter) {
		return std::find(standing.begin(), standing.end(), fighter) == standing.end();
	};
	const bool calledOnShow = std::any_of(cast.begin(), cast.end(), isCalled);
	if (m_HeldBeforeCall.kept && !calledOnShow)
	{
		m_HeldBeforeCall.kept = false;
		const battlecamera::SMargins margins = {
			m_fMarginLeft, m_fMarginRight, m_fMarginTop, m_fMarginBottom, &m_vecHudPanels};
		if (camera->ClearView(m_HeldBeforeCall.eye, m_HeldBeforeCall.target) &&
			battlecamera::outOfShot(m_pApp, margins, m_HeldBeforeCall.eye, m_HeldBeforeCall.target) == 0)
		{
			m_vSteadyEye = m_HeldBeforeCall.eye;
			m_vSteadyTarget = m_HeldBeforeCall.target;
			m_nFramedElevation = m_HeldBeforeCall.elevation;
			m_nFramedAzimuth = m_HeldBeforeCall.azimuth;
			m_fFramedFault = m_HeldBeforeCall.fault;
			m_vecFramedPanels = m_HeldBeforeCall.panels;
			m_vecSteadyCast = cast;
		}
	}
	for (const CCharacterLogic* fighter : cast)
		if (std::find(m_vecSteadyCast.begin(), m_vecSteadyCast.end(), fighter) == m_vecSteadyCast.end())
		{
			if (isCalled(fighter) && !m_HeldBeforeCall.kept)
				m_HeldBeforeCall = SHeldView{true, m_vSteadyEye, m_vSteadyTarget, m_nFramedElevation, m_nFramedAzimuth,
					m_fFramedFault, m_vecFramedPanels};
			FrameCameraAngle(*camera);
			break;
		}
	if (camera->GetPos() == m_vSteadyEye && camera->GetTarget() == m_vSteadyTarget &&
		camera->m_vDestPos == m_vSteadyEye && camera->GetDestTarget() == m_vSteadyTarget)
		return true;
	cutToSteadyView(*camera);
	return true;
}

void CBattleManager::FrameForHudPanels()
{
	// While the HUD is away there is nothing new to keep clear of, and coming in only to back
	// off again once it returns would shake the view. The HUD's first showing, under the
	// opening's popup too, cuts to the view framed for it.
	if (!m_bCameraAngleReady || m_eGameState > GAME_STATE_PLAY || m_vecHudPanels.empty() ||
		m_vecHudPanels == m_vecFramedPanels)
		return;
	if (CBattleCamera* camera = battlecamera::currentBattleCamera())
	{
		FrameCameraAngle(*camera);
		cutToSteadyView(*camera);
	}
}

void CBattleManager::FrameCloseUp()
{
	IBattleGame* game = IBattleGame::Get();
	CBattleCamera* wide = game ? game->GetBattleCamera() : nullptr;
	const pelune::scene::ISceneNode* followed = GetCurCinematicCamTarget();
	if (!wide || game->GetCurrentCamera() != &m_CinematicCamera || !followed)
	{
		m_eCloseUp = CloseUp::None;
		m_pCloseUpNode = nullptr;
		return;
	}
	if (m_eCloseUp == CloseUp::None || followed != m_pCloseUpNode)
	{
		m_pCloseUpNode = followed;
		m_eCloseUp = chooseCloseUp(*wide, followed);
		if (m_eCloseUp == CloseUp::Wide)
		{
			// No place shows the blow clear of the level: the battle's view goes on.
			SetToOriginalCamera();
			m_eCloseUp = CloseUp::None;
			m_pCloseUpNode = nullptr;
			return;
		}
	}
	if (m_eCloseUp == CloseUp::Still)
	{
		// The film runs on to its end; its eye stays where the blow is seen.
		m_CinematicCamera.CCustomCamera::SetPos(m_vCloseUpEye);
		m_CinematicCamera.CCustomCamera::SetDir(m_vCloseUpLook - m_vCloseUpEye);
		m_CinematicCamera.ResetRot();
	}
	// A person aims at what is on the screen when Attack is tapped, and from then on the view
	// holds: while the commands take taps, a film whose pose leaves a fighter out of the battle
	// view's frame gives way now to a view that frames them all, not at the tap.
	const bool playing = m_eGameState == GAME_STATE_READY || m_eGameState == GAME_STATE_PLAY;
	if (!playing || !m_bUIActive || isChoosing(m_nSelectMode))
		return;
	// With one view held the film gives way to it as soon as the commands take taps: the view
	// a person sees as the panel opens is the one kept until the target is tapped.
	if (m_bCameraAngleReady && m_bSteadyView && commandsTakeTaps())
	{
		SetToOriginalCamera();
		m_eCloseUp = CloseUp::None;
		m_pCloseUpNode = nullptr;
		return;
	}
	pelune::scene::CSceneManager* scene = m_pApp ? m_pApp->GetSceneManager() : nullptr;
	const pelune::scene::ICameraSceneNode* drawn = scene ? scene->getActiveCamera() : nullptr;
	if (!drawn)
		return;
	const vector3df eye = drawn->getAbsolutePosition();
	vector3df ahead = drawn->getTarget() - eye;
	if (!(ahead.getLength() > 0.0f))
		return;
	ahead.normalize();
	const vector3df look = eye + ahead * std::max(1.0f, wide->GetDestTarget().getDistanceFrom(wide->GetPos()));
	if (!wide->ClearView(eye, look))
	{
		SetToOriginalCamera();
		m_eCloseUp = CloseUp::None;
		m_pCloseUpNode = nullptr;
	}
}

bool CBattleManager::PlaysStateFilm(const std::string& clip) const
{
	if (m_eGameState > GAME_STATE_PLAY)
		return true;
	// The call of a spirit and its strike: "cam_summon", "cam_summon_<...>".
	static const std::string summon = "cam_summon";
	return clip.compare(0, summon.size(), summon) == 0 && (clip.size() == summon.size() || clip[summon.size()] == '_');
}

bool CBattleManager::commandsTakeTaps() const
{
	const CCharacterManager* database = CCharacterManager::GetInstance();
	const CCharacterLogic* member = database->GetCharacterLogic(pelune::s16(database->m_nControlIndex));
	return member && member->m_Team == TEAM_PLAYER && !member->IsFallen() &&
	       member->m_CharInfo.Gauge >= member->m_CharInfo.GaugeMax && member->IsEmptyActionWaitListInUI();
}

CBattleManager::CloseUp CBattleManager::chooseCloseUp(const CBattleCamera& wide, const pelune::scene::ISceneNode* followed)
{
	CCharacterManager* database = CCharacterManager::GetInstance();
	CCharacterLogic* actor = nullptr;
	for (int slot = 0; slot < CCharacterManager::BattleSlots && !actor; ++slot)
		if (CCharacterLogic* fighter = database->GetCharacterLogic(pelune::s16(slot)))
		{
			if (fighter->GetMeshNode() == followed)
				actor = fighter;
			for (CCharacterLogic* called : fighter->m_SummonList)
				if (!actor && called && called->GetMeshNode() == followed)
					actor = called;
		}

	// The shot centres on the one who acts and those it acts on (on every standing fighter for a
	// film that follows none) and frames every standing fighter, the one who acts also where it
	// goes to strike.
	std::vector<CCharacterLogic*> standing = battlecamera::standingFighters();
	std::vector<CCharacterLogic*> shot;
	std::vector<vector3df> reaches;
	if (actor)
	{
		shot.push_back(actor);
		for (short slot : actor->m_TargetList)
		{
			CCharacterLogic* aimed = database->GetCharacterLogic(slot);
			const pelune::scene::ISceneNode* mesh = aimed ? aimed->GetMeshNode() : nullptr;
			if (aimed && aimed != actor && mesh && mesh->isVisible() &&
				std::find(shot.begin(), shot.end(), aimed) == shot.end())
			{
				shot.push_back(aimed);
				reaches.push_back(aimed->m_vPos);
			}
		}
	}
	else
		shot = standing;
	if (shot.empty())
		return CloseUp::Wide;
	std::vector<CCharacterLogic*> framedOnes = standing;
	for (CCharacterLogic* fighter : shot)
		if (std::find(framedOnes.begin(), framedOnes.end(), fighter) == framedOnes.end())
			framedOnes.push_back(fighter);
	std::vector<vector3df> middles;
	vector3df centre(0.0f, 0.0f, 0.0f);
	for (const CCharacterLogic* fighter : shot)
		centre += fighter->GetMeshNode()->getTransformedBoundingBox().getCenter();
	centre /= float(shot.size());
	for (const CCharacterLogic* fighter : framedOnes)
		middles.push_back(fighter->GetMeshNode()->getTransformedBoundingBox().getCenter());

	std::vector<pelune::core::aabbox3df> bodies;
	battlecamera::shownBodies(bodies);
	float width = 0.0f, height = 0.0f;
	if (!battlecamera::viewportSize(m_pApp, width, height))
		return CloseUp::Wide;
	const battlecamera::SMargins margins = {m_fMarginLeft, m_fMarginRight, m_fMarginTop, m_fMarginBottom, &m_vecHudPanels};
	const auto framed = [&](const vector3df& eye) {
		pelune::core::CMatrix4<float> view, projection;
		if (!battlecamera::matrices(m_pApp, eye, centre, view, projection))
			return false;
		for (CCharacterLogic* fighter : framedOnes)
			if (battlecamera::fighterOut(m_pApp, margins, width, height, fighter, fighter->m_vPos, view, projection))
				return false;
		for (const vector3df& reach : reaches)
			if (battlecamera::fighterOut(m_pApp, margins, width, height, actor, reach, view, projection))
				return false;
		// Under the HUD's top line, with room for a number or a button above them.
		if (!m_vecHudPanels.empty())
			for (CCharacterLogic* fighter : framedOnes)
				if (float(battlecamera::screenBox(m_pApp, fighter->GetMeshNode()->getTransformedBoundingBox(), view, projection)
							  .UpperLeftCorner.Y) < kBbcamBandTop * height)
					return false;
		return true;
	};
	const auto clear = [&](const vector3df& eye) {
		const vector3df room(kBbcamCloseUpClearance, kBbcamCloseUpClearance, kBbcamCloseUpClearance);
		for (const pelune::core::aabbox3df& body : bodies)
			if (pelune::core::aabbox3df(body.MinEdge - room, body.MaxEdge + room).isPointInside(eye))
				return false;
		for (const vector3df& middle : middles)
		{
			vector3df beyond = eye - middle;
			const float length = beyond.getLength();
			if (!(length > 1.0f))
				return false;
			if (wide.SolidBetween(middle, eye + beyond * (kBbcamCloseUpClearance / length)))
				return false;
		}
		return true;
	};

	// From the battle view's side first, swung round the fighters as little as it takes.
	vector3df side = wide.GetPos() - centre;
	side.Z = 0.0f;
	if (!(side.getLength() > 1.0f))
		side = -m_vStageDir;
	side.Z = 0.0f;
	if (!(side.getLength() > 0.0f))
		return CloseUp::Wide;
	side.normalize();
	std::vector<float> turns = {0.0f};
	for (float turn = kBbcamCloseUpSwing; turn < 180.0f; turn += kBbcamCloseUpSwing)
		turns.insert(turns.end(), {turn, -turn});
	turns.push_back(180.0f);
	for (float turn : turns)
	{
		const vector3df flat = battlecamera::turnZ(side, turn);
		for (float rise : kBbcamCloseUpHeights)
		{
			const float up = rise * pelune::core::DEGTORAD;
			const vector3df way = flat * std::cos(up) + vector3df(0.0f, 0.0f, std::sin(up));
			for (float distance = kBbcamCloseUpNearest; distance <= kBbcamCloseUpFarthest; distance += kBbcamCloseUpStep)
			{
				const vector3df eye = centre + way * distance;
				if (!framed(eye))
					continue;
				// The nearest place that frames them; farther ones see past no more.
				if (!clear(eye))
					break;
				m_vCloseUpEye = eye;
				m_vCloseUpLook = centre;
				return CloseUp::Still;
			}
		}
	}
	return CloseUp::Wide;
}

bool CBattleManager::HandBackFramedView(CBattleCamera& camera)
{
	// A film hands back the battle's one view, exactly.
	if (m_bCameraAngleReady && m_bSteadyView && m_eGameState <= GAME_STATE_PLAY)
	{
		cutToSteadyView(camera);
		return true;
	}
	pelune::scene::CSceneManager* scene = m_pApp ? m_pApp->GetSceneManager() : nullptr;
	const pelune::scene::ICameraSceneNode* drawn = scene ? scene->getActiveCamera() : nullptr;
	std::pair<vector3df, vector3df> onScreen;
	if (drawn)
	{
		const vector3df eye = drawn->getAbsolutePosition();
		vector3df ahead = drawn->getTarget() - eye;
		ahead.normalize();
		vector3df saved = m_vSavedCameraFront;
		saved.normalize();
		// A film ended before it was drawn leaves the battle's view as it was.
		if (eye.getDistanceFrom(m_vSavedCameraPos) < 1.0f && ahead.dotProduct(saved) > 0.9999f)
			return false;
		// The look point as far ahead as the battle's view looks.
		onScreen = {eye, eye + ahead * std::max(1.0f, camera.GetDestTarget().getDistanceFrom(eye))};
	}
	// While a command waits for its target the view on the screen stays; else the one saved
	// before the film, or where the battle's view goes: the first that frames every standing
	// fighter clear of the level and of the HUD's panels.
	const bool playing = m_eGameState == GAME_STATE_READY || m_eGameState == GAME_STATE_PLAY;
	const bool choosing = playing && isChoosing(m_nSelectMode);
	vector3df savedFront = m_vSavedCameraFront;
	savedFront.normalize();
	const std::pair<vector3df, vector3df> saved = {m_vSavedCameraPos,
		m_vSavedCameraPos + savedFront * std::max(1.0f, camera.GetDestTarget().getDistanceFrom(m_vSavedCameraPos))};
	std::vector<std::pair<vector3df, vector3df>> poses;
	if (drawn && choosing)
		poses.push_back(onScreen);
	poses.push_back(saved);
	poses.emplace_back(camera.m_vDestPos, camera.GetDestTarget());
	if (drawn && !choosing)
		poses.push_back(onScreen);
	for (const std::pair<vector3df, vector3df>& pose : poses)
	{
		if (!(pose.first.getDistanceFrom(pose.second) > 1.0f) || !camera.ClearView(pose.first, pose.second))
			continue;
		// The saved pose is put back exactly, as the caller does without a framed view.
		if (pose.first == saved.first && pose.second == saved.second)
			return false;
		camera.SetPos(pose.first);
		camera.SetTargetPosImmediatly(pose.second);
		return true;
	}
	return false;
}

void CBattleManager::FrameCameraAngle(CBattleCamera& camera)
{
	camera.m_vRotCenter = m_vStagePos;
	m_vecFramedPanels = m_vecHudPanels;
	const float keptTargetHeight = camera.GetDestTarget().Z;
	// Once a view was framed the search starts from its angle, not from a new one the scripts
	// picked: the view changes only as much as it must.
	if (m_bCameraAngleReady)
	{
		m_nCameraElevation = m_nFramedElevation;
		m_nCameraAzimuth = m_nFramedAzimuth;
	}
	const float elevation = float(m_nCameraElevation), azimuth = float(m_nCameraAzimuth);
	// The chosen angle framed; where that leaves the eye behind something solid, in a body, with a
	// fighter out of the frame, scenery before the fighters, a fighter too small or the eye too
	// steep, the nearest raised, lowered or turned angle that frames them well; failing that, the
	// clear one with the least fault.
	struct Angle
	{
		float rise, turn;
	};
	std::vector<Angle> angles;
	for (int step = 0; step <= kBbcamTurnSteps; ++step)
		for (float rise : kBbcamRises)
			for (int sign : {1, -1})
			{
				if (step == 0 && sign < 0)
					continue;
				const float up = elevation + rise;
				if (rise != 0.0f && (up > std::max(kBbcamSteepest, elevation) || up < kBbcamLowestElevation))
					continue;
				angles.push_back(Angle{rise, float(sign * step) * kBbcamTurnStep});
			}
	std::stable_sort(angles.begin(), angles.end(), [](const Angle& a, const Angle& b) {
		return std::fabs(a.rise) + std::fabs(a.turn) * 0.5f < std::fabs(b.rise) + std::fabs(b.turn) * 0.5f;
	});
	bool found = false;
	Angle best = {0.0f, 0.0f};
	float bestFault = -1.0f;
	for (const Angle& angle : angles)
	{
		frameAngle(elevation + angle.rise, azimuth + angle.turn, keptTargetHeight);
		const float fault = ViewFault(camera, m_WorkCamera.GetPos(), m_WorkCamera.GetTarget());
		if (fault < 0.0f)
			continue;
		if (!found || fault < bestFault)
		{
			found = true;
			best = angle;
			bestFault = fault;
		}
		if (fault == 0.0f)
			break;
	}
	frameAngle(elevation + best.rise, azimuth + best.turn, keptTargetHeight);
	m_nFramedElevation = pelune::s16(std::lround(elevation + best.rise));
	m_nFramedAzimuth = pelune::s16(std::lround(azimuth + best.turn));
	m_fFramedFault = found ? bestFault : 0.0f;
	camera.m_vDestPos = m_WorkCamera.GetPos();
	camera.SetTargetPos(m_WorkCamera.GetTarget());
	m_bSteadyView = true;
	m_vSteadyEye = m_WorkCamera.GetPos();
	m_vSteadyTarget = m_WorkCamera.GetTarget();
	m_vecSteadyCast = battlecamera::framedCast();
}

void CBattleManager::frameAngle(float elevationDegrees, float azimuthDegrees, float targetHeight)
{
	const vector3df offset = m_vCameraPos - m_vStagePos;
	const float horizontal = std::sqrt(offset.X * offset.X + offset.Y * offset.Y);
	const float elevation = battlecamera::acosRatio(horizontal, offset.getLength()) * pelune::core::RADTODEG;
	const float theta = (elevationDegrees - elevation) * pelune::core::DEGTORAD;

	vector3df n = m_vCameraLook;
	n.normalize();
	const vector3df q = n.crossProduct(vector3df(0.0f, 0.0f, 1.0f)) * std::sin(theta / 2.0f);
	const float c = std::cos(theta / 2.0f);
	const vector3df qo = q.crossProduct(offset);
	vector3df turned = offset - qo * (2.0f * c) + q.crossProduct(qo) * 2.0f;
	turned.normalize();
	turned = battlecamera::turnZ(turned, -azimuthDegrees);
	turned.normalize();
	const vector3df position = m_vStagePos + turned * offset.getLength();

	vector3df look = battlecamera::turnZ(n, -azimuthDegrees);
	look.normalize();
	vector3df target = m_vStagePos + look * m_vCameraLook.getLength();
	target.Z = targetHeight;

	m_WorkCamera.SetPos(position);
	m_WorkCamera.m_vDestPos = position;
	m_WorkCamera.SetTargetPosImmediatly(target);
	m_WorkCamera.ResetRot();
	for (int step = 0; step < kBbcamFramingSteps; ++step)
	{
		const bool settled = UpdateBattleCameraDestination(&m_WorkCamera, false);
		m_WorkCamera.SetPos(m_WorkCamera.m_vDestPos);
		m_WorkCamera.SetTargetPosImmediatly(m_WorkCamera.GetDestTarget());
		if (settled)
			break;
	}
}

void CBattleManager::GamePreparationUpdate(unsigned dt)
{
	static_cast<void>(dt);
	CBattleCamera* camera = battlecamera::currentBattleCamera();
	if (!camera)
		return;
	const vector3df front = camera->GetFrontVec();
	const float yaw = battlecamera::yawOf(front, m_vCameraLook);
	const float pitch =
		battlecamera::acosRatio(std::sqrt(front.X * front.X + front.Y * front.Y), front.getLength()) * pelune::core::RADTODEG;

	while (m_nCameraAzimuth < 0)
		m_nCameraAzimuth = pelune::s16(m_nCameraAzimuth + 360);
	const float azimuth = float(m_nCameraAzimuth);
	float r = yaw - azimuth;
	while (r > 360.0f)
		r -= 360.0f;
	if (r > 180.0f)
		m_nRotateDir = 1;
	else if (r < -180.0f)
		m_nRotateDir = -1;
	else if (r > 0.0f)
		m_nRotateDir = -1;
	else if (r < 0.0f)
		m_nRotateDir = 1;

	// The battle opens on the framed view of its angle, cut to at once while there are fighters to
	// frame: no far overview first.
	pelune::core::CMatrix4<float> view, projection;
	if (!m_bCameraAngleReady && !battlecamera::standingFighters().empty() &&
		battlecamera::matrices(m_pApp, *camera, view, projection))
	{
		FrameCameraAngle(*camera);
		camera->SetPos(camera->m_vDestPos);
		camera->SetTargetPosImmediatly(camera->GetDestTarget());
		camera->ResetRot();
		m_bCameraAngleReady = true;
	}
	if (m_bCameraAngleReady)
		return;

	if (yaw < azimuth || yaw > azimuth + 10.0f)
		camera->RotateLeftRight(float(m_nRotateDir) * m_fIdleRotSpeedLR, true);
	const float e = float(m_nCameraElevation);
	if (pitch < e || pitch > 360.0f - e || (pitch > 180.0f && pitch < 360.0f - (e + 5.0f)))
		camera->RotateUpDown(m_fIdleRotSpeedUD, true);
	else if (pitch > e + 5.0f && pitch < 180.0f)
		camera->RotateUpDown(-m_fIdleRotSpeedUD, true);
	UpdateBattleCameraDestination(camera, false);
}

void CBattleManager::CeremonyUpdate(unsigned dt)
{
	static_cast<void>(dt);
	HoldCameraWhileChoosing();
	if (CBattleCamera* camera = battlecamera::currentBattleCamera())
		UpdateBattleCameraDestination(camera, true);
}

void CBattleManager::ResultUpdate(unsigned dt)
{
	static_cast<void>(dt);
	if (CBattleCamera* camera = battlecamera::currentBattleCamera())
		UpdateBattleCameraDestination(camera, true);
}

pelune::core::position2d<pelune::s32> CBattleManager::getScreenCoordinatesFrom3DPositionByProjection(
	vector3df position, const pelune::core::CMatrix4<float>& view, const pelune::core::CMatrix4<float>& projection)
{
	return battlecamera::project(m_pApp, position, view, projection);
}

pelune::core::position2d<pelune::s32> CBattleManager::ProjectThroughBattleCamera(IAppBase* app,
	const vector3df& position)
{
	IBattleGame* game = IBattleGame::Get();
	const CBattleCamera* camera = game ? game->GetBattleCamera() : nullptr;
	pelune::core::CMatrix4<float> view, projection;
	if (!camera || !battlecamera::matrices(app, *camera, view, projection))
		return pelune::core::position2d<pelune::s32>(-1000, -1000);
	return battlecamera::project(app, position, view, projection);
}

bool CBattleManager::UpdateBattleCameraDestination(CBattleCamera* camera, bool frame)
{
	if (!camera)
		return true;
	pelune::core::CMatrix4<float> view, projection;
	float width = 0.0f, height = 0.0f;
	if (!battlecamera::matrices(m_pApp, *camera, view, projection) || !battlecamera::viewportSize(m_pApp, width, height))
	{
		camera->ResetRot();
		return true;
	}

	const battlecamera::SMargins panels = {
		m_fMarginLeft, m_fMarginRight, m_fMarginTop, m_fMarginBottom, &m_vecHudPanels};
	// The fighters' feet, tops and bodies as the view and projection show them.
	const auto gather = [&](const pelune::core::CMatrix4<float>& seenView, const pelune::core::CMatrix4<float>& seenProjection) {
		std::vector<SBbcamPoints> points;
		if (!battlecamera::currentBattleCamera())
			return points;
		CCharacterManager* database = CCharacterManager::GetInstance();
		const auto add = [&](const CCharacterLogic* fighter, const vector3df& base, const vector3df& top) {
			pelune::core::aabbox3df box;
			const bool hasBody = !m_vecHudPanels.empty() && battlecamera::bodyAt(fighter, base, box);
			const pelune::core::rect<pelune::s32> body =
				hasBody ? battlecamera::screenBox(m_pApp, box, seenView, seenProjection) : pelune::core::rect<pelune::s32>();
			// A body reaching behind the eye is out of the frame, and gives no room above or below.
			const bool seen = hasBody && body.UpperLeftCorner.X > -100000;
			points.push_back(SBbcamPoints{getScreenCoordinatesFrom3DPositionByProjection(base, seenView, seenProjection),
				getScreenCoordinatesFrom3DPositionByProjection(top, seenView, seenProjection),
				hasBody ? battlecamera::intoPanels(panels, body) : -1000000.0f, seen, body});
		};
		for (int slot = 0; slot < CCharacterManager::BattleSlots; ++slot)
		{
			CCharacterLogic* fighter = database->GetCharacterLogic(pelune::s16(slot));
			if (!fighter || (frame && fighter->IsFallen()))
				continue;
			add(fighter, fighter->m_StageLocation, fighter->GetTop(true));
			// A creature it called, while on show, is framed where it stands.
			for (CCharacterLogic* called : fighter->m_SummonList)
			{
				const pelune::scene::ISceneNode* mesh = called ? called->GetMeshNode() : nullptr;
				if (mesh && mesh->isVisible() && !called->IsFallen())
					add(called, called->m_vPos, called->GetTop(true));
			}
		}
		return points;
	};
	const std::vector<SBbcamPoints> points = gather(view, projection);
	if (points.empty())
	{
		camera->ResetRot();
		return true;
	}

	// The room above and below the fighters: from the margins, and for a body that a HUD panel
	// stands above or below, from that panel.
	float topSpace = 0.0f;
	float bottomSpace = 0.0f;
	float leftSpace = 0.0f;
	float rightSpace = 0.0f;
	for (std::size_t i = 0; i < points.size(); ++i)
	{
		const SBbcamPoints& p = points[i];
		float high = float(std::min(p.base.Y, p.top.Y));
		float low = float(std::max(p.base.Y, p.top.Y));
		float ceiling = m_fMarginTop;
		float floor = height - m_fMarginBottom;
		if (p.hasBody)
		{
			high = std::min(high, float(p.body.UpperLeftCorner.Y));
			low = std::max(low, float(p.body.LowerRightCorner.Y));
			// Room for its target button above it, under the HUD's top line.
			ceiling = std::max(ceiling, kBbcamBandTop * height);
			for (const pelune::core::rect<pelune::s32>& panel : m_vecHudPanels)
			{
				if (p.body.LowerRightCorner.X + kBbcamPanelClearance < float(panel.UpperLeftCorner.X) ||
					p.body.UpperLeftCorner.X - kBbcamPanelClearance > float(panel.LowerRightCorner.X))
					continue;
				if (float(panel.UpperLeftCorner.Y + panel.LowerRightCorner.Y) < height)
					ceiling = std::max(ceiling, float(panel.LowerRightCorner.Y) + kBbcamPanelClearance);
				else
					floor = std::min(floor, float(panel.UpperLeftCorner.Y) - kBbcamPanelClearance);
			}
		}
		topSpace = i == 0 ? high - ceiling : std::min(topSpace, high - ceiling);
		bottomSpace = i == 0 ? floor - low : std::min(bottomSpace, floor - low);
		// The room at either side, from the side margins, body and all.
		float leftmost = float(std::min(p.base.X, p.top.X));
		float rightmost = float(std::max(p.base.X, p.top.X));
		if (p.hasBody)
		{
			leftmost = std::min(leftmost, float(p.body.UpperLeftCorner.X));
			rightmost = std::max(rightmost, float(p.body.LowerRightCorner.X));
		}
		leftSpace = i == 0 ? leftmost - m_fMarginLeft : std::min(leftSpace, leftmost - m_fMarginLeft);
		rightSpace = i == 0 ? width - m_fMarginRight - rightmost : std::min(rightSpace, width - m_fMarginRight - rightmost);
	}

	const float left = m_fMarginLeft;
	const float right = width - m_fMarginRight;
	const float top = m_fMarginTop;
	const float bottom = height - m_fMarginBottom;
	const battlecamera::SMargins& margins = panels;
	// A fighter beyond the margins, with its body over a panel or cut by the screen's edge, is
	// out of the frame.
	const auto out = [&](const SBbcamPoints& p) {
		for (const pelune::core::position2d<pelune::s32>& point : {p.base, p.top})
			if (battlecamera::beyondMargins(margins, width, height, float(point.X), float(point.Y)))
				return true;
		return p.intoPanels > -kBbcamPanelClearance ||
		       (p.hasBody && (p.body.UpperLeftCorner.X < 0 || p.body.UpperLeftCorner.Y < 0 ||
		                         float(p.body.LowerRightCorner.X) > width || float(p.body.LowerRightCorner.Y) > height));
	};
	bool tooClose = false;
	// The eye comes in while every fighter stands well inside the margins, and a view a few
	// steps nearer still leaves every one in the frame.
	bool closerPossible = true;
	for (const SBbcamPoints& p : points)
	{
		if (out(p))
		{
			tooClose = true;
			break;
		}
		for (const pelune::core::position2d<pelune::s32>& point : {p.base, p.top})
		{
			const float x = float(point.X);
			const float y = float(point.Y);
			closerPossible = closerPossible && x > left + kBbcamMarginSlack && x < right - kBbcamMarginSlack &&
			                 y > top + kBbcamMarginSlack && y < bottom - kBbcamMarginSlack;
		}
	}
	if (!tooClose && closerPossible && !frame)
	{
		const vector3df nearer = camera->GetPos() + camera->GetFrontVec() * (kBbcamStep * kBbcamLookAhead);
		pelune::core::CMatrix4<float> nearView, nearProjection;
		closerPossible = battlecamera::matrices(m_pApp, nearer, camera->GetTarget(), nearView, nearProjection);
		for (const SBbcamPoints& p : closerPossible ? gather(nearView, nearProjection) : std::vector<SBbcamPoints>())
			closerPossible = closerPossible && !out(p) && p.intoPanels < -kBbcamPanelClearance - kBbcamPanelLookAheadRoom;
	}

	const float tilt = (topSpace - bottomSpace) / kBbcamTiltDivisor;
	bool result = true;
	if (bottomSpace + kBbcamTiltSlack < topSpace)
	{
		if (m_nLastTilt == 2)
			camera->SetTargetPos(camera->GetTarget());
		m_nLastTilt = 1;
		camera->AngleUpDown(tilt);
		result = false;
	}
	else if (topSpace + kBbcamTiltSlack < bottomSpace)
	{
		if (m_nLastTilt == 1)
			camera->SetTargetPos(camera->GetTarget());
		m_nLastTilt = 2;
		camera->AngleUpDown(tilt);
		result = false;
	}

	// Fighters off to one side: the look turns towards them about the eye until the room at
	// either side is even, for a fighter near the side edge is drawn thin and askew; a fighter
	// out of the frame is brought in by backing off first.
	if (!tooClose && std::fabs(leftSpace - rightSpace) > kBbcamTiltSlack)
	{
		const vector3df eye = camera->GetPos();
		camera->SetTargetPos(eye + battlecamera::turnZ(camera->GetDestTarget() - eye,
			(rightSpace - leftSpace) / kBbcamTiltDivisor));
		result = false;
	}

	if (tooClose)
	{
		camera->MoveToFrontDest(-kBbcamStep);
		result = false;
	}
	else if (closerPossible && !frame)
	{
		camera->MoveToFrontDest(kBbcamStep);
		result = false;
	}
	camera->ResetRot();
	return result;
}

void CBattleManager::SetCameraLocationOffset(float x, float y, float z)
{
	m_vCameraPos = m_vCameraPosBase + vector3df(x, y, z);
}

void CBattleManager::SetCameraTargetPosOffset(float x, float y, float z)
{
	m_vCameraTarget = m_vCameraTargetBase + vector3df(x, y, z);
}

void CBattleManager::UpdateMoveCameraTo(unsigned dt, float duration, vector3df positionGoal, vector3df frontGoal)
{
	CCustomCamera* camera = IBattleGame::CurrentCamera();
	if (!camera || duration == 0.0f)
		return;
	const float share = float(dt) / 1000.0f / duration;
	camera->SetPos(camera->GetPos() + (positionGoal - camera->GetPos()) * share);
	camera->SetDir(camera->GetFrontVec() + (frontGoal - camera->GetFrontVec()) * share);
}
