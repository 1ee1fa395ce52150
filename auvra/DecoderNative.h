#ifndef AUVRA_DECODERNATIVE_H
#define AUVRA_DECODERNATIVE_H

#include "auvra/AuvraMemory.h"
#include "auvra/DecoderInterface.h"
#include "auvra/Mutex.h"
#include "auvra/NativePlaylistsManager.h"
#include "auvra/NativeRecords.h"

namespace auvra
{

//! The decoder of interactive-music containers: it holds the tables read from the file,
//! shared by every cursor. The first cursor reads them (under the decoder's parse mutex,
//! since the data source and an emitter may open cursors on two threads).
class DecoderNative : public DecoderInterface
{
public:
	DecoderNative();
	~DecoderNative() override;

	DecoderCursorInterface* CreateNewCursor(StreamCursorInterface* stream) override;
	void DestroyCursor(DecoderCursorInterface* cursor) override;
	//! Interactive-music content reports 4, though its factory is registered as type 3.
	int GetType() override { return 4; }
	void* GetParam() override { return nullptr; }

	//! Empties every table, before a file is read (again).
	void ClearTables();
	void CreateSegmentsInfoContainers(int32_t count);
	void CreateTransitionRulesContainer(int32_t count);
	void CreateStatesContainer(int32_t count);
	void CreateTransitionsContainer(int32_t stateCount);
	void CreatePlaylistsContainer(int32_t count);
	//! Completes every segment's cue list to at least four entries.
	void SetImplicitSegmentCues();

	//! The cue of a segment at that position; the last cue past the end of the list.
	int32_t Cue(int32_t segment, int32_t index) const;
	int32_t LastCue(int32_t segment) const;

	NativeChunks m_chunks;
	AuvraVector<AudioSegment> m_segments;
	AuvraVector<AuvraVector<int32_t>> m_cues;
	AuvraVector<TransitionRule> m_rules;
	//! The playlist of each state.
	AuvraVector<int32_t> m_statePlaylists;
	//! Per from-state, indexed by the target state.
	AuvraVector<AuvraVector<TransitionParams>> m_transitions;
	AuvraMap<AuvraString, int32_t> m_stateNames;
	NativePlaylistsManager m_playlists;
	bool m_needsParsing;
	Mutex m_parseMutex;

private:
	DecoderNative(const DecoderNative&) = delete;
	DecoderNative& operator=(const DecoderNative&) = delete;
};

//! Factory of decoder type 3.
DecoderInterface* DecoderNativeFactory(void* param);

} // namespace auvra

#endif
