/*
 * Walks the chunks of a RIFF/WAVE stream and records them in one WaveChunk that the decoder's
 * cursors share. Header starts the parse when the first cursor asks; ParseFile reads one 8-byte
 * chunk header after another and ReadChunk fills the record by chunk id. Samples are not read
 * here: each data chunk leaves a list node with its position and size.
 */
#include "auvra/DecoderMSWav.h"

#include <climits>
#include <cstring>

#include "auvra/AuvraMemory.h"
#include "auvra/AuvraTrace.h"
#include "auvra/DecoderMSWavCursor.h"
#include "auvra/StreamCursorInterface.h"
#include "auvra/TrackParams.h"

namespace auvra
{

namespace
{

uint32_t ReadU32(const unsigned char* p)
{
	// Built byte by byte, so neither alignment nor the host's byte order matters: 44 AC 00 00
	// gives 44100.
	return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t ReadU16(const unsigned char* p)
{
	return uint16_t(p[0] | p[1] << 8);
}

bool ReadExactly(StreamCursorInterface* stream, unsigned char* into, int bytes)
{
	return stream->Read(into, bytes) == bytes;
}

//! Skips a chunk's data; false when the stream cannot go that far.
bool Skip(StreamCursorInterface* stream, uint32_t bytes)
{
	// Seek takes a signed int; a larger size would turn into a negative offset.
	return bytes <= uint32_t(INT_MAX) && stream->Seek(int(bytes), 1) == 0;
}

bool ReadFormat(StreamCursorInterface* stream, WaveChunk& chunk)
{
	unsigned char fmt[16];
	// Fewer than 16 bytes leave the format undefined: such a file is refused.
	if (chunk.fmtSize < 16 || !ReadExactly(stream, fmt, 16))
	{
		LogError("WAV \"fmt \" chunk of %u bytes refused", chunk.fmtSize);
		return false;
	}
	chunk.formatTag = ReadU16(fmt);
	chunk.channels = ReadU16(fmt + 2);
	chunk.sampleRate = ReadU32(fmt + 4);
	chunk.byteRate = ReadU32(fmt + 8);
	chunk.blockAlign = ReadU16(fmt + 12);
	chunk.bitsPerSample = ReadU16(fmt + 14);
	if (chunk.blockAlign == 0)
	{
		LogError("WAV block alignment of 0 refused");
		return false;
	}
	if (chunk.sampleRate < uint32_t(TrackParams::kLowestRate) || chunk.sampleRate > uint32_t(TrackParams::kHighestRate))
	{
		LogError("WAV sample rate of %u Hz refused", chunk.sampleRate);
		return false;
	}
	// A longer chunk is stepped over to its end: a size of 20 skips 4 more bytes.
	return chunk.fmtSize == 16 || Skip(stream, chunk.fmtSize - 16);
}

bool AppendDataNode(WaveChunk& chunk, int32_t position, uint32_t size)
{
	DataNode* node = AuvraNew<DataNode>();
	if (!node)
		return false;
	*node = DataNode{position, size, nullptr};
	// Walking the links themselves keeps the nodes in file order and needs no special case for an
	// empty list.
	DataNode** tail = &chunk.dataList;
	while (*tail)
		tail = &(*tail)->next;
	*tail = node;
	return true;
}

//! Reads one chunk after its header; false ends the parse.
bool ReadChunk(StreamCursorInterface* stream, WaveChunk& chunk, const unsigned char* header, bool& riffSeen,
	bool& failed)
{
	const uint32_t size = ReadU32(header + 4);
	if (std::memcmp(header, "RIFF", 4) == 0)
	{
		std::memcpy(chunk.riffId, header, 4);
		chunk.riffSize = size;
		// Only the form type is consumed, not the RIFF size, because the chunks to read next lie
		// inside the RIFF body.
		riffSeen = ReadExactly(stream, reinterpret_cast<unsigned char*>(chunk.formType), 4);
		return riffSeen;
	}
	bool goOn = true;
	if (std::memcmp(header, "fmt ", 4) == 0)
	{
		std::memcpy(chunk.fmtId, header, 4);
		chunk.fmtSize = size;
		failed = !ReadFormat(stream, chunk);
		goOn = !failed;
	}
	else if (std::memcmp(header, "fact", 4) == 0)
	{
		unsigned char count[4];
		std::memcpy(chunk.factId, header, 4);
		chunk.factSize = size;
		// A short fact chunk ends the walk without failing it, so what was read before it stays
		// usable.
		if (size < 4 || !ReadExactly(stream, count, 4))
			return false;
		chunk.factSampleCount = ReadU32(count);
		goOn = Skip(stream, size - 4);
	}
	else if (std::memcmp(header, "data", 4) == 0)
	{
		std::memcpy(chunk.dataId, header, 4);
		chunk.dataSize = size;
		// The 8 header bytes are already read, so the node records where the chunk header starts:
		// samples at byte 44 give position 36.
		if (!AppendDataNode(chunk, stream->Tell() - 8, size))
		{
			failed = true;
			return false;
		}
		goOn = Skip(stream, size);
	}
	else
		goOn = Skip(stream, size);
	// If the first chunk is not RIFF, the walk stops here without setting failed; the cursor's
	// check of the RIFF id then refuses the file.
	return goOn && riffSeen;
}

} // namespace

DecoderMSWav::DecoderMSWav() : m_chunk(), m_parsePending(true), m_parsed(false)
{
}

DecoderMSWav::~DecoderMSWav()
{
	if (m_chunk.dataList)
	{
		m_chunk.dataList->DropNodes();
		AuvraDelete(m_chunk.dataList);
	}
}

bool DecoderMSWav::ParseFile(StreamCursorInterface* stream, WaveChunk& chunk)
{
	const int start = stream->Tell();
	stream->Seek(0, 0);
	bool riffSeen = false;
	bool failed = false;
	while (!stream->EndOfStream())
	{
		// Chunks start at even offsets: 5 data bytes from offset 20 end at 25, so the next header
		// is read at 26.
		if (stream->Tell() & 1)
			stream->Seek(1, 1);
		unsigned char header[8];
		// Too few bytes for a header is the ordinary end of the file, not a failure.
		if (!ReadExactly(stream, header, 8))
			break;
		if (!ReadChunk(stream, chunk, header, riffSeen, failed))
			break;
	}
	stream->Seek(start, 0);
	return !failed;
}

WaveChunk* DecoderMSWav::Header(StreamCursorInterface* stream)
{
	// A null stream leaves the parse pending. After a real attempt even a failure is kept, and
	// later cursors get null without another parse.
	if (m_parsePending && stream)
	{
		m_parsed = ParseFile(stream, m_chunk);
		m_parsePending = false;
	}
	return m_parsed ? &m_chunk : nullptr;
}

DecoderCursorInterface* DecoderMSWav::CreateNewCursor(StreamCursorInterface* stream)
{
	// A file that cannot be decoded still yields a cursor; its zero track parameters tell the
	// caller.
	return AuvraNew<DecoderMSWavCursor>(this, stream);
}

void DecoderMSWav::DestroyCursor(DecoderCursorInterface* cursor)
{
	AuvraDelete(cursor);
}

DecoderInterface* DecoderMSWavFactory(void*)
{
	return AuvraNew<DecoderMSWav>();
}

} // namespace auvra
