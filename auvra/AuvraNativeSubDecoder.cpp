/*
 * Plays interactive music by chaining and cross-fading segments that playlists supply for a
 * requested state. Up to three segments sound at once, in the current, old and dying slots of
 * m_pos. Decode and EmulateDecode share one path: the request is cut at pass ends, DecodeChunk
 * carries out a due switch, then one segment is decoded directly or several are mixed. Pass ends
 * and state requests lead to UpdateSegmentsStates, which shifts the slots and installs the next
 * element. A state must be requested before the first decode, or the music ends at once.
 */
#include "auvra/AuvraNativeSubDecoder.h"

#include <cstring>

#include "auvra/DecoderNative.h"
#include "auvra/NativePlaylistsManager.h"
#include "auvra/NativeSubDecoderState.h"
#include "auvra/StreamCursorInterface.h"

namespace auvra
{

namespace
{

int32_t nativeMixMin(int32_t a, int32_t b)
{
	return a < b ? a : b;
}

// Converts seconds to whole frames, cutting the fraction: 0.5 at 44100 gives 22050. The limits
// keep the float within int32_t, where the conversion is defined; the negated test also sends NaN
// to the lower limit.
int32_t nativeMixFrames(float seconds, int32_t rate)
{
	const float frames = seconds * float(rate);
	if (!(frames > -2.0e9f))
		return -2000000000;
	return frames < 2.0e9f ? int32_t(frames) : 2000000000;
}

} // namespace

// The format is copied so that MakeUnusable can clear it for this decoder alone. The data offset
// is read from header bytes 12 to 15, lowest first: 00 08 00 00 gives 2048.
AuvraNativeSubDecoder::AuvraNativeSubDecoder(StreamCursorInterface* stream, const DecoderNative& tables,
	NativePlaylistsManager& playlists)
	: m_stream(stream), m_tables(tables), m_playlists(playlists), m_format(tables.m_chunks.format.format),
	  m_channels(int16_t(tables.m_chunks.format.channels)), m_sampleRate(int32_t(tables.m_chunks.format.sampleRate)),
	  m_blockSize(int16_t(tables.m_chunks.format.blockSize)), m_bitsPerSample(16),
	  m_dataOffset(tables.m_chunks.header[12] | uint32_t(tables.m_chunks.header[13]) << 8 |
		  uint32_t(tables.m_chunks.header[14]) << 16 | uint32_t(tables.m_chunks.header[15]) << 24),
	  m_pos(), m_emulating(false), m_passEnds(0)
{
	AuvraNativeSubDecoder::Reset();
}

AuvraNativeSubDecoder::~AuvraNativeSubDecoder()
{
}

TrackParams AuvraNativeSubDecoder::GetTrackParams() const
{
	return {m_channels, m_sampleRate, m_bitsPerSample, 0};
}

void AuvraNativeSubDecoder::MakeUnusable()
{
	m_format = 0;
	m_channels = 0;
	m_sampleRate = 0;
	m_blockSize = 0;
	m_bitsPerSample = 0;
}

int32_t AuvraNativeSubDecoder::Cue(int32_t segment, int32_t index) const
{
	return m_tables.Cue(segment, index);
}

int32_t AuvraNativeSubDecoder::LastCue(int32_t segment) const
{
	return m_tables.LastCue(segment);
}

int32_t AuvraNativeSubDecoder::SegmentLength(const SegmentState& s) const
{
	if (s.segment < 0 || s.segment >= int32_t(m_tables.m_segments.size()))
		return 0;
	return int32_t(m_tables.m_segments[std::size_t(s.segment)].length);
}

const TransitionRule* AuvraNativeSubDecoder::Rule(int32_t index) const
{
	if (index < 0 || index >= int32_t(m_tables.m_rules.size()))
		return nullptr;
	return &m_tables.m_rules[std::size_t(index)];
}

void AuvraNativeSubDecoder::PositionStream(const SegmentState& s)
{
	if (!m_stream || s.segment < 0)
		return;
	const int64_t target = int64_t(m_dataOffset) + m_tables.m_segments[std::size_t(s.segment)].dataOffset + s.bytePosition;
	if (target > 0x7FFFFFFF)
		return;
	if (m_stream->Tell() != int(target))
		m_stream->Seek(int(target), 0);
}

void AuvraNativeSubDecoder::Reset()
{
	m_playlists.ResetAll();
	m_pos.dying = SegmentState::Idle(SEGMENT_ROLE_DYING);
	m_pos.old = SegmentState::Idle(SEGMENT_ROLE_OLD);
	m_pos.current = SegmentState::Idle(SEGMENT_ROLE_CURRENT);
	m_pos.switchPoint = -1;
	m_pos.startOffset = 0;
	m_pos.hasData = true;
	m_pos.activeCount = 0;
	m_pos.previousRule = m_pos.currentRule = -1;
	m_pos.previousState = m_pos.currentState = m_pos.requestedState = -1;
	m_pos.previousPlaylist = m_pos.currentPlaylist = m_pos.requestedPlaylist = -1;
	m_pos.restart = true;
	m_pos.previousElement.Reset();
	m_pos.currentElement.Reset();
	m_pos.nextElement.Reset();
}

void AuvraNativeSubDecoder::GetState(NativeSubDecoderState* snapshot)
{
	snapshot->m_playlists.SetState(m_playlists);
	snapshot->m_position = m_pos;
}

void AuvraNativeSubDecoder::SetState(const NativeSubDecoderState* snapshot)
{
	m_playlists.SetState(snapshot->m_playlists);
	m_pos = snapshot->m_position;
}

int AuvraNativeSubDecoder::Decode(void* out, int bytes)
{
	if (!out)
		return 0;
	return DecodeOrEmulate(static_cast<int16_t*>(out), bytes);
}

// Runs the normal path with no output, so that loops, fades and switches advance as in a real
// decode. The flag is cleared before AfterEmulation runs.
int AuvraNativeSubDecoder::EmulateDecode(int bytes)
{
	m_emulating = true;
	const int result = DecodeOrEmulate(nullptr, bytes);
	m_emulating = false;
	AfterEmulation();
	return result;
}

int AuvraNativeSubDecoder::DecodeOrEmulate(int16_t* out, int bytes)
{
	const int32_t frameBytes = FrameBytes();
	if (frameBytes < 1 || bytes < frameBytes)
		return 0;
	bytes -= bytes % frameBytes;
	// Requests are cut where the current pass ends, so that a switch point the pass end
	// schedules is met to the frame by the next part.
	int done = 0;
	while (done < bytes && m_pos.hasData)
	{
		const SegmentState& c = m_pos.current;
		int64_t part = (bytes - done) / frameBytes;
		if (c.segment >= 0 && (c.life == SEGMENT_LOOPING || c.life == SEGMENT_PLAYING_OUT))
		{
			// The end frame is inclusive and pending silence comes first: at frame 900 of a pass
			// ending at 999, with 20 silent frames due, the part is 120 frames.
			const int64_t toPassEnd = int64_t(c.endFrame) - c.framePosition + 1 + (m_pos.startOffset > 0 ? m_pos.startOffset : 0);
			if (toPassEnd >= 1 && toPassEnd < part)
				part = toPassEnd;
		}
		const int want = int(part) * frameBytes;
		const int got = DecodeChunk(out ? out + done / 2 : nullptr, want);
		done += got;
		if (got < want)
			break;
	}
	return done;
}

int AuvraNativeSubDecoder::DecodeChunk(int16_t* out, int bytes)
{
	const int32_t frames = bytes / FrameBytes();
	if (m_pos.switchPoint >= 0 && int64_t(m_pos.current.framePosition) + frames >= m_pos.switchPoint)
	{
		// Tells how far into this chunk the switch falls: at frame 900 with the point at 1000, the
		// new segment waits for 100 silent frames. A point already passed by 10 gives -10, and the
		// new segment starts at its own frame 10 unless it is synced. UpdateSegmentsStates reads
		// the offset, so it is set first.
		m_pos.startOffset = m_pos.switchPoint - m_pos.current.framePosition;
		m_pos.switchPoint = -1;
		UpdateSegmentsStates();
	}
	int written = 0;
	if (m_pos.activeCount == 0)
		// Nothing to play and nothing can follow: the music has ended.
		m_pos.hasData = false;
	else if (m_pos.activeCount == 1 && m_pos.current.fadeRemaining < 1 && m_pos.startOffset <= 0)
		written = DecodeSegment(out, bytes, m_pos.current);
	else
		written = MixMultipleSegments(out, bytes);
	SegmentState* slots[3] = {&m_pos.dying, &m_pos.old, &m_pos.current};
	for (SegmentState* s : slots)
		if (s->life < SEGMENT_IDLE)
			StopSegment(*s);
	return written;
}

int AuvraNativeSubDecoder::DecodeCurrentSegmentWithOffset(int16_t* out, int bytes)
{
	const int32_t frameBytes = FrameBytes();
	int silent = 0;
	if (m_pos.startOffset > 0)
	{
		const int64_t wanted = int64_t(m_pos.startOffset) * frameBytes;
		silent = int(wanted < bytes ? wanted : bytes);
		if (out)
			std::memset(out, 0, std::size_t(silent));
		m_pos.startOffset = 0;
	}
	return silent + DecodeSegment(out ? out + silent / 2 : nullptr, bytes - silent, m_pos.current);
}

// The output serves as scratch space: each segment is decoded into it, added to the 32-bit mix and
// overwritten by the next. Without output the mixing calls still run, because they advance the
// fades. Segments may stop short, so the longest one gives the result.
int AuvraNativeSubDecoder::MixMultipleSegments(int16_t* out, int bytes)
{
	const int32_t samples = bytes / 2;
	if (out)
	{
		if (m_mixBuffer.size() < std::size_t(samples))
			m_mixBuffer.resize(std::size_t(samples));
		std::memset(m_mixBuffer.data(), 0, std::size_t(samples) * sizeof(int32_t));
	}
	int32_t* mix = out ? m_mixBuffer.data() : nullptr;
	int largest = 0;
	SegmentState* leaving[2] = {&m_pos.dying, &m_pos.old};
	for (SegmentState* s : leaving)
		if (s->life == SEGMENT_LOOPING || s->life == SEGMENT_PLAYING_OUT)
		{
			const int read = DecodeSegment(out, bytes, *s);
			MixSegmentInBuffer(mix, out, read, *s);
			largest = read > largest ? read : largest;
		}
	const int read = DecodeCurrentSegmentWithOffset(out, bytes);
	MixSegmentInBuffer(mix, out, read, m_pos.current);
	largest = read > largest ? read : largest;
	if (out)
		for (int32_t i = 0; i < samples; ++i)
		{
			const int32_t v = m_mixBuffer[std::size_t(i)];
			out[i] = int16_t(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
		}
	return largest;
}

// The gain has 30 fractional bits. Shifting it by 15 before the multiplication keeps the product
// in 32 bits: a gain of 1 << 29 becomes 16384, and a sample of 1000 becomes 500. The gain steps
// once per frame, so the channels share it, and it steps without a mix too.
void AuvraNativeSubDecoder::AddFrames(int32_t* mix, const int16_t* samples, int first, int count,
	const SegmentState* faded, SegmentState& s)
{
	const int channels = m_channels;
	for (int f = first; f < first + count; ++f)
	{
		if (mix)
			for (int c = 0; c < channels; ++c)
			{
				const int32_t v = samples[f * channels + c];
				mix[f * channels + c] += faded ? (v * (s.gain >> 15)) >> 15 : v;
			}
		if (faded)
			s.gain += s.gainStep;
	}
}

// Splits the segment's frames into delay, fade and rest. With 256 frames, a delay of 100 and a
// fade of 50, a fade-in gives 100 silent, 50 rising and 106 full frames; a fade-out gives 100 full
// and 50 falling ones, then the segment is finished.
void AuvraNativeSubDecoder::MixSegmentInBuffer(int32_t* mix, const int16_t* samples, int bytes, SegmentState& s)
{
	const int n = bytes / FrameBytes();
	const int inDelay = nativeMixMin(n, s.fadeDelay > 0 ? s.fadeDelay : 0);
	s.fadeDelay = s.fadeDelay - n > 0 ? s.fadeDelay - n : 0;
	// The delay of a fade-out plays at full level; that of a fade-in is silent.
	if (s.gainStep < 0)
		AddFrames(mix, samples, 0, inDelay, nullptr, s);
	int at = inDelay;
	int rest = n - inDelay;
	if (s.fadeRemaining >= 1)
	{
		// A dying segment has only this chunk left, so a longer fade is steepened to reach zero
		// within it.
		if (rest > 0 && rest < s.fadeRemaining && s.role == SEGMENT_ROLE_DYING)
			s.gainStep = -s.gain / rest;
		const int faded = nativeMixMin(rest, s.fadeRemaining);
		AddFrames(mix, samples, at, faded, &s, s);
		s.fadeRemaining -= faded;
		at += faded;
		rest -= faded;
	}
	if (s.fadeRemaining < 1)
	{
		// Read before the step is cleared: a falling fade ends the segment, while a rising one
		// leaves it at full level.
		const bool fadedOut = s.gainStep < 0;
		s.fadeLength = s.fadeRemaining = s.gainStep = s.fadeDelay = 0;
		s.gain = 0;
		if (fadedOut)
			s.life = SEGMENT_FINISHED;
		else
			AddFrames(mix, samples, at, rest, nullptr, s);
	}
	if (s.role == SEGMENT_ROLE_DYING)
		s.life = SEGMENT_FINISHED;
}

void AuvraNativeSubDecoder::StopSegment(SegmentState& s)
{
	ReleaseDecodingBuffer(s.decodingBuffer);
	// A segment set to SEGMENT_STOP_AT_ONCE was already taken off the count by
	// ApplyTransitionRule; counting it again would leave the number one too low.
	if (s.life == SEGMENT_FINISHED && m_pos.activeCount > 0)
		--m_pos.activeCount;
	if (s.role == SEGMENT_ROLE_CURRENT)
		m_pos.hasData = false;
	s = SegmentState::Idle(SEGMENT_ROLE_STOPPED);
}

// Counts a pass off. With a loop count of 3 the remaining loops go 3, 2, 1, 0: the first end moves
// the loop start to cue 1, so a lead-in plays once; the second schedules the switch; the third
// installs the next element. A count of 0 does not meet 1 on its way down, so the segment loops
// until a transition replaces it.
void AuvraNativeSubDecoder::OnPassEnd(SegmentState& s)
{
	++m_passEnds;
	if (s.loopCount >= 2 && s.loopsRemaining == s.loopCount)
		s.loopStart = Cue(s.segment, 1);
	const int32_t was = s.loopsRemaining--;
	// The last pass begins: the next element's start is scheduled as for a one-pass element.
	if (IsCurrent(s) && s.loopsRemaining == 1 && m_pos.switchPoint < 0)
		ScheduleSwitch(m_pos.currentElement.playToEnd);
	if (was == 1)
	{
		if (s.playToEnd == 1)
			s.endFrame = LastCue(s.segment);
		if (IsCurrent(s))
			UpdateSegmentsStates();
	}
	// After UpdateSegmentsStates the current slot may already hold the next segment, so these
	// tests then apply to that one.
	if (s.life == SEGMENT_LOOPING && s.loopsRemaining != 0)
		SeekSegment(-1, s);
	else if (s.life == SEGMENT_PLAYING_OUT && s.framePosition > s.endFrame)
		s.life = SEGMENT_FINISHED;
}

bool AuvraNativeSubDecoder::EndPass(SegmentState& s, int& idle)
{
	// A pass end can install a sync segment at a position past its own end, and the next
	// one then seeks to its loop start: a few pass ends in a row are sound, many are not.
	const int kMostIdlePassEnds = 4;
	if (++idle > kMostIdlePassEnds)
	{
		s.life = SEGMENT_FINISHED;
		return false;
	}
	OnPassEnd(s);
	return s.life != SEGMENT_FINISHED;
}

// An unknown state is ignored. A rule acts at once or sets a switch point; the first state after a
// reset is installed at once; a later change without a rule waits for the next switch point or the
// end of the last pass.
void AuvraNativeSubDecoder::SetState(int32_t state)
{
	if (state < 0 || state >= int32_t(m_tables.m_statePlaylists.size()))
		return;
	m_pos.requestedState = state;
	if (m_pos.currentState >= 0)
	{
		const TransitionParams& t = m_tables.m_transitions[std::size_t(m_pos.currentState)][std::size_t(state)];
		m_pos.currentRule = t.rule;
		m_pos.restart = t.restart == 1;
	}
	m_pos.requestedPlaylist = m_tables.m_statePlaylists[std::size_t(state)];
	if (m_pos.currentRule >= 0)
		InterpretTransitionRule(m_pos.currentRule);
	else if (m_pos.currentState < 0)
		UpdateSegmentsStates();
}

// Lets the next segment's lead-in end just as the current one reaches cue 2: a cue 2 of 48000 and
// a cue 1 of 4000 give 44000.
int32_t AuvraNativeSubDecoder::SwitchPointBefore(const PlaylistElement& next) const
{
	return Cue(m_pos.current.segment, 2) - (next.startFlag == 1 ? Cue(next.segment, 1) : 0);
}

void AuvraNativeSubDecoder::ScheduleSwitch(int32_t playToEnd)
{
	const PlaylistElement* following = m_playlists.PeekAtNextPlaylistElement(m_pos.requestedPlaylist);
	if (!following)
		return;
	if (following->startFlag == 1)
		m_pos.switchPoint = SwitchPointBefore(*following);
	else if (playToEnd == 1)
		m_pos.switchPoint = Cue(m_pos.current.segment, 2);
}

void AuvraNativeSubDecoder::InterpretTransitionRule(int32_t index)
{
	const TransitionRule* rule = Rule(index);
	const PlaylistElement* next = m_playlists.PeekAtNextPlaylistElement(m_pos.requestedPlaylist);
	if (rule && rule->exitPoint != 0 && next && m_pos.activeCount > 0)
		m_pos.switchPoint = SwitchPointBefore(*next);
	else
		UpdateSegmentsStates();
}

// Draws the next element, then moves the slots from the back: old to dying, current to old, next
// to current. The order matters, as each step copies a slot that the following step overwrites.
// The rule stays null when the state is unchanged, so elements of one playlist follow each other
// without rule fades.
void AuvraNativeSubDecoder::UpdateSegmentsStates()
{
	const int32_t p = m_pos.requestedPlaylist;
	const TransitionRule* rule = nullptr;
	if (m_pos.currentState == m_pos.requestedState || m_pos.currentState < 0)
	{
		const PlaylistElement* e = m_playlists.GetPlaylistElement(p, 0, 0);
		m_pos.nextElement = e ? *e : PlaylistElement();
	}
	else if ((rule = Rule(m_pos.currentRule)) != nullptr)
		ApplyTransitionRule(*rule);
	else
	{
		// No rule between the two states: switch plainly, without fades.
		if (m_pos.restart)
		{
			m_playlists.ResetPlaylist(p);
			m_pos.restart = false;
		}
		const PlaylistElement* e = m_playlists.GetPlaylistElement(p, 0, 0);
		m_pos.nextElement = e ? *e : PlaylistElement();
	}
	if (m_pos.nextElement.segment >= 0)
	{
		const bool extra = IsExtraSegmentNeeded(rule);
		if (extra && m_pos.activeCount < 3)
			++m_pos.activeCount;
		if (m_pos.activeCount == 3)
			UpdateDyingSegmentState(rule);
		if (m_pos.activeCount >= 2)
			UpdateOldSegmentState(rule);
		UpdateCurrentSegmentState(rule, extra);
		m_pos.switchPoint = -1;
		// A one-pass element has no earlier pass end at which the switch could be scheduled.
		if (m_pos.current.loopsRemaining == 1)
			ScheduleSwitch(m_pos.nextElement.playToEnd);
	}
	else
		UpdateCurrentSegmentState(rule, false);
	m_pos.previousRule = m_pos.currentRule;
	m_pos.previousElement = m_pos.currentElement;
	m_pos.currentElement = m_pos.nextElement;
	m_pos.previousState = m_pos.currentState;
	m_pos.currentState = m_pos.requestedState;
	m_pos.previousPlaylist = m_pos.currentPlaylist;
	m_pos.currentPlaylist = m_pos.requestedPlaylist;
}

// A segment that is not fading keeps a gain of 0 but plays at full level, so the fade length
// decides.
int32_t AuvraNativeSubDecoder::EffectiveGain(const SegmentState& s) const
{
	return s.fadeLength > 0 ? s.gain : kUnityGain;
}

// Picks the segment that a new switch drops: 2 is the old one, 1 the current one. The current one
// goes when a synced element is still quieter than the old segment as the state changes, or when
// its lead-in has not yet reached cue 1.
int32_t AuvraNativeSubDecoder::GetNextDyingSegmentLifeState() const
{
	if (m_pos.activeCount <= 1)
		return 2;
	const PlaylistElement& e = m_pos.currentElement;
	const bool takingOver = e.sync == 1 && m_pos.requestedState != m_pos.currentState &&
		EffectiveGain(m_pos.current) < EffectiveGain(m_pos.old);
	const bool inLeadIn = e.sync != 1 && e.startFlag == 1 &&
		m_pos.current.framePosition < Cue(m_pos.current.segment, 1);
	return takingOver || inLeadIn ? 1 : 2;
}

void AuvraNativeSubDecoder::ApplyTransitionRule(const TransitionRule& rule)
{
	const int32_t dying = GetNextDyingSegmentLifeState();
	const PlaylistElement* e = nullptr;
	if (rule.sync == 1)
	{
		if (dying == 2)
			m_playlists.TransposePlaylistParameters(m_pos.currentPlaylist, m_pos.requestedPlaylist);
		else
		{
			// The current segment has not taken over yet: undo the last switch.
			if (m_pos.currentPlaylist == m_pos.previousPlaylist)
				m_playlists.SetPlaylistToPreviousState(m_pos.previousPlaylist);
			m_playlists.TransposePlaylistParameters(m_pos.previousPlaylist, m_pos.requestedPlaylist);
			SwapOldAndCurrentSegments();
		}
		e = m_playlists.GetPlaylistElement(m_pos.requestedPlaylist, 1, 0);
		if (nativeMixFrames(rule.fadeOutLength, m_sampleRate) < 1)
		{
			SegmentState* leaving[2] = {&m_pos.old, &m_pos.dying};
			for (SegmentState* s : leaving)
				if (s->life == SEGMENT_LOOPING || s->life == SEGMENT_PLAYING_OUT)
				{
					// Without a fade-out these segments are cut, and they are counted off here so
					// that the number is right before IsExtraSegmentNeeded looks at it.
					s->life = SEGMENT_STOP_AT_ONCE;
					if (m_pos.activeCount > 0)
						--m_pos.activeCount;
				}
		}
	}
	else
	{
		if (m_pos.restart)
		{
			m_playlists.ResetPlaylist(m_pos.requestedPlaylist);
			m_pos.restart = false;
		}
		e = m_playlists.GetPlaylistElement(m_pos.requestedPlaylist, 0, 0);
	}
	m_pos.nextElement = e ? *e : PlaylistElement();
	if (e)
	{
		m_pos.nextElement.sync = rule.sync;
		m_pos.nextElement.startFlag = rule.startFlag;
	}
}

// Another segment is needed when two must overlap: a tail played to the end, a lead-in, a later
// exit point or a fade-out. Otherwise the new segment replaces the current one in place.
bool AuvraNativeSubDecoder::IsExtraSegmentNeeded(const TransitionRule* rule) const
{
	if (m_pos.activeCount == 0)
		return true;
	if (!rule)
		return m_pos.currentElement.playToEnd == 1 || m_pos.nextElement.startFlag == 1;
	if (rule->exitPoint != 0)
		return true;
	return rule->fadeOutLength > 0.0f;
}

// Points 4 and 5 search the cues in table order for the first one past the position. At frame
// 10000 with cues 0, 4000, 48000 and 50000, point 4 gives 48000, while 5 starts at the fourth cue
// and gives 50000. No match gives 0.
int32_t AuvraNativeSubDecoder::ExitFrame(const SegmentState& s, int32_t exitPoint) const
{
	const AuvraVector<int32_t>* cues =
		s.segment >= 0 && s.segment < int32_t(m_tables.m_cues.size()) ? &m_tables.m_cues[std::size_t(s.segment)] : nullptr;
	switch (exitPoint)
	{
	case 0: return s.framePosition;
	case 6: return Cue(s.segment, 2);
	case 4:
	case 5:
		if (cues)
			for (std::size_t i = exitPoint == 4 ? 0 : 3; i < cues->size(); ++i)
				if ((*cues)[i] > s.framePosition)
					return (*cues)[i];
		return 0;
	default: return 0;
	}
}

void AuvraNativeSubDecoder::UpdateOldSegmentState(const TransitionRule* rule)
{
	// With three segments active, UpdateDyingSegmentState has already handed this buffer to the
	// dying slot.
	if (m_pos.activeCount < 3)
		ReleaseDecodingBuffer(m_pos.old.decodingBuffer);
	const bool hadFade = m_pos.current.fadeLength != 0;
	m_pos.old = m_pos.current;
	m_pos.old.role = SEGMENT_ROLE_OLD;
	m_pos.current.decodingBuffer = -1;
	SegmentState& s = m_pos.old;
	int32_t length = rule ? nativeMixFrames(rule->fadeOutLength, m_sampleRate) : 0;
	if (rule)
		s.playToEnd = rule->playToEnd;
	if (length >= 1)
	{
		int32_t delay = nativeMixFrames(rule->fadeOutDelay, m_sampleRate);
		const int32_t exit = ExitFrame(s, rule->exitPoint);
		// The delay then counts from the exit: frame 1000, exit 5000 and a delay of -500 give
		// 3500.
		if (rule->exitPoint != 0)
			delay = exit - s.framePosition + delay;
		if (delay < 0)
		{
			length = length + delay > 0 ? length + delay : 0;
			delay = 0;
		}
		if (rule->exitPoint != 0 || rule->playToEnd == 1)
		{
			const int32_t endCue = rule->playToEnd == 1 ? LastCue(s.segment) : Cue(s.segment, 2);
			length = nativeMixMin(length, endCue - exit + 1);
		}
		if (length >= 1)
		{
			// A segment caught in a fade goes on from its present gain, so the level does not
			// jump.
			const int32_t start = hadFade ? s.gain : kUnityGain;
			s.fadeDelay = delay;
			s.fadeLength = s.fadeRemaining = length;
			s.gain = start;
			s.gainStep = -start / length;
			// Without an exit point or a tail, the segment keeps looping under its fade.
			if (rule->exitPoint != 0 || rule->playToEnd == 1)
			{
				s.loopCount = s.loopsRemaining = 1;
				s.life = SEGMENT_PLAYING_OUT;
			}
			return;
		}
	}
	// No fade (none asked, or the cap leaves none): the segment plays out at full level.
	s.fadeDelay = s.fadeLength = s.fadeRemaining = s.gainStep = s.gain = 0;
	s.loopCount = s.loopsRemaining = 1;
	s.life = SEGMENT_PLAYING_OUT;
}

void AuvraNativeSubDecoder::UpdateDyingSegmentState(const TransitionRule* rule)
{
	ReleaseDecodingBuffer(m_pos.dying.decodingBuffer);
	m_pos.dying = m_pos.old;
	m_pos.old.decodingBuffer = -1;
	SegmentState& s = m_pos.dying;
	s.role = SEGMENT_ROLE_DYING;
	s.life = SEGMENT_PLAYING_OUT;
	int32_t length = s.fadeRemaining;
	// Full level is stored as gain 0 outside a fade, so it is written out here for the fade to
	// start from; 256 frames is the length when no rule gives one.
	if (s.fadeLength == 0)
	{
		s.gain = kUnityGain;
		length = 256;
	}
	if (rule)
		length = nativeMixFrames(rule->fadeOutLength, m_sampleRate);
	const int32_t endCue = s.playToEnd == 1 ? LastCue(s.segment) : Cue(s.segment, 2);
	length = nativeMixMin(length, endCue - s.framePosition + 1);
	if (length < 1)
	{
		s.life = SEGMENT_FINISHED;
		s.fadeLength = s.fadeRemaining = s.gainStep = 0;
		return;
	}
	s.fadeLength = s.fadeRemaining = length;
	s.gainStep = -s.gain / length;
}

// A synced segment takes over the old frame position and may be shorter: 1500 in a segment of 1000
// frames becomes 999, and an empty segment gives 0.
void AuvraNativeSubDecoder::ClampFramePosition(SegmentState& s) const
{
	const int32_t last = SegmentLength(s) - 1;
	if (s.framePosition > last)
		s.framePosition = last > 0 ? last : 0;
	if (s.framePosition < 0)
		s.framePosition = 0;
}

void AuvraNativeSubDecoder::OnNewCurrentSegment(bool)
{
}

void AuvraNativeSubDecoder::UpdateCurrentSegmentState(const TransitionRule* rule, bool extra)
{
	SegmentState& s = m_pos.current;
	const PlaylistElement& next = m_pos.nextElement;
	if (next.segment < 0)
	{
		m_pos.switchPoint = -1;
		s.loopCount = s.loopsRemaining = 1;
		s.life = SEGMENT_PLAYING_OUT;
		return;
	}
	s.role = SEGMENT_ROLE_CURRENT;
	s.segment = next.segment;
	// A sync element only keeps the frame position: its passes, end and loops are its own,
	// not those of the segment it replaces, which may be longer or shorter.
	s.loopStart = next.startFlag == 1 ? Cue(s.segment, 0) : Cue(s.segment, 1);
	if (next.sync != 1)
		s.framePosition = m_pos.startOffset < 0 ? -m_pos.startOffset : s.loopStart;
	s.endFrame = Cue(s.segment, 2);
	s.loopCount = s.loopsRemaining = next.loopCount;
	s.playToEnd = next.playToEnd;
	s.life = SEGMENT_LOOPING;
	ClampFramePosition(s);
	s.bytePosition = GetBytePositionFromSampleOffset(s.framePosition);
	OnNewCurrentSegment(extra);
	s.gain = s.fadeDelay = s.fadeLength = s.fadeRemaining = s.gainStep = 0;
	if (rule && nativeMixFrames(rule->fadeInLength, m_sampleRate) > 0)
		ApplyFadeIn(*rule);
	// A negative start offset places this one segment; later ones start at their cues.
	if (m_pos.startOffset < 0)
		m_pos.startOffset = 0;
}

void AuvraNativeSubDecoder::ApplyFadeIn(const TransitionRule& rule)
{
	SegmentState& s = m_pos.current;
	const PlaylistElement& next = m_pos.nextElement;
	int32_t length = nativeMixFrames(rule.fadeInLength, m_sampleRate);
	int32_t delay = 0;
	int32_t base = 0;
	if (rule.exitPoint == 0)
	{
		// The rule gives the end of the fade: an end of 2 seconds and a length of 0.5 at 44100
		// give a delay of 66150 frames.
		delay = nativeMixFrames(rule.fadeInEnd - rule.fadeInLength, m_sampleRate);
		base = next.sync == 1 ? s.framePosition : (next.startFlag == 1 ? 0 : Cue(s.segment, 1));
	}
	else if (rule.exitPoint == 6 && next.sync != 1)
	{
		// Silent start frames are added because MixSegmentInBuffer counts them against the delay
		// too.
		delay = nativeMixFrames(rule.fadeInEnd, m_sampleRate) - length + m_pos.startOffset +
			(next.startFlag == 1 ? Cue(s.segment, 1) : 0);
		base = next.startFlag == 1 ? 0 : Cue(s.segment, 1);
	}
	if (delay < 0)
	{
		length = length + delay > 0 ? length + delay : 0;
		delay = 0;
	}
	if (s.loopsRemaining == 1)
	{
		const int32_t endCue = rule.playToEnd == 1 ? LastCue(s.segment) : Cue(s.segment, 2);
		length = nativeMixMin(length, endCue - base + 1);
	}
	// A fade the caps bring to nothing leaves the segment at full level.
	if (length < 1)
		return;
	s.fadeDelay = delay;
	s.fadeLength = s.fadeRemaining = length;
	s.gain = 0;
	s.gainStep = kUnityGain / length;
}

// Buffers move with their states, so each keeps one owner; the roles belong to the slots and are
// set anew.
void AuvraNativeSubDecoder::SwapOldAndCurrentSegments()
{
	const SegmentState old = m_pos.old;
	m_pos.old = m_pos.current;
	m_pos.current = old;
	m_pos.old.role = SEGMENT_ROLE_OLD;
	m_pos.current.role = SEGMENT_ROLE_CURRENT;
}

} // namespace auvra
