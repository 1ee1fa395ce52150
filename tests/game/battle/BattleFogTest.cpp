// Battle fog: the fade in from the far distance, the fade out and the level's own fog after it.
#include "BattleCommandFakes.h"
#include "video/material/CGlobalMaterialParameterManager.h"

using pelune::core::vector2df;
using pelune::video::SColor;

namespace
{

// Advances the fade by calling UpdateFog directly and reads the outcome back from the driver's
// global material parameters, so the tests see what the driver holds as well as the manager's own
// fields.
class BattleFog : public bbtest::BbBattleFixture
{
protected:
	vector2df startEnd() const
	{
		vector2df value;
		// Density and the start/end pair lie one and two places after the colour's index; the cast
		// turns the sum, which is an int, back into the index type.
		globals()->getParameter(pelune::u16(Driver->getFogColorParameter(0) + 2), 0, value);
		return value;
	}
	float density() const
	{
		float value = 0.0f;
		globals()->getParameter(pelune::u16(Driver->getFogColorParameter(0) + 1), 0, value);
		return value;
	}
	SColor colour() const
	{
		SColor value;
		globals()->getParameter(Driver->getFogColorParameter(0), 0, value);
		return value;
	}
	pelune::video::CGlobalMaterialParameterManager* globals() const { return Driver->getGlobalMaterialParameterManager(); }
	void enable(float start = 100.0f, float end = 1500.0f)
	{
		Manager->EnableFog(SColor(0xFF000000), vector2df(start, end), 0.6f, SColor(0xFF102030));
	}
};

} // namespace

// The distance falls by 10 per millisecond, 160 a frame, from 10000. Sixty frames take off 9600
// and land exactly on 400 with the fog still closing; the 61st ends the fade.
TEST_F(BattleFog, AtSixteenMillisecondsTheFogClosesIn61FramesAndStopsAt400)
{
	enable();
	EXPECT_TRUE(Manager->m_bFogActive);
	EXPECT_TRUE(Manager->m_bFogClosing);
	int frames = 0;
	// The bound turns a fade that does not end into a wrong count instead of a hang.
	while (Manager->m_bFogClosing && frames < 1000)
	{
		Manager->UpdateFog(16);
		++frames;
	}
	EXPECT_EQ(61, frames);
	EXPECT_EQ(400, Manager->m_nFogDistance);
	EXPECT_EQ(vector2df(100.0f, 400.0f), startEnd());
	// Closed: nothing moves any more.
	Manager->UpdateFog(16);
	EXPECT_EQ(400, Manager->m_nFogDistance);
}

TEST_F(BattleFog, AHugeStepClosesOrOpensTheFogAtOnceWithoutOverflow)
{
	// At 10 units per millisecond the first step comes to 2150000000, just over the signed 32-bit
	// limit of 2147483647; the second exceeds that limit even before it is multiplied.
	for (unsigned dt : {215000000u, 4000000000u})
	{
		SCOPED_TRACE(dt);
		enable();
		Manager->UpdateFog(dt);
		EXPECT_FALSE(Manager->m_bFogClosing) << "closed in one step";
		Manager->DisableFog();
		ASSERT_TRUE(Manager->m_bFogOpening);
		Manager->UpdateFog(dt);
		EXPECT_FALSE(Manager->m_bFogOpening);
	}
}

TEST_F(BattleFog, EnablingStartsFarOutAndTheFirstStepUsesTheMovingWindow)
{
	enable(500.0f, 2000.0f);
	EXPECT_EQ(vector2df(500.0f, 10000.0f), startEnd());
	EXPECT_FLOAT_EQ(0.6f, density());
	EXPECT_EQ(SColor(0xFF000000), colour());
	EXPECT_EQ(SColor(0xFF102030), Driver->getClearColor());
	Manager->UpdateFog(16);
	// 16 ms bring the distance to 9840, and while closing the window is the 300 units in front of
	// it, from 9540. The requested 500 and 2000 play no part yet.
	EXPECT_EQ(vector2df(9540.0f, 9840.0f), startEnd());
}

TEST_F(BattleFog, DisablingWithoutFogChangesNothingAndDuringClosingOpensFromThere)
{
	Manager->DisableFog();
	EXPECT_FALSE(Manager->m_bFogOpening);
	EXPECT_EQ(10000, Manager->m_nFogDistance);

	enable();
	for (int i = 0; i < 10; ++i)
		Manager->UpdateFog(16);
	EXPECT_EQ(8400, Manager->m_nFogDistance);
	Manager->DisableFog();
	EXPECT_FALSE(Manager->m_bFogActive);
	EXPECT_FALSE(Manager->m_bFogClosing);
	EXPECT_TRUE(Manager->m_bFogOpening);
	Manager->UpdateFog(16);
	EXPECT_EQ(8560, Manager->m_nFogDistance);
	// While opening, the window lies beyond the distance, 8560 to 8860, where closing puts it in
	// front.
	EXPECT_EQ(vector2df(8560.0f, 8860.0f), startEnd());
}

TEST_F(BattleFog, ALevelWithItsOwnFogGetsExactlyItsFogBackAfterTheFadeOut)
{
	Game.LevelFog.bOwnFog = true;
	Game.LevelFog.Colour = SColor(0xFF405060);
	Game.LevelFog.fStart = 1200.0f;
	Game.LevelFog.fEnd = 5400.0f;
	enable();
	// 600 ms take off 6000, which leaves the fog at 4000 and still closing.
	Manager->UpdateFog(600);
	EXPECT_EQ(4000, Manager->m_nFogDistance);
	Manager->DisableFog();
	int frames = 0;
	while (Manager->m_bFogOpening && frames < 1000)
	{
		Manager->UpdateFog(16);
		++frames;
	}
	// From 4000, 37 frames of 160 reach 9920; the 38th passes 10000 and ends the fade.
	EXPECT_EQ(38, frames);
	EXPECT_EQ(vector2df(1200.0f, 5400.0f), startEnd());
	EXPECT_FLOAT_EQ(1.0f, density());
	EXPECT_EQ(SColor(0xFF405060), colour());
	EXPECT_EQ(SColor(0xFF405060), Driver->getClearColor());
}

TEST_F(BattleFog, ALevelWithoutFogOfItsOwnGetsItsColoursBackAfterTheFadeOut)
{
	Game.LevelFog.bOwnFog = false;
	Game.LevelFog.Colour = SColor(0xFF325A96);
	Game.LevelFog.fStart = 2000.0f;
	Game.LevelFog.fEnd = 15000.0f;
	// The level's look as loading gave it to the driver.
	Manager->SetToOriginalFog();
	// Taken before the battle fog is on, so the end is compared with values the driver really held
	// and not with numbers worked out from LevelFog.
	const SColor fog = colour(), clear = Driver->getClearColor();
	const vector2df range = startEnd();
	const float thickness = density();
	enable();
	Manager->UpdateFog(600);
	EXPECT_NE(clear, Driver->getClearColor()) << "the battle fog tints the scene";
	Manager->DisableFog();
	for (int frames = 0; Manager->m_bFogOpening && frames < 1000; ++frames)
		Manager->UpdateFog(16);
	ASSERT_FALSE(Manager->m_bFogOpening);
	EXPECT_EQ(fog, colour());
	EXPECT_EQ(range, startEnd());
	EXPECT_FLOAT_EQ(thickness, density());
	EXPECT_EQ(clear, Driver->getClearColor());
}
