#ifndef PELUNE_IO_CZARXMLFILEREADCALLBACK_H
#define PELUNE_IO_CZARXMLFILEREADCALLBACK_H

#include "core/io/IFileReadCallBack.h"

namespace pelune
{
namespace io
{

class IReadFile;

//! Reads an XML text from a read file, holding a reference to it.
class CZarXMLFileReadCallBack : public IFileReadCallBack
{
public:
	explicit CZarXMLFileReadCallBack(IReadFile* file);
	~CZarXMLFileReadCallBack() override;

	int read(void* buffer, int sizeToRead) override;
	//! The file's size; -1 when it does not fit an int.
	int getSize() override;

private:
	CZarXMLFileReadCallBack(const CZarXMLFileReadCallBack&) = delete;
	CZarXMLFileReadCallBack& operator=(const CZarXMLFileReadCallBack&) = delete;

	IReadFile* File;
};

} // namespace io
} // namespace pelune

#endif
