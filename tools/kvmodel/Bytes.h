#ifndef KVMODEL_BYTES_H
#define KVMODEL_BYTES_H

#include <cstdint>
#include <string>
#include <vector>

namespace kvmodel
{

inline uint32_t rd32(const uint8_t* p)
{
	return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
		   static_cast<uint32_t>(p[3]) << 24;
}

inline void wr32(uint8_t* p, uint32_t v)
{
	p[0] = static_cast<uint8_t>(v);
	p[1] = static_cast<uint8_t>(v >> 8);
	p[2] = static_cast<uint8_t>(v >> 16);
	p[3] = static_cast<uint8_t>(v >> 24);
}

inline uint32_t round4(uint32_t n) { return (n + 3u) & ~3u; }

bool readFile(const std::string& path, std::vector<uint8_t>& out);
bool writeFile(const std::string& path, const std::vector<uint8_t>& data);

//! A stored zip archive of one entry (core/io's writer); empty when it cannot be written.
std::vector<uint8_t> zipStored(const std::string& entryName, const std::vector<uint8_t>& data);
//! The named entry of a zip archive (stored or deflated); false when it is not there.
bool unzipEntry(const std::vector<uint8_t>& zip, const std::string& entryName, std::vector<uint8_t>& out);
bool isZip(const std::vector<uint8_t>& data);

//! The entry that holds the image of a zip-wrapped model.
extern const char* const ImageEntryName;

} // namespace kvmodel

#endif
