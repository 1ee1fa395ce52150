/*
 * Counts GL calls by putting generated wrappers into the driver's function table. The entry point
 * list is expanded twice, once to define the wrappers and once to install them. A wrapper adds to
 * the shared counts, then forwards to the table the constructor saved.
 */
#include "tests/support/GLCallCounter.h"

#include "video/driver/GLEntryPoints.h"

namespace pelune
{
namespace test
{

namespace
{

// One copy serves every counter, so two must not overlap: the second would save the wrappers here,
// and each would then call itself.
video::SGLEntryPoints Saved;

#define KV_GL_COUNTED(result, name, parameters, arguments) \
	result GL_APIENTRY counted##name parameters \
	{ \
		++GLCallCounter::counts()[#name]; \
		return Saved.name arguments; \
	}
PELUNE_GL_ENTRY_POINTS(KV_GL_COUNTED)
#undef KV_GL_COUNTED

} // namespace

std::map<std::string, int>& GLCallCounter::counts()
{
	static std::map<std::string, int> table;
	return table;
}

GLCallCounter::GLCallCounter()
{
	Saved = video::GL;
#define KV_GL_WRAP(result, name, parameters, arguments) video::GL.name = &counted##name;
	PELUNE_GL_ENTRY_POINTS(KV_GL_WRAP)
#undef KV_GL_WRAP
	reset();
}

GLCallCounter::~GLCallCounter() { video::GL = Saved; }

int GLCallCounter::count(const std::string& name) const
{
	// Using find keeps an uncalled name out of the table, and so out of text().
	auto it = counts().find(name);
	return it == counts().end() ? 0 : it->second;
}

int GLCallCounter::total() const
{
	int sum = 0;
	for (const auto& entry : counts())
		sum += entry.second;
	return sum;
}

void GLCallCounter::reset() { counts().clear(); }

std::string GLCallCounter::text() const
{
	std::string out;
	for (const auto& entry : counts())
		out += entry.first + " x" + std::to_string(entry.second) + "\n";
	return out;
}

} // namespace test
} // namespace pelune
