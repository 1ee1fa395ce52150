#ifndef KVMODEL_DUMPER_H
#define KVMODEL_DUMPER_H

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class TiXmlElement;

namespace kvmodel
{

struct SRecord;

//! Prints a ".bdae" file in the text form that CBuilder compiles back to the same bytes.
class CDumper
{
public:
	//! The text; false with a message for a file it cannot follow.
	bool dump(const std::vector<uint8_t>& file, std::string& text, std::string& error);

private:
	bool fail(const std::string& message);
	bool inFile(uint32_t offset, uint32_t size) const;
	uint32_t word(uint32_t offset) const;
	bool isLocal(uint32_t value) const { return value - Base <= Total; }
	int chunkAt(uint32_t offset) const;
	uint32_t room(uint32_t offset) const;
	bool record(const SRecord& r, uint32_t offset, TiXmlElement* out, unsigned depth);
	bool reference(const char* spec, uint32_t recordAt, uint32_t location, TiXmlElement* holder, unsigned depth);
	bool blob(const std::string& type, uint32_t offset, TiXmlElement* holder);
	const char* textAt(uint32_t offset) const;

	const std::vector<uint8_t>* File = nullptr;
	uint32_t Base = 0;
	uint32_t Total = 0;
	uint32_t Boundary = 0;
	std::vector<uint32_t> ChunkSize;
	std::vector<uint32_t> ChunkOffset;
	std::set<uint32_t> Listed;
	std::set<uint32_t> Starts;
	std::set<uint32_t> Texts;
	//! The first pass only collects where objects start.
	bool Collecting = false;
	std::string Error;
};

} // namespace kvmodel

#endif
