#ifndef KVMODEL_BUILDER_H
#define KVMODEL_BUILDER_H

#include <cstdint>
#include <string>
#include <vector>

class TiXmlElement;

namespace kvmodel
{

struct SRecord;
struct SField;
struct STarget;

//! Compiles the text form of a model into ".bdae" bytes.
class CBuilder
{
public:
	//! The file bytes (zip-wrapped when the source asks for it); false with a message.
	bool build(const std::string& sourcePath, std::vector<uint8_t>& out, std::string& error);

private:
	enum ETargetKind
	{
		TK_BODY,
		TK_CHUNK,
		TK_RAW
	};
	struct SRef
	{
		uint32_t Location;
		ETargetKind Kind;
		uint32_t Target;
	};

	uint32_t alloc(uint32_t size);
	uint8_t* at(uint32_t imageOffset) { return &Body[imageOffset - 60]; }
	void put32(uint32_t imageOffset, uint32_t v);
	uint32_t get32(uint32_t imageOffset) const;
	uint32_t text(const char* s);
	bool scalars(TiXmlElement* e, const SRecord& r, uint32_t at);
	bool record(TiXmlElement* e, const SRecord& r, uint32_t at);
	bool reference(TiXmlElement* holder, const char* spec, uint32_t recordAt, uint32_t location);
	bool object(TiXmlElement* child, uint32_t location);
	bool blob(TiXmlElement* e, uint32_t location);
	//! A blob in the body whose place is stored as its distance from the location.
	bool selfBlob(TiXmlElement* e, uint32_t location);
	//! The records of an inline array, allocated right after their owner.
	bool inlineRecords(TiXmlElement* holder, const char* spec, const SRecord& owner, uint32_t recordAt,
					   uint32_t countAt);
	bool externRef(TiXmlElement* e, uint32_t location);
	bool fail(const std::string& message);
	void assemble(std::vector<uint8_t>& out, uint32_t base, uint32_t parentAt, bool separate,
				  const std::vector<uint8_t>& trailing);

	std::vector<uint8_t> Body;
	std::vector<SRef> Refs;
	std::vector<std::vector<uint8_t> > Chunks;
	std::string Error;
	std::string SourceDir;
};

} // namespace kvmodel

#endif
