#ifndef AUVRA_NATIVESUBDECODERSTATE_H
#define AUVRA_NATIVESUBDECODERSTATE_H

#include "auvra/NativePlaylistsManager.h"
#include "auvra/NativeSegmentState.h"

namespace auvra
{

//! A snapshot of a sub-decoder: its own copy of the playlists, the mixing position and the
//! in-use flags of the IMA ADPCM decoding buffers.
class NativeSubDecoderState
{
public:
	explicit NativeSubDecoderState(const NativePlaylistsManager& playlists)
		: m_playlists(playlists), m_position(), m_buffersInUse{false, false, false}
	{
		m_position.dying = SegmentState::Idle(SEGMENT_ROLE_DYING);
		m_position.old = SegmentState::Idle(SEGMENT_ROLE_OLD);
		m_position.current = SegmentState::Idle(SEGMENT_ROLE_CURRENT);
	}

	bool IsValid() const { return m_playlists.IsValid(); }

	NativePlaylistsManager m_playlists;
	NativeMixPosition m_position;
	bool m_buffersInUse[3];
};

} // namespace auvra

#endif
