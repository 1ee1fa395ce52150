#ifndef AUVRA_NATIVERECORDS_H
#define AUVRA_NATIVERECORDS_H

// The records of an interactive-music container ("AurN") as they lie in the file, and the
// small records built from them. All integers are little-endian.

#include <cstdint>

namespace auvra
{

//! The "Afmt" body: format 1 is 16-bit PCM, 17 IMA ADPCM.
struct NativeFormat
{
	uint16_t format;
	uint16_t channels;
	uint32_t sampleRate;
	//! Bytes per frame for PCM, per ADPCM block for IMA ADPCM.
	uint16_t blockSize;
	uint16_t bitsPerSample;
};
static_assert(sizeof(NativeFormat) == 12, "Afmt body");

struct NativeChunks
{
	char magic[4];
	uint32_t headerSize;
	uint8_t header[16];
	char formatId[4];
	uint32_t formatSize;
	NativeFormat format;
};

struct AudioSegment
{
	//! Relative to the start of the sample data.
	uint32_t dataOffset;
	uint32_t dataSize;
	uint32_t length;
	uint8_t reserved[12];
};
static_assert(sizeof(AudioSegment) == 24, "Segm record");

struct TransitionRule
{
	int32_t sync;
	//! 0 at once, 4 next cue, 5 next cue from cue 3 on, 6 cue 2.
	int32_t exitPoint;
	int32_t startFlag;
	int32_t playToEnd;
	float fadeInLength;
	float fadeInEnd;
	float fadeOutLength;
	float fadeOutDelay;
	int32_t reserved;
};
static_assert(sizeof(TransitionRule) == 36, "Rule record");

struct PlaylistInfos
{
	int32_t mode;
	int32_t passCount;
};
static_assert(sizeof(PlaylistInfos) == 8, "Plst record");

struct GroupInfos
{
	int32_t playlist;
	int32_t reserved;
	int32_t selectMode;
	int32_t noRepeat;
	int32_t passCount;
	int32_t budget;
};
static_assert(sizeof(GroupInfos) == 24, "Grps record");

struct PlaylistElementInfos
{
	int32_t playlist;
	int32_t elementNumber;
	int32_t group;
	int32_t segment;
	int32_t startFlag;
	int32_t playToEnd;
	int32_t loopCount;
	int32_t weight;
};
static_assert(sizeof(PlaylistElementInfos) == 32, "Grpe record");

struct CueRecord
{
	int32_t reserved;
	int32_t segment;
	int32_t position;
};
static_assert(sizeof(CueRecord) == 12, "Cues record");

struct StateRecord
{
	int32_t playlist;
	char name[28];
};
static_assert(sizeof(StateRecord) == 32, "Stat record");

struct TransitionRecord
{
	int32_t fromState;
	int32_t reserved;
	int32_t rule;
	uint8_t restart;
	uint8_t reserved2[3];
};
static_assert(sizeof(TransitionRecord) == 16, "Trsn record");

//! One entry of the transition table: the rule (-1: none) and whether the target playlist
//! restarts.
struct TransitionParams
{
	int32_t rule;
	uint8_t restart;
};

} // namespace auvra

#endif
