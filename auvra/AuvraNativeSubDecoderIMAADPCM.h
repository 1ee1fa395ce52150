#ifndef AUVRA_AUVRANATIVESUBDECODERIMAADPCM_H
#define AUVRA_AUVRANATIVESUBDECODERIMAADPCM_H

#include "auvra/AdpcmDecoder.h"
#include "auvra/AuvraNativeSubDecoder.h"

namespace auvra
{

//! Segments of IMA ADPCM blocks, decoded one block at a time into one of three decoding
//! buffers, one for each sounding segment.
class AuvraNativeSubDecoderIMAADPCM : public AuvraNativeSubDecoder
{
public:
	static const int kBufferCount = 3;
	static const int kMaxChannels = 8;

	AuvraNativeSubDecoderIMAADPCM(StreamCursorInterface* stream, const DecoderNative& tables,
		NativePlaylistsManager& playlists);
	~AuvraNativeSubDecoderIMAADPCM() override;

	void GetState(NativeSubDecoderState* snapshot) override;
	void SetState(const NativeSubDecoderState* snapshot) override;
	using AuvraNativeSubDecoder::SetState;
	void Reset() override;

	int32_t SamplesPerBlock() const { return m_samplesPerBlock; }
	//! Frames a block of that many bytes yields (headers and whole strides).
	int32_t BlockFrames(int32_t bytes) const;
	//! The first free decoding buffer, now in use; -1 when all three are.
	int32_t GetDecodingBuffer();
	void ReleaseDecodingBuffer(int32_t index) override;
	int32_t FramesHeld(int32_t index) const { return m_held[index]; }

	//! Positions the segment at a frame (-1 for its loop start); -1 beyond the segment.
	int SeekSegment(int32_t frame, SegmentState& s) override;

protected:
	int DecodeSegment(int16_t* out, int bytes, SegmentState& s) override;
	int32_t GetBytePositionFromSampleOffset(int32_t frame) const override;
	void AfterEmulation() override;
	void OnNewCurrentSegment(bool extra) override;

private:
	//! Decodes (or, emulating, counts) the block at the segment's byte position into its
	//! buffer; the frames it yields, cut at the segment's length.
	int32_t DecodeBlock(SegmentState& s, bool emulate);
	void SetDecodingBufferToSegmentPosition(SegmentState& s, bool emulate);
	void MarkPlayingForReposition();
	bool EnsureBuffer(SegmentState& s);

	int32_t m_samplesPerBlock;
	int16_t* m_buffers[kBufferCount];
	int32_t m_held[kBufferCount];
	int32_t m_readOffset[kBufferCount];
	bool m_inUse[kBufferCount];
	unsigned char* m_readBuffer;
	AdpcmState m_states[kMaxChannels];
};

} // namespace auvra

#endif
