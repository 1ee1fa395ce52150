/*
 * Moves whole byte vectors between disk, memory and single-entry zip archives, so that a model
 * image can be handled the same way however it was stored. isZip tells a wrapped file from a bare
 * one, unzipEntry takes the entry out, and zipStored wraps it again. Failure shows in the return
 * value alone, without a message.
 */
#include "Bytes.h"

#include <cstdio>

#include "core/io/CMemoryReadFile.h"
#include "core/io/CMemoryWriteFile.h"
#include "core/io/CZipReader.h"
#include "core/io/CZipWriter.h"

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
	// fclose comes first so that the file is closed even after a short write. Its result counts
	// because buffered bytes may reach the disk only here.
	return std::fclose(f) == 0 && ok;
}

std::vector<uint8_t> zipStored(const std::string& name, const std::vector<uint8_t>& data)
{
	pelune::io::CMemoryWriteFile* file = new pelune::io::CMemoryWriteFile(static_cast<pelune::u32>(data.size()) + 256);
	pelune::io::CZipWriter* zip = new pelune::io::CZipWriter(file);
	bool ok = zip->addNewFile(name.c_str(), data.data(), static_cast<pelune::u32>(data.size()));
	// A zip's directory follows its data, so the buffer is complete only after close(), which runs
	// even when adding the entry failed.
	ok = zip->close() && ok;
	zip->drop();
	std::vector<uint8_t> out;
	if (ok && file->getBuffer())
		out.assign(file->getBuffer(), file->getBuffer() + file->getBufferSize());
	file->drop();
	return out;
}

bool isZip(const std::vector<uint8_t>& data) { return data.size() >= 4 && rd32(data.data()) == 0x04034b50; }

bool unzipEntry(const std::vector<uint8_t>& zip, const std::string& entryName, std::vector<uint8_t>& out)
{
	pelune::io::CMemoryReadFile* file = new pelune::io::CMemoryReadFile(
		const_cast<uint8_t*>(zip.data()), static_cast<long>(zip.size()), "<zip>", false);
	pelune::io::CZipReader* reader = new pelune::io::CZipReader(file, false, false);
	file->drop();
	pelune::io::IReadFile* entry = reader->openFile(entryName.c_str());
	reader->drop();
	if (!entry)
		return false;
	// A negative size is taken as empty, and an empty entry succeeds without a read.
	out.assign(static_cast<std::size_t>(entry->getSize() > 0 ? entry->getSize() : 0), 0);
	const bool ok = out.empty() || entry->read(out.data(), static_cast<pelune::u32>(out.size())) ==
									   static_cast<pelune::s32>(out.size());
	entry->drop();
	return ok;
}

} // namespace kvmodel
