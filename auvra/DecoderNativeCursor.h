#ifndef AUVRA_DECODERNATIVECURSOR_H
#define AUVRA_DECODERNATIVECURSOR_H

#include <cstdint>

#include "auvra/AuvraMemory.h"
#include "auvra/DecoderCursorInterface.h"
#include "auvra/Mutex.h"

namespace auvra
{

class AuvraNativeSubDecoder;
class DecoderNative;
class NativePlaylistsManager;
class NativeSubDecoderState;

//! One player of an interactive-music piece: its own playlists, a PCM or IMA ADPCM
//! sub-decoder, a queue of requested music states and two snapshots about a second apart,
//! so that audio decoded ahead can be thrown away and decoded again under a new state.
//! Sizes and counters are bytes of 16-bit interleaved output. Unusable (zero track
//! parameters) when the file cannot be read or its format is not played.
class DecoderNativeCursor : public DecoderCursorInterface
{
public:
	DecoderNativeCursor(DecoderNative* decoder, StreamCursorInterface* stream);
	~DecoderNativeCursor() override;

	int Decode(void* buffer, int bytes) override;
	bool HasData() override;
	//! Back to the start of the piece, with no state queued.
	int Reset() override;
	int GetRewindLimit() override;
	//! Back by at most the rewind limit: a snapshot is restored and the rest replayed
	//! without producing samples.
	void Rewind(int bytes) override;
	//! The container cannot be positioned by time: 0 and nothing changes (-1 when unusable).
	int Seek(unsigned position) override;
	//! Looping is the playlists' matter.
	void SetLoop(bool) override {}

	//! Queues the state of that name (exact match); unknown names are ignored.
	void SetInteractiveMusicState(const char* name);
	//! The oldest queued state, removed from the queue; -1 when none.
	int32_t GetStateIndex();

	//! Reads the file into the decoder's tables: 1, or 0 when the file is refused.
	int ParseFile();

	//! For tests.
	AuvraNativeSubDecoder* GetSubDecoder() { return m_subDecoder; }

private:
	bool ParseChunks(const unsigned char* area, uint32_t size);
	bool ParseRecords(const char* id, const unsigned char* records, uint32_t count, uint32_t size);
	bool CheckTables() const;
	void CreateSubDecoder();
	void TakeSnapshot();

	DecoderNative* m_native;
	NativePlaylistsManager* m_playlists;
	AuvraDeque<int32_t> m_pendingStates;
	AuvraNativeSubDecoder* m_subDecoder;
	int32_t m_decodeCount;
	NativeSubDecoderState* m_olderSnapshot;
	NativeSubDecoderState* m_newerSnapshot;
	int32_t m_bytesSinceOlder;
	int32_t m_bytesSinceNewer;
	int32_t m_snapshotInterval;
	int32_t m_bytesSinceState;
	Mutex m_stateMutex;
};

} // namespace auvra

#endif
