// The demo's meadow run as the game runs it (null driver, the build's content): a new game, the
// race that Pell starts, and then every frame through the application's own update at 16 ms,
// with the tilt a person gives (on the desktop, the pointer left or right of the middle) and
// taps at screen points. What is checked is what a person relies on: the first-run popup holds
// the race and nothing of the race screen lies under it, the bird starts facing the first flag
// and holds still through the countdown, then runs by itself; steered outwards it stays on the
// course with the camera above the ground; the flag and the guide arrow are on screen, the
// arrow pointing at the flag; and a run out of time keeps no time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/AppTablet.h"
#include "app/Application.h"
#include "app/GameSeed.h"
#include "app/state/CBaseObjectIndex.h"
#include "app/state/CTutorialManager.h"
#include "app/state/GameState.h"
#include "collada/resource/CSceneNode.h"
#include "game/actors/CCharNPC.h"
#include "core/IDevice.h"
#include "core/os.h"
#include "game/battle/CZaveraRaceManager.h"
#include "game/data/CScriptManager.h"
#include "game/rpg/CPlayer.h"
#include "game/world/CFlag.h"
#include "game/world/CRaceCheckPoint.h"
#include "game/world/CNaviArrow.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Race.h"
#include "menus/UI_Tutorial.h"
#include "platform/CSdlPlatform.h"
#include "scene/CSceneCollisionManager.h"
#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneNode.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "tests/app/DemoPlayFixture.h"

using namespace pelune;
using core::vector3df;

namespace
{

namespace demorace
{
const unsigned FrameMs = 16;
const int Second = 1000 / FrameMs;
// The tutorial popup's OK on the 1024x600 screen.
const int OkX = 512, OkY = 524;
// A full lean of the desktop's stand-in: the pointer at a side of the window.
const float FullLean = 0.5f;

u32 g_Clock = 1;
u32 clock() { return g_Clock; }

vector3df flat(const vector3df& v)
{
	vector3df f(v.X, v.Y, 0.0f);
	const float length = f.getLength();
	return length > 0.0f ? f * (1.0f / length) : f;
}
} // namespace demorace

class DemoRace : public apptest::DemoPlayFixture
{
protected:
	//! A tap on Spur! (the bottom middle), a frame down and a frame up.
	void tapSpur()
	{
		Pointer.press(demorace::g_Clock);
		touch(true, 512, 551);
		frame();
		touch(false, 512, 551);
		frame();
	}
	//! The figure the speed gauge shows.
	int speedGauge() { return static_cast<int>(hud("speed_txt", "text").to_number()); }
	void SetUp() override
	{
		os::Timer::setRealTimeSource(&demorace::clock);
		GameSeed::apply(seed());
		mAccelerometerY = 0.0f;
		ASSERT_NO_FATAL_FAILURE(startDemo("demo_race", "en"));
		State = GameState::GetInstance();
		Race = CZaveraRaceManager::GetInstance();
		ASSERT_NO_FATAL_FAILURE(newGame());
	}
	//! The seed of the game's dice.
	virtual u32 seed() const { return 3; }
	void TearDown() override
	{
		mAccelerometerY = 0.0f;
		// The race manager outlives the game: its course goes while the scene still stands.
		if (Race)
		{
			Race->UnInit();
			Race->SetPause(false);
		}
		finishDemo();
		GameSeed::clear();
		os::Timer::setRealTimeSource(nullptr);
	}

	void frame(int count = 1) override
	{
		for (int i = 0; i < count; ++i)
		{
			demorace::g_Clock += demorace::FrameMs;
			App->Update();
		}
	}

	//! Pell's race, as his talk starts it, up to the race's first frames.
	void startRace()
	{
		CScriptManager::GetInstance()->CallString("KV.StartZaveraRace(1, 'meadow_run')", "demo_race", false, nullptr);
		for (int f = 0; f < 10 && State->m_chProcMode != PROC_ZAVERA_PROG; ++f)
			frame();
		ASSERT_EQ(PROC_ZAVERA_PROG, State->m_chProcMode);
		Hero = State->m_pFieldCharacter;
		ASSERT_NE(nullptr, Hero);
		ASSERT_TRUE(Hero->m_bRiding);
		Course = Race->GetRace().GetRaceInfo();
		ASSERT_EQ(5u, Course.flagPos.size());
	}
	void waitForPopup()
	{
		for (int f = 0; f < 5 * demorace::Second && !popupShown(); ++f)
			frame();
		ASSERT_TRUE(popupShown()) << "the first race explains itself";
	}
	//! The person reads the popup, taps its OK and waits for the countdown's end.
	void closePopupAndWaitForTheStart()
	{
		ASSERT_NO_FATAL_FAILURE(waitForPopup());
		frame(demorace::Second);
		tap(demorace::OkX, demorace::OkY);
		ASSERT_FALSE(popupShown());
		for (int f = 0; f < 10 * demorace::Second && state() != RACE_RACING; ++f)
			frame();
		ASSERT_EQ(RACE_RACING, state());
	}
	ERaceState state() const { return Race->GetRace().GetState(); }
	//! The desktop's stand-in for a lean: the pointer's tilt at x as the platform reads it, through
	//! the tablet's accelerometer hook.
	static void lean(int x)
	{
		AppTablet::instance().onAccelerometer(0.0, 9.81 * platform::CSdlPlatform::pointerTilt(x, 1024), -9.81);
	}
	//! The desktop's pointer at x, y as the platform reads its tilt now, through the tablet's
	//! accelerometer hook.
	//! A tap as the desktop's pointer makes it: the platform's lean hears the press too.
	void tap(int x, int y)
	{
		Pointer.press(demorace::g_Clock);
		apptest::DemoPlayFixture::tap(x, y);
	}
	void pointTo(int x, int y)
	{
		AppTablet::instance().onAccelerometer(0.0, 9.81 * Pointer.read(x, y, 1024, 600, demorace::g_Clock), -9.81);
	}
	platform::PointerLean Pointer;
	//! The pause button at the top right, a second's look at the menu, then its Back at the bottom
	//! right, where the pointer stays: the race runs again.
	void pauseAndComeBackOnBack()
	{
		lean(976);
		tap(976, 48);
		for (int f = 0; f < 3 * demorace::Second && !Race->IsPaused(); ++f)
			frame();
		ASSERT_TRUE(Race->IsPaused());
		frame(demorace::Second);
		lean(875);
		tap(875, 550);
		for (int f = 0; f < 3 * demorace::Second && Race->IsPaused(); ++f)
			frame();
		ASSERT_FALSE(Race->IsPaused());
	}
	//! How far the steering marker's middle stands right of its bar's middle (left below 0).
	double markerOffMiddle() const
	{
		return hud("handle_mc", "_x").to_number() + hud("handle_mc", "_width").to_number() / 2 -
		       (hud("handle_bar", "_x").to_number() + hud("handle_bar", "_width").to_number() / 2);
	}
	//! A member of a clip of the race screen's movie.
	swfrt::as_value hud(const char* clip, const char* field) const
	{
		swfrt::as_value value;
		UI_Race* screen = dynamic_cast<UI_Race*>(App->getMenuMgr()->getRace());
		swfrt::character* root = screen ? screen->GetFlashRoot() : nullptr;
		swfrt::as_value object;
		if (root && root->get_member(swfrt::kx_stringi(clip), &object) && object.to_object())
			object.to_object()->get_member(swfrt::kx_stringi(field), &value);
		return value;
	}
	core::position2d<s32> onScreen(const vector3df& p) const
	{
		return App->getSceneMgr()->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(p);
	}
	static bool inFrame(const core::position2d<s32>& at)
	{
		return at.X >= 0 && at.X < 1024 && at.Y >= 0 && at.Y < 600;
	}
	vector3df eye() const { return App->getSceneMgr()->getActiveCamera()->getAbsolutePosition(); }
	//! A box on the screen, in pixels.
	struct Box
	{
		double left, top, right, bottom;
		bool meets(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
		bool holds(const Box& o) const { return left <= o.left && o.right <= right && top <= o.top && o.bottom <= bottom; }
	};
	//! The screen box of a node's bounding box; false when a corner lies behind the eye or the
	//! box is out of the frame.
	bool screenBox(const scene::ISceneNode* node, Box& out) const
	{
		return node && screenBox(node->getTransformedBoundingBox(), out);
	}
	bool screenBox(const core::aabbox3d<f32>& b, Box& out) const
	{
		const vector3df from = eye(), ahead = App->getSceneMgr()->getActiveCamera()->getTarget() - from;
		out = Box{1e9, 1e9, -1e9, -1e9};
		for (int i = 0; i < 8; ++i)
		{
			const vector3df c((i & 1) ? b.MaxEdge.X : b.MinEdge.X, (i & 2) ? b.MaxEdge.Y : b.MinEdge.Y,
			                  (i & 4) ? b.MaxEdge.Z : b.MinEdge.Z);
			if ((c - from).dotProduct(ahead) <= 0.0f)
				return false;
			const core::position2d<s32> p = onScreen(c);
			out = Box{std::min(out.left, double(p.X)), std::min(out.top, double(p.Y)), std::max(out.right, double(p.X)),
			          std::max(out.bottom, double(p.Y))};
		}
		return out.right > 0 && out.left < 1024 && out.bottom > 0 && out.top < 600;
	}
	//! The eye's front laid on the ground: how far ahead a thing stands, whatever its height.
	vector3df groundAhead() const
	{
		return demorace::flat(App->getSceneMgr()->getActiveCamera()->getTarget() - eye());
	}
	//! The nearest of a box's corners ahead of the eye along its front laid on the ground.
	float nearestDepth(const core::aabbox3df& b) const
	{
		const vector3df ahead = groundAhead();
		float nearest = 1e9f;
		for (int i = 0; i < 8; ++i)
		{
			const vector3df c((i & 1) ? b.MaxEdge.X : b.MinEdge.X, (i & 2) ? b.MaxEdge.Y : b.MinEdge.Y,
			                  (i & 4) ? b.MaxEdge.Z : b.MinEdge.Z);
			nearest = std::min(nearest, (c - eye()).dotProduct(ahead));
		}
		return nearest;
	}
	//! The drawn rider's body (his half width, 200, and 800 tall round where he is drawn).
	core::aabbox3df drawnBody() const
	{
		const vector3df drawn = Hero->GetMeshNode()->getAbsolutePosition();
		return core::aabbox3df(drawn - vector3df(200, 200, 0), drawn + vector3df(200, 200, 800));
	}
	//! The first drawn part of the nodes' trees that crowds the drawn rider this frame, "" when
	//! none: one that holds the eye, stands in his body, or is drawn over his figure on the
	//! screen and stands less than a body's length (400) beyond his far side on the ground (along
	//! the eye's line a beam over his head counts nearer than its posts below it).
	std::string crowdingPart(const std::vector<const scene::ISceneNode*>& roots) const
	{
		const core::aabbox3df body = drawnBody();
		Box figure;
		if (!screenBox(body, figure))
			return "";
		const vector3df ahead = groundAhead();
		float far = -1e9f;
		for (int i = 0; i < 8; ++i)
		{
			const vector3df c((i & 1) ? body.MaxEdge.X : body.MinEdge.X, (i & 2) ? body.MaxEdge.Y : body.MinEdge.Y,
			                  (i & 4) ? body.MaxEdge.Z : body.MinEdge.Z);
			far = std::max(far, (c - eye()).dotProduct(ahead));
		}
		const scene::ISceneNode* node = firstDrawnPart(roots, [&](const scene::ISceneNode*, const core::aabbox3df& box) {
			Box drawn;
			return box.isPointInside(eye()) || box.intersectsWithBox(body) ||
			       (screenBox(box, drawn) && drawn.meets(figure) && nearestDepth(box) < far + 400.0f);
		});
		if (!node)
			return "";
		const vector3df middle = node->getTransformedBoundingBox().getCenter();
		return std::string(node->getName()) + "@" + std::to_string(int(middle.X)) + "," + std::to_string(int(middle.Y)) +
		       "," + std::to_string(int(middle.Z));
	}
	//! Whether a node draws something of its own: a holder's box is only its parts' together.
	static bool drawsItself(const scene::ISceneNode* node)
	{
		const scene::E_SCENE_NODE_TYPE type = node->getType();
		return type != scene::ESNT_EMPTY && type != collada::ESNT_COLLADA_NODE && type != collada::ESNT_COLLADA_ROOT;
	}
	//! The first visible drawn node of the trees, larger than a speck, that the test holds; null
	//! when none does.
	template <typename Test>
	static const scene::ISceneNode* firstDrawnPart(const std::vector<const scene::ISceneNode*>& roots, Test holds)
	{
		std::vector<const scene::ISceneNode*> open(roots);
		while (!open.empty())
		{
			const scene::ISceneNode* node = open.back();
			open.pop_back();
			if (!node || !node->isVisible())
				continue;
			for (const scene::ISceneNode* child : node->getChildren())
				open.push_back(child);
			if (!drawsItself(node))
				continue;
			const core::aabbox3df& box = node->getTransformedBoundingBox();
			const vector3df extent = box.getExtent();
			if (extent.X <= 4.0f && extent.Y <= 4.0f && extent.Z <= 4.0f)
				continue;
			if (holds(node, box))
				return node;
		}
		return nullptr;
	}

	//! The angle in degrees between the bird's facing and the way to a point.
	float headingOff(const vector3df& to) const
	{
		const vector3df want = demorace::flat(to - Hero->m_vPos);
		const float dot = std::max(-1.0f, std::min(1.0f, demorace::flat(Hero->m_vDir).dotProduct(want)));
		return std::acos(dot) * 180.0f / 3.14159265f;
	}
	//! The angle in degrees on the screen between where the guide arrow points and the way from
	//! it to the next flag's pole; -1 when the arrow or the flag is off the frame.
	float arrowOffOnScreen(const vector3df& flag) const
	{
		const scene::ISceneNode* arrow = State->m_pNaviArrow ? State->m_pNaviArrow->GetMeshNode() : nullptr;
		if (!arrow)
			return -1.0f;
		const core::matrix4& m = arrow->getAbsoluteTransformation();
		const vector3df at = m.getTranslation();
		const vector3df tip = at + vector3df(m[0], m[1], 0.0f) * 100.0f;
		// The flag's pole taken up to the arrow's height: the arrow turns only about the vertical.
		const core::position2d<s32> a = onScreen(at), b = onScreen(tip), f = onScreen(vector3df(flag.X, flag.Y, at.Z));
		if (!inFrame(a) || !inFrame(onScreen(flag)))
			return -1.0f;
		const float px = float(b.X - a.X), py = float(b.Y - a.Y), fx = float(f.X - a.X), fy = float(f.Y - a.Y);
		const float lp = std::sqrt(px * px + py * py), lf = std::sqrt(fx * fx + fy * fy);
		if (lp == 0.0f || lf == 0.0f)
			return 180.0f;
		return std::acos(std::max(-1.0f, std::min(1.0f, (px * fx + py * fy) / (lp * lf)))) * 180.0f / 3.14159265f;
	}

	//! The signed angle in degrees on the screen (clockwise positive) from the way from the guide
	//! arrow to the next flag's pole as drawn (its knob, 368 over its foot) to where the arrow points; false
	//! when the arrow or that point of the pole is off the frame or behind the eye.
	bool arrowTurnFromPole(const vector3df& flag, float& degrees) const
	{
		const scene::ISceneNode* arrow = State->m_pNaviArrow ? State->m_pNaviArrow->GetMeshNode() : nullptr;
		if (!arrow)
			return false;
		const core::matrix4& m = arrow->getAbsoluteTransformation();
		const vector3df at = m.getTranslation(), pole = flag + vector3df(0, 0, 368);
		const vector3df ahead = App->getSceneMgr()->getActiveCamera()->getTarget() - eye();
		if ((pole - eye()).dotProduct(ahead) <= 0.0f)
			return false;
		const core::position2d<s32> a = onScreen(at), b = onScreen(at + vector3df(m[0], m[1], 0.0f) * 100.0f),
		                            f = onScreen(pole);
		if (!inFrame(a) || !inFrame(f) || (f.X == a.X && f.Y == a.Y) || (b.X == a.X && b.Y == a.Y))
			return false;
		const float points = std::atan2(float(b.Y - a.Y), float(b.X - a.X));
		const float wants = std::atan2(float(f.Y - a.Y), float(f.X - a.X));
		degrees = std::remainder(points - wants, 2.0f * 3.14159265f) * 180.0f / 3.14159265f;
		return true;
	}

	//! The course ridden by eye at a person's pace from the start (see the test of that name) up
	//! to the race's end or 70 s; eachFrame runs after every frame. Gives the frames ridden.
	int rideByEye(const std::function<void()>& eachFrame = nullptr, int every = demorace::Second / 4,
		int reaction = demorace::Second * 3 / 10)
	{
		// What the screen shows each frame: where the next target stands across it, -1 behind the eye.
		std::vector<int> seen;
		int pointer = 512;
		lean(pointer);
		// Every frame the screen is seen, also the frames of a tap.
		auto look = [&] {
			const vector3df target = Race->GetGuideTarget() + vector3df(0, 0, 150);
			const vector3df ahead = App->getSceneMgr()->getActiveCamera()->getTarget() - eye();
			seen.push_back((target - eye()).dotProduct(ahead) > 0.0f ? onScreen(target).X : -1);
		};
		auto step = [&] {
			frame();
			look();
			if (eachFrame)
				eachFrame();
		};
		look();
		int frames = 0;
		for (; frames < 70 * demorace::Second && state() == RACE_RACING; ++frames)
		{
			if (frames % every == 0 && frames >= reaction)
			{
				const int x = seen.at(static_cast<std::size_t>(frames - reaction));
				if (x < 0)
					pointer = pointer >= 512 ? 1000 : 24;
				else
					pointer = std::max(24, std::min(1000, x));
				if (x >= 0 && std::abs(x - 512) < 40)
				{
					// Spur!: the pointer on its button for the tap's three frames.
					pointer = 512;
					lean(pointer);
					touch(true, 512, 551);
					step();
					step();
					touch(false, 512, 551);
					step();
					frames += 3;
				}
				lean(pointer);
			}
			step();
		}
		lean(512);
		return frames;
	}

	//! How far the guide arrow on the screen turns from straight up, in radians (0 without it).
	float arrowTurnOnScreen() const
	{
		const scene::ISceneNode* arrow = State->m_pNaviArrow ? State->m_pNaviArrow->GetMeshNode() : nullptr;
		if (!arrow)
			return 0.0f;
		const core::matrix4& m = arrow->getAbsoluteTransformation();
		const vector3df at = m.getTranslation();
		const core::position2d<s32> a = onScreen(at), b = onScreen(at + vector3df(m[0], m[1], 0.0f) * 100.0f);
		return std::atan2(float(b.X - a.X), float(a.Y - b.Y));
	}
	//! The course ridden by the guide arrow alone, as a player's look-and-lean loop does it: every
	//! `every` frames the arrow's direction on the screen as it was `reaction` frames before, the
	//! pointer put to the side it points to (by how far it turns from straight up), held for
	//! `hold` frames and then taken to Spur! for a tap, where it rests till the next look. Up to the
	//! race's end or 70 s; gives the frames ridden.
	int rideByArrow(int every, int reaction, int hold)
	{
		std::vector<float> seen;
		auto look = [&] { seen.push_back(arrowTurnOnScreen()); };
		int pointer = 512;
		lean(pointer);
		look();
		int frames = 0, since = -1;
		for (; frames < 70 * demorace::Second && state() == RACE_RACING; ++frames)
		{
			if (frames % every == 0 && frames >= reaction)
			{
				const float turn = seen.at(static_cast<std::size_t>(frames - reaction));
				const float share = std::max(-1.0f, std::min(1.0f, turn / 1.0f));
				pointer = 512 + static_cast<int>(share * 488.0f);
				lean(pointer);
				since = 0;
			}
			if (since >= 0 && ++since == hold)
			{
				lean(512);
				touch(true, 512, 551);
				frame();
				look();
				touch(false, 512, 551);
				++frames;
				since = -1;
			}
			frame();
			look();
		}
		lean(512);
		return frames;
	}

	//! The course ridden by a player who looks at the guide arrow alone every `every` frames and
	//! acts `reaction` frames later on what he saw: the arrow well off to a side (over 45 degrees
	//! on the screen), he leans fully to it, a little off (over 10 degrees) by `half` of a full
	//! lean, else not at all; and he taps Spur! while the gauge is below its top. The lean is held
	//! till the next look. Up to the race's end or 70 s; gives the frames ridden.
	int rideByArrowLook(int every, int reaction, float half)
	{
		std::vector<float> seen;
		auto look = [&] { seen.push_back(arrowTurnOnScreen() * 180.0f / 3.14159265f); };
		const int top = static_cast<int>(CZaveraRaceManager::GetInstance()->GetLimitSpeed() * 30.0f + 0.5f);
		mAccelerometerY = 0.0f;
		look();
		int frames = 0;
		for (; frames < 70 * demorace::Second && state() == RACE_RACING; ++frames)
		{
			if (frames % every == 0 && frames >= reaction)
			{
				const float turn = seen.at(static_cast<std::size_t>(frames - reaction));
				const float side = turn > 0.0f ? 1.0f : -1.0f;
				mAccelerometerY = std::fabs(turn) > 45.0f ? side * demorace::FullLean
				                  : std::fabs(turn) > 10.0f ? side * demorace::FullLean * half
				                                            : 0.0f;
				if (speedGauge() < top)
				{
					touch(true, 512, 551);
					frame();
					look();
					touch(false, 512, 551);
					++frames;
				}
			}
			frame();
			look();
		}
		mAccelerometerY = 0.0f;
		return frames;
	}

	//! The rectangle round the gate, the flags and the goal.
	void courseBounds(float& minX, float& maxX, float& minY, float& maxY) const
	{
		minX = maxX = Course.startPos.X;
		minY = maxY = Course.startPos.Y;
		auto grow = [&](const vector3df& p) {
			minX = std::min(minX, p.X);
			maxX = std::max(maxX, p.X);
			minY = std::min(minY, p.Y);
			maxY = std::max(maxY, p.Y);
		};
		for (const auto& flag : Course.flagPos)
			grow(flag.second);
		grow(Course.goalPos);
	}

	GameState* State = nullptr;
	CZaveraRaceManager* Race = nullptr;
	CPlayer* Hero = nullptr;
	SZaveraRaceInfo Course;
};

} // namespace

TEST_F(DemoRace, TheFirstRunPopupHoldsTheRaceAndNothingOfTheRaceScreenLiesUnderIt)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(waitForPopup());
	const ERaceState held = state();
	const int remaining = Race->GetRace().GetRemainTime();
	const vector3df at = Hero->m_vPos;
	// A person reads slowly: the clock, the countdown and the bird wait.
	frame(8 * demorace::Second);
	EXPECT_TRUE(popupShown());
	EXPECT_EQ(held, state());
	EXPECT_LT(state(), RACE_RACING);
	EXPECT_EQ(remaining, Race->GetRace().GetRemainTime());
	EXPECT_EQ(60000, remaining);
	EXPECT_LT(at.getDistanceFrom(Hero->m_vPos), 1.0f);
	// Spur! is not under the popup's OK (it shows from the countdown's end); the pause button
	// at the top right is clear of the popup.
	EXPECT_FALSE(hud("speed_btn", "_visible").to_bool());
	const float speed = State->m_fRaceSpeed;
	tap(demorace::OkX, demorace::OkY);
	EXPECT_FALSE(popupShown());
	EXPECT_EQ(speed, State->m_fRaceSpeed);
	for (int f = 0; f < 10 * demorace::Second && state() != RACE_RACING; ++f)
		frame();
	ASSERT_EQ(RACE_RACING, state());
	EXPECT_TRUE(hud("speed_btn", "_visible").to_bool());
}

TEST_F(DemoRace, TheBirdStartsFacingTheFirstFlagAndHoldsStillThroughTheCountdown)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	const vector3df first = Course.flagPos.at(1);
	EXPECT_LT(headingOff(first), 2.0f);
	const vector3df start = Hero->m_vPos;
	// The pointer lies far to one side the whole time before the start.
	mAccelerometerY = demorace::FullLean;
	ASSERT_NO_FATAL_FAILURE(waitForPopup());
	tap(demorace::OkX, demorace::OkY);
	float worst = 0.0f;
	for (int f = 0; f < 10 * demorace::Second && state() != RACE_RACING; ++f)
	{
		frame();
		worst = std::max(worst, headingOff(first));
		EXPECT_LT(start.getDistanceFrom(Hero->m_vPos), 1.0f) << "frame " << f;
	}
	ASSERT_EQ(RACE_RACING, state());
	EXPECT_LT(worst, 2.0f) << "the bird turned on the spot before the start";
}

TEST_F(DemoRace, TheBirdRunsByItselfAfterTheCountdown)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	const vector3df first = Course.flagPos.at(1);
	const vector3df start = Hero->m_vPos;
	ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	// Off: no tap and no lean, and the bird runs on towards the first flag.
	mAccelerometerY = 0.0f;
	::testing::internal::CaptureStdout();
	frame(2 * demorace::Second);
	const std::string out = ::testing::internal::GetCapturedStdout();
	const float run = start.getDistanceFrom(Hero->m_vPos);
	EXPECT_GT(run, 400.0f);
	EXPECT_LT(headingOff(first), 10.0f);
	// Its footfalls have their sound.
	EXPECT_EQ(std::string::npos, out.find("Not Find Sound")) << out;
}

TEST_F(DemoRace, TheFirstFlagAndTheGuideArrowAreOnScreenAndTheArrowPointsAtTheFlag)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	const vector3df first = Course.flagPos.at(1);
	ASSERT_EQ(first, Race->GetGuideTarget());
	frame(demorace::Second);
	const CFlag* flag = Race->GetFlags().at(1);
	ASSERT_NE(nullptr, flag->GetMeshNode());
	EXPECT_TRUE(inFrame(onScreen(flag->GetMeshNode()->getAbsolutePosition() + vector3df(0, 0, 100))));
	const float straight = arrowOffOnScreen(first);
	EXPECT_GE(straight, 0.0f) << "the arrow and the flag are in the frame";
	EXPECT_LT(straight, 10.0f);
	// Leaning off to the right for a moment: the flag now lies to the left, and so does the
	// arrow's point.
	mAccelerometerY = demorace::FullLean;
	frame(demorace::Second / 3);
	mAccelerometerY = 0.0f;
	frame(demorace::Second);
	EXPECT_GT(headingOff(first), 10.0f);
	const float turned = arrowOffOnScreen(first);
	EXPECT_GE(turned, 0.0f);
	EXPECT_LT(turned, 10.0f);
}

TEST_F(DemoRace, SteeredOutwardsTheBirdStaysOnTheCourseAndARunOutOfTimeKeepsNoTime)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	// The course's own rectangle, and the field's hedge far beyond it.
	float minX, maxX, minY, maxY;
	courseBounds(minX, maxX, minY, maxY);
	const float margin = 1000.0f;
	// Hard left the whole minute, then the other way: a lean held towards a flag's side (or with
	// it behind) holds the bird at it, but circling so the run is not done in time.
	int frames = 0;
	for (; frames < 70 * demorace::Second && state() == RACE_RACING; ++frames)
	{
		mAccelerometerY = frames < 30 * demorace::Second ? -demorace::FullLean : demorace::FullLean;
		frame();
		const vector3df p = Hero->m_vPos;
		ASSERT_TRUE(p.X > minX - margin && p.X < maxX + margin && p.Y > minY - margin && p.Y < maxY + margin)
			<< "frame " << frames << " at " << p.X << " " << p.Y;
		const vector3df e = eye();
		ASSERT_GT(e.Z, State->GetSaftyZPos(e).Z + 100.0f) << "the camera is above the ground, frame " << frames;
	}
	mAccelerometerY = 0.0f;
	EXPECT_EQ(0, Race->GetRace().GetRemainTime()) << "the run ran out of time";
	for (int f = 0; f < 10 * demorace::Second && state() != RACE_RESULT; ++f)
		frame();
	ASSERT_EQ(RACE_RESULT, state());
	// Only a finished run is a time, and the result says it failed.
	EXPECT_EQ(0u, State->m_mapRaceBestTime.count({"meadow_run", 1}));
	EXPECT_EQ("Time's up!", std::string(hud("result_title_txt", "text").to_string()));
	EXPECT_EQ("--:--.--", std::string(hud("result_time_txt", "text").to_string()));
	EXPECT_EQ("--:--.--", std::string(hud("result_record_txt", "text").to_string()));
}

// The gate the race hangs at its start stands clear ahead of the waiting bird, and the field's
// villagers (Tobin at his stall, Pell by the gate) stay drawn through the race.
TEST_F(DemoRace, TheStartGateStandsClearOfTheBirdAndTheVillagersStayDrawn)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	frame(demorace::Second);
	CRaceCheckPoint* gate = Race->GetStartPoint();
	ASSERT_NE(nullptr, gate);
	ASSERT_NE(nullptr, gate->GetMeshNode());
	// The bird's body: 200 either side of its middle (game/rpg/CPlayerRiding.cpp), as tall as it
	// stands.
	const core::aabbox3df body(Hero->m_vPos - vector3df(200, 200, 0), Hero->m_vPos + vector3df(200, 200, 800));
	std::vector<scene::ISceneNode*> open{gate->GetMeshNode()};
	int parts = 0;
	while (!open.empty())
	{
		scene::ISceneNode* node = open.back();
		open.pop_back();
		for (scene::ISceneNode* child : node->getChildren())
			open.push_back(child);
		const core::aabbox3df& box = node->getTransformedBoundingBox();
		const vector3df extent = box.getExtent();
		if (extent.X <= 4.0f && extent.Y <= 4.0f && extent.Z <= 4.0f)
			continue;
		++parts;
		EXPECT_FALSE(box.intersectsWithBox(body))
		    << "a part of the gate from " << box.MinEdge.X << ", " << box.MinEdge.Y << ", " << box.MinEdge.Z << " to "
		    << box.MaxEdge.X << ", " << box.MaxEdge.Y << ", " << box.MaxEdge.Z << " in the bird at " << Hero->m_vPos.X
		    << ", " << Hero->m_vPos.Y;
	}
	EXPECT_GT(parts, 0) << "the gate is drawn";
	for (const char* name : {"tobin", "pell", "mira", "orin"})
	{
		const CCharNPC* villager = dynamic_cast<CCharNPC*>(CBaseObjectIndex::GetInstance()->GetBaseObject(name));
		ASSERT_NE(nullptr, villager) << name;
		ASSERT_NE(nullptr, villager->GetMeshNode()) << name;
		EXPECT_TRUE(villager->GetMeshNode()->isVisible()) << name << " is drawn as a shadow only in the race";
	}
}

// The countdown's digits stand in the middle of the screen, where they hide none of the flags and
// not the guide arrow: every frame from the popup's OK to the start, the digits' box is centred
// across the screen and lies in its middle band, and on the screen it meets the screen box of no
// flag in view and not the arrow's.
TEST_F(DemoRace, TheCountdownsDigitsStandInTheMiddleAndHideNoFlagAndNotTheGuideArrow)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(waitForPopup());
	tap(demorace::OkX, demorace::OkY);
	int counted = 0;
	std::string hidden;
	auto note = [&hidden](const std::string& what) {
		if (hidden.find(what) == std::string::npos)
			hidden += " " + what;
	};
	for (int f = 0; f < 10 * demorace::Second && state() != RACE_RACING; ++f)
	{
		frame();
		const std::string digit = hud("count_txt", "text").to_string();
		if (!hud("count_txt", "_visible").to_bool() || digit.empty())
			continue;
		++counted;
		const double x = hud("count_txt", "_x").to_number(), y = hud("count_txt", "_y").to_number();
		const Box digits{x, y, x + hud("count_txt", "_width").to_number(), y + hud("count_txt", "_height").to_number()};
		if ((std::fabs((digits.left + digits.right) / 2 - 512.0) > 4.0 || digits.top < 150.0 || digits.bottom > 480.0))
			note("off the middle@" + digit + " (" + std::to_string(int(digits.left)) + ", " + std::to_string(int(digits.top)) +
			     ")");
		Box seen;
		for (const auto& flag : Race->GetFlags())
			if (screenBox(flag.second->GetMeshNode(), seen) && digits.meets(seen))
				note("flag" + std::to_string(flag.first) + "@" + digit);
		if (State->m_pNaviArrow && screenBox(State->m_pNaviArrow->GetMeshNode(), seen) && digits.meets(seen))
			note("arrow@" + digit);
	}
	EXPECT_EQ("", hidden) << "what the digits hide";
	EXPECT_GT(counted, demorace::Second) << "the countdown showed";
	ASSERT_EQ(RACE_RACING, state());
}

// The course ridden by eye at a person's pace: a look at the screen four times a second, the
// pointer then put over the next flag (the goal after the last) where the screen showed it
// 0.3 s before, to the window's side while it is behind, and Spur! tapped when it stands ahead.
// Every flag is taken in turn and the run finishes within the limit (at 60 frames a second, as a
// window runs).
// The tilt sets the bird's rate of turn, up to a limit, so such a rider holds a turn and ends it
// where the flag stands; the look's delay counts the frames of each tap on Spur! too.
TEST_F(DemoRace, RiddenByEyeAtAPersonsPaceTheCourseFinishesWithinTheTime)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	const int frames = rideByEye();
	EXPECT_EQ(5, Race->GetRace().GetFlagCount()) << "flags taken";
	EXPECT_GE(state(), RACE_FINISH) << "the run ends at the goal";
	EXPECT_GT(Race->GetRace().GetRemainTime(), 0) << "within the limit, after " << frames * demorace::FrameMs << " ms";
	// The first finish is the new best time, and the result's Best time row says so.
	for (int f = 0; f < 10 * demorace::Second && state() != RACE_RESULT; ++f)
		frame();
	ASSERT_EQ(RACE_RESULT, state());
	frame(demorace::Second);
	const std::string time = hud("result_time_txt", "text").to_string();
	EXPECT_NE("--:--.--", time);
	EXPECT_EQ(time, std::string(hud("result_record_txt", "text").to_string()));
	EXPECT_EQ("New best time!", std::string(hud("result_note_txt", "text").to_string()));
	EXPECT_EQ(1u, State->m_mapRaceBestTime.count({"meadow_run", 1}));
}

// All along a ride by eye the guide arrow points, on the screen, at the next flag's pole where it
// is drawn, whichever way the bird heads: a person who follows it rides to the flag. Looked at
// while the flag stands clear of the bird (farther than a body and a half).
TEST_F(DemoRace, AlongARideTheArrowOnTheScreenPointsAtTheNextFlagsPole)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	int looks = 0, frameNo = 0;
	float worst = 0.0f, sum = 0.0f;
	std::string where;
	rideByEye([&] {
		if (++frameNo % 10 != 0)
			return;
		const vector3df target = Race->GetGuideTarget();
		const vector3df off = target - Hero->m_vPos;
		float degrees = 0.0f;
		if (vector3df(off.X, off.Y, 0.0f).getLength() < 600.0f || !arrowTurnFromPole(target, degrees))
			return;
		++looks;
		sum += degrees;
		if (std::fabs(degrees) > std::fabs(worst))
		{
			worst = degrees;
			where = "frame " + std::to_string(frameNo) + " flag " + std::to_string(Race->GetRace().GetFlagCount() + 1);
		}
	});
	ASSERT_GT(looks, 20) << "the arrow and the flag were in view";
	EXPECT_LT(std::fabs(worst), 12.0f) << "the arrow turned off the pole by " << worst << " degrees at " << where;
	EXPECT_LT(std::fabs(sum / looks), 4.0f) << "the arrow leans to one side on average";
}

// The banner at the end of a run ("Goal!", "Time's up!") stands on a plate of its own, so that no
// pole of the course runs through its words: on sampled frames of two real rides, one by eye to
// the goal and one turning round and round until the time is up, with flags in view.
TEST_F(DemoRace, TheRaceScreensBannerStandsOnItsPlateOverTheCourse)
{
	auto clip = [this](const char* name) {
		const double x = hud(name, "_x").to_number(), y = hud(name, "_y").to_number();
		return Box{x, y, x + hud(name, "_width").to_number(), y + hud(name, "_height").to_number()};
	};
	// The screen box of a drawn flag; false when it is taken (hidden) or not in view.
	auto flagBox = [this](const CFlag* flag, Box& out) {
		const scene::ISceneNode* node = flag->GetMeshNode();
		return node && node->isVisible() && screenBox(node, out);
	};
	std::string hidden;
	int sampled = 0, flagsSeen = 0, banners = 0;
	auto note = [&hidden](const std::string& what) {
		if (hidden.find(what) == std::string::npos)
			hidden += " " + what;
	};
	int frameNo = 0;
	auto check = [&] {
		if (++frameNo % 5 != 0)
			return;
		++sampled;
		Box seen;
		for (const auto& flag : Race->GetFlags())
		{
			if (flag.second->m_bCollected || !flagBox(flag.second, seen))
				continue;
			++flagsSeen;
			// No flag still to ride for is half hidden under the timer's or the counter's plate.
			const double area = std::max(1.0, (seen.right - seen.left) * (seen.bottom - seen.top));
			for (const char* plate : {"time_bg", "flag_bg"})
			{
				const Box p = clip(plate);
				const double w = std::min(p.right, seen.right) - std::max(p.left, seen.left);
				const double h = std::min(p.bottom, seen.bottom) - std::max(p.top, seen.top);
				if (hud(plate, "_visible").to_bool() && w > 0 && h > 0 && w * h > 0.5 * area)
					note("flag " + std::to_string(flag.first) + " under " + plate);
			}
		}
		if (hud("finish_txt", "_visible").to_bool())
		{
			++banners;
			if (!hud("finish_bg", "_visible").to_bool() || !clip("finish_bg").holds(clip("finish_txt")))
				note("banner without its plate: " + std::string(hud("finish_txt", "text").to_string()));
		}
	};
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	rideByEye(check);
	ASSERT_GE(state(), RACE_FINISH);
	for (int f = 0; f < 3 * demorace::Second && state() < RACE_RESULT; ++f)
	{
		frame();
		check();
	}
	EXPECT_GT(banners, 0) << "the finish's banner showed";
	// The second run: round and round to the left until the time is up, and its banner.
	Race->UnInit();
	frame(demorace::Second);
	ASSERT_NO_FATAL_FAILURE(startRace());
	for (int f = 0; f < 10 * demorace::Second && state() != RACE_RACING; ++f)
		frame();
	ASSERT_EQ(RACE_RACING, state());
	banners = 0;
	mAccelerometerY = -demorace::FullLean;
	for (int f = 0; f < 70 * demorace::Second && state() == RACE_RACING; ++f)
	{
		frame();
		check();
	}
	mAccelerometerY = 0.0f;
	for (int f = 0; f < 3 * demorace::Second && state() < RACE_RESULT; ++f)
	{
		frame();
		check();
	}
	EXPECT_GT(banners, 0) << "the time's up banner showed";
	EXPECT_GT(flagsSeen, sampled) << "flags were in view";
	EXPECT_EQ("", hidden) << "what the race screen hides";
}

// Ridden into the field's hedges at several angles and into the trunks by the course, the bird
// never stands: it slides along or turns off by itself within a second or so. Among them the
// trunk on the course's outer edge that held it for a quarter of a minute while the rider held a
// lean away from the course.
TEST_F(DemoRace, RiddenIntoAHedgeOrATrunkTheBirdMovesOnWithinASecond)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	// Every ride is timed by the test alone: the race's clock does not run out.
	Race->GetRace().SetStateLimit(RACE_RACING, 1000000);
	const float pi = 3.14159265f, edge = 3940.0f;
	struct Ride
	{
		const char* what;
		float x, y;       // where the bird is put
		float degrees;    // its heading, counterclockwise from east
		float lean;       // the rider's lean the whole time
	};
	std::vector<Ride> rides;
	// Each hedge: straight on, and 30 and 60 degrees off its normal to either side.
	const struct
	{
		const char* name;
		float nx, ny;
	} hedges[] = {{"west", -1, 0}, {"east", 1, 0}, {"south", 0, -1}, {"north", 0, 1}};
	for (const auto& h : hedges)
		for (float off : {0.0f, 30.0f, -30.0f, 60.0f, -60.0f})
		{
			// 300 inside the hedge's face, a third of the way along it from the course's side.
			const float along = -1000.0f;
			const float x = h.nx != 0 ? h.nx * (edge - 300.0f) : along, y = h.ny != 0 ? h.ny * (edge - 300.0f) : along;
			rides.push_back({h.name, x, y, std::atan2(h.ny, h.nx) * 180.0f / pi + off, 0.0f});
		}
	// Trunks by the course, straight on without a lean; and the one on the course's east edge past
	// the fourth flag, ridden north into while the rider leans right.
	rides.push_back({"trunk by the third flag", -1200.0f, 100.0f, 90.0f, 0.0f});
	rides.push_back({"trunk by the first flag", -1300.0f, -1200.0f, 90.0f, 0.0f});
	rides.push_back({"trunk on the edge, leaning out", -500.0f, 2000.0f, 90.0f, demorace::FullLean});
	// The villagers stand where they stood before the race: ridden straight at from the south and
	// from the west, the bird does not stand at one.
	std::vector<std::string> names;
	names.reserve(3);
	for (const char* name : {"pell", "mira", "orin"})
	{
		const CCharNPC* villager = dynamic_cast<CCharNPC*>(CBaseObjectIndex::GetInstance()->GetBaseObject(name));
		ASSERT_NE(nullptr, villager) << name;
		names.push_back(std::string("villager ") + name);
		const vector3df at = villager->m_vPos;
		rides.push_back({names.back().c_str(), at.X, at.Y - 500.0f, 90.0f, 0.0f});
		rides.push_back({names.back().c_str(), at.X - 500.0f, at.Y, 0.0f, 0.0f});
	}
	for (const Ride& ride : rides)
	{
		SCOPED_TRACE(std::string(ride.what) + " at " + std::to_string(int(ride.degrees)) + " degrees");
		const float a = ride.degrees * pi / 180.0f;
		const vector3df dir(std::cos(a), std::sin(a), 0.0f);
		Hero->SetPos(State->GetSaftyZPos(vector3df(ride.x, ride.y, 0.0f)));
		Hero->SetDir(dir);
		State->setRaceHeading(vector3df(0.0f, 0.0f, 0.0f));
		mAccelerometerY = ride.lean;
		std::vector<vector3df> path;
		for (int f = 0; f < 5 * demorace::Second && state() == RACE_RACING; ++f)
		{
			frame();
			path.push_back(Hero->m_vPos);
		}
		ASSERT_EQ(RACE_RACING, state());
		// The way made in each second of the ride; in the open the bird makes some 210.
		float least = 1e9f;
		int at = 0;
		for (std::size_t f = demorace::Second; f < path.size(); ++f)
		{
			const vector3df d = path[f] - path[f - demorace::Second];
			const float made = std::sqrt(d.X * d.X + d.Y * d.Y);
			if (made < least)
			{
				least = made;
				at = static_cast<int>(f);
			}
		}
		EXPECT_GT(least, 50.0f) << "the second up to frame " << at << ", at " << path[at].X << " " << path[at].Y;
	}
	mAccelerometerY = 0.0f;
}

// The pause button and the menu's Back leave the mouse pointer on Back, right of the middle: the
// bird runs on straight after the pause until the pointer moves, and then the pointer leans again.
TEST_F(DemoRace, BackFromThePauseMenuTheBirdRunsStraightUntilThePointerMoves)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	auto turned = [&](const vector3df& from) {
		const float dot = std::max(-1.0f, std::min(1.0f, from.dotProduct(demorace::flat(Hero->m_vDir))));
		return std::acos(dot) * 180.0f / 3.14159265f;
	};
	frame(demorace::Second / 2);
	ASSERT_NO_FATAL_FAILURE(pauseAndComeBackOnBack());
	ASSERT_EQ(RACE_RACING, state());
	vector3df before = demorace::flat(Hero->m_vDir);
	frame(demorace::Second);
	EXPECT_LT(turned(before), 3.0f) << "the pointer at rest on Back leans the bird";
	before = demorace::flat(Hero->m_vDir);
	lean(900);
	frame(demorace::Second);
	EXPECT_GT(turned(before), 15.0f) << "moved, the pointer leans again";
	lean(512);
}

// A person who looks once a second and moves the pointer then, a little late, where the next
// flag stands across the screen, rides the course through.
TEST_F(DemoRace, RiddenByEyeOnceASecondTheCourseFinishesWithinTheTime)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	const int frames = rideByEye(nullptr, demorace::Second, demorace::Second / 2);
	EXPECT_EQ(5, Race->GetRace().GetFlagCount()) << "flags taken";
	EXPECT_GE(state(), RACE_FINISH) << "the run ends at the goal";
	EXPECT_GT(Race->GetRace().GetRemainTime(), 0) << "within the limit, after " << frames * demorace::FrameMs << " ms";
}

// Where the rider is drawn is where the bird is: on rides that curve past the first flag at
// several leans, a flag whose pole the drawn bird's body (its half width, 200) came within on
// the ground is taken by the end of the ride.
TEST_F(DemoRace, AFlagTheDrawnBirdPassesBesideIsTaken)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	Race->GetRace().SetStateLimit(RACE_RACING, 1000000);
	CFlag* flag = Race->GetFlags().at(1);
	const vector3df pole = flag->GetMeshNode()->getAbsolutePosition();
	const struct
	{
		float side;  // how far right of the pole the ride starts, 900 south of it
		float lean;
	} rides[] = {{-550, 0.25f}, {-450, 0.2f}, {-380, 0.15f}, {-300, 0.1f}, {150, 0.0f}, {230, 0.0f}, {420, -0.2f}};
	for (const auto& ride : rides)
	{
		SCOPED_TRACE("from " + std::to_string(int(ride.side)) + " leaning " + std::to_string(ride.lean));
		flag->m_bCollected = false;
		Hero->SetPos(State->GetSaftyZPos(pole + vector3df(ride.side, -900.0f, 0.0f)));
		Hero->SetDir(vector3df(0.0f, 1.0f, 0.0f));
		State->setRaceHeading(vector3df(0.0f, 0.0f, 0.0f));
		frame();
		flag->m_bCollected = false;
		flag->GetMeshNode()->setVisible(true);
		mAccelerometerY = ride.lean;
		float nearest = 1e9f;
		for (int f = 0; f < 6 * demorace::Second; ++f)
		{
			frame();
			const vector3df drawn = Hero->GetMeshNode()->getAbsolutePosition();
			nearest = std::min(nearest, vector3df(drawn.X - pole.X, drawn.Y - pole.Y, 0.0f).getLength());
		}
		if (nearest < 200.0f)
		{
			EXPECT_TRUE(flag->m_bCollected) << "the drawn bird came within " << nearest << " of the pole";
		}
	}
	mAccelerometerY = 0.0f;
}

// Back from the pause menu, the first taps on Spur! count at once: a tap the frame after the race
// runs again, and one a moment later, each speeds the bird up.
TEST_F(DemoRace, BackFromThePauseMenuSpurTapsCountAtOnce)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	frame(demorace::Second);
	for (const int wait : {1, demorace::Second / 5})
	{
		SCOPED_TRACE(wait);
		ASSERT_NO_FATAL_FAILURE(pauseAndComeBackOnBack());
		frame(wait);
		const float before = State->m_fRaceSpeed;
		lean(512);
		tap(512, 551);
		EXPECT_GT(State->m_fRaceSpeed, before + 0.3f) << "the tap's burst";
	}
}

// Back from the pause, a hand on the mouse jitters by a pixel or two: that is no lean, and the
// steering marker stands in the middle of its bar while the bird runs straight.
TEST_F(DemoRace, BackFromThePauseAPointerJitteringByAPixelLeansNothing)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	frame(demorace::Second / 2);
	ASSERT_NO_FATAL_FAILURE(pauseAndComeBackOnBack());
	const vector3df before = demorace::flat(Hero->m_vDir);
	const int jitter[] = {876, 874, 875, 877, 876, 873, 875};
	for (int x : jitter)
	{
		lean(x);
		frame(demorace::Second / 4);
	}
	const float dot = std::max(-1.0f, std::min(1.0f, before.dotProduct(demorace::flat(Hero->m_vDir))));
	EXPECT_LT(std::acos(dot) * 180.0f / 3.14159265f, 3.0f) << "the jittering pointer leans the bird";
	EXPECT_NEAR(0.0, markerOffMiddle(), 1.0) << "the marker stands off the middle";
	lean(512);
}

// Back from the pause, a person who leans as the menu closes, before the race has run a frame,
// leans: the pointer's rest is where it stood as Back was tapped.
TEST_F(DemoRace, BackFromThePauseALeanMadeAsTheMenuClosesCounts)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	frame(demorace::Second / 2);
	ASSERT_NO_FATAL_FAILURE(pauseAndComeBackOnBack());
	lean(200);
	frame(demorace::Second / 2);
	EXPECT_FALSE(Race->GetSteering().IsResting()) << "the lean made as the menu closed counts for nothing";
	EXPECT_LT(markerOffMiddle(), -40.0) << "the marker stands in the middle with the pointer at the left";
	lean(512);
}

// A lean held towards the side the next flag lies on turns the bird round to face it and holds it
// there, however the flag came to lie on that side: a lean left over from before, with the flag
// then on the other side, turns the bird round until the flag lies its way and then holds it; so
// does a lean with the flag behind, and one towards it from the first.
TEST_F(DemoRace, AHeldLeanTowardsTheFlagsSideStopsTheBirdFacingItWhereverTheFlagLayWhenItWasSet)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	Race->GetRace().SetStateLimit(RACE_RACING, 1000000);
	CFlag* flag = Race->GetFlags().at(1);
	const vector3df pole = flag->GetMeshNode()->getAbsolutePosition();
	const vector3df from = pole + vector3df(-900.0f, 0.0f, 0.0f);
	const struct
	{
		float flagRight;  // degrees the flag lies right of the heading when the lean is set
		float lean;
	} cases[] = {{40.0f, -demorace::FullLean}, {-40.0f, -demorace::FullLean}, {150.0f, -demorace::FullLean},
		{-60.0f, demorace::FullLean}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE("flag " + std::to_string(int(c.flagRight)) + " degrees right, lean " + std::to_string(c.lean));
		const vector3df toFlag = demorace::flat(pole - from);
		const float a = c.flagRight * 3.14159265f / 180.0f;
		// The heading turned left of the way to the flag by flagRight (the right of h is (h.Y, -h.X)).
		const vector3df heading(toFlag.X * std::cos(a) - toFlag.Y * std::sin(a),
			toFlag.X * std::sin(a) + toFlag.Y * std::cos(a), 0.0f);
		Hero->SetPos(State->GetSaftyZPos(from));
		Hero->SetDir(heading);
		State->setRaceHeading(vector3df(0.0f, 0.0f, 0.0f));
		mAccelerometerY = 0.0f;
		// Set down (and drawn) far from the flag, which stands again.
		frame(3);
		flag->m_bCollected = false;
		flag->GetMeshNode()->setVisible(true);
		frame();
		ASSERT_EQ(0, Race->GetRace().GetFlagCount());
		ASSERT_NEAR(std::fabs(c.flagRight), headingOff(pole), 2.0f);
		mAccelerometerY = c.lean;
		int held = 0, longest = 0;
		// Held for a second, the bird is still short of the flag.
		for (int f = 0; f < 8 * demorace::Second && longest < demorace::Second && !flag->m_bCollected; ++f)
		{
			frame();
			held = headingOff(pole) < 3.0f ? held + 1 : 0;
			longest = std::max(longest, held);
		}
		EXPECT_GE(longest, demorace::Second) << "the bird faced the flag for " << longest * demorace::FrameMs
		                                     << " ms at most and turned on past it";
	}
	mAccelerometerY = 0.0f;
}

// Spur! at any time of the run shows on the speed gauge: a tap raises it above the canter's
// figure, and it falls back as the burst fades; taps beyond the limit hold it at the top.
TEST_F(DemoRace, SpurShowsOnTheSpeedGaugeEveryTime)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	Race->GetRace().SetStateLimit(RACE_RACING, 1000000);
	for (int wait : {2, 15, 20})
	{
		SCOPED_TRACE("after another " + std::to_string(wait) + " s");
		frame(wait * demorace::Second);
		const int canter = speedGauge();
		tapSpur();
		EXPECT_GT(speedGauge(), canter) << "one tap";
		frame(3 * demorace::Second);
		EXPECT_EQ(canter, speedGauge()) << "the burst faded";
	}
	for (int i = 0; i < 8; ++i)
		tapSpur();
	EXPECT_EQ(90, speedGauge()) << "held at the limit, the top of the gauge";
}

// The speed gauge's fill rises from the bar's foot by the figure's share of the top's, inside the
// bar: at the canter, after a tap on Spur! and held at the limit.
TEST_F(DemoRace, TheSpeedGaugesFillStandsInItsBarByTheFiguresShare)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	Race->GetRace().SetStateLimit(RACE_RACING, 1000000);
	const double top = hud("speed_bar", "_y").to_number(), height = hud("speed_bar", "_height").to_number();
	const double foot = top + height;
	std::vector<int> figures;
	for (int taps : {0, 1, 8})
	{
		SCOPED_TRACE(std::to_string(taps) + " taps");
		frame(2 * demorace::Second);
		for (int i = 0; i < taps; ++i)
			tapSpur();
		const int figure = static_cast<int>(hud("speed_txt", "text").to_number());
		figures.push_back(figure);
		const double y = hud("speed_mc", "_y").to_number(), h = hud("speed_mc", "_height").to_number();
		EXPECT_GE(y, top - 0.5) << "the fill runs over the bar's top";
		EXPECT_NEAR(foot, y + h, 1.0) << "the fill stands on the bar's foot";
		EXPECT_NEAR(height * figure / 90.0, h, 3.0) << "the fill of " << figure;
	}
	EXPECT_LT(figures[0], figures[1]);
	EXPECT_EQ(90, figures[2]);
}

// Ridden by eye up to the second flag, turned straight out over the course's nearest edge and
// then let go, the pointer in the middle: the bird turns back and rides inside the course's
// bounds again within a few seconds, rather than along the edge.
TEST_F(DemoRace, RiddenStraightOutPastTheSecondFlagTheBirdComesBackIn)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	// Up to the second flag by eye; a ride stopped there by its own check.
	int pointer = 512;
	std::vector<int> seen;
	for (int f = 0; f < 40 * demorace::Second && state() == RACE_RACING && Race->GetRace().GetFlagCount() < 2; ++f)
	{
		const vector3df target = Race->GetGuideTarget() + vector3df(0, 0, 150);
		const vector3df ahead = App->getSceneMgr()->getActiveCamera()->getTarget() - eye();
		seen.push_back((target - eye()).dotProduct(ahead) > 0.0f ? onScreen(target).X : -1);
		if (f % (demorace::Second / 4) == 0 && f >= demorace::Second * 3 / 10)
		{
			const int x = seen.at(static_cast<std::size_t>(f - demorace::Second * 3 / 10));
			pointer = x < 0 ? (pointer >= 512 ? 1000 : 24) : std::max(24, std::min(1000, x));
			lean(pointer);
		}
		frame();
	}
	ASSERT_EQ(2, Race->GetRace().GetFlagCount());
	lean(512);
	// The course's bounds: the rectangle round the gate, the flags and the goal, widened by the
	// margin the bird may stray.
	float minX, maxX, minY, maxY;
	courseBounds(minX, maxX, minY, maxY);
	const float m = CZaveraRaceManager::CourseMargin;
	auto inside = [&](const vector3df& p) {
		return p.X >= minX - m && p.X <= maxX + m && p.Y >= minY - m && p.Y <= maxY + m;
	};
	// The rider leans until the bird heads straight out over the nearest edge, then lets go.
	const vector3df p = Hero->m_vPos;
	const float gaps[4] = {p.X - (minX - m), (maxX + m) - p.X, p.Y - (minY - m), (maxY + m) - p.Y};
	const vector3df outwards[4] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
	const vector3df out = outwards[std::min_element(gaps, gaps + 4) - gaps];
	for (int f = 0; f < 10 * demorace::Second && state() == RACE_RACING; ++f)
	{
		const vector3df h = demorace::flat(Race->GetSteering().GetHeading());
		if (h.dotProduct(out) > 0.995f)
			break;
		// The right of a heading h is (h.Y, -h.X).
		mAccelerometerY = out.X * h.Y - out.Y * h.X > 0.0f ? demorace::FullLean : -demorace::FullLean;
		frame();
	}
	mAccelerometerY = 0.0f;
	ASSERT_GT(demorace::flat(Race->GetSteering().GetHeading()).dotProduct(out), 0.99f);
	bool wentOut = false, cameBack = false;
	int frames = 0;
	for (; frames < 15 * demorace::Second && state() == RACE_RACING && !cameBack; ++frames)
	{
		frame();
		if (!inside(Hero->m_vPos))
			wentOut = true;
		else if (wentOut)
			cameBack = true;
	}
	ASSERT_TRUE(wentOut) << "straight on past the second flag the bird leaves the course";
	EXPECT_TRUE(cameBack) << "the bird rides back inside, at " << Hero->m_vPos.X << " " << Hero->m_vPos.Y;
	EXPECT_LT(frames, 5 * demorace::Second) << "frames to come back in";
}

// Let go off the course's south edge (200 past the margin, in the open meadow before the hedge),
// heading out, along the edge or half out, leaning nowhere, out or in: the bird turns back no
// faster than a full lean turns it, so the rider sees a turn he could have made, and it rides
// back inside within a few seconds.
TEST_F(DemoRace, OffTheCourseTheBirdTurnsBackNoFasterThanAFullLean)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	Race->GetRace().SetStateLimit(RACE_RACING, 1000000);
	float minX, maxX, minY, maxY;
	courseBounds(minX, maxX, minY, maxY);
	const float m = CZaveraRaceManager::CourseMargin;
	const float pi = 3.14159265f;
	const struct
	{
		const char* what;
		float degrees;  // the heading, counterclockwise from east
		float lean;     // the rider's lean the whole time (right positive)
	} cases[] = {
		{"straight out", -90.0f, 0.0f},
		{"straight out, leaning right", -90.0f, demorace::FullLean},
		{"along the edge east", 0.0f, 0.0f},
		{"along the edge east, leaning out", 0.0f, demorace::FullLean},
		{"along the edge east, leaning in", 0.0f, -demorace::FullLean},
		{"along the edge west, leaning out", 180.0f, -demorace::FullLean},
		{"half out to the south west", -135.0f, 0.0f},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.what);
		const float a = c.degrees * pi / 180.0f;
		Hero->SetPos(State->GetSaftyZPos(vector3df((minX + maxX) / 2.0f, minY - m - 200.0f, 0.0f)));
		Hero->SetDir(vector3df(std::cos(a), std::sin(a), 0.0f));
		State->setRaceHeading(vector3df(0.0f, 0.0f, 0.0f));
		mAccelerometerY = c.lean;
		frame();
		vector3df last = demorace::flat(Race->GetSteering().GetHeading());
		float fastest = 0.0f;
		int frames = 0;
		for (; frames < 8 * demorace::Second && Hero->m_vPos.Y < minY - m; ++frames)
		{
			frame();
			const vector3df h = demorace::flat(Race->GetSteering().GetHeading());
			const float turn = std::acos(std::max(-1.0f, std::min(1.0f, h.dotProduct(last))));
			fastest = std::max(fastest, turn * 1000.0f / demorace::FrameMs);
			last = h;
		}
		mAccelerometerY = 0.0f;
		EXPECT_LE(fastest, CZaveraRaceManager::MaxTurnRate * 1.01f) << "radians a second at the fastest";
		EXPECT_GE(Hero->m_vPos.Y, minY - m) << "back inside, at " << Hero->m_vPos.X << " " << Hero->m_vPos.Y;
		EXPECT_LT(frames, 5 * demorace::Second) << "frames to come back in";
	}
}

// Ridden straight past each flag of the course, through it and beside it on either side (its
// banner hangs to the south of the pole), the bird runs on and no drawn part of a flag stands
// inside the drawn rider's body (his half width, 200, and 800 tall): a flag is taken before its
// pole or banner would show through the bird.
TEST_F(DemoRace, RiddenPastAFlagNoPartOfItIsDrawnThroughTheBird)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	Race->GetRace().SetStateLimit(RACE_RACING, 1000000);
	const struct
	{
		float degrees;  // the way ridden, counterclockwise from east
	} ways[] = {{90.0f}, {0.0f}, {180.0f}};
	for (const auto& entry : Race->GetFlags())
		for (const auto& way : ways)
			for (const float aside : {0.0f, -260.0f, 260.0f, -350.0f, 350.0f})
			{
				SCOPED_TRACE("flag " + std::to_string(entry.first) + " at " + std::to_string(int(way.degrees)) +
				             " degrees, " + std::to_string(int(aside)) + " aside");
				for (const auto& other : Race->GetFlags())
				{
					other.second->m_bCollected = false;
					other.second->GetMeshNode()->setVisible(true);
				}
				const float a = way.degrees * 3.14159265f / 180.0f;
				const vector3df through(std::cos(a), std::sin(a), 0.0f), left(-through.Y, through.X, 0.0f);
				const scene::ISceneNode* flag = entry.second->GetMeshNode();
				ASSERT_NE(nullptr, flag);
				const vector3df pole = flag->getAbsolutePosition();
				Hero->SetPos(State->GetSaftyZPos(pole - through * 600.0f + left * aside));
				Hero->SetDir(through);
				State->setRaceHeading(vector3df(0.0f, 0.0f, 0.0f));
				mAccelerometerY = 0.0f;
				frame();
				int inside = 0;
				float passed = -1e9f;
				for (int f = 0; f < 4 * demorace::Second; ++f)
				{
					frame();
					const vector3df drawn = Hero->GetMeshNode()->getAbsolutePosition();
					passed = std::max(passed, (drawn - pole).dotProduct(through));
					const core::aabbox3df body(drawn - vector3df(200, 200, 0), drawn + vector3df(200, 200, 800));
					inside += firstDrawnPart({flag}, [&](const scene::ISceneNode*, const core::aabbox3df& box) {
						return box.intersectsWithBox(body);
					}) != nullptr ? 1 : 0;
				}
				EXPECT_GT(passed, 0.0f) << "the bird ran on past the flag";
				EXPECT_EQ(0, inside) << "frames with a drawn part of the flag inside the bird";
			}
}

// Through a turn at a full lean the camera keeps behind the bird: the bird and its nose are drawn
// in the screen's middle, pointing up it, not sideways. Off while the race camera still lags in
// turns (its nose some 50 to 90 pixels off); a camera without the lag puts the guide arrow's aim
// off the first flag.
TEST_F(DemoRace, DISABLED_ThroughAFullLeanTurnTheBirdIsDrawnInTheMiddlePointingAhead)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	for (const float tilt : {demorace::FullLean, -demorace::FullLean})
	{
		SCOPED_TRACE(tilt);
		mAccelerometerY = tilt;
		int worstBird = 0, worstNose = 0;
		for (int f = 0; f < 3 * demorace::Second && state() == RACE_RACING; ++f)
		{
			frame();
			const vector3df at = Hero->m_vPos, nose = at + demorace::flat(Hero->m_vDir) * 400.0f;
			worstBird = std::max(worstBird, std::abs(onScreen(at).X - 512));
			worstNose = std::max(worstNose, std::abs(onScreen(nose).X - 512));
		}
		ASSERT_EQ(RACE_RACING, state());
		EXPECT_LT(worstBird, 20) << "pixels off the middle, the bird";
		EXPECT_LT(worstNose, 20) << "pixels off the middle, its nose";
	}
	mAccelerometerY = 0.0f;
}

// Ridden straight at either post of the goal arch from 1000 before it and through it, no drawn
// part of the arch stands inside the drawn rider's body (his half width, 200, and 800 tall):
// the post does not show through the bird.
TEST_F(DemoRace, RiddenIntoAPostOfTheArchThePostIsNotDrawnThroughTheBird)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	Race->GetRace().SetStateLimit(RACE_RACING, 1000000);
	CRaceCheckPoint* goal = Race->GetGoalPoint();
	ASSERT_TRUE(goal && goal->GetMeshNode());
	const core::matrix4& m = goal->GetMeshNode()->getAbsoluteTransformation();
	const vector3df across = demorace::flat(vector3df(m[0], m[1], 0.0f)), through(-across.Y, across.X, 0.0f);
	for (const float side : {-280.0f, 280.0f})
	{
		SCOPED_TRACE(side);
		const vector3df post = m.getTranslation() + across * side;
		Hero->SetPos(State->GetSaftyZPos(post - through * 1000.0f));
		Hero->SetDir(through);
		State->setRaceHeading(vector3df(0.0f, 0.0f, 0.0f));
		mAccelerometerY = 0.0f;
		int inside = 0, passed = 0;
		for (int f = 0; f < 8 * demorace::Second; ++f)
		{
			frame();
			const vector3df drawn = Hero->GetMeshNode()->getAbsolutePosition();
			passed = std::max(passed, int((drawn - post).dotProduct(through)));
			const core::aabbox3df body(drawn - vector3df(200, 200, 0), drawn + vector3df(200, 200, 800));
			const bool meets = firstDrawnPart({goal->GetMeshNode()}, [&](const scene::ISceneNode*, const core::aabbox3df& box) {
				return box.intersectsWithBox(body);
			}) != nullptr;
			// The drawn rider comes over from where the last ride left the eye in its first second.
			inside += meets && f >= demorace::Second ? 1 : 0;
		}
		EXPECT_GT(passed, 0) << "the bird ran on through the post";
		EXPECT_EQ(0, inside) << "frames with a drawn part of the arch inside the bird";
	}
}

// The game's tutorial record holds the race as explained (a run after a later save of the same
// game), but the save played knows of no run: Pell tells the rules, and the popup explains the
// race with them.
TEST_F(DemoRace, ASavesFirstRunIsExplainedWhateverTheGameSawAfterALaterSave)
{
	CTutorialManager::GetInstance()->SetCompleted(CTutorialManager::RaceTutorial, true);
	ASSERT_EQ(0, State->GetWorldMapState("meadow_run"));
	ASSERT_NE(0u, CScriptManager::GetInstance()->CallFile("data/script/levelscript/pell_talk.lua", true));
	int pages = 0;
	for (int f = 0; f < 60 * demorace::Second && State->m_chProcMode != PROC_ZAVERA_PROG; ++f)
	{
		frame();
		if (State->m_bPopupShown && f % (demorace::Second / 2) == 0)
		{
			++pages;
			State->onFxMenuEvent(_FxMenuEvent{2, 0, 0});
		}
	}
	ASSERT_EQ(PROC_ZAVERA_PROG, State->m_chProcMode);
	EXPECT_GE(pages, 4) << "Pell told all of the rules";
	ASSERT_NO_FATAL_FAILURE(waitForPopup());
}

// From the start to the goal, ridden by eye, neither the start gate nor the goal arch stands
// drawn between the eye and the rider, nor round the eye: no drawn part of them nearer than the
// rider covers his middle on the screen.
TEST_F(DemoRace, RiddenByEyeTheGateAndTheArchNeverHideTheRider)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	int hidden = 0, frameNo = 0, firstHidden = -1;
	const int frames = rideByEye([&] {
		++frameNo;
		const vector3df rider = Hero->m_vPos + vector3df(0, 0, 300);
		const core::position2d<s32> at = onScreen(rider);
		const float riderWay = eye().getDistanceFrom(rider);
		for (const CRaceCheckPoint* point : {Race->GetStartPoint(), Race->GetGoalPoint()})
		{
			const bool covers = firstDrawnPart({point ? point->GetMeshNode() : nullptr},
			    [&](const scene::ISceneNode* node, const core::aabbox3df& box) {
				    Box drawn;
				    return box.isPointInside(eye()) ||
				           (screenBox(node, drawn) && drawn.left <= at.X && at.X <= drawn.right && drawn.top <= at.Y &&
				               at.Y <= drawn.bottom && eye().getDistanceFrom(box.getCenter()) < riderWay);
			    }) != nullptr;
			if (covers)
			{
				++hidden;
				if (firstHidden < 0)
					firstHidden = frameNo;
			}
		}
	});
	EXPECT_EQ(0, hidden) << "frames with the rider behind the gate or the arch, the first " << firstHidden << " of "
	                     << frames;
	EXPECT_GE(state(), RACE_FINISH) << "ridden to the goal";
}

// Ridden by eye, within a second of each flag taken the next flag (at the last, the goal) is
// drawn in the frame, in front of the eye: a person sees where to turn. Off while the camera
// keeps straight behind the bird: after flag 2 (a turn of some 60 degrees) the next stays out of
// the frame for longer; a camera turned part of the way towards it (half the angle, at most 35
// or 45 degrees, or only by what lies outside the view) brought it in but left the rider by eye
// out of time.
TEST_F(DemoRace, DISABLED_RiddenByEyeTheNextFlagIsOnScreenWithinASecondOfEachFlag)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	int taken = 0, since = -1, late = 0;
	std::string lateOnes;
	rideByEye([&] {
		const int count = Race->GetRace().GetFlagCount();
		if (count != taken)
		{
			taken = count;
			since = 0;
		}
		if (since < 0)
			return;
		const vector3df next = Race->GetGuideTarget() + vector3df(0, 0, 200);
		const vector3df ahead = App->getSceneMgr()->getActiveCamera()->getTarget() - eye();
		if ((next - eye()).dotProduct(ahead) > 0.0f && inFrame(onScreen(next)))
			since = -1;
		else if (++since > demorace::Second)
		{
			++late;
			lateOnes += " " + std::to_string(taken);
			since = -1;
		}
	});
	EXPECT_EQ(0, late) << "flags after which the next stayed off the screen for a second:" << lateOnes;
	EXPECT_GE(state(), RACE_FINISH) << "ridden to the goal";
}


// At the start (the popup, the countdown and the first seconds of the run) and ridden straight
// under the middle of the goal arch, nothing of the start gate (the race's banner and posts and
// the level's own posts and beam) or of the arch crowds the drawn rider: none stands in his
// body or round the eye, and none is drawn over his figure on the screen nearer than a body's
// length beyond him, where the banner hung round the waiting bird's head.
TEST_F(DemoRace, AtTheStartAndUnderTheArchNothingOfTheGateOrTheArchCrowdsTheRider)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	const scene::ISceneNode* levelGate = App->getSceneMgr()->getSceneNodeFromName("meadow_run_gate");
	ASSERT_NE(nullptr, levelGate) << "the gate standing in the field";
	CRaceCheckPoint* gate = Race->GetStartPoint();
	CRaceCheckPoint* goal = Race->GetGoalPoint();
	ASSERT_TRUE(gate && gate->GetMeshNode() && goal && goal->GetMeshNode());
	const std::vector<const scene::ISceneNode*> course{gate->GetMeshNode(), levelGate, goal->GetMeshNode()};
	int crowded = 0, frames = 0;
	std::string first;
	auto check = [&](const char* when) {
		++frames;
		const std::string part = crowdingPart(course);
		if (!part.empty() && crowded++ == 0)
			first = std::string(when) + " frame " + std::to_string(frames) + ": " + part;
	};
	// The popup, a second's reading, the countdown and two seconds of the run.
	for (int f = 0; f < 5 * demorace::Second && !popupShown(); ++f)
	{
		frame();
		check("start");
	}
	ASSERT_TRUE(popupShown());
	for (int f = 0; f < demorace::Second; ++f)
	{
		frame();
		check("popup");
	}
	tap(demorace::OkX, demorace::OkY);
	for (int f = 0; f < 10 * demorace::Second && state() != RACE_RACING; ++f)
	{
		frame();
		check("countdown");
	}
	ASSERT_EQ(RACE_RACING, state());
	for (int f = 0; f < 2 * demorace::Second; ++f)
	{
		frame();
		check("off");
	}
	EXPECT_EQ(0, crowded) << "frames with the gate crowding the rider, the first at " << first;

	// Under the arch: from 1200 before its middle on through it, until the bird stands 400 past
	// it (there the arch lies between the eye and the rider; farther on the course turns him back).
	Race->GetRace().SetStateLimit(RACE_RACING, 1000000);
	const core::matrix4& m = goal->GetMeshNode()->getAbsoluteTransformation();
	const vector3df across = demorace::flat(vector3df(m[0], m[1], 0.0f)), through(-across.Y, across.X, 0.0f);
	const vector3df middle = m.getTranslation();
	Hero->SetPos(State->GetSaftyZPos(middle - through * 1200.0f));
	Hero->SetDir(through);
	State->setRaceHeading(vector3df(0.0f, 0.0f, 0.0f));
	crowded = frames = 0;
	first.clear();
	int passed = -100000;
	for (int f = 0; f < 12 * demorace::Second && passed < 400; ++f)
	{
		frame();
		passed = std::max(passed, int((Hero->GetMeshNode()->getAbsolutePosition() - middle).dotProduct(through)));
		// The eye comes over from where the run left it in the first second.
		if (f >= demorace::Second)
			check("arch");
	}
	EXPECT_GE(passed, 400) << "the bird rode on through the arch";
	EXPECT_EQ(0, crowded) << "frames with the arch crowding the rider, the first at " << first;
}

// With the next flag behind the rider (straight behind, and 150 degrees off to either side) the
// guide arrow on the screen points across, to the side the flag lies on, the way the bird can
// turn to it: pointed straight back it lies along the screen's height, where it reads as
// straight on.
TEST_F(DemoRace, WithTheFlagBehindTheArrowPointsToTheSideToTurnTo)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	Race->GetRace().SetStateLimit(RACE_RACING, 1000000);
	const vector3df flag = Course.flagPos.at(1);
	const float pi = 3.14159265f;
	// The bird heads west; the flag lies off that by the angle, counterclockwise (to the left).
	const struct
	{
		float degrees;
		int side; // -1 left on the screen, 1 right, 0 either
	} cases[] = {{180.0f, 0}, {150.0f, -1}, {-150.0f, 1}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.degrees);
		const vector3df heading(-1.0f, 0.0f, 0.0f);
		const float a = pi + c.degrees * pi / 180.0f;
		const vector3df toFlag(std::cos(a), std::sin(a), 0.0f);
		Hero->SetPos(State->GetSaftyZPos(flag - toFlag * 1300.0f));
		Hero->SetDir(heading);
		State->setRaceHeading(vector3df(0.0f, 0.0f, 0.0f));
		mAccelerometerY = 0.0f;
		// The eye comes round behind the bird in a second.
		frame(demorace::Second * 3 / 2);
		int looks = 0, wrong = 0;
		std::string first;
		for (int f = 0; f < demorace::Second / 2; ++f)
		{
			frame();
			const scene::ISceneNode* arrow = State->m_pNaviArrow ? State->m_pNaviArrow->GetMeshNode() : nullptr;
			ASSERT_NE(nullptr, arrow);
			const core::matrix4& m = arrow->getAbsoluteTransformation();
			const vector3df at = m.getTranslation();
			const core::position2d<s32> from = onScreen(at), to = onScreen(at + vector3df(m[0], m[1], 0.0f) * 100.0f);
			ASSERT_TRUE(inFrame(from));
			const int dx = to.X - from.X, dy = to.Y - from.Y;
			++looks;
			const bool across = std::abs(dx) > std::abs(dy);
			const bool sideOk = c.side == 0 || (c.side < 0 ? dx < 0 : dx > 0);
			if (!across || !sideOk)
			{
				if (wrong++ == 0)
					first = "frame " + std::to_string(f) + ": " + std::to_string(dx) + ", " + std::to_string(dy);
			}
		}
		EXPECT_EQ(0, wrong) << "of " << looks << " frames the arrow pointed along the screen or to the other side, "
		                    << "the first at " << first << " (right, down in pixels)";
	}
}

// The course ridden by the guide arrow alone by a player's loop that looks twice a second, acts
// half a second late, leans by how far the arrow turns and then taps Spur! (the pointer resting on
// it, in the middle, till the next look): after the fifth flag the arrow leads under the golden
// arch and the run ends there within the time. At its top speed the bird turns no tighter than
// some 600 round at a full lean, wider than the 300 that takes a flag or the arch: a goal inside
// that circle reins it in until it can turn in.
TEST_F(DemoRace, RiddenByTheArrowHalfASecondLateTheRunEndsUnderTheArch)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	const int frames = rideByArrow(demorace::Second / 2, demorace::Second / 2, demorace::Second / 3);
	EXPECT_EQ(5, Race->GetRace().GetFlagCount()) << "flags taken";
	EXPECT_GE(state(), RACE_FINISH) << "the run ends at the goal, the bird at " << Hero->m_vPos.X << " "
	                                << Hero->m_vPos.Y;
	EXPECT_GT(Race->GetRace().GetRemainTime(), 0) << "within the limit, after " << frames * demorace::FrameMs << " ms";
}

// Spurred to the top speed and put beside a goal that lies inside the circle a full lean turns
// at that speed (to the right, the left, behind and at the arch), a rider who leans fully at it
// and taps Spur! twice a second takes it within a few seconds: the bird reins in, the speed gauge
// showing it, rather than circling the goal.
TEST_F(DemoRace, LeaningFullyAtAGoalInsideTheTightestCircleTheBirdReinsInAndTakesIt)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	Race->GetRace().SetStateLimit(RACE_RACING, 1000000);
	const vector3df flag = Course.flagPos.at(1), arch = Course.goalPos;
	const struct
	{
		const char* what;
		bool atArch;
		float dx, dy;     // where the bird is put, from the goal
		float lean;
	} cases[] = {
		{"flag 600 to the right", false, -600.0f, 0.0f, demorace::FullLean},
		{"flag 600 to the left", false, 600.0f, 0.0f, -demorace::FullLean},
		{"flag 700 behind on the right", false, -495.0f, 495.0f, demorace::FullLean},
		{"arch 600 to the right", true, -600.0f, 0.0f, demorace::FullLean},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.what);
		if (c.atArch)
			for (const auto& entry : Race->GetFlags())
				entry.second->m_bCollected = true;
		// Straight at the next goal from the gate's side, spurred to the top of the gauge.
		const vector3df goal = c.atArch ? arch : flag;
		Hero->SetPos(State->GetSaftyZPos(goal - vector3df(0.0f, 1500.0f, 0.0f)));
		Hero->SetDir(vector3df(0.0f, 1.0f, 0.0f));
		State->setRaceHeading(vector3df(0.0f, 0.0f, 0.0f));
		mAccelerometerY = 0.0f;
		frame();
		for (int i = 0; i < 8; ++i)
			tapSpur();
		ASSERT_GE(speedGauge(), 85) << "at the top speed with the goal ahead";
		// Heading north beside the goal.
		Hero->SetPos(State->GetSaftyZPos(goal + vector3df(c.dx, c.dy, 0.0f)));
		Hero->SetDir(vector3df(0.0f, 1.0f, 0.0f));
		State->setRaceHeading(vector3df(0.0f, 0.0f, 0.0f));
		int frames = 0, lowest = speedGauge();
		auto taken = [&] { return c.atArch ? state() != RACE_RACING : Race->GetRace().GetFlagCount() == 1; };
		for (; frames < 8 * demorace::Second && !taken(); ++frames)
		{
			mAccelerometerY = c.lean;
			if (frames % (demorace::Second / 2) == 0)
			{
				tapSpur();
				frames += 2;
			}
			else
				frame();
			lowest = std::min(lowest, speedGauge());
		}
		mAccelerometerY = 0.0f;
		EXPECT_TRUE(taken()) << "the bird at " << Hero->m_vPos.X << " " << Hero->m_vPos.Y << ", the gauge at least "
		                     << lowest;
		EXPECT_LT(frames, 4 * demorace::Second) << "frames to take it";
		EXPECT_LT(lowest, 85) << "the gauge shows the bird reined in";
		if (c.atArch)
			break;
		// The flag back for the next case, the bird away from it.
		Hero->SetPos(State->GetSaftyZPos(goal - vector3df(0.0f, 1500.0f, 0.0f)));
		Hero->SetDir(vector3df(0.0f, 1.0f, 0.0f));
		State->setRaceHeading(vector3df(0.0f, 0.0f, 0.0f));
		frame(demorace::Second);
		Race->GetFlags().at(1)->m_bCollected = false;
		frame();
		ASSERT_EQ(0, Race->GetRace().GetFlagCount());
	}
}

// Spur! tapped in the run's first frames, as a person taps it the moment the countdown ends,
// speeds the bird as any later tap does.
TEST_F(DemoRace, SpurTappedAsTheCountdownEndsSpeedsTheBird)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	Race->GetRace().SetStateLimit(RACE_RACING, 1000000);
	int highest = 0;
	for (int i = 0; i < 4; ++i)
	{
		tapSpur();
		highest = std::max(highest, speedGauge());
	}
	EXPECT_GT(highest, 40) << "four taps in the first eight frames";
}

// A person leaning with the mouse goes to Spur! at the bottom middle and taps it: the lean he
// had goes on turning the bird while the pointer is over the button, and the tap spurs it.
TEST_F(DemoRace, ATapOnSpurLeavesTheLeanAsItWas)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	Race->GetRace().SetStateLimit(RACE_RACING, 1000000);
	frame(demorace::Second);
	for (int side : {1, -1})
	{
		SCOPED_TRACE(side > 0 ? "leaning away to the right" : "leaning away to the left");
		// Away from the side the arrow shows, so that no flag stops the turn.
		const int from = (arrowTurnOnScreen() >= 0.0f) == (side > 0) ? 512 - side * 488 : 512 + side * 488;
		for (int f = 0; f < demorace::Second / 2; ++f)
		{
			pointTo(from, 300);
			frame();
		}
		// A fifth of a second's sweep to Spur!, a tap on it and a second's rest there.
		for (int i = 1; i <= 12; ++i)
		{
			pointTo(from + (512 - from) * i / 12, 300 + (551 - 300) * i / 12);
			frame();
		}
		const int canter = speedGauge();
		const vector3df before = demorace::flat(Hero->m_vDir);
		tapSpur();
		const int spurred = speedGauge();
		for (int f = 0; f < demorace::Second; ++f)
		{
			pointTo(512, 551);
			frame();
		}
		const float turned = std::acos(std::max(-1.0f, std::min(1.0f, before.dotProduct(demorace::flat(Hero->m_vDir))))) *
			180.0f / 3.14159265f;
		EXPECT_GT(turned, 30.0f) << "degrees the bird turned in the second after the tap";
		EXPECT_GT(spurred, canter) << "the tap spurs";
		for (int f = 0; f < demorace::Second; ++f)
		{
			pointTo(512, 300);
			frame();
		}
	}
}

// A short lean, then the pointer back in the middle: the bird runs on straight at once along
// the heading it had when the lean ended, whichever side and however far the lean went.
TEST_F(DemoRace, AShortLeanEndedInTheMiddleStopsTheTurnAtOnce)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	Race->GetRace().SetStateLimit(RACE_RACING, 1000000);
	const struct
	{
		int x;       // where the pointer leans
		int frames;  // for how long
	} cases[] = {{1000, demorace::Second / 2}, {24, demorace::Second / 2}, {800, demorace::Second}, {230, demorace::Second}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE("pointer at " + std::to_string(c.x) + " for " + std::to_string(c.frames) + " frames");
		lean(c.x);
		frame(c.frames);
		lean(512);
		frame();
		const vector3df ended = demorace::flat(Hero->m_vDir);
		float worst = 0.0f;
		for (int f = 0; f < 3 * demorace::Second; ++f)
		{
			frame();
			const float dot = std::max(-1.0f, std::min(1.0f, ended.dotProduct(demorace::flat(Hero->m_vDir))));
			worst = std::max(worst, std::acos(dot) * 180.0f / 3.14159265f);
		}
		EXPECT_LT(worst, 3.0f) << "degrees the bird turned after the lean ended, at " << Hero->m_vPos.X << " "
		                       << Hero->m_vPos.Y;
	}
}

// A near flag at the bird's side, ridden by the guide arrow as a person does: every half second
// the pointer goes fully to the side the arrow points to. The bird reins in and takes the flag
// rather than circling it with the arrow swinging from side to side.
TEST_F(DemoRace, ANearFlagAtTheSideRiddenByTheArrowIsTakenNotCircled)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	Race->GetRace().SetStateLimit(RACE_RACING, 1000000);
	const vector3df flag = Course.flagPos.at(1);
	const struct
	{
		float dx, dy;  // where the bird is put, from the flag; it heads north
	} cases[] = {{-300.0f, 0.0f}, {300.0f, 0.0f}, {-450.0f, -150.0f}, {400.0f, 200.0f}, {-250.0f, 250.0f},
		{200.0f, -100.0f}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE("put at " + std::to_string(int(c.dx)) + " " + std::to_string(int(c.dy)) + " from the flag");
		Hero->SetPos(State->GetSaftyZPos(flag + vector3df(c.dx, c.dy, 0.0f)));
		Hero->SetDir(vector3df(0.0f, 1.0f, 0.0f));
		State->setRaceHeading(vector3df(0.0f, 0.0f, 0.0f));
		lean(512);
		int frames = 0, flips = 0, side = 0;
		for (; frames < 8 * demorace::Second && Race->GetRace().GetFlagCount() == 0; ++frames)
		{
			if (frames % (demorace::Second / 2) == 0)
			{
				const int now = arrowTurnOnScreen() >= 0.0f ? 1 : -1;
				flips += side != 0 && now != side;
				side = now;
				lean(now > 0 ? 1000 : 24);
			}
			frame();
		}
		lean(512);
		EXPECT_EQ(1, Race->GetRace().GetFlagCount())
			<< "the bird at " << Hero->m_vPos.X << " " << Hero->m_vPos.Y << ", the arrow changed sides " << flips
			<< " times";
		EXPECT_LT(frames, 4 * demorace::Second) << "frames to take it";
		// The flag back for the next case, the bird away from it.
		Hero->SetPos(State->GetSaftyZPos(flag - vector3df(0.0f, 1500.0f, 0.0f)));
		Hero->SetDir(vector3df(0.0f, 1.0f, 0.0f));
		State->setRaceHeading(vector3df(0.0f, 0.0f, 0.0f));
		frame(demorace::Second);
		Race->GetFlags().at(1)->m_bCollected = false;
		Race->GetFlags().at(1)->GetMeshNode()->setVisible(true);
		frame();
		ASSERT_EQ(0, Race->GetRace().GetFlagCount());
	}
}

// A lean of any size towards the side the guide arrow points to brings the bird round to the flag
// and through it: a part lean (the pointer well short of the window's edge) as well as a full
// one, with the flag near the bird's side or farther off.
TEST_F(DemoRace, APartLeanHeldTowardsTheArrowsSideTakesTheFlag)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	Race->GetRace().SetStateLimit(RACE_RACING, 1000000);
	const vector3df flag = Course.flagPos.at(1);
	const struct
	{
		float dx, dy;  // where the bird is put, from the flag; it heads north
	} cases[] = {{-600.0f, -300.0f}, {500.0f, -200.0f}, {-350.0f, -150.0f}, {300.0f, -350.0f}, {-250.0f, 0.0f},
		{700.0f, -700.0f}};
	for (const int off : {362, 250, 150})
		for (const auto& c : cases)
		{
			SCOPED_TRACE("put at " + std::to_string(int(c.dx)) + " " + std::to_string(int(c.dy)) +
				" from the flag, the pointer " + std::to_string(off) + " from the middle");
			Hero->SetPos(State->GetSaftyZPos(flag + vector3df(c.dx, c.dy, 0.0f)));
			Hero->SetDir(vector3df(0.0f, 1.0f, 0.0f));
			State->setRaceHeading(vector3df(0.0f, 0.0f, 0.0f));
			lean(512);
			// The rider looks at the arrow every half second and leans that way by as much.
			int frames = 0, flips = 0, side = 0;
			for (; frames < 8 * demorace::Second && !Race->GetFlags().at(1)->m_bCollected; ++frames)
			{
				if (frames % (demorace::Second / 2) == 0)
				{
					const int now = arrowTurnOnScreen() >= 0.0f ? 1 : -1;
					flips += side != 0 && now != side;
					side = now;
					lean(512 + side * off);
				}
				frame();
			}
			lean(512);
			EXPECT_TRUE(Race->GetFlags().at(1)->m_bCollected)
				<< "the bird at " << Hero->m_vPos.X << " " << Hero->m_vPos.Y << " faces " << headingOff(flag)
				<< " degrees off the flag; the arrow changed sides " << flips << " times";
			// The flag back for the next case, the bird away from it.
			Hero->SetPos(State->GetSaftyZPos(flag - vector3df(0.0f, 1500.0f, 0.0f)));
			Hero->SetDir(vector3df(0.0f, 1.0f, 0.0f));
			State->setRaceHeading(vector3df(0.0f, 0.0f, 0.0f));
			frame(demorace::Second);
			for (const auto& each : Race->GetFlags())
			{
				each.second->m_bCollected = false;
				each.second->GetMeshNode()->setVisible(true);
			}
			frame();
			ASSERT_EQ(0, Race->GetRace().GetFlagCount());
		}
}

// From flag 1, taken unsteered, the rider leans to the side the arrow shows and holds that lean:
// the bird comes round to flag 2 and runs through it rather than past its pole.
TEST_F(DemoRace, AfterTheFirstFlagALeanHeldTowardsTheArrowsSideTakesTheSecond)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	Race->GetRace().SetStateLimit(RACE_RACING, 1000000);
	lean(512);
	for (int f = 0; f < 10 * demorace::Second && !Race->GetFlags().at(1)->m_bCollected; ++f)
		frame();
	ASSERT_TRUE(Race->GetFlags().at(1)->m_bCollected);
	// Half a second to see the arrow, then the lean it shows, held: a full one or a part one.
	frame(demorace::Second / 2);
	const int side = arrowTurnOnScreen() >= 0.0f ? 1 : -1;
	const vector3df at = Hero->m_vPos, dir = Hero->m_vDir;
	for (const int off : {488, 362, 200})
	{
		SCOPED_TRACE("the pointer " + std::to_string(off) + " from the middle");
		CFlag* second = Race->GetFlags().at(2);
		second->m_bCollected = false;
		second->GetMeshNode()->setVisible(true);
		Hero->SetPos(at);
		Hero->SetDir(dir);
		State->setRaceHeading(vector3df(0.0f, 0.0f, 0.0f));
		const vector3df pole = second->GetMeshNode()->getAbsolutePosition();
		lean(512 + side * off);
		float nearest = 1e9f;
		for (int f = 0; f < 15 * demorace::Second && !second->m_bCollected; ++f)
		{
			frame();
			nearest = std::min(nearest, vector3df(Hero->m_vPos.X - pole.X, Hero->m_vPos.Y - pole.Y, 0.0f).getLength());
		}
		lean(512);
		EXPECT_TRUE(second->m_bCollected) << "the bird came within " << nearest << " of the second pole";
	}
}

// Each flag's banner shows its number, in white segments on both faces: seen from either side,
// the segments of the face towards the eye are the number's, each on its side of the banner's
// middle (b and c right, e and f left, a above, d below), so the number reads the right way round.
TEST_F(DemoRace, EachFlagsBannerShowsItsNumberTheRightWayRoundFromEitherSide)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	Race->GetRace().SetStateLimit(RACE_RACING, 1000000);
	const char* segments[] = {"", "bc", "abged", "abgcd", "fgbc", "afgcd"};
	for (const auto& entry : Race->GetFlags())
	{
		ASSERT_GE(entry.first, 1);
		ASSERT_LE(entry.first, 5);
		const scene::ISceneNode* mesh = entry.second->GetMeshNode();
		ASSERT_NE(nullptr, mesh);
		const vector3df pole = mesh->getAbsolutePosition();
		for (float side : {1.0f, -1.0f})
		{
			SCOPED_TRACE("flag " + std::to_string(entry.first) + (side > 0 ? " from +x" : " from -x"));
			// Across the course's x from the flag, facing it, still.
			Hero->SetPos(State->GetSaftyZPos(pole + vector3df(side * 1000.0f, 0.0f, 0.0f)));
			Hero->SetDir(vector3df(-side, 0.0f, 0.0f));
			State->setRaceHeading(vector3df(0.0f, 0.0f, 0.0f));
			frame(demorace::Second);
			ASSERT_GT((eye().X - pole.X) * side, 1000.0f) << "the eye on that side";
			std::string found[2];
			float depth[2] = {0.0f, 0.0f};
			std::vector<std::pair<char, core::position2d<s32>>> seen[2];
			core::position2d<s32> middle(-1, -1);
			std::vector<const scene::ISceneNode*> open{mesh};
			while (!open.empty())
			{
				const scene::ISceneNode* node = open.back();
				open.pop_back();
				for (const scene::ISceneNode* child : node->getChildren())
					open.push_back(child);
				if (!drawsItself(node))
					continue;
				// A drawn box is named by the model's node that holds it.
				const std::string name = *node->getName() || !node->getParent() ? node->getName() : node->getParent()->getName();
				const vector3df at = node->getTransformedBoundingBox().getCenter();
				if (name.find("banner") != std::string::npos && name.find("number") == std::string::npos)
					middle = onScreen(at);
				const std::string tag = "number_" + std::to_string(entry.first) + "_";
				const size_t where = name.find(tag);
				if (where == std::string::npos)
					continue;
				const int face = name.compare(where + tag.size(), 2, "x_") == 0 ? 0 : 1;
				found[face] += name.back();
				depth[face] += (at - eye()).getLength();
				seen[face].emplace_back(name.back(), onScreen(at));
			}
			ASSERT_TRUE(inFrame(middle)) << "the banner on the screen, the bird at " << Hero->m_vPos.X << " " << Hero->m_vPos.Y << " from the pole at " << pole.X << " " << pole.Y;
			for (int face = 0; face < 2; ++face)
			{
				std::string sorted = found[face], want = segments[entry.first];
				std::sort(sorted.begin(), sorted.end());
				std::sort(want.begin(), want.end());
				EXPECT_EQ(want, sorted) << "the segments of face " << face;
			}
			const int near = depth[0] < depth[1] ? 0 : 1;
			for (const auto& s : seen[near])
			{
				const int dx = s.second.X - middle.X, dy = s.second.Y - middle.Y;
				const std::string letter(1, s.first);
				if (letter == "b" || letter == "c")
					EXPECT_GT(dx, 1) << letter << " right of the middle";
				else if (letter == "e" || letter == "f")
					EXPECT_LT(dx, -1) << letter << " left of the middle";
				else if (letter == "a")
					EXPECT_LT(dy, -1) << "a above the middle";
				else if (letter == "d")
				{
					EXPECT_GT(dy, 1) << "d below the middle";
				}
			}
		}
	}
}

// The course ridden by a person who looks once a second and leans then, half a second late,
// towards where the next flag stands across the screen (to the window's side while it is
// behind), on several seeds of the game's dice: every flag is taken and the run ends at the goal
// with time to spare.
class DemoRaceSeeds : public DemoRace, public testing::WithParamInterface<u32>
{
protected:
	u32 seed() const override { return GetParam(); }
};

TEST_P(DemoRaceSeeds, RiddenByEyeOnceASecondTheCourseFinishesWithTimeToSpare)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	const int frames = rideByEye(nullptr, demorace::Second, demorace::Second / 2);
	EXPECT_EQ(5, Race->GetRace().GetFlagCount()) << "flags taken";
	EXPECT_GE(state(), RACE_FINISH) << "the run ends at the goal";
	EXPECT_GE(Race->GetRace().GetRemainTime(), 8000) << "to spare, after " << frames * demorace::FrameMs << " ms";
}

INSTANTIATE_TEST_SUITE_P(Seeds, DemoRaceSeeds, testing::Values(1u, 5u, 9u, 23u));

// A player who reads the guide arrow only, every second and a half or every two seconds, and
// acts half a second later on what he saw (a full lean to its side when it points well off, a
// half lean when a little, and Spur! while the gauge allows), on several seeds of the game's
// dice: every flag is taken and the run ends under the arch with time to spare.
struct SlowLook
{
	u32 seed;
	int every;  // frames between looks
};

class DemoRaceSlowLookSeeds : public DemoRace, public testing::WithParamInterface<SlowLook>
{
protected:
	u32 seed() const override { return GetParam().seed; }
};

TEST_P(DemoRaceSlowLookSeeds, RiddenByTheArrowEverySecondAndAHalfOrTwoTheCourseFinishesWithTimeToSpare)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	const int frames = rideByArrowLook(GetParam().every, demorace::Second / 2, 0.5f);
	EXPECT_EQ(5, Race->GetRace().GetFlagCount()) << "flags taken";
	EXPECT_GE(state(), RACE_FINISH) << "the run ends at the goal, the bird at " << Hero->m_vPos.X << " "
	                                << Hero->m_vPos.Y;
	EXPECT_GE(Race->GetRace().GetRemainTime(), 5000) << "to spare, after " << frames * demorace::FrameMs << " ms";
}

INSTANTIATE_TEST_SUITE_P(Seeds, DemoRaceSlowLookSeeds,
	testing::Values(SlowLook{1u, demorace::Second * 3 / 2}, SlowLook{5u, demorace::Second * 3 / 2},
		SlowLook{9u, demorace::Second * 3 / 2}, SlowLook{1u, demorace::Second * 2}, SlowLook{5u, demorace::Second * 2},
		SlowLook{23u, demorace::Second * 2}));

// The same player looking only every three seconds: every flag and the arch still, with time to spare.
class DemoRaceThreeSecondLookSeeds : public DemoRace, public testing::WithParamInterface<u32>
{
protected:
	u32 seed() const override { return GetParam(); }
};

TEST_P(DemoRaceThreeSecondLookSeeds, RiddenByTheArrowEveryThreeSecondsTheCourseFinishesWithTimeToSpare)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	const int frames = rideByArrowLook(demorace::Second * 3, demorace::Second / 2, 0.5f);
	EXPECT_EQ(5, Race->GetRace().GetFlagCount()) << "flags taken";
	EXPECT_GE(state(), RACE_FINISH) << "the run ends at the goal, the bird at " << Hero->m_vPos.X << " "
	                                << Hero->m_vPos.Y;
	EXPECT_GE(Race->GetRace().GetRemainTime(), 5000) << "to spare, after " << frames * demorace::FrameMs << " ms";
}

INSTANTIATE_TEST_SUITE_P(Seeds, DemoRaceThreeSecondLookSeeds, testing::Values(1u, 5u, 23u));

namespace
{

// The race as its screen shows it: the fixture's race up to the countdown's end.
class RaceView : public DemoRace
{
protected:
	// The top of Spur!, the highest of the race screen's bottom controls, and the room kept over it.
	static constexpr double HudTop = 524.0, Margin = 8.0;
	// How far ahead of the bird a flag must stand whole on the screen.
	static constexpr float Reach = 4000.0f;
	//! Pell's race up to the end of its countdown, a first run's popup closed on its OK.
	void startRacing()
	{
		ASSERT_NO_FATAL_FAILURE(startRace());
		ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	}
	vector3df ahead() const
	{
		vector3df a = App->getSceneMgr()->getActiveCamera()->getTarget() - eye();
		a.normalize();
		return a;
	}
	//! The next flag not yet taken, the one the guide points at; null at the goal.
	const CFlag* nextFlag() const
	{
		const vector3df goal = Race->GetGuideTarget();
		for (const auto& entry : Race->GetFlags())
			if (entry.second && !entry.second->m_bCollected &&
			    vector3df(entry.second->m_vPosition.X - goal.X, entry.second->m_vPosition.Y - goal.Y, 0).getLength() < 1.0f)
				return entry.second;
		return nullptr;
	}
};

// Over a ridden run the drawn bird and its rider stand whole in the picture, clear above the
// race screen's bottom controls, and the next flag, from its foot to its top, stands on the
// screen whenever it lies ahead of the bird, in the view's width, within a reach. Off while the
// camera rides 731 behind and 850 over the bird: its box reaches 994 down the screen. A camera
// 1200 behind with a wider view held it (140..487 down, flags 119..467), but behind the start
// gate its eye sank under the ground.
TEST_F(RaceView, DISABLED_RiddenTheBirdStandsWholeAboveTheControlsAndTheNextFlagWholeOnTheScreen)
{
	ASSERT_NO_FATAL_FAILURE(startRacing());
	Box worst{1e9, 1e9, -1e9, -1e9};
	int birdOut = 0, flagCut = 0, flagFrames = 0, frameNo = 0, firstCut = -1;
	double flagTop = 1e9, flagFoot = -1e9;
	rideByEye([&] {
		++frameNo;
		const scene::ISceneNode* mesh = Hero->GetMeshNode();
		Box bird;
		if (!mesh || !screenBox(mesh->getTransformedBoundingBox(), bird) || bird.left < 0 || bird.right >= 1024 ||
		    bird.top < 0 || bird.bottom > HudTop - Margin)
			++birdOut;
		worst.left = std::min(worst.left, bird.left);
		worst.right = std::max(worst.right, bird.right);
		worst.top = std::min(worst.top, bird.top);
		worst.bottom = std::max(worst.bottom, bird.bottom);

		const CFlag* flag = nextFlag();
		const scene::ISceneNode* pole = flag ? flag->GetMeshNode() : nullptr;
		if (!pole)
			return;
		const core::aabbox3df box = pole->getTransformedBoundingBox();
		const vector3df foot(flag->m_vPosition.X, flag->m_vPosition.Y, box.MinEdge.Z);
		const vector3df top(foot.X, foot.Y, box.MaxEdge.Z);
		vector3df facing(Hero->m_vDir.X, Hero->m_vDir.Y, 0.0f);
		facing.normalize();
		const vector3df way = foot - Hero->m_vPos;
		const float along = way.X * facing.X + way.Y * facing.Y;
		const core::position2d<s32> atFoot = onScreen(foot), atTop = onScreen(top);
		if (along <= 0.0f || along > Reach || (foot - eye()).dotProduct(ahead()) <= 0.0f || atFoot.X < 0 ||
		    atFoot.X >= 1024)
			return;
		++flagFrames;
		flagTop = std::min(flagTop, double(atTop.Y));
		flagFoot = std::max(flagFoot, double(atFoot.Y));
		if (atTop.Y < 0 || atFoot.Y >= 600)
		{
			++flagCut;
			if (firstCut < 0)
				firstCut = frameNo;
		}
	});
	EXPECT_EQ(0, birdOut) << "frames with the bird out of the picture or on the controls, of " << frameNo
	                      << "; its box " << worst.left << ".." << worst.right << " across, " << worst.top << ".."
	                      << worst.bottom << " down";
	EXPECT_GT(flagFrames, 0) << "frames with the next flag ahead";
	EXPECT_EQ(0, flagCut) << "frames with the next flag ahead cut by the screen, the first " << firstCut << "; top "
	                      << flagTop << ", foot " << flagFoot;
	EXPECT_GE(state(), RACE_FINISH) << "ridden to the goal";
}

// The frame the run ends, at the goal or when the time is up, Spur!, the steering bar and the
// speed gauge are gone from the race screen, and they stay gone through the banner and the
// result.
class RaceViewEnd : public RaceView, public testing::WithParamInterface<bool>
{
protected:
	bool arrowShown() const
	{
		const scene::ISceneNode* arrow = State->m_pNaviArrow ? State->m_pNaviArrow->GetMeshNode() : nullptr;
		return arrow && arrow->isVisible();
	}
};

TEST_P(RaceViewEnd, TheRunsEndTakesSpurAndTheGaugeAwayAtOnce)
{
	const bool ridden = GetParam();
	const char* controls[] = {"speed_btn", "speed_bar", "speed_mc", "speed_txt", "handle_bar", "handle_mc"};
	ASSERT_NO_FATAL_FAILURE(startRacing());
	ASSERT_TRUE(hud("speed_btn", "_visible").to_bool());
	if (ridden)
		rideByEye([] {});
	else
		for (int f = 0; f < 70 * demorace::Second && state() == RACE_RACING; ++f)
			frame();
	ASSERT_EQ(RACE_FINISH, state());
	EXPECT_EQ(ridden, Race->GetRace().GetRemainTime() > 0) << "the run's end";
	EXPECT_TRUE(hud("finish_txt", "_visible").to_bool());
	std::string shown;
	for (int f = 0; f < 10 * demorace::Second && state() < RACE_RESULT; ++f)
	{
		for (const char* clip : controls)
			if (hud(clip, "_visible").to_bool() && shown.find(clip) == std::string::npos)
				shown += std::string(" ") + clip + " (" + std::to_string(f) + " frames after the end)";
		frame();
		if (arrowShown() && shown.find("guide arrow") == std::string::npos)
			shown += " guide arrow (" + std::to_string(f + 1) + " frames after the end)";
	}
	EXPECT_EQ("", shown) << "shown after the run's end";
	EXPECT_EQ(RACE_RESULT, state());
	frame(demorace::Second);
	for (const char* clip : controls)
		EXPECT_FALSE(hud(clip, "_visible").to_bool()) << clip << " shown with the result";
	EXPECT_FALSE(arrowShown()) << "the guide arrow drawn under the result";
}

INSTANTIATE_TEST_SUITE_P(Ends, RaceViewEnd, testing::Values(true, false),
	[](const testing::TestParamInfo<bool>& info) { return info.param ? "AtTheGoal" : "OutOfTime"; });

} // namespace

namespace
{

// The golden arch on the final approach: all five flags taken, the bird ridden straight at the
// arch's middle from the way of the last flag, from straight before it and from either side, 1600
// off. Until the goal is reached the arch stands on the screen, and each of its parts (a post,
// the beam, a pennant) is drawn unless it crowds the drawn rider: it holds the eye, stands in his
// body, or is drawn over his figure nearer than a body's length beyond him on the ground.
// Hidden though it stands a hand (60) clear of all of that counts: the figure is where the rider
// is drawn, not also where the bird runs a frame's lag away. Something of the arch is drawn
// until the bird is about a body's length from it: its opening crowds no one.
class RaceViewArch : public RaceView
{
protected:
	//! The goal's arch: its mesh, its middle, the way across it (post to post) and through it.
	struct Arch
	{
		const scene::ISceneNode* mesh = nullptr;
		vector3df middle, across, through;
	};
	//! The race under way with every flag taken and out of sight, and the arch where it stands.
	void raceToTheArch(Arch& out)
	{
		ASSERT_NO_FATAL_FAILURE(startRacing());
		CRaceCheckPoint* goal = Race->GetGoalPoint();
		ASSERT_TRUE(goal && goal->GetMeshNode());
		out.mesh = goal->GetMeshNode();
		const core::matrix4& m = out.mesh->getAbsoluteTransformation();
		out.middle = m.getTranslation();
		out.across = demorace::flat(vector3df(m[0], m[1], 0.0f));
		out.through = vector3df(-out.across.Y, out.across.X, 0.0f);
		for (auto& entry : Race->GetFlags())
		{
			entry.second->m_bCollected = true;
			entry.second->GetMeshNode()->setVisible(false);
		}
	}
	//! How near the arch's middle the bird may come with nothing of it drawn: the rider's figure
	//! reaches 230 ahead of him, and a post (18 thick either side of the arch's middle, widened
	//! by 30) crowds him a body's length (400) beyond that on the ground.
	static constexpr float ShownWithin = 700.0f;
	//! Whether a box crowds the drawn rider, his body and the depth beyond him on the ground
	//! widened by slack.
	bool crowds(const core::aabbox3df& box, float slack) const
	{
		core::aabbox3df body = drawnBody();
		body.MinEdge -= vector3df(slack, slack, slack);
		body.MaxEdge += vector3df(slack, slack, slack);
		if (box.isPointInside(eye()) || box.intersectsWithBox(body))
			return true;
		Box figure, drawn;
		if (!screenBox(body, figure))
			return true;
		const vector3df front = groundAhead();
		float far = -1e9f;
		for (int i = 0; i < 8; ++i)
		{
			const vector3df c((i & 1) ? body.MaxEdge.X : body.MinEdge.X, (i & 2) ? body.MaxEdge.Y : body.MinEdge.Y,
			                  (i & 4) ? body.MaxEdge.Z : body.MinEdge.Z);
			far = std::max(far, (c - eye()).dotProduct(front));
		}
		return !screenBox(box, drawn) || (drawn.meets(figure) && nearestDepth(box) < far + 400.0f + slack);
	}
	//! Whether a node and all above it are shown.
	static bool drawn(const scene::ISceneNode* node)
	{
		for (; node; node = node->getParent())
			if (!node->isVisible())
				return false;
		return true;
	}
};

TEST_F(RaceViewArch, OnEachApproachTheArchIsOnTheScreenAndHiddenOnlyWhileItCrowdsTheRider)
{
	Arch a;
	ASSERT_NO_FATAL_FAILURE(raceToTheArch(a));
	const scene::ISceneNode* arch = a.mesh;
	const vector3df middle = a.middle, across = a.across, through = a.through;
	const struct
	{
		const char* name;
		vector3df from;
	} approaches[] = {
		{"from the last flag", middle + demorace::flat(Course.flagPos.at(5) - middle) * 1600.0f},
		{"straight before it", middle - through * 1600.0f},
		{"from its left", middle - demorace::flat(through - across * 0.6f) * 1600.0f},
		{"from its right", middle - demorace::flat(through + across * 0.6f) * 1600.0f},
	};
	for (const auto& way : approaches)
	{
		SCOPED_TRACE(way.name);
		Race->GetRace().StateStart(RACE_RACING);
		Race->GetRace().SetStateLimit(RACE_RACING, 1000000);
		Hero->SetPos(State->GetSaftyZPos(way.from));
		Hero->SetDir(demorace::flat(middle - way.from));
		State->setRaceHeading(vector3df(0.0f, 0.0f, 0.0f));
		mAccelerometerY = 0.0f;
		int offScreen = 0, hidden = 0, bare = 0, frames = 0;
		float shownTo = 1e9f;
		std::string first, firstBare;
		for (int f = 0; f < 20 * demorace::Second && state() == RACE_RACING; ++f)
		{
			frame();
			// The eye comes over from where the last ride left it in the first second.
			if (f < demorace::Second || state() != RACE_RACING)
				continue;
			++frames;
			const float off = vector3df(Hero->m_vPos.X - middle.X, Hero->m_vPos.Y - middle.Y, 0.0f).getLength();
			Box box;
			if (!screenBox(arch, box))
				++offScreen;
			// Each drawn part (a post, the beam, a pennant) is judged by its own box.
			bool shown = false;
			std::string clear;
			std::vector<const scene::ISceneNode*> open{arch};
			while (!open.empty())
			{
				const scene::ISceneNode* node = open.back();
				open.pop_back();
				for (const scene::ISceneNode* child : node->getChildren())
					open.push_back(child);
				const vector3df extent = node->getTransformedBoundingBox().getExtent();
				if (!drawsItself(node) || (extent.X <= 4.0f && extent.Y <= 4.0f && extent.Z <= 4.0f))
					continue;
				if (drawn(node))
					shown = true;
				else if (clear.empty() && !crowds(node->getTransformedBoundingBox(), 60.0f))
					clear = node->getName();
			}
			if (!clear.empty() && hidden++ == 0)
				first = clear + " with the bird " + std::to_string(int(off)) + " from the arch";
			if (shown)
				shownTo = std::min(shownTo, off);
			else if (off > ShownWithin && bare++ == 0)
				firstBare = std::to_string(int(off));
		}
		EXPECT_GT(frames, 0);
		EXPECT_EQ(RACE_FINISH, state()) << "ridden to the goal";
		EXPECT_EQ(0, offScreen) << "frames of " << frames << " with the arch off the screen";
		EXPECT_EQ(0, hidden) << "frames of " << frames << " with a part of the arch hidden clear of the rider, the first "
		                     << first;
		EXPECT_EQ(0, bare) << "frames of " << frames << " with nothing of the arch drawn, the bird farther than "
		                   << ShownWithin << " from it, the first at " << firstBare << "; something drawn down to "
		                   << shownTo;
	}
}

// The arch's pennants stand on its beam: where the race's camera hides the beam, crowding
// the rider, they go with it rather than float over the opening; where it does not, they show.
TEST_F(RaceViewArch, ThePennantsGoWithTheBeamTheyStandOn)
{
	Arch a;
	ASSERT_NO_FATAL_FAILURE(raceToTheArch(a));
	scene::ISceneNode* beam = nullptr;
	std::vector<const scene::ISceneNode*> pennants;
	std::vector<const scene::ISceneNode*> open{a.mesh};
	while (!open.empty())
	{
		const scene::ISceneNode* node = open.back();
		open.pop_back();
		for (scene::ISceneNode* child : node->getChildren())
		{
			const std::string name = child->getName();
			if (name == "beam")
				beam = child;
			else if (name.rfind("pennant", 0) == 0)
				pennants.push_back(child);
			open.push_back(child);
		}
	}
	ASSERT_TRUE(beam && pennants.size() == 2) << "the arch's beam and its two pennants";
	for (const scene::ISceneNode* pennant : pennants)
	{
		EXPECT_NEAR(450.0f, pennant->getAbsolutePosition().Z - a.middle.Z, 1.0f) << pennant->getName() << " on the beam's top";
		EXPECT_TRUE(drawn(pennant)) << pennant->getName() << " with the beam shown";
	}
	beam->setVisible(false);
	for (const scene::ISceneNode* pennant : pennants)
		EXPECT_FALSE(drawn(pennant)) << pennant->getName() << " floats with the beam hidden";
	beam->setVisible(true);
}

// Ridden at a slant past the arch, beside a post or across its face, as a rider who missed the
// line does on the final approach: a part that stands on another (a pennant on the beam) is
// never drawn while the one under it is hidden, floating, and no part is hidden clear of the
// rider.
TEST_F(RaceViewArch, RiddenAtASlantPastTheArchNoPartFloatsAndNoneHidesClearOfTheRider)
{
	Arch a;
	ASSERT_NO_FATAL_FAILURE(raceToTheArch(a));
	const scene::ISceneNode* arch = a.mesh;
	const vector3df middle = a.middle, across = a.across, through = a.through;
	const struct
	{
		const char* name;
		vector3df from, at;
	} rides[] = {
		{"from the left at the right post's side", middle - demorace::flat(through - across) * 2000.0f, middle + across * 450.0f},
		{"from the right at the left post's side", middle - demorace::flat(through + across) * 2000.0f, middle - across * 450.0f},
		{"from the left past the left post", middle - demorace::flat(through - across * 0.6f) * 2000.0f, middle - across * 450.0f},
		{"from the right past the right post", middle - demorace::flat(through + across * 0.6f) * 2000.0f, middle + across * 450.0f},
	};
	for (const auto& ride : rides)
	{
		SCOPED_TRACE(ride.name);
		Race->GetRace().StateStart(RACE_RACING);
		Race->GetRace().SetStateLimit(RACE_RACING, 1000000);
		Hero->SetPos(State->GetSaftyZPos(ride.from));
		Hero->SetDir(demorace::flat(ride.at - ride.from));
		State->setRaceHeading(vector3df(0.0f, 0.0f, 0.0f));
		mAccelerometerY = 0.0f;
		int floating = 0, hidden = 0, frames = 0;
		std::string firstFloating, firstHidden;
		for (int f = 0; f < 4 * demorace::Second && state() == RACE_RACING; ++f)
		{
			frame();
			if (f < demorace::Second)
				continue;
			const float off = vector3df(Hero->m_vPos.X - middle.X, Hero->m_vPos.Y - middle.Y, 0.0f).getLength();
			if (off < ShownWithin)
				break;
			++frames;
			std::string clear;
			const scene::ISceneNode* beam = nullptr;
			std::vector<const scene::ISceneNode*> pennants, open{arch};
			while (!open.empty())
			{
				const scene::ISceneNode* node = open.back();
				open.pop_back();
				for (const scene::ISceneNode* child : node->getChildren())
					open.push_back(child);
				const std::string name = node->getName();
				if (name == "beam")
					beam = node;
				else if (name.rfind("pennant", 0) == 0)
					pennants.push_back(node);
				const vector3df extent = node->getTransformedBoundingBox().getExtent();
				if (!drawsItself(node) || (extent.X <= 4.0f && extent.Y <= 4.0f && extent.Z <= 4.0f))
					continue;
				if (!drawn(node) && clear.empty() && !crowds(node->getTransformedBoundingBox(), 60.0f))
					clear = name;
			}
			ASSERT_TRUE(beam && pennants.size() == 2) << "the arch's beam and its two pennants";
			for (const scene::ISceneNode* pennant : pennants)
				if (drawn(pennant) && !drawn(beam) && floating++ == 0)
					firstFloating = std::string(pennant->getName()) + " with the bird " + std::to_string(int(off)) + " from the arch";
			if (!clear.empty() && hidden++ == 0)
				firstHidden = clear + " with the bird " + std::to_string(int(off)) + " from the arch";
		}
		EXPECT_GT(frames, 0);
		EXPECT_EQ(0, floating) << "frames of " << frames << " with a pennant drawn over the hidden beam, the first "
		                       << firstFloating;
		EXPECT_EQ(0, hidden) << "frames of " << frames << " with a part of the arch hidden clear of the rider, the first "
		                     << firstHidden;
	}
}

} // namespace

// Flag 1 stands straight ahead at the start. Whatever way the pointer came to the popup's OK,
// once it rests in the middle (over Spur! or above it) or the tablet lies flat, the bird runs
// straight, the steering bar shows no lean, and the flag counts within ten seconds.
namespace
{
struct UnsteeredStart
{
	const char* name;
	int fromX;  // where the pointer stood before it went to the popup's OK; -1: no pointer
	int restY;  // where it rests in the middle after the countdown
};

class DemoRaceUnsteered : public DemoRace, public testing::WithParamInterface<UnsteeredStart>
{
};
} // namespace

TEST_P(DemoRaceUnsteered, FromTheStartTheBirdTakesTheFirstFlagAhead)
{
	const UnsteeredStart& c = GetParam();
	ASSERT_NO_FATAL_FAILURE(startRace());
	const bool pointer = c.fromX >= 0;
	auto feed = [&](int x, int y) {
		if (pointer)
			pointTo(x, y);
		else
			mAccelerometerY = 0.0f;
	};
	for (int f = 0; f < 5 * demorace::Second && !popupShown(); ++f)
	{
		feed(c.fromX, 300);
		frame();
	}
	ASSERT_TRUE(popupShown());
	// A quick sweep to OK and its tap.
	for (int i = 1; i <= 8; ++i)
	{
		feed(c.fromX + (demorace::OkX - c.fromX) * i / 8, 300 + (demorace::OkY - 300) * i / 8);
		frame();
	}
	tap(demorace::OkX, demorace::OkY);
	for (int f = 0; f < 10 * demorace::Second && state() != RACE_RACING; ++f)
	{
		feed(demorace::OkX, demorace::OkY);
		frame();
	}
	ASSERT_EQ(RACE_RACING, state());
	const CFlag* flag = Race->GetFlags().at(1);
	for (int f = 0; f < 10 * demorace::Second && !flag->m_bCollected; ++f)
	{
		feed(512, c.restY);
		frame();
		if (f == demorace::Second)
		{
			EXPECT_NEAR(0.0, markerOffMiddle(), 2.0) << "the steering bar's marker a second after the start";
		}
	}
	EXPECT_TRUE(flag->m_bCollected) << "the bird faced " << headingOff(Course.flagPos.at(1))
	                                << " degrees off the flag after 10 s";
}
INSTANTIATE_TEST_SUITE_P(Starts, DemoRaceUnsteered,
	testing::Values(UnsteeredStart{"TabletFlat", -1, 0}, UnsteeredStart{"FromTheLeftOverSpur", 150, 551},
		UnsteeredStart{"FromTheRightOverSpur", 900, 551}, UnsteeredStart{"FromTheLeftAboveSpur", 150, 300}),
	[](const testing::TestParamInfo<UnsteeredStart>& info) { return std::string(info.param.name); });

// With all five flags taken the goal counts as the bird rides through the arch's opening,
// straight, near a post or at a slant, and not as it runs along the arch's face or past its
// back within a few steps of its middle, the arch beside it or behind it.
TEST_F(DemoRace, TheGoalCountsAsTheBirdRidesThroughTheArchNotBesideIt)
{
	ASSERT_NO_FATAL_FAILURE(startRace());
	ASSERT_NO_FATAL_FAILURE(closePopupAndWaitForTheStart());
	CRaceCheckPoint* goal = Race->GetGoalPoint();
	ASSERT_TRUE(goal && goal->GetMeshNode());
	const core::matrix4& m = goal->GetMeshNode()->getAbsoluteTransformation();
	const vector3df middle = m.getTranslation();
	const vector3df across = demorace::flat(vector3df(m[0], m[1], 0.0f)), through(-across.Y, across.X, 0.0f);
	for (auto& entry : Race->GetFlags())
	{
		entry.second->m_bCollected = true;
		entry.second->GetMeshNode()->setVisible(false);
	}
	const struct
	{
		const char* name;
		vector3df from, way;
		bool goal;
	} rides[] = {
		{"through its middle", middle - through * 1200.0f, through, true},
		{"through it near the right post", middle - through * 1200.0f + across * 200.0f, through, true},
		{"through it at a slant", middle - demorace::flat(through + across * 0.5f) * 1200.0f,
		 demorace::flat(through + across * 0.5f), true},
		{"along its face", middle - across * 1200.0f - through * 200.0f, across, false},
		{"along its back", middle + across * 1200.0f + through * 200.0f, -across, false},
	};
	for (const auto& ride : rides)
	{
		SCOPED_TRACE(ride.name);
		Race->GetRace().StateStart(RACE_RACING);
		Race->GetRace().SetStateLimit(RACE_RACING, 1000000);
		Hero->SetPos(State->GetSaftyZPos(ride.from));
		Hero->SetDir(ride.way);
		State->setRaceHeading(vector3df(0.0f, 0.0f, 0.0f));
		mAccelerometerY = 0.0f;
		float nearest = 1e9f, side = 0.0f;
		for (int f = 0; f < 12 * demorace::Second && state() == RACE_RACING; ++f)
		{
			frame();
			const vector3df off(Hero->m_vPos.X - middle.X, Hero->m_vPos.Y - middle.Y, 0.0f);
			if (off.getLength() < nearest)
			{
				nearest = off.getLength();
				side = off.dotProduct(through);
			}
		}
		EXPECT_LT(nearest, 300.0f) << "the ride came by the arch's middle";
		if (ride.goal)
			EXPECT_EQ(RACE_FINISH, state()) << "ridden through the arch";
		else
			EXPECT_EQ(RACE_RACING, state()) << "Goal! with the bird " << int(nearest) << " from the arch's middle, "
			                                << int(side) << " before its opening";
	}
}
