#ifndef PELUNE_COLLADA_IOBJECT_H
#define PELUNE_COLLADA_IOBJECT_H

#include "collada/resource/CColladaDatabase.h"

namespace pelune
{
namespace collada
{

//! Base of the engine objects built from a record: the record's id (a text inside the
//! image, "" until a constructor sets it) and a copy of the handle, which keeps the
//! resource file loaded while the object lives.
class IObject
{
public:
	explicit IObject(const CColladaDatabase& database) : Id(""), Database(database) {}
	IObject(const CColladaDatabase& database, const char* id) : Id(id ? id : ""), Database(database) {}

	const char* getId() const { return Id; }
	void setId(const char* id) { Id = id ? id : ""; }
	const CColladaDatabase& getDatabase() const { return Database; }

protected:
	~IObject() {}

	const char* Id;
	CColladaDatabase Database;
};

} // namespace collada
} // namespace pelune

#endif
