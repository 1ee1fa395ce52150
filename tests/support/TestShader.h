/*
 * Lets a test hand a shader its vertex-stage parameters directly, with no source to compile. The
 * constructor copies the list into Records and points the stage at that copy, so the caller's
 * vector may go away while the shader lives.
 */
#ifndef PELUNE_TEST_TESTSHADER_H
#define PELUNE_TEST_TESTSHADER_H

#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "video/material/IShader.h"
#include "video/material/SShaderParameterDef.h"

namespace pelune
{
namespace test
{

//! A shader description whose stage-0 parameters are given by the test; none automatic.
class TestShader : public video::IShader
{
public:
	TestShader(u16 id, video::IVideoDriver* driver, const std::vector<video::SShaderParameterDef>& parameters)
		: IShader(id, "test", driver), Records(parameters)
	{
		// Records must not change size after this, as the stage holds a bare pointer into it.
		Stages[video::ESS_VERTEX].Parameters = Records.empty() ? nullptr : Records.data();
		Stages[video::ESS_VERTEX].ParameterCount = static_cast<u16>(Records.size());
		Stages[video::ESS_VERTEX].AutomaticParameterCount = 0;
	}
	~TestShader() override
	{
		// Cleared because Records is destroyed before the base destructor runs, which would
		// otherwise see a pointer to freed memory.
		Stages[video::ESS_VERTEX].Parameters = nullptr;
		Stages[video::ESS_VERTEX].ParameterCount = 0;
	}

	static boost::intrusive_ptr<video::IShader> create(u16 id, video::IVideoDriver* driver,
													   const std::vector<video::SShaderParameterDef>& parameters)
	{
		return boost::intrusive_ptr<video::IShader>(new TestShader(id, driver, parameters));
	}

	void releaseDriverSpecificResources() override {}
	u32 getHashValue() const override { return Id; }
	u32 getShaderSize() const override { return 0; }

private:
	std::vector<video::SShaderParameterDef> Records;
};

} // namespace test
} // namespace pelune

#endif
