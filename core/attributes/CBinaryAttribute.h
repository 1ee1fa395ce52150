#ifndef PELUNE_IO_CBINARYATTRIBUTE_H
#define PELUNE_IO_CBINARYATTRIBUTE_H

#include "core/attributes/CStringAttribute.h"

namespace pelune
{
namespace io
{

//! Bytes kept as lowercase hexadecimal 8-bit text.
class CBinaryAttribute : public CStringAttribute
{
public:
	CBinaryAttribute(const char* name, const void* data, s32 size, bool readOnly)
		: CStringAttribute(name, "", readOnly)
	{
		setBinary(data, size);
	}

	E_ATTRIBUTE_KIND getType() const override { return EAK_BINARY; }
	const wchar_t* getTypeString() const override { return L"binary"; }
};

} // namespace io
} // namespace pelune

#endif
