#ifndef AUVRA_AUVRANATIVESUBDECODER_H
#define AUVRA_AUVRANATIVESUBDECODER_H

#include <cstdint>

#include "auvra/AuvraMemory.h"
#include "auvra/NativeSegmentState.h"
#include "auvra/TrackParams.h"

namespace auvra
{

class DecoderNative;
class NativePlaylistsManager;
class NativeSubDecoderState;
class StreamCursorInterface;
struct TransitionRule;

//! The interactive-music engine behind a native cursor: it follows the playlist of the
//! music state, keeps up to three segments sounding (current, old, dying), switches at cue
//! points to the frame, applies the transition rules with their fades and mixes into
//! 16-bit output. It can save and restore its whole state and advance without producing
//! samples (emulation), so that its cursor can rewind. The variants read the sample data;
//! their reads take a null output for emulation.
class AuvraNativeSubDecoder
{
public:
	static const int32_t kUnityGain = 1 << 30;

	//! The tables are the decoder's; the playlists the cursor's.
	AuvraNativeSubDecoder(StreamCursorInterface* stream, const DecoderNative& tables, NativePlaylistsManager& playlists);
	virtual ~AuvraNativeSubDecoder();

	//! Bytes written, whole frames.
	int Decode(void* out, int bytes);
	//! The bytes Decode would have written; nothing is read or written.
	int EmulateDecode(int bytes);
	//! Asks for a music state; states outside the file are ignored.
	void SetState(int32_t state);
	virtual void GetState(NativeSubDecoderState* snapshot);
	virtual void SetState(const NativeSubDecoderState* snapshot);
	virtual void Reset();
	bool HasData() const { return m_pos.hasData; }
	//! Zero parameters: the variant could not be set up.
	TrackParams GetTrackParams() const;
	//! The container cannot be positioned by time.
	int Seek(unsigned) { return 0; }

	//! For tests: the mixing position.
	const NativeMixPosition& Position() const { return m_pos; }
	//! For tests: the pass ends run so far.
	uint64_t PassEnds() const { return m_passEnds; }

protected:
	int32_t FrameBytes() const { return int32_t(m_channels) * 2; }
	int32_t SegmentLength(const SegmentState& s) const;
	//! Moves the stream to the segment's byte position when it is elsewhere.
	void PositionStream(const SegmentState& s);
	//! The pass-end rule, each time a read passes the segment's end frame.
	void OnPassEnd(SegmentState& s);
	//! The pass end of a read whose frame position is past the end frame, idle counting the
	//! pass ends since its last frame. False when the read must stop: the segment finished,
	//! or its passes keep ending without a frame to read (bad cues, a failed seek), which
	//! would otherwise never let the read return.
	bool EndPass(SegmentState& s, int& idle);
	bool IsCurrent(const SegmentState& s) const { return &s == &m_pos.current; }
	//! Disables the variant: zero track parameters.
	void MakeUnusable();

	//! Reads (or, for a null output, skips) a segment into whole frames.
	virtual int DecodeSegment(int16_t* out, int bytes, SegmentState& s) = 0;
	virtual int32_t GetBytePositionFromSampleOffset(int32_t frame) const = 0;
	//! Gives back a segment's decoding buffer (-1: none); PCM needs none.
	virtual void ReleaseDecodingBuffer(int32_t) {}
	//! frame < 0: the segment's loop start. -1 beyond the segment.
	virtual int SeekSegment(int32_t frame, SegmentState& s) = 0;
	//! Emulation leaves decoded buffers behind their counters.
	virtual void AfterEmulation() {}
	//! A segment that becomes current with a new segment index.
	virtual void OnNewCurrentSegment(bool extra);

	StreamCursorInterface* m_stream;
	const DecoderNative& m_tables;
	NativePlaylistsManager& m_playlists;
	uint16_t m_format;
	int16_t m_channels;
	int32_t m_sampleRate;
	int16_t m_blockSize;
	int16_t m_bitsPerSample;
	uint32_t m_dataOffset;
	NativeMixPosition m_pos;
	//! True while EmulateDecode runs.
	bool m_emulating;
	uint64_t m_passEnds;

private:
	AuvraNativeSubDecoder(const AuvraNativeSubDecoder&) = delete;
	AuvraNativeSubDecoder& operator=(const AuvraNativeSubDecoder&) = delete;

	int DecodeOrEmulate(int16_t* out, int bytes);
	int DecodeChunk(int16_t* out, int bytes);
	//! The frame of the current segment where the next element must start, when the
	//! current one is on its last pass.
	void ScheduleSwitch(int32_t playToEnd);
	int DecodeCurrentSegmentWithOffset(int16_t* out, int bytes);
	int MixMultipleSegments(int16_t* out, int bytes);
	void MixSegmentInBuffer(int32_t* mix, const int16_t* samples, int bytes, SegmentState& s);
	void AddFrames(int32_t* mix, const int16_t* samples, int first, int count, const SegmentState* faded, SegmentState& s);
	void StopSegment(SegmentState& s);

	void InterpretTransitionRule(int32_t rule);
	void UpdateSegmentsStates();
	void ApplyTransitionRule(const TransitionRule& rule);
	int32_t GetNextDyingSegmentLifeState() const;
	bool IsExtraSegmentNeeded(const TransitionRule* rule) const;
	void UpdateOldSegmentState(const TransitionRule* rule);
	void UpdateDyingSegmentState(const TransitionRule* rule);
	void UpdateCurrentSegmentState(const TransitionRule* rule, bool extra);
	void ApplyFadeIn(const TransitionRule& rule);
	void SwapOldAndCurrentSegments();
	int32_t SwitchPointBefore(const PlaylistElement& next) const;
	int32_t ExitFrame(const SegmentState& s, int32_t exitPoint) const;
	int32_t EffectiveGain(const SegmentState& s) const;
	const TransitionRule* Rule(int32_t index) const;
	int32_t Cue(int32_t segment, int32_t index) const;
	int32_t LastCue(int32_t segment) const;
	void ClampFramePosition(SegmentState& s) const;

	AuvraVector<int32_t> m_mixBuffer;
};

} // namespace auvra

#endif
