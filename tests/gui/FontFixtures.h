#ifndef KV_TESTS_GUI_FONTFIXTURES_H
#define KV_TESTS_GUI_FONTFIXTURES_H

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/OwnFiles.h"

namespace pelune
{
namespace test
{

//! Fixtures of this suite live under the build tree's data folder, where the engine's
//! file system finds them by a name relative to it, in a folder of this test process (made
//! on first use, removed at its exit).
inline std::string guiFixtureName(const std::string& file)
{
	static const OwnFolder folder(std::string(KV_BINARY_DIR) + "/data/fixtures/gui");
	return ownName("fixtures/gui") + "/" + file;
}

inline std::string guiFixturePath(const std::string& file)
{
	return std::string(KV_BINARY_DIR) + "/data/" + guiFixtureName(file);
}

//! Runs ImageMagick's convert with the arguments, writing the fixture; the arguments end
//! with the output format's prefix ("BMP3:"). True on success.
inline bool makeImage(const std::string& arguments, const std::string& file)
{
	const std::string command = "convert " + arguments + "'" + guiFixturePath(file) + "'";
	return std::system(command.c_str()) == 0;
}

inline bool writeText(const std::string& file, const std::string& text)
{
	std::ofstream out(guiFixturePath(file), std::ios::binary);
	out << text;
	return static_cast<bool>(out);
}

} // namespace test
} // namespace pelune

#endif
