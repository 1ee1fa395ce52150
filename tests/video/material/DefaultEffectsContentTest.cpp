/*
 * Checks the shader sources and the effects XML in the source tree, without a driver. One test
 * runs each file of the shader folder through a GLSL ES 1.00 validator; the other pulls effect ids
 * and shader names out of the XML with regular expressions and compares them with the material
 * type names and the files on disk.
 */
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/GLSLValidator.h"
#include "video/driver/EMaterialTypes.h"

using namespace pelune;

namespace
{

std::string readText(const std::filesystem::path& path)
{
	// A file that cannot be opened yields an empty string, not an error.
	std::ostringstream text;
	text << std::ifstream(path, std::ios::binary).rdbuf();
	return text.str();
}

const std::filesystem::path ShaderDir = std::filesystem::path(KV_SOURCE_DIR) / "data" / "shaders";
const std::filesystem::path SkinningShaderDir = std::filesystem::path(KV_SOURCE_DIR) / "content" / "effects" / "shaders";

} // namespace

TEST(DefaultEffectsContent, EveryShaderIsGLSLES100ForItsStage)
{
	int checked = 0;
	for (const auto& entry : std::filesystem::directory_iterator(ShaderDir))
	{
		const std::string extension = entry.path().extension().string();
		ASSERT_TRUE(extension == ".vert" || extension == ".frag") << entry.path();
		std::string log;
		// Dropping the dot turns ".vert" into the stage name "vert".
		EXPECT_TRUE(test::isValidGLSLES100(extension.substr(1), readText(entry.path()), log))
			<< entry.path() << "\n"
			<< log;
		++checked;
	}
	// Keeps an empty folder from passing.
	EXPECT_GT(checked, 0);
}

TEST(DefaultEffectsContent, TheEffectsAreTheSixteenRealTypesAndTheSkinnedOneAndNameShadersThatExist)
{
	const std::string xml = readText(std::filesystem::path(KV_SOURCE_DIR) / "content/effects/DefaultEffects.xml");
	std::set<std::string> effects;
	const std::regex effect("<SEffect id=\"([^\"]*)\"");
	for (auto it = std::sregex_iterator(xml.begin(), xml.end(), effect); it != std::sregex_iterator(); ++it)
		effects.insert((*it)[1]);
	std::set<std::string> types;
	const char* const* names = video::getStringsInternal(static_cast<video::E_MATERIAL_TYPE*>(nullptr));
	for (int t = 0; t < video::EMT_COUNT; ++t)
		if (t != video::EMT_TODO)
			types.insert(names[t]);
	// The skinned characters' effect, with its GPU skinning techniques, is no built-in type.
	types.insert("Unlit Skinned Blend Material Color");
	// Comparing sets ignores the order of the effects in the file.
	EXPECT_EQ(types, effects);

	const std::regex shader("(vertex|fragment)Shader=\"shaders/([^\"]*)\"");
	int named = 0;
	for (auto it = std::sregex_iterator(xml.begin(), xml.end(), shader); it != std::sregex_iterator(); ++it, ++named)
		EXPECT_TRUE(std::filesystem::exists(ShaderDir / (*it)[2].str()) ||
					std::filesystem::exists(SkinningShaderDir / (*it)[2].str()))
			<< (*it)[2];
	// Counts references, not distinct files, so a shader named by two passes counts twice. Adding
	// a pass to the XML changes this number.
	EXPECT_EQ(42, named);
}
