#ifndef PELUNE_IO_IATTRIBUTEEXCHANGINGOBJECT_H
#define PELUNE_IO_IATTRIBUTEEXCHANGINGOBJECT_H

// stand-in until engine core and I/O is built
#include "core/IReferenceCounted.h"

namespace pelune
{
namespace io
{

class IAttributes;
struct SAttributeReadWriteOptions;

//! An object that writes its settings to an attribute list and reads them back.
class IAttributeExchangingObject : public virtual IReferenceCounted
{
public:
	virtual void serializeAttributes(IAttributes* out, SAttributeReadWriteOptions* options = nullptr) const
	{
		(void)out;
		(void)options;
	}
	virtual void deserializeAttributes(IAttributes* in, SAttributeReadWriteOptions* options = nullptr)
	{
		(void)in;
		(void)options;
	}
};

} // namespace io
} // namespace pelune

#endif
