/*
 * Checks how uniform names are turned into parameter types and sub ids, and how parameter records
 * are sorted and named. A name first goes through guessShaderParameterType(), and the type found
 * then decides how guessSubIdFromName() reads the number in it. The dictionary behind the guess
 * outlives the shared type names, which engine shut-down releases, so two tests run exit() and
 * init() themselves. Most other tests need just the running engine from the fixture.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Initialization.h"
#include "core/SSharedString.h"
#include "tests/support/DriverFixture.h"
#include "video/material/ShaderParameterNames.h"

using namespace pelune;
using namespace pelune::video;

namespace
{

class ShaderParameterTest : public test::EngineFixture
{
};

// One name with the type and sub id expected from it; 255 stands for "unknown" in the type and
// "none" in the sub id.
struct SGuessCase
{
	const char* Name;
	u32 Type;
	u32 SubId;
};

TEST_F(ShaderParameterTest, UniformNamesGiveTypesAndSubIds)
{
	// Case does not matter. What a missing number means depends on the type: "sampler" and
	// "clipplane" give 0, "light" and "bonequat" give 255. Numbers are cut to 8 bits, so
	// "light300Position" gives 300 - 256 = 44.
	const SGuessCase cases[] = {
		{"WorldViewProjection", 38, 255},
		{"matWVP", 38, 255},
		{"u_MVP", 255, 255},
		{"texture0", 2, 0},
		{"Texture[3]", 2, 3},
		{"sampler", 2, 0},
		{"sampler2", 2, 2},
		{"texture0_bias", 32, 0},
		{"texture3_bias", 32, 3},
		{"fog.color", 30, 0},
		{"fog2Color", 30, 2},
		{"light", 17, 255},
		{"Light1", 17, 255},
		{"LightPosition0", 18, 0},
		{"light0Position", 18, 0},
		{"light3Position", 18, 3},
		{"u_light[2].position", 255, 255},
		{"light300Position", 18, 44},
		{"Time", 61, 255},
		{"systemtime", 61, 255},
		{"viewport", 58, 255},
		{"viewportSize", 59, 255},
		{"bonequat", 14, 255},
		{"BoneQuat3", 14, 3},
		{"fogColor]x", 30, 0},
		{"color", 1, 255},
		{"clipPlane2", 31, 2},
		{"clipplane", 31, 0},
		{"Shininess", 9, 255},
		{"eyePos", 57, 255},
		{"camera_pos", 57, 255},
		{"sceneAmbientLight", 27, 255},
		{"fogStartEnd1", 29, 1},
		{"fog_density", 28, 0},
		{"model view projection matrix", 38, 255},
		{"", 255, 255},
		{"unknownThing", 255, 255},
	};
	for (const SGuessCase& c : cases)
	{
		const E_SHADER_PARAMETER_TYPE type = guessShaderParameterType(c.Name);
		EXPECT_EQ(c.Type, static_cast<u32>(type)) << c.Name;
		EXPECT_EQ(c.SubId, guessSubIdFromName(c.Name, type)) << c.Name;
	}
}

TEST_F(ShaderParameterTest, DictionaryHoldsEveryKeyOnce)
{
	// A lookup comes first so that the dictionary is filled when it is counted.
	guessShaderParameterType("time");
	EXPECT_EQ(294u, video::detail::getShaderParameterDictionarySize());
}

TEST_F(ShaderParameterTest, LookupsStillWorkAfterEngineShutDownReleasedTheBank)
{
	guessShaderParameterType("time");
	pelune::exit();
	EXPECT_TRUE(video::detail::getShaderParameterTypeBankEntry(1).empty());
	// Keys from type names are owned by the dictionary, not by the released bank.
	EXPECT_EQ(ESPT_COLOR, guessShaderParameterType("Color"));
	EXPECT_EQ(ESPT_LIGHT, guessShaderParameterType("light"));
	// Starts the engine again, so the fixture finds it running as it left it.
	pelune::init();
}

// Global because the listener is a plain function pointer and cannot carry a log of its own.
std::vector<std::string> StepLog;

void recordStep(s32, const char* name, bool setUp)
{
	StepLog.push_back(std::string(setUp ? "+" : "-") + (name ? name : "?"));
}

// Uses no engine fixture, so init() and exit() run here with the listener already set and their
// steps are recorded.
TEST(ShaderParameterStartUp, TypeNamesStepComesAfterTheSharedStringHeap)
{
	StepLog.clear();
	setInitStepListener(&recordStep);
	ASSERT_TRUE(pelune::init());
	guessShaderParameterType("time");
	pelune::exit();
	setInitStepListener(nullptr);

	auto at = [](const char* entry) {
		for (std::size_t i = 0; i < StepLog.size(); ++i)
			if (StepLog[i] == entry)
				return static_cast<int>(i);
		return -1;
	};
	ASSERT_NE(-1, at("+shader parameter type names"));
	// The type names are shared strings, so their heap must exist before they are made and may go
	// only after they are released.
	EXPECT_LT(at("+shared-string heap"), at("+shader parameter type names"));
	EXPECT_LT(at("-shader parameter type names"), at("-shared-string heap"));
	for (u32 t = 0; t < ESPT_COUNT; ++t)
		EXPECT_TRUE(video::detail::getShaderParameterTypeBankEntry(t).empty()) << t;
}

TEST_F(ShaderParameterTest, SubIdNeedleFormTakesTheNumberModulo256)
{
	// The number is read after the needle, not from the start. "fogx7" shows that other characters
	// in between are skipped, and a needle with no number behind it gives 255.
	EXPECT_EQ(12, guessSubIdFromName("DiffuseLight12Color", "light"));
	EXPECT_EQ(255, guessSubIdFromName("DiffuseColor", "light"));
	EXPECT_EQ(255, guessSubIdFromName("light", "light"));
	EXPECT_EQ(44, guessSubIdFromName("LIGHT300", "light"));
	EXPECT_EQ(7, guessSubIdFromName("fogx7", "fog"));
}

TEST_F(ShaderParameterTest, LightParameterNames)
{
	// The result is "light" in lower case plus the number, if there is one; whatever surrounds it
	// is dropped.
	EXPECT_STREQ("light12", getLightParameterName("DiffuseLight12Color").c_str());
	EXPECT_STREQ("light", getLightParameterName("LightColor").c_str());
	EXPECT_TRUE(getLightParameterName("DiffuseColor").empty());
	EXPECT_EQ(core::SSharedString("light3"), getLightParameterName("u_light3.position"));
}

TEST_F(ShaderParameterTest, SortPutsAutomaticParametersFirstAndKeepsOrder)
{
	SShaderParameterDef defs[4] = {
		SShaderParameterDef("tex", ESPT_TEXTURE, ESPVT_SAMPLER2D, 0, 1, 0),
		SShaderParameterDef("mvp", ESPT_MODEL_VIEW_PROJECTION_MATRIX, ESPVT_FLOAT4X4, 255, 1, 1),
		SShaderParameterDef("diffuse", ESPT_MATERIAL_DIFFUSE, ESPVT_FLOAT4, 255, 1, 2),
		SShaderParameterDef("time", ESPT_TIME, ESPVT_FLOAT, 255, 1, 3),
	};
	core::SSharedString keep("tex");
	// Returns the number of automatic parameters, here "mvp" and "time". Order within each group
	// is kept: tex, mvp, diffuse, time becomes mvp, time, tex, diffuse.
	EXPECT_EQ(2, sortParameters(defs, 4));
	EXPECT_STREQ("mvp", defs[0].Name.c_str());
	EXPECT_STREQ("time", defs[1].Name.c_str());
	EXPECT_STREQ("tex", defs[2].Name.c_str());
	EXPECT_STREQ("diffuse", defs[3].Name.c_str());
	// The array and the local hold the name: references were not lost or leaked.
	EXPECT_EQ(2, keep.getData()->ReferenceCount);
	EXPECT_EQ(0, sortParameters(defs, 0));
}

TEST_F(ShaderParameterTest, NameTables)
{
	// The null pointers are there for their type, which selects the overload.
	const char* const* types = getStringsInternal(static_cast<E_SHADER_PARAMETER_TYPE*>(nullptr));
	const char* const* values = getStringsInternal(static_cast<E_SHADER_PARAMETER_VALUE_TYPE*>(nullptr));
	EXPECT_STREQ("Texture Bias", types[32]);
	EXPECT_STREQ("Point Size", types[33]);
	EXPECT_STREQ("Model View Projection Matrix", types[38]);
	EXPECT_STREQ("Emsission Color", types[8]);
	EXPECT_STREQ("Time", types[61]);
	// A null entry ends each table, after 62 type names and 19 value type names.
	EXPECT_EQ(nullptr, types[62]);
	EXPECT_STREQ("samplerCUBE", values[14]);
	EXPECT_STREQ("light", values[18]);
	EXPECT_EQ(nullptr, values[19]);
}

TEST_F(ShaderParameterTest, EmptyRecord)
{
	const SShaderParameterDef d;
	EXPECT_TRUE(d.Name.empty());
	EXPECT_EQ(255, d.Type);
	EXPECT_EQ(255, d.ValueType);
	EXPECT_EQ(255, d.SubID);
	EXPECT_EQ(0xFFFFFFFFu, d.ArraySize);
	EXPECT_EQ(0xFFFFFFFFu, d.Index);
}

} // namespace
