#ifndef KV_GAME_DATA_KRESOURCE_H
#define KV_GAME_DATA_KRESOURCE_H

#include <cstdio>

#include "core/Types.h"
#include "core/io/CFile.h"
#include "game/data/CTableRows.h"
#include "game/data/XMLData_.h"

//! Reader of the game's two data formats: the script pack (an index of name hashes and
//! offsets over raw LZMA entries) and the ".she" tables (typed numeric columns and string
//! columns). With the engine file system on, files come through it and the first four
//! bytes of each carry the data-file header change, undone here; otherwise they are plain
//! files read as stored. Keeps no state.
class KResource
{
public:
	//! Type codes of table values.
	enum ETypeCode : pelune::u8
	{
		ETC_BYTE = 1,
		ETC_SHORT = 2,
		ETC_INT = 4,
		ETC_UBYTE = 8,
		ETC_USHORT = 16,
		ETC_UINT = 32,
		ETC_FLOAT_BIG = 128
	};

	//! A handle that carries nothing; every operation is static.
	static KResource* getInstance();

	//! The decoded entry, followed by a space and a terminator (length counts both), or
	//! null with length 0. The caller frees it with delete[]. The name is lower-cased.
	static char* getResource(const char* pack, const char* name, pelune::u32& length);
	//! As getResource, with the name as given and the decoded bytes as stored.
	static char* getODSData(const char* pack, const char* name, pelune::u32& length);

	//! Loads a ".she" table, or null. The name goes through DataFiles::FileName; forms picks
	//! the row work's forms.
	static XMLData_* getXmlFile(const char* name, CTableRows::SForms forms = CTableRows::SForms());
	static void freeXMLfile(XMLData_* table);
	//! Cell accessors; out of range (for numbers: past the numeric columns) they answer 0,
	//! 0.0f and "".
	static pelune::s32 readInt(const XMLData_* table, pelune::s32 row, pelune::s32 column);
	static float readFloat(const XMLData_* table, pelune::s32 row, pelune::s32 column);
	static const char* readStr(const XMLData_* table, pelune::s32 row, pelune::s32 stringColumn);

	//! Hash of a pack key: h = 31 h + c over its bytes as signed, with "/" taken as "\".
	static pelune::u32 ComputeHash(const char* key);
	//! Lower-cases A-Z in place.
	static char* lowerCase(char* text);
	//! Undoes the header change on count bytes as if read at position pos (when the
	//! engine file system is on).
	static void ReInterpretBuffer(pelune::u8* bytes, long pos, std::size_t count);

	//! One value from a stream after skipping skip bytes; the header change is undone as if
	//! the value were read where the stream stood before the skip. Missing bytes read as 0.
	static pelune::s32 readByte(FILE* stream, long skip);
	static pelune::s32 readShort(FILE* stream, long skip);
	static pelune::s32 readInt(FILE* stream, long skip);
	static pelune::u32 readUByte(FILE* stream, long skip);
	static pelune::u32 readUShort(FILE* stream, long skip);
	static pelune::u32 readUInt(FILE* stream, long skip);
	//! The bit pattern of a big-endian float.
	static pelune::u32 readFlotBig(FILE* stream, long skip);
	//! One value of the type; -1 and nothing read for an unknown code.
	static pelune::s32 readTypeData(pelune::u8 type, FILE* stream, long skip);

	//! Opens a data file for reading: through the engine file system when it is on,
	//! otherwise as a plain file. Null when it cannot be opened.
	static pelune::io::CFilePtr openDataFile(const char* name);

private:
	KResource() {}
};

#endif
