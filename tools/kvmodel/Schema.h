#ifndef KVMODEL_SCHEMA_H
#define KVMODEL_SCHEMA_H

#include <cstdint>
#include <string>
#include <vector>

namespace kvmodel
{

//! How a field of a record is stored and spelt in the text form.
enum EFieldKind
{
	FK_U32,
	FK_S32,
	FK_F32,
	FK_U16,
	FK_U8,
	//! Count fixed values in one attribute, separated by spaces.
	FK_F32N,
	FK_S8N,
	FK_U8N,
	//! A reference to a text: the attribute's value.
	FK_TEXT,
	//! A text (attribute name) or a plain word (attribute nameValue): a text when listed.
	FK_TEXT_OR_U32,
	//! A reference to other objects: a child element named after the field.
	FK_REF,
	//! A blob reference kept as the distance from the field to the blob, outside the
	//! relocation table (key vectors of animation data).
	FK_SELFREF,
	//! Records that follow the record itself, their count at the field's offset.
	FK_INLINE
};

struct SField
{
	const char* Name;
	EFieldKind Kind;
	uint32_t Offset;
	//! Values of FK_*N fields.
	uint32_t Count;
	//! FK_REF: the target ("T", "T[@c]" with the count at record offset c, "T[~]" as many as
	//! fit before the next object, "blob:TYPE", or "?@o:v=spec;<v=spec;*=spec" chosen by the
	//! u32 at record offset o).
	const char* Target;
};

struct SRecord
{
	const char* Name;
	uint32_t Size;
	std::vector<SField> Fields;
};

//! A parsed reference target.
struct STarget
{
	enum EKind
	{
		TK_RECORD,
		TK_BLOB
	} Kind;
	//! Record name or blob element type.
	std::string Type;
	//! 0 single record, 1 count at CountOffset, 2 count by the room left.
	int Array;
	uint32_t CountOffset;
};

const SRecord* findRecord(const std::string& name);
//! The target of a reference field, chosen by the record's bytes for selector targets.
STarget resolveTarget(const char* spec, const uint8_t* record);
//! Byte size of a blob element type (0 for an unknown type).
uint32_t blobElementSize(const std::string& type);

} // namespace kvmodel

#endif
