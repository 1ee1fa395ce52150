/*
 * Lets a test see how many by-name queries code makes of an attribute list: the overridden calls
 * raise one shared counter and then hand over to the base class, so answers stay those of the real
 * list. The using declarations keep the other overloads of the getters visible, which the
 * overrides would otherwise hide.
 */
#ifndef KV_TESTS_GUI_NAMELOOKUPCOUNTER_H
#define KV_TESTS_GUI_NAMELOOKUPCOUNTER_H

#include "core/attributes/CAttributes.h"

namespace pelune
{
namespace test
{

//! An attribute list that counts the lookups by name made of it, each a walk over the list.
class CNameLookupCounter : public io::CAttributes
{
public:
	using io::CAttributes::getBool;
	using io::CAttributes::getColor;
	using io::CAttributes::getEnum;
	using io::CAttributes::getInt;
	using io::CAttributes::getStringW;
	// The qualified base call bypasses virtual dispatch; a plain call would recurse.
	bool existsAttribute(const char* name) override { return ++Lookups, io::CAttributes::existsAttribute(name); }
	s32 findAttribute(const char* name) const override { return ++Lookups, io::CAttributes::findAttribute(name); }
	bool getBool(const char* name) override { return ++Lookups, io::CAttributes::getBool(name); }
	video::SColor getColor(const char* name) override { return ++Lookups, io::CAttributes::getColor(name); }
	s32 getEnum(const char* name, const char* const* literals) override
	{
		return ++Lookups, io::CAttributes::getEnum(name, literals);
	}
	s32 getInt(const char* name) override { return ++Lookups, io::CAttributes::getInt(name); }
	core::stringw getStringW(const char* name) override { return ++Lookups, io::CAttributes::getStringW(name); }
	// Mutable because findAttribute() is const and still has to count.
	mutable u32 Lookups = 0;
};

} // namespace test
} // namespace pelune

#endif
