/*
 * Runs GLSL sources through the shader manager and checks the linked programs' uniforms,
 * attributes, code sharing, failure handling and recovery from a lost context. The fixture first
 * writes a prologue file, then gives the manager a file system through which to read it, so each
 * program is built behind that text. Two tests do without the fixture: one hands the same sources
 * to an external compiler, the other swaps the GL string entry point to feed version texts to the
 * handler.
 */
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "core/io/CFileSystem.h"
#include "video/driver/GLEntryPoints.h"
#include "tests/video/driver/GLDriverFixture.h"
#include "video/material/CGLSLShader.h"
#include "video/material/CGLSLShaderManager.h"

namespace pelune
{
namespace test
{
namespace
{
namespace glslprogram {

// "glsl.config": the prologue in front of every stage; '^' stands for a line break.
// The engine file system reads from the asset folder under the working directory.
const char* const ConfigPath = "app/native/data/glsl.config";
// Two things depend on this text: the fragment sources that use floats need its precision
// statement, as GLSL ES has no default float precision in that stage, and FragmentSource stops
// with an error unless the macro is defined.
const char* const Prologue = "precision mediump float;^#define KV_PROLOGUE 1^";

// kvUnknownInput is read but multiplied by zero, so the attribute is in use without affecting the
// colour.
const char* const VertexSource =
	"attribute vec4 Position;\n"
	"attribute vec4 Color0;\n"
	"attribute vec4 kvUnknownInput;\n"
	"uniform mat4 WorldViewProjection;\n"
	"varying vec4 vColor;\n"
	"void main() { vColor = Color0 + kvUnknownInput * 0.0; gl_Position = WorldViewProjection * Position; }\n";

// Reads the last element, kvTints[2], so the array is active over its full length and is reported
// with size 3.
const char* const FragmentSource =
	"#ifndef KV_PROLOGUE\n#error the prologue is missing\n#endif\n"
	"uniform vec4 kvTints[3];\n"
	"uniform sampler2D kvSurface;\n"
	"varying vec4 vColor;\n"
	"void main() { gl_FragColor = vColor * kvTints[2] * texture2D(kvSurface, vec2(0.5)); }\n";

const char* const PlainVertexSource = "attribute vec4 Position;\nvoid main() { gl_Position = Position; }\n";
const char* const PlainFragmentSource = "void main() { gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0); }\n";
const char* const GreenFragmentSource = "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n";

// The stream is a temporary that closes at the end of the statement, so the file is complete on
// return. An existing file is overwritten, and a failed open goes unreported.
void writeFile(const std::string& path, const std::string& text)
{
	std::ofstream(path, std::ios::binary) << text;
}

// Gives the text the manager is expected to hold after reading the file: the same characters, with
// each '^' turned into a newline.
std::string expandedPrologue()
{
	std::string text = Prologue;
	for (char& c : text)
		if (c == '^')
			c = '\n';
	return text;
}

class GLSLProgram : public GLDriverTest
{
protected:
	// Without a driver it returns early and leaves both pointers null, which TearDown checks for.
	// The file is in place before the manager receives its file system.
	void SetUp() override
	{
		GLDriverTest::SetUp();
		if (!Driver)
			return;
		std::system("mkdir -p app/native/data");
		// Tests run side by side: the file is replaced atomically and left in the build tree.
		const std::string temporary = std::string(ConfigPath) + "." + std::to_string(::getpid());
		writeFile(temporary, Prologue);
		std::rename(temporary.c_str(), ConfigPath);
		Manager = static_cast<video::CGLSLShaderManager*>(Driver->getShaderManager());
		FileSystem = new io::CFileSystem();
		Manager->setFileSystem(FileSystem);
	}
	// The order matters: the manager is reached through the driver, so it is detached from the
	// file system before the base class tears down, and the fixture's own reference is dropped
	// last.
	void TearDown() override
	{
		if (Manager)
			Manager->setFileSystem(nullptr);
		GLDriverTest::TearDown();
		if (FileSystem)
			FileSystem->drop();
	}

	// Keeps just the log lines that contain "GLSL", as the message shown when a shader could not
	// be created.
	std::string logText() const
	{
		std::string text;
		for (const auto& line : Log->lines())
			if (line.Text.find("GLSL") != std::string::npos)
				text += line.Text + "\n";
		return text;
	}

	video::CGLSLShaderManager* Manager = nullptr;
	io::CFileSystem* FileSystem = nullptr;
};

// Searches the vertex stage's list, where the uniforms of the linked program appear even if only
// the fragment stage uses them. Names must match exactly, so an array is found as "kvTints[0]",
// not "kvTints". Returns null if nothing matches.
const video::SShaderParameterDef* findParameter(const video::IShader& shader, const char* name)
{
	for (u16 i = 0; i < shader.getParameterCount(video::ESS_VERTEX); ++i)
		if (std::string(shader.getParameters(video::ESS_VERTEX)[i].Name.c_str()) == name)
			return &shader.getParameters(video::ESS_VERTEX)[i];
	return nullptr;
}

} // namespace glslprogram

using glslprogram::GLSLProgram;
} // namespace

TEST_F(GLSLProgram, LinksBehindThePrologueWithTypedSortedUniformsAndKnownAttributesOnly)
{
	boost::intrusive_ptr<video::IShader> shader =
		Manager->createShader("tinted", glslprogram::VertexSource, "", glslprogram::FragmentSource, "#define KV_FRAGMENT 1");
	ASSERT_TRUE(shader) << logText();
	ASSERT_TRUE(shader->isValid());
	EXPECT_EQ(glslprogram::expandedPrologue(), Manager->getPrologue());
	// The three are WorldViewProjection, kvTints and kvSurface. The single automatic parameter
	// comes first in the list, which the next checks rely on.
	ASSERT_EQ(3, shader->getParameterCount(video::ESS_VERTEX));
	EXPECT_EQ(1, shader->getAutomaticParameterCount(video::ESS_VERTEX));
	const video::SShaderParameterDef& first = shader->getParameters(video::ESS_VERTEX)[0];
	EXPECT_EQ("WorldViewProjection", std::string(first.Name.c_str()));
	EXPECT_EQ(video::ESPVT_FLOAT4X4, first.ValueType);
	const video::SShaderParameterDef* tints = glslprogram::findParameter(*shader, "kvTints[0]");
	ASSERT_TRUE(tints);
	EXPECT_EQ(3u, tints->ArraySize);
	EXPECT_EQ(video::ESPT_CONSTANT, tints->Type);
	EXPECT_EQ(video::ESPVT_FLOAT4, tints->ValueType);
	const video::SShaderParameterDef* surface = glslprogram::findParameter(*shader, "kvSurface");
	ASSERT_TRUE(surface);
	EXPECT_EQ(video::ESPT_TEXTURE, surface->Type);
	EXPECT_EQ(video::ESPVT_SAMPLER2D, surface->ValueType);
	// The unknown input is active yet has no record: no reader meets an undefined attribute.
	ASSERT_EQ(2, shader->getVertexAttributeCount());
	EXPECT_EQ((1u << video::EVA_POSITION) | (1u << video::EVA_COLOR0), shader->getVertexAttributeMask());
	// The name decides: asking for "tinted" again returns the existing shader, although the
	// sources passed here are different.
	EXPECT_EQ(shader, Manager->createShader("tinted", glslprogram::PlainVertexSource, "", glslprogram::PlainFragmentSource, ""));
}

TEST_F(GLSLProgram, ProgramWithoutUniformsLinksAndEqualStagesShareOneCode)
{
	boost::intrusive_ptr<video::IShader> a = Manager->createShader("a", glslprogram::PlainVertexSource, "", glslprogram::PlainFragmentSource, "");
	boost::intrusive_ptr<video::IShader> b = Manager->createShader("b", glslprogram::PlainVertexSource, "", glslprogram::GreenFragmentSource, "");
	ASSERT_TRUE(a);
	ASSERT_TRUE(b);
	EXPECT_EQ(0, a->getParameterCount(video::ESS_VERTEX));
	auto* pa = static_cast<video::CGLSLShader*>(a.get());
	auto* pb = static_cast<video::CGLSLShader*>(b.get());
	EXPECT_EQ(pa->getVertexCode(), pb->getVertexCode());
	EXPECT_NE(pa->getFragmentCode(), pb->getFragmentCode());
	// Two programs have four stages, but their vertex sources are equal, so the cache holds one
	// vertex code and two fragment codes.
	EXPECT_EQ(3u, Manager->getCachedCodeCount());
}

TEST_F(GLSLProgram, CodeHashCoversKindHeaderAndTheOpenGLES2Define)
{
	video::CGLSLShaderCode code(glslprogram::PlainVertexSource, video::EST_VERTEX_SHADER, "// h\n", nullptr, false);
	video::CGLSLShaderCode other(glslprogram::PlainVertexSource, video::EST_FRAGMENT_SHADER, "// h\n", nullptr, false);
	EXPECT_NE(code.getHash(), other.getHash());
	// Rebuilds the hash in the order it must be folded: the header with the define line appended
	// to it first, then the source. A change in either text or in their order gives another value.
	const u32 expected =
		video::foldShaderHash(video::foldShaderHash(4u, "// h\n#define PELUNE_OPENGLES_2\n"), glslprogram::PlainVertexSource);
	EXPECT_EQ(expected, code.getHash());
	EXPECT_TRUE(code.compileShader());
	// A repeated call returns false although the code is compiled, so the return value tells
	// whether this call compiled it; isCompiled gives the state.
	EXPECT_FALSE(code.compileShader());
	EXPECT_TRUE(code.isCompiled());
}

TEST_F(GLSLProgram, FailedFragmentStageLogsAndKeepsTheVertexCode)
{
	EXPECT_FALSE(Manager->createShader("broken", glslprogram::PlainVertexSource, "", "void main() { nonsense; }\n", ""));
	EXPECT_TRUE(Log->contains("GLSL fargment shader failed to compile"));
	// Only the vertex code that compiled remains cached. The failed program's name is not
	// registered either, so its lookup gives InvalidId16.
	EXPECT_EQ(1u, Manager->getCachedCodeCount());
	EXPECT_EQ(core::InvalidId16, Manager->getId("broken"));
}

TEST_F(GLSLProgram, RegeneratesAfterContextLossAndNotAfterRelease)
{
	boost::intrusive_ptr<video::IShader> shader =
		Manager->createShader("tinted", glslprogram::VertexSource, "", glslprogram::FragmentSource, "");
	ASSERT_TRUE(shader);
	auto* program = static_cast<video::CGLSLShader*>(shader.get());
	// Taken before the loss, to compare with the mask the regenerated program reports.
	const u32 mask = program->getVertexAttributeMask();
	loseContextAndResume();
	// The resume steps regenerate every registered program.
	EXPECT_NE(0u, program->getGLProgram());
	EXPECT_TRUE(program->isValid());
	// Regenerating a program that is already valid succeeds and leaves it usable.
	EXPECT_TRUE(program->rmRegenerateShader(static_cast<video::CProgrammableGLDriver*>(Driver)));
	EXPECT_NE(0u, program->getGLProgram());
	EXPECT_EQ(mask, program->getVertexAttributeMask());
	EXPECT_EQ(3, program->getParameterCount(video::ESS_VERTEX));
	program->releaseDriverSpecificResources();
	// Once its driver resources are released, the program refuses to be regenerated.
	EXPECT_FALSE(program->rmRegenerateShader(static_cast<video::CProgrammableGLDriver*>(Driver)));
}

TEST(GLSLSources, EveryTestSourceIsValidGLSLES100ForAnIndependentCompiler)
{
	// #version has to precede everything else in a GLSL source, so it stands before the prologue.
	const std::string header = "#version 100\n" + glslprogram::expandedPrologue() + "\n#define PELUNE_OPENGLES_2\n";
	const struct
	{
		const char* file;
		const char* source;
	} sources[] = {{"kv_glsl_tinted.vert", glslprogram::VertexSource},
				   {"kv_glsl_tinted.frag", glslprogram::FragmentSource},
				   {"kv_glsl_plain.vert", glslprogram::PlainVertexSource},
				   {"kv_glsl_plain.frag", glslprogram::PlainFragmentSource},
				   {"kv_glsl_green.frag", glslprogram::GreenFragmentSource}};
	for (const auto& s : sources)
	{
		glslprogram::writeFile(s.file, header + s.source);
		// The validator takes the stage from the .vert or .frag extension. Its output is
		// discarded, so the exit status alone decides, and the tool must be on the search path.
		const std::string command = std::string("glslangValidator ") + s.file + " > /dev/null 2>&1";
		EXPECT_EQ(0, std::system(command.c_str())) << s.file;
		std::remove(s.file);
	}
}

namespace
{
namespace glslprogram {

const char* FakeLanguageVersion = "";

// Replaces only the shading language version; other names go on to the default entry point.
const GLubyte* GL_APIENTRY fakeGetString(GLenum name)
{
	return name == GL_SHADING_LANGUAGE_VERSION ? reinterpret_cast<const GLubyte*>(FakeLanguageVersion)
											   : video::getDefaultGLEntryPoints().GetString(name);
}

} // namespace glslprogram
} // namespace

TEST(GLSLVersionCheck, VersionTextsThroughTheGLString)
{
	const struct
	{
		const char* text;
		u32 version;
		bool passes;
	} cases[] = {{"OpenGL ES GLSL ES 1.00 build 42", 100, true},
				 {"1.10", 102, true},
				 {"1.50", 105, true},
				 {"none", 0, false}};
	for (const auto& c : cases)
	{
		glslprogram::FakeLanguageVersion = c.text;
		video::GL.GetString = &glslprogram::fakeGetString;
		video::CGLSLShaderHandler handler;
		// EXPECT rather than ASSERT matters here: a failing case carries on to the line that
		// restores GetString, so the fake does not leak into later tests.
		EXPECT_EQ(c.passes, handler.doVersionCheck(200)) << c.text;
		EXPECT_EQ(c.version, handler.getShadingLanguageVersion()) << c.text;
		video::GL.GetString = video::getDefaultGLEntryPoints().GetString;
	}
	video::CGLSLShaderHandler handler;
	EXPECT_FALSE(handler.doVersionCheck(110));
}

} // namespace test
} // namespace pelune
