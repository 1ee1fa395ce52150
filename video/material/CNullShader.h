#ifndef PELUNE_VIDEO_CNULLSHADER_H
#define PELUNE_VIDEO_CNULLSHADER_H

#include "video/material/IShader.h"

namespace pelune
{
namespace video
{

//! A shader description without code, for the null driver: its hash is its id.
class CNullShader : public IShader
{
public:
	//! The null driver passes itself (any IVideoDriver will do).
	explicit CNullShader(IVideoDriver* driver);
	//! Consumes only "Position" (vertex attribute mask 1).
	CNullShader(u16 id, const char* name, IVideoDriver* driver);

	void deserializeAttributes(io::IAttributes* attributes) override;
	void releaseDriverSpecificResources() override {}
	u32 getHashValue() const override;
	u32 getShaderSize() const override;
	void bindShader() const {}

	void updateHash() const;

private:
	mutable u32 Hash;
	mutable bool HashDirty;
	mutable u32 Size;
};

} // namespace video
} // namespace pelune

#endif
