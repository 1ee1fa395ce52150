#ifndef AUVRA_DECODERSTBVORBISCURSOR_H
#define AUVRA_DECODERSTBVORBISCURSOR_H

#include <cstdint>
#include <cstdio>

#include "auvra/DecoderCursorInterface.h"

struct stb_vorbis;

namespace auvra
{

//! One stb_vorbis decoder over its own stream cursor; interleaved signed 16-bit output.
//! Only a return to the start can be sought.
class DecoderStbVorbisCursor : public DecoderCursorInterface
{
public:
	DecoderStbVorbisCursor(DecoderInterface* decoder, StreamCursorInterface* stream);
	~DecoderStbVorbisCursor() override;

	int Decode(void* buffer, int bytes) override;
	bool HasData() override;
	int Seek(unsigned frame) override;

private:
	std::FILE* m_file;
	stb_vorbis* m_vorbis;
	uint32_t m_position;
};

} // namespace auvra

#endif
