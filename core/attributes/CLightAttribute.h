#ifndef PELUNE_IO_CLIGHTATTRIBUTE_H
#define PELUNE_IO_CLIGHTATTRIBUTE_H

#include "core/attributes/IAttribute.h"

namespace pelune
{
namespace io
{

//! A light reference; it has no text form to read ("light" marks a held light).
class CLightAttribute : public IAttribute
{
public:
	CLightAttribute(const char* name, const boost::intrusive_ptr<video::CLight>& light,
		video::IVideoDriver* driver, bool readOnly);
	~CLightAttribute() override;

	boost::intrusive_ptr<video::CLight> getLight() override { return Light; }
	bool getBool() override { return Light.get() != 0; }
	//! "light", also without a light.
	core::stringc getString() override { return "light"; }
	//! "light" with a light, else "".
	core::stringw getStringW() override { return Light ? L"light" : L""; }
	void setLight(boost::intrusive_ptr<video::CLight> light) override { Light = light; }

	//! "light" or "", cut to outSize characters with its zero.
	virtual void getString(char* out, s32 outSize);
	using IAttribute::getString;

	E_ATTRIBUTE_KIND getType() const override { return EAK_LIGHT; }
	const wchar_t* getTypeString() const override { return L"light"; }

private:
	boost::intrusive_ptr<video::CLight> Light;
	video::IVideoDriver* Driver;
};

} // namespace io
} // namespace pelune

#endif
