/*
 * Checks how texture names are mapped to substitutes for a device capability. The fixture resets
 * the shared VariableRes instance around each test, and the tests fill it from a table file or by
 * direct calls. They then set the static capability and look names up, where a null answer means
 * no substitute.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/data/VariableRes.h"
#include "tests/game/data/GameDataFixture.h"

namespace
{

class TextureSubstitutes : public gamedata::GameDataFixture
{
protected:
	void SetUp() override
	{
		GameDataFixture::SetUp();
		res()->Reset();
	}
	void TearDown() override
	{
		res()->Reset();
		// The capability is a static member and would otherwise carry over into the next test.
		VariableRes::s_DeviceCapability = 0;
		GameDataFixture::TearDown();
	}
	static VariableRes* res() { return VariableRes::GetInstance(); }
};

TEST_F(TextureSubstitutes, EachLevelBelowTheFullOneGetsItsColumn)
{
	table("data/odsbinary/VARIABLE_RES_IPAD.she",
		"level1:text\tlevel0:text\ttexture:text\n"
		"grass_m.png\tgrass_s.png\tGrass.PNG\n"
		"NPT\tNPT\trock.png\n"
		"tree_m.png\tNPT\ttree.png\n"
		"grass_m2.png\tgrass_s2.png\tgrass.png\n",
		true);
	useEngineFileSystem();
	res()->Load(VariableRes::TableFile);

	VariableRes::s_DeviceCapability = 0;
	// Names match without regard to case, so Grass.PNG and grass.png are one texture and the later
	// row wins with grass_s2.png.
	EXPECT_STREQ("grass_s2.png", res()->GetTextureByDeviceCapability("GRASS.png"));
	// NPT comes back as an ordinary string, unlike the null for a texture the table does not list.
	EXPECT_STREQ("NPT", res()->GetTextureByDeviceCapability("tree.png"));
	EXPECT_EQ(nullptr, res()->GetTextureByDeviceCapability("sky.png"));
	VariableRes::s_DeviceCapability = 1;
	EXPECT_STREQ("grass_m2.png", res()->GetTextureByDeviceCapability("grass.png"));
	EXPECT_STREQ("tree_m.png", res()->GetTextureByDeviceCapability("Tree.png"));
	EXPECT_STREQ("NPT", res()->GetTextureByDeviceCapability("rock.png"));
	for (int capability : {2, 3, -1})
	{
		VariableRes::s_DeviceCapability = capability;
		EXPECT_EQ(nullptr, res()->GetTextureByDeviceCapability("grass.png")) << capability;
	}
	EXPECT_EQ(0u, Log.count(pelune::ELL_ERROR));
}

TEST_F(TextureSubstitutes, NamesBeyondTheBuffersAreRefusedNotCut)
{
	const std::string long64(64, 's');
	const std::string long63(63, 's');
	// One name of 64 characters refuses the whole entry, even though b.png fits; 63 is the longest
	// accepted.
	res()->SetSubstitute("a.png", long64.c_str(), "b.png");
	EXPECT_TRUE(Log.contains("Texture substitute of a.png refused"));
	res()->SetSubstitute("b.png", long63.c_str(), long63.c_str());
	res()->SetSubstitute(std::string(128, 'T').c_str(), "x.png", "y.png");
	// Texture names have a larger limit: 127 characters are kept and 128 refused.
	res()->SetSubstitute(std::string(127, 'T').c_str(), "x.png", "y.png");
	VariableRes::s_DeviceCapability = 0;
	EXPECT_EQ(nullptr, res()->GetTextureByDeviceCapability("a.png"));
	EXPECT_EQ(long63, res()->GetTextureByDeviceCapability("b.png"));
	EXPECT_EQ(nullptr, res()->GetTextureByDeviceCapability(std::string(128, 't').c_str()));
	EXPECT_STREQ("x.png", res()->GetTextureByDeviceCapability(std::string(127, 't').c_str()));
	EXPECT_EQ(nullptr, res()->GetTextureByDeviceCapability(nullptr));
}

} // namespace
