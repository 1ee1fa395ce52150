#include "Bytes.h"

#include <cstdio>
#include <cstring>

#include <zlib.h>

namespace kvmodel
{

const char* const ImageEntryName = "little_endian_not_quantized.bdae";

bool readFile(const std::string& path, std::vector<uint8_t>& out)
{
	FILE* f = std::fopen(path.c_str(), "rb");
	if (!f)
		return false;
	out.clear();
	uint8_t buffer[65536];
	std::size_t n;
	while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
		out.insert(out.end(), buffer, buffer + n);
	std::fclose(f);
	return true;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& data)
{
	FILE* f = std::fopen(path.c_str(), "wb");
	if (!f)
		return false;
	const bool ok = data.empty() || std::fwrite(data.data(), 1, data.size(), f) == data.size();
	return std::fclose(f) == 0 && ok;
}

namespace
{

void put16(std::vector<uint8_t>& v, uint32_t x)
{
	v.push_back(static_cast<uint8_t>(x));
	v.push_back(static_cast<uint8_t>(x >> 8));
}

void put32(std::vector<uint8_t>& v, uint32_t x)
{
	put16(v, x & 0xFFFF);
	put16(v, x >> 16);
}

uint32_t rd16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8; }

} // namespace

std::vector<uint8_t> zipStored(const std::string& name, const std::vector<uint8_t>& data)
{
	const uint32_t crc = static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
	const uint32_t size = static_cast<uint32_t>(data.size());
	std::vector<uint8_t> z;
	put32(z, 0x04034b50);
	put16(z, 10);
	put16(z, 0);
	put16(z, 0);
	put16(z, 0);
	put16(z, 0x21);
	put32(z, crc);
	put32(z, size);
	put32(z, size);
	put16(z, static_cast<uint32_t>(name.size()));
	put16(z, 0);
	z.insert(z.end(), name.begin(), name.end());
	z.insert(z.end(), data.begin(), data.end());
	const uint32_t central = static_cast<uint32_t>(z.size());
	put32(z, 0x02014b50);
	put16(z, 20);
	put16(z, 10);
	put16(z, 0);
	put16(z, 0);
	put16(z, 0);
	put16(z, 0x21);
	put32(z, crc);
	put32(z, size);
	put32(z, size);
	put16(z, static_cast<uint32_t>(name.size()));
	put16(z, 0);
	put16(z, 0);
	put16(z, 0);
	put16(z, 0);
	put32(z, 0);
	put32(z, 0);
	z.insert(z.end(), name.begin(), name.end());
	const uint32_t centralSize = static_cast<uint32_t>(z.size()) - central;
	put32(z, 0x06054b50);
	put16(z, 0);
	put16(z, 0);
	put16(z, 1);
	put16(z, 1);
	put32(z, centralSize);
	put32(z, central);
	put16(z, 0);
	return z;
}

bool isZip(const std::vector<uint8_t>& data) { return data.size() >= 4 && rd32(data.data()) == 0x04034b50; }

bool unzipEntry(const std::vector<uint8_t>& zip, const std::string& entryName, std::vector<uint8_t>& out)
{
	std::size_t pos = 0;
	while (pos + 30 <= zip.size() && rd32(&zip[pos]) == 0x04034b50)
	{
		const uint8_t* h = &zip[pos];
		const uint32_t method = rd16(h + 8);
		const uint32_t packed = rd32(h + 18);
		const uint32_t size = rd32(h + 22);
		const uint32_t nameLength = rd16(h + 26);
		const uint32_t extra = rd16(h + 28);
		const std::size_t data = pos + 30 + nameLength + extra;
		if (data > zip.size() || packed > zip.size() - data)
			return false;
		const std::string name(reinterpret_cast<const char*>(h + 30), nameLength);
		if (name == entryName)
		{
			if (method == 0)
			{
				out.assign(zip.begin() + data, zip.begin() + data + packed);
				return true;
			}
			if (method != 8)
				return false;
			out.assign(size, 0);
			z_stream s;
			std::memset(&s, 0, sizeof(s));
			if (inflateInit2(&s, -MAX_WBITS) != Z_OK)
				return false;
			s.next_in = const_cast<Bytef*>(&zip[data]);
			s.avail_in = packed;
			s.next_out = out.data();
			s.avail_out = size;
			const int r = inflate(&s, Z_FINISH);
			inflateEnd(&s);
			return r == Z_STREAM_END && s.total_out == size;
		}
		pos = data + packed;
	}
	return false;
}

} // namespace kvmodel
