#ifndef PELUNE_VIDEO_CGLSLSHADERCODE_H
#define PELUNE_VIDEO_CGLSLSHADERCODE_H

#include "core/IReferenceCounted.h"
#include "core/String.h"
#include "core/Types.h"

namespace pelune
{
namespace io
{
class IAttributes;
}
namespace video
{
class CProgrammableGLDriver;

enum E_SHADER_TYPE
{
	EST_VERTEX_SHADER = 4,
	EST_FRAGMENT_SHADER = 14,
	EST_NONE = 16
};

//! One compiled stage; handed out through boost::intrusive_ptr (the count starts at 0).
class IShaderCode : public IReferenceCounted
{
public:
	IShaderCode() : IReferenceCounted(0) {}
	virtual void serializeAttributes(io::IAttributes* attributes) const = 0;
	virtual void deserializeAttributes(io::IAttributes* attributes) = 0;
	virtual void updateHashValue() const = 0;
};

//! One GL shader object made from a header and a source text, shared by hash.
class CGLSLShaderCode : public IShaderCode
{
public:
	CGLSLShaderCode(const char* source, E_SHADER_TYPE kind, const char* header, CProgrammableGLDriver* driver,
					bool compile);
	explicit CGLSLShaderCode(CProgrammableGLDriver* driver);
	~CGLSLShaderCode() override;

	CGLSLShaderCode(const CGLSLShaderCode&) = delete;
	CGLSLShaderCode& operator=(const CGLSLShaderCode&) = delete;

	void createShader(u32 glKind, const char** strings, s32 count);
	//! False when already compiled or when the compiler refuses the text (logged).
	bool compileShader() const;
	//! The context that held the GL object is gone: the object is no longer deleted or used.
	void forgetGLObject();
	//! After a context loss: a new GL object from the stored texts, compiled once however many
	//! programs share the code.
	bool rmRecompileShader();
	void updateHash(const char* source, const char* header, E_SHADER_TYPE kind) const;
	void updateHashValue() const override;

	void serializeAttributes(io::IAttributes*) const override {}
	void deserializeAttributes(io::IAttributes* attributes) override;

	u32 getHash() const;
	u32 getSize() const;
	u32 getGLObject() const { return GLObject; }
	bool isCompiled() const { return Compiled; }
	E_SHADER_TYPE getKind() const { return Kind; }
	const core::stringc& getHeader() const { return Header; }
	const core::stringc& getSource() const { return Source; }

private:
	void createFromTexts();

	mutable u32 Hash;
	mutable bool HashDirty;
	mutable u32 Size;
	u32 SourceCount;
	u32 GLKind;
	CProgrammableGLDriver* Driver;
	u32 GLObject;
	mutable bool Compiled;
	core::stringc Source;
	core::stringc Header;
	E_SHADER_TYPE Kind;
};

//! Folds bytes into a code hash: h = h * 13 + byte.
u32 foldShaderHash(u32 hash, const char* text);

} // namespace video
} // namespace pelune

#endif
