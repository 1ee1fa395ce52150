#ifndef PELUNE_VIDEO_CGLSLSHADER_H
#define PELUNE_VIDEO_CGLSLSHADER_H

#include <boost/intrusive_ptr.hpp>

#include "video/material/CGLSLShaderCode.h"
#include "video/material/IShader.h"

namespace pelune
{
namespace video
{

//! The value type of a GL uniform type, 255 when it has none.
u8 getShaderParamType(u32 glType);

//! A linked GL program of one vertex and one fragment code, described from GL's introspection.
class CGLSLShader : public IShader
{
public:
	CGLSLShader(u16 id, const char* name, const boost::intrusive_ptr<CGLSLShaderCode>& vertex,
				const boost::intrusive_ptr<CGLSLShaderCode>& fragment, CProgrammableGLDriver* driver, bool link);
	explicit CGLSLShader(CProgrammableGLDriver* driver);
	~CGLSLShader() override;

	void serializeAttributes(io::IAttributes* attributes) const override;
	void deserializeAttributes(io::IAttributes* attributes) override;
	void releaseDriverSpecificResources() override;
	u32 getHashValue() const override;
	u32 getShaderSize() const override;

	bool createProgram();
	bool linkProgram();
	bool compileAndLink();
	void deleteInfo();
	void updateHash() const;
	//! After a context loss: recompiles both codes and links a new program from them.
	bool rmRegenerateShader(CProgrammableGLDriver* driver);
	void releaseShaderCode();

	u32 getGLProgram() const { return GLProgram; }
	const boost::intrusive_ptr<CGLSLShaderCode>& getVertexCode() const { return VertexCode; }
	const boost::intrusive_ptr<CGLSLShaderCode>& getFragmentCode() const { return FragmentCode; }

private:
	void attachCodes();
	bool failLink(const char* what);
	void readAttributes(s32 count, s32 maxLength);
	void readUniforms(s32 count, s32 maxLength);

	CProgrammableGLDriver* GLDriver;
	boost::intrusive_ptr<CGLSLShaderCode> VertexCode;
	boost::intrusive_ptr<CGLSLShaderCode> FragmentCode;
	u32 GLProgram;
	mutable u32 Size;
	mutable u32 Hash;
	mutable bool HashDirty;
};

} // namespace video
} // namespace pelune

#endif
