#ifndef PELUNE_IO_IATTRIBUTESREADER_H
#define PELUNE_IO_IATTRIBUTESREADER_H

namespace pelune
{
namespace io
{

class IAttributes;

//! Fills an attribute list from a stored form. Not reference counted.
class IAttributesReader
{
public:
	virtual ~IAttributesReader() {}
	virtual bool read(IAttributes* attributes) = 0;
};

} // namespace io
} // namespace pelune

#endif
