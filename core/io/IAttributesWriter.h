#ifndef PELUNE_IO_IATTRIBUTESWRITER_H
#define PELUNE_IO_IATTRIBUTESWRITER_H

namespace pelune
{
namespace io
{

class IAttributes;

//! Stores an attribute list. Not reference counted.
class IAttributesWriter
{
public:
	virtual ~IAttributesWriter() {}
	virtual bool write(IAttributes* attributes) = 0;
};

} // namespace io
} // namespace pelune

#endif
