#ifndef PELUNE_CORE_CREATEUNIQUENAME_H
#define PELUNE_CORE_CREATEUNIQUENAME_H

#include <cstring>

#include "core/ProcessBuffer.h"
#include "core/Types.h"
#include "core/os.h"

namespace pelune
{
namespace core
{
namespace detail
{

//! A process-buffer block of maxLength + 1 bytes holding name, or name followed by the first
//! capital-letter suffix (A..Z, AA..AZ, BAA..BAZ, BBAA, ...) for which isTaken is false; null when
//! name is null, longer than maxLength, or no free name fits. The caller releases the block.
template <class Pred>
char* createUniqueName(const char* name, u32 maxLength, Pred isTaken)
{
	if (!name)
		return nullptr;
	const std::size_t baseLength = std::strlen(name);
	if (baseLength > maxLength)
	{
		os::Printer::log("createUniqueName: name longer than the name buffer", ELL_ERROR);
		return nullptr;
	}
	char* buffer = static_cast<char*>(allocProcessBuffer(static_cast<std::size_t>(maxLength) + 1));
	if (!buffer)
		return nullptr;
	std::memcpy(buffer, name, baseLength + 1);
	if (!isTaken(static_cast<const char*>(buffer)))
		return buffer;

	std::size_t length = baseLength;
	if (length >= maxLength)
	{
		releaseProcessBuffer(buffer);
		return nullptr;
	}
	buffer[length++] = 'A';
	buffer[length] = '\0';
	while (isTaken(static_cast<const char*>(buffer)))
	{
		const std::size_t last = length - 1;
		if (buffer[last] != 'Z')
		{
			++buffer[last];
			continue;
		}
		if (length >= maxLength)
		{
			releaseProcessBuffer(buffer);
			return nullptr;
		}
		buffer[length++] = 'A';
		buffer[length] = '\0';
		buffer[last] = 'A';
		for (std::size_t i = last; i-- > baseLength;)
		{
			if (buffer[i] != 'Z')
			{
				++buffer[i];
				break;
			}
			buffer[i] = 'A';
		}
	}
	return buffer;
}

} // namespace detail
} // namespace core
} // namespace pelune

#endif
