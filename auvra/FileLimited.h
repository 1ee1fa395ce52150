#ifndef AUVRA_FILELIMITED_H
#define AUVRA_FILELIMITED_H

#include <cstdint>

#include "auvra/FileInterface.h"

namespace auvra
{

//! A read-only window [base, base + size) of the handle's file, as an archive entry is
//! served. Seeking from the end is window size + offset, so only offsets up to 0 succeed.
class FileLimited : public FileInterface
{
public:
	FileLimited(void* handle, int32_t baseOffset, int32_t windowSize);

	int Read(void* buffer, int size, int count) override;
	int Seek(int offset, AuvraFileSeekOrigin origin) override;
	int Tell() override;
	int Write(const void* buffer, int size, int count) override;

private:
	int32_t m_baseOffset;
	int32_t m_windowSize;
	int32_t m_position;
};

} // namespace auvra

#endif
