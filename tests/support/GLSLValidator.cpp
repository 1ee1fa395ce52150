/*
 * Writes the shader to a file in the working directory, runs glslangValidator on it through the
 * shell and takes exit status 0 as acceptance.
 */
#include "tests/support/GLSLValidator.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace pelune
{
namespace test
{

bool isValidGLSLES100(const std::string& stage, const std::string& source, std::string& log,
					  const std::string& prologue)
{
	static int serial = 0;
	// Parallel test processes write into the build tree side by side.
	const std::string base = "kv_glslang_" + std::to_string(::getpid()) + "_" + std::to_string(serial++);
	const std::string file = base + "." + stage;
	const std::string output = base + ".log";
	// GLSL wants the #version line first. The temporary stream closes at the end of this
	// statement, so the file is complete before the tool reads it.
	std::ofstream(file, std::ios::binary) << "#version 100\n" << prologue << "\n#define PELUNE_OPENGLES_2\n" << source;
	const std::string command = "glslangValidator " + file + " > " + output + " 2>&1";
	const int status = std::system(command.c_str());
	std::ostringstream text;
	text << std::ifstream(output).rdbuf();
	log = text.str();
	std::remove(file.c_str());
	std::remove(output.c_str());
	return status == 0;
}

} // namespace test
} // namespace pelune
