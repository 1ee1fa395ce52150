#ifndef PELUNE_COLLADA_IOBJECT_H
#define PELUNE_COLLADA_IOBJECT_H

#include "collada/resource/CColladaDatabase.h"

namespace pelune
{
namespace collada
{

// stand-in until model meshes are built
//! Base of the engine objects built from a record: the record's id and a handle copy.
class IObject
{
public:
	IObject(const CColladaDatabase& database, const char* id) : Database(database), Id(id ? id : "") {}
	virtual ~IObject() {}

	const CColladaDatabase& getDatabase() const { return Database; }
	const char* getId() const { return Id; }

protected:
	CColladaDatabase Database;
	const char* Id;
};

} // namespace collada
} // namespace pelune

#endif
