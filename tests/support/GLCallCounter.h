#ifndef KV_TESTS_SUPPORT_GLCALLCOUNTER_H
#define KV_TESTS_SUPPORT_GLCALLCOUNTER_H

#include <map>
#include <string>

namespace pelune
{
namespace test
{

//! Wraps every entry point of the driver's GL table for its lifetime: each call is counted by
//! name and still reaches the real GL.
class GLCallCounter
{
public:
	GLCallCounter();
	~GLCallCounter();

	GLCallCounter(const GLCallCounter&) = delete;
	GLCallCounter& operator=(const GLCallCounter&) = delete;

	//! Calls of the entry point (its name without the "gl" prefix) since the last reset.
	int count(const std::string& name) const;
	//! Calls of every entry point since the last reset.
	int total() const;
	void reset();
	//! The counted calls, "Name xN" each on its own line.
	std::string text() const;

	//! The counts, written by the wrappers.
	static std::map<std::string, int>& counts();
};

} // namespace test
} // namespace pelune

#endif
