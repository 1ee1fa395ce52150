/*
 * Serialises a parsed piece and its loaded WAV segments into one byte image in memory. The chunks
 * are gathered in a buffer of their own first, because the file header states where the sample
 * data starts and that depends on their total size. Header, chunks and sample data are then joined
 * in that order. The segments must be in the same order as the description's segment list, since
 * cues and elements refer to them by index.
 */
#include "AurnWriter.h"

#include <cstring>

namespace aunwrite
{

namespace
{

class AurnBytes
{
public:
	// Shifting fixes the byte order as little-endian on any host: 0x01020304 is written as 04 03
	// 02 01.
	void U32(uint32_t v)
	{
		for (int i = 0; i < 4; ++i)
			bytes.push_back(uint8_t(v >> (8 * i)));
	}
	void I32(int32_t v) { U32(uint32_t(v)); }
	void U16(uint16_t v)
	{
		bytes.push_back(uint8_t(v));
		bytes.push_back(uint8_t(v >> 8));
	}
	void F32(float v)
	{
		uint32_t u;
		// Copying the bits keeps the float's exact representation; a cast to uint32_t would
		// convert the value instead.
		std::memcpy(&u, &v, 4);
		U32(u);
	}
	// Copies exactly four characters without the terminator, so an id must have at least four.
	void Id(const char* id) { bytes.insert(bytes.end(), id, id + 4); }
	void Zeros(std::size_t n) { bytes.insert(bytes.end(), n, 0); }
	std::vector<unsigned char> bytes;
};

//! A record chunk: id, size, count, then the records the body writes.
template <typename Body>
void aurnRecordChunk(AurnBytes& out, const char* id, uint32_t count, uint32_t recordSize, Body body)
{
	// An empty list leaves no trace in the file, not even a chunk header, and the body is not
	// called.
	if (count == 0)
		return;
	out.Id(id);
	// The size covers the count field and the records, so two 24-byte records give 4 + 48 = 52. It
	// is written before the body runs, so the body must append exactly count * recordSize bytes;
	// change both together.
	out.U32(4 + count * recordSize);
	out.U32(count);
	body(out);
}

} // namespace

bool AurnWriter::Write(const MusicDescription& music, const std::vector<WavSegment>& segments,
	std::vector<unsigned char>& out, std::string& error)
{
	// Needs at least one segment, which MusicDescription::Parse guarantees; front() on an empty
	// vector is undefined.
	const WavSegment& first = segments.front();
	for (const WavSegment& s : segments)
		if (s.format != first.format || s.channels != first.channels || s.sampleRate != first.sampleRate ||
			s.blockAlign != first.blockAlign)
		{
			error = "every segment must share one format, channel count, rate and block size";
			return false;
		}
	AurnBytes chunks;
	chunks.Id("Afmt");
	chunks.U32(12);
	chunks.U16(first.format);
	chunks.U16(first.channels);
	chunks.U32(first.sampleRate);
	chunks.U16(first.blockAlign);
	chunks.U16(16);
	// Running position within the sample data. Segments of 1000 and 500 bytes get offsets 0 and
	// 1000, and the final 1500 becomes the size of the Data chunk, so this chunk must be built
	// before that one.
	uint32_t offset = 0;
	aurnRecordChunk(chunks, "Segm", uint32_t(segments.size()), 24, [&](AurnBytes& b) {
		for (const WavSegment& s : segments)
		{
			b.U32(offset);
			b.U32(uint32_t(s.data.size()));
			b.U32(s.frames);
			b.Zeros(12);
			offset += uint32_t(s.data.size());
		}
	});
	// Cues are nested in their segments, but the chunk header needs the total up front.
	uint32_t cueCount = 0;
	for (const SegmentEntry& s : music.segments)
		cueCount += uint32_t(s.cues.size());
	aurnRecordChunk(chunks, "Cues", cueCount, 12, [&](AurnBytes& b) {
		for (std::size_t i = 0; i < music.segments.size(); ++i)
			for (int32_t cue : music.segments[i].cues)
			{
				b.U32(0);
				b.I32(int32_t(i));
				b.I32(cue);
			}
	});
	aurnRecordChunk(chunks, "Plst", uint32_t(music.playlists.size()), 8, [&](AurnBytes& b) {
		for (const PlaylistEntry& p : music.playlists)
		{
			b.I32(p.mode);
			b.I32(p.passes);
		}
	});
	aurnRecordChunk(chunks, "Grps", uint32_t(music.groups.size()), 24, [&](AurnBytes& b) {
		for (const GroupEntry& g : music.groups)
		{
			b.I32(g.playlist);
			b.U32(0);
			b.I32(g.select);
			b.I32(g.noRepeat);
			b.I32(g.passes);
			b.I32(g.budget);
		}
	});
	aurnRecordChunk(chunks, "Grpe", uint32_t(music.elements.size()), 32, [&](AurnBytes& b) {
		for (const ElementEntry& e : music.elements)
			for (int32_t v : {e.playlist, e.number, e.group, e.segment, e.start, e.toEnd, e.loops, e.weight})
				b.I32(v);
	});
	// Nine four-byte fields make the 36 bytes: four integers, four floats and a zero.
	aurnRecordChunk(chunks, "Rule", uint32_t(music.rules.size()), 36, [&](AurnBytes& b) {
		for (const RuleEntry& r : music.rules)
		{
			for (int32_t v : {r.sync, r.exit, r.start, r.toEnd})
				b.I32(v);
			for (float v : {r.fadeIn, r.fadeInEnd, r.fadeOut, r.delay})
				b.F32(v);
			b.U32(0);
		}
	});
	aurnRecordChunk(chunks, "Stat", uint32_t(music.states.size()), 32, [&](AurnBytes& b) {
		for (const StateEntry& s : music.states)
		{
			b.I32(s.playlist);
			char name[28] = {};
			// Copying at most 27 characters into the zeroed 28 bytes always leaves a terminator;
			// with the playlist index the record is 32 bytes.
			std::strncpy(name, s.name.c_str(), 27);
			b.bytes.insert(b.bytes.end(), name, name + 28);
		}
	});
	const uint32_t states = uint32_t(music.states.size());
	// A full table ordered by from, then to: three states give nine records. A pair the
	// description doesn't mention gets the TransitionEntry defaults, rule -1 and no restart.
	aurnRecordChunk(chunks, "Trsn", states * states, 16, [&](AurnBytes& b) {
		for (uint32_t from = 0; from < states; ++from)
			for (uint32_t to = 0; to < states; ++to)
			{
				const auto found = music.transitions.find({int32_t(from), int32_t(to)});
				const TransitionEntry t = found == music.transitions.end() ? TransitionEntry() : found->second;
				b.U32(from);
				b.U32(0);
				b.I32(t.rule);
				b.bytes.push_back(t.restart);
				b.Zeros(3);
			}
	});

	AurnBytes file;
	file.Id("AurN");
	file.U32(16);
	file.Zeros(12);
	// The sample data follows the chunks and one 8-byte header of its own.
	const uint32_t dataOffset = 24 + uint32_t(chunks.bytes.size()) + 8;
	// The 24 counts the header up to and including this field: 4 + 4 + 12 + 4. With 100 bytes of
	// chunks the samples start at 132.
	file.U32(dataOffset);
	file.bytes.insert(file.bytes.end(), chunks.bytes.begin(), chunks.bytes.end());
	file.Id("Data");
	file.U32(offset);
	// Must follow the order used for the Segm offsets, or those would point into the wrong
	// segment.
	for (const WavSegment& s : segments)
		file.bytes.insert(file.bytes.end(), s.data.begin(), s.data.end());
	// The caller's buffer changes only here, so a failed call leaves it as it was.
	out.swap(file.bytes);
	return true;
}

} // namespace aunwrite
