/*
 * Holds the tables of an interactive-music container and hands out cursors that share them. The
 * Create methods size the tables with default entries to be filled in afterwards.
 * SetImplicitSegmentCues needs the segment lengths and explicit cues in place, and Cue then reads
 * the lists with its index clamped.
 */
#include "auvra/DecoderNative.h"

#include <cstring>

#include "auvra/DecoderNativeCursor.h"

namespace auvra
{

DecoderInterface* DecoderNativeFactory(void*)
{
	return AuvraNew<DecoderNative>();
}

DecoderNative::DecoderNative() : m_needsParsing(true)
{
	std::memset(&m_chunks, 0, sizeof(m_chunks));
}

DecoderNative::~DecoderNative()
{
}

DecoderCursorInterface* DecoderNative::CreateNewCursor(StreamCursorInterface* stream)
{
	return AuvraNew<DecoderNativeCursor>(this, stream);
}

void DecoderNative::DestroyCursor(DecoderCursorInterface* cursor)
{
	AuvraDelete(cursor);
}

void DecoderNative::ClearTables()
{
	std::memset(&m_chunks, 0, sizeof(m_chunks));
	m_segments.clear();
	m_cues.clear();
	m_rules.clear();
	m_statePlaylists.clear();
	m_transitions.clear();
	m_stateNames.clear();
	m_playlists.Clear();
}

void DecoderNative::CreateSegmentsInfoContainers(int32_t count)
{
	m_segments.assign(std::size_t(count), AudioSegment());
	// Both tables get the same count because the cue code uses one index for both.
	m_cues.assign(std::size_t(count), AuvraVector<int32_t>());
}

void DecoderNative::CreateTransitionRulesContainer(int32_t count)
{
	m_rules.assign(std::size_t(count), TransitionRule());
}

void DecoderNative::CreateStatesContainer(int32_t count)
{
	// -1 stands until a state is given its playlist.
	m_statePlaylists.assign(std::size_t(count), -1);
}

void DecoderNative::CreateTransitionsContainer(int32_t stateCount)
{
	m_transitions.assign(std::size_t(stateCount), AuvraVector<TransitionParams>());
}

void DecoderNative::CreatePlaylistsContainer(int32_t count)
{
	m_playlists.Init(count);
}

void DecoderNative::SetImplicitSegmentCues()
{
	for (std::size_t s = 0; s < m_cues.size(); ++s)
	{
		AuvraVector<int32_t>& cues = m_cues[s];
		const int32_t last = int32_t(m_segments[s].length) - 1;
		// With a length of 1000, {0} becomes {0, 0, 999, 999} and {0, 500} becomes {0, 500, 999,
		// 999}. Each call appends again, so run it once per filling of the tables.
		if (cues.size() == 1)
			cues.push_back(0);
		if (cues.size() == 2)
			cues.push_back(last);
		cues.push_back(last);
	}
}

int32_t DecoderNative::Cue(int32_t segment, int32_t index) const
{
	if (segment < 0 || segment >= int32_t(m_cues.size()) || m_cues[std::size_t(segment)].empty())
		return 0;
	const AuvraVector<int32_t>& cues = m_cues[std::size_t(segment)];
	return index < 0 ? cues[0] : (index < int32_t(cues.size()) ? cues[std::size_t(index)] : cues.back());
}

int32_t DecoderNative::LastCue(int32_t segment) const
{
	// The index lies far past any real list, so Cue falls back to the last entry.
	return Cue(segment, 1 << 30);
}

} // namespace auvra
