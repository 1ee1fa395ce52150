#ifndef PELUNE_IO_IFILEREADCALLBACK_H
#define PELUNE_IO_IFILEREADCALLBACK_H

namespace pelune
{
namespace io
{

//! Source of an XML reader's text.
class IFileReadCallBack
{
public:
	virtual ~IFileReadCallBack() {}

	//! Fills buffer with up to sizeToRead bytes; returns the number read.
	virtual int read(void* buffer, int sizeToRead) = 0;

	//! Total size in bytes (negative when unknown).
	virtual int getSize() = 0;
};

} // namespace io
} // namespace pelune

#endif
