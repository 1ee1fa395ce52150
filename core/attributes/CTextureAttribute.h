#ifndef PELUNE_IO_CTEXTUREATTRIBUTE_H
#define PELUNE_IO_CTEXTUREATTRIBUTE_H

#include "core/attributes/IAttribute.h"

namespace pelune
{
namespace io
{

//! A texture reference; its text is the reference text of toString/fromString, resolved
//! through the driver the attribute holds (which may be null).
class CTextureAttribute : public IAttribute
{
public:
	CTextureAttribute(const char* name, const boost::intrusive_ptr<video::ITexture>& texture,
		video::IVideoDriver* driver, bool readOnly);
	~CTextureAttribute() override;

	boost::intrusive_ptr<video::ITexture> getTexture() override { return Texture; }
	bool getBool() override { return Texture.get() != 0; }
	core::stringc getString() override;
	core::stringw getStringW() override;
	void setTexture(const boost::intrusive_ptr<video::ITexture>& texture) override;
	//! Resolves a non-empty text to a texture (null when it does not resolve).
	void setString(const char* text) override;
	using IAttribute::setString;

	//! The reference text ("" without texture), cut to outSize characters with its zero.
	virtual void getString(char* out, s32 outSize);
	using IAttribute::getString;

	E_ATTRIBUTE_KIND getType() const override { return EAK_TEXTURE; }
	const wchar_t* getTypeString() const override { return L"texture"; }

private:
	boost::intrusive_ptr<video::ITexture> Texture;
	video::IVideoDriver* Driver;
};

} // namespace io
} // namespace pelune

#endif
