#include "core/io/CZarXMLFileReadCallBack.h"

#include <climits>

#include "core/io/IReadFile.h"

namespace pelune
{
namespace io
{

CZarXMLFileReadCallBack::CZarXMLFileReadCallBack(IReadFile* file) : File(file)
{
	if (File)
		File->grab();
}

CZarXMLFileReadCallBack::~CZarXMLFileReadCallBack()
{
	if (File)
		File->drop();
}

int CZarXMLFileReadCallBack::read(void* buffer, int sizeToRead)
{
	if (!File || sizeToRead <= 0)
		return 0;
	const s32 n = File->read(buffer, static_cast<u32>(sizeToRead));
	return n < 0 ? 0 : n;
}

int CZarXMLFileReadCallBack::getSize()
{
	if (!File)
		return -1;
	const long size = File->getSize();
	return size > INT_MAX ? -1 : static_cast<int>(size);
}

} // namespace io
} // namespace pelune
