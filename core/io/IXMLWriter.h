#ifndef PELUNE_IO_IXMLWRITER_H
#define PELUNE_IO_IXMLWRITER_H

#include <vector>

#include "core/IReferenceCounted.h"
#include "core/SAllocator.h"
#include "core/String.h"

namespace pelune
{
namespace io
{

class IWriteFile;

//! Attribute names or values of the vector form of writeElement.
typedef std::vector<core::stringw, core::SAllocator<core::stringw> > stringw_array;

//! Writes wide-character XML piece by piece; the caller decides every line break.
class IXMLWriter : public IReferenceCounted
{
public:
	//! Byte-order mark, the XML declaration and a line break.
	virtual void writeXMLHeader() = 0;

	//! Start tag (or empty-element tag) with up to five attributes; unused pairs are null.
	virtual void writeElement(const wchar_t* name, bool empty = false, const wchar_t* attr1Name = 0,
		const wchar_t* attr1Value = 0, const wchar_t* attr2Name = 0, const wchar_t* attr2Value = 0,
		const wchar_t* attr3Name = 0, const wchar_t* attr3Value = 0, const wchar_t* attr4Name = 0,
		const wchar_t* attr4Value = 0, const wchar_t* attr5Name = 0, const wchar_t* attr5Value = 0) = 0;

	//! The same with the attributes in two parallel vectors.
	virtual void writeElement(const wchar_t* name, bool empty, const stringw_array& names,
		const stringw_array& values) = 0;

	virtual void writeComment(const wchar_t* comment) = 0;
	virtual void writeClosingTag(const wchar_t* name) = 0;
	//! Character data with & < > " escaped.
	virtual void writeText(const wchar_t* text) = 0;
	virtual void writeLineBreak() = 0;

	//! True once a write to the file has failed (the first failure is logged).
	virtual bool hasWriteError() const = 0;
};

//! A writer over file (grabbed; may be null, then nothing is written).
IXMLWriter* createXMLWriter(IWriteFile* file);

} // namespace io
} // namespace pelune

#endif
