// Reading an interactive-music container ("AurN") into the decoder's tables. Every size,
// count and index is checked before it is used; a refused file leaves the cursor unusable.

#include <cstring>

#include "auvra/AuvraTrace.h"
#include "auvra/DecoderNative.h"
#include "auvra/DecoderNativeCursor.h"
#include "auvra/NativePlaylist.h"
#include "auvra/StreamCursorInterface.h"

namespace auvra
{

namespace
{

// The header that files carry; the chunk area runs from its end to 8 bytes before the data.
const uint32_t kAurnHeaderSize = 16;
// Magic and header size fill the first 8 bytes, so with 16 bytes of header the chunks begin at
// byte 24.
const uint32_t kAurnChunkAreaStart = 8 + kAurnHeaderSize;
const uint32_t kAurnChunkAreaEnd = 8;
// Far more than any piece's tables; a larger area is refused instead of allocated.
const uint32_t kAurnMaxChunkArea = 1u << 24;

uint32_t aurnU32(const unsigned char* p)
{
	// Little-endian on any host: hex bytes 10 00 00 00 give 16. The casts come before the shifts
	// so that a top byte of 0x80 or more is not shifted into the sign bit of an int.
	return p[0] | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

//! Record sizes a chunk may carry: at least the fields read, at most the record.
struct AurnRecordShape
{
	const char* id;
	uint32_t minimum;
	uint32_t maximum;
};

// Records shorter than the maximum are accepted, and their missing tail takes a default. Stat
// needs 5 bytes because a 4-byte playlist index is followed by at least the zero that ends the
// name.
const AurnRecordShape kAurnRecordShapes[] = {
	{"Segm", 12, 24},
	{"Cues", 12, 12},
	{"Plst", 4, 8},
	{"Grps", 24, 24},
	{"Grpe", 32, 32},
	{"Rule", 32, 36},
	{"Stat", 5, 32},
	{"Trsn", 13, 16},
};

// Ids in the file have no terminator, hence the compare of 4 bytes. The caller gets the table's
// own terminated id, which ParseRecords can hand to strcmp; null means an unknown chunk, which
// ParseChunks skips.
const AurnRecordShape* aurnShapeOf(const unsigned char* id)
{
	for (const AurnRecordShape& shape : kAurnRecordShapes)
		if (std::memcmp(shape.id, id, 4) == 0)
			return &shape;
	return nullptr;
}

//! A record of R bytes copied into a zeroed T (R at most sizeof(T)).
template <typename T>
T aurnRecord(const unsigned char* p, uint32_t size)
{
	T record;
	std::memset(&record, 0, sizeof(record));
	std::memcpy(&record, p, size < sizeof(T) ? size : sizeof(T));
	return record;
}

// Returns false so that a check can log and fail in one statement; in ParseFile that false becomes
// the result 0.
bool aurnRefuse(const char* why)
{
	LogError("music container refused: %s", why);
	return false;
}

} // namespace

// Reads magic, header and chunk area in file order, fills the tables through ParseChunks, then
// lets CheckTables test the links between them. Returns 1 on success and 0 on refusal. On success
// the stream stands 8 bytes before the data offset.
int DecoderNativeCursor::ParseFile()
{
	if (!m_streamCursor || !m_native)
		return 0;
	if (m_streamCursor->Tell() != 0)
		m_streamCursor->Seek(0, 0);
	DecoderNative& d = *m_native;
	// A retry after a failure starts from empty tables.
	d.ClearTables();
	unsigned char head[8];
	if (m_streamCursor->Read(head, 8) != 8 || std::memcmp(head, "AurN", 4) != 0)
		return aurnRefuse("no AurN magic");
	std::memcpy(d.m_chunks.magic, head, 4);
	d.m_chunks.headerSize = aurnU32(head + 4);
	if (d.m_chunks.headerSize != kAurnHeaderSize)
		return aurnRefuse("header size");
	if (m_streamCursor->Read(d.m_chunks.header, int(kAurnHeaderSize)) != int(kAurnHeaderSize))
		return aurnRefuse("short header");
	// Bytes 20 to 23 of the file. The lower bound of 32 is tested first because the unsigned
	// subtractions after it would otherwise wrap; an offset of 1024 leaves a chunk area of 992
	// bytes.
	const uint32_t dataOffset = aurnU32(d.m_chunks.header + 12);
	if (dataOffset < kAurnChunkAreaStart + kAurnChunkAreaEnd ||
		dataOffset - kAurnChunkAreaStart - kAurnChunkAreaEnd > kAurnMaxChunkArea || dataOffset > 0x7FFFFFFF)
		return aurnRefuse("data offset");
	const uint32_t size = dataOffset - kAurnChunkAreaStart - kAurnChunkAreaEnd;
	unsigned char* area = static_cast<unsigned char*>(AuvraAlloc(size ? size : 1));
	if (!area)
		return aurnRefuse("no memory for the chunk area");
	const bool parsed = m_streamCursor->Read(area, int(size)) == int(size) ? ParseChunks(area, size) :
		aurnRefuse("short chunk area");
	// The area is released before the result is looked at, so both outcomes free it. ParseChunks
	// must therefore copy what it keeps.
	AuvraFree(area);
	if (!parsed)
		return 0;
	// Runs before CheckTables so that cues added here pass the same order test as those from the
	// file.
	d.SetImplicitSegmentCues();
	return CheckTables() ? 1 : 0;
}

// Walks chunks made of a 4-byte id, a 4-byte body size and the body. Unknown ids are stepped over;
// exactly one format chunk is required, at any place in the area.
bool DecoderNativeCursor::ParseChunks(const unsigned char* area, uint32_t size)
{
	DecoderNative& d = *m_native;
	bool formatSeen = false;
	uint32_t p = 0;
	while (p < size)
	{
		if (size - p < 8)
			return aurnRefuse("truncated chunk header");
		const unsigned char* id = area + p;
		const uint32_t body = aurnU32(area + p + 4);
		// The subtraction cannot wrap because 8 bytes are known to remain. This bound also keeps p
		// at or below size after the step at the end of the loop.
		if (body > size - p - 8)
			return aurnRefuse("chunk runs past the chunk area");
		if (std::memcmp(id, "Afmt", 4) == 0)
		{
			if (body != sizeof(NativeFormat) || formatSeen)
				return aurnRefuse("format chunk");
			std::memcpy(d.m_chunks.formatId, id, 4);
			d.m_chunks.formatSize = body;
			std::memcpy(&d.m_chunks.format, area + p + 8, sizeof(NativeFormat));
			// The sample width is set to 16 whatever the file holds in that field.
			d.m_chunks.format.bitsPerSample = 16;
			formatSeen = true;
		}
		else if (const AurnRecordShape* shape = aurnShapeOf(id))
		{
			if (body < 4)
				return aurnRefuse("record chunk without a count");
			const uint32_t count = aurnU32(area + p + 8);
			if (count == 0)
				return aurnRefuse("record count 0");
			// The record size is not stored but derived: a body of 52 bytes with 4 records gives
			// 12, and 12 x 4 + 4 is 52 again. A body of 53 also divides to 12 but fails the
			// product test.
			const uint32_t record = (body - 4) / count;
			if (uint64_t(record) * count + 4 != body || record < shape->minimum || record > shape->maximum)
				return aurnRefuse("record size");
			if (!ParseRecords(shape->id, area + p + 12, count, record))
				return false;
		}
		p += 8 + body;
	}
	return formatSeen ? true : aurnRefuse("no format chunk");
}

// Converts one chunk's records into the matching table. The caller has checked count and size;
// with records of at least 4 bytes in an area of at most 16 MiB, the count fits an int32_t.
bool DecoderNativeCursor::ParseRecords(const char* id, const unsigned char* records, uint32_t count, uint32_t size)
{
	DecoderNative& d = *m_native;
	const int32_t n = int32_t(count);
	if (std::strcmp(id, "Segm") == 0)
	{
		if (!d.m_segments.empty())
			return aurnRefuse("second segment chunk");
		d.CreateSegmentsInfoContainers(n);
		for (int32_t i = 0; i < n; ++i)
		{
			d.m_segments[std::size_t(i)] = aurnRecord<AudioSegment>(records + std::size_t(i) * size, size);
			if (d.m_segments[std::size_t(i)].length < 1 || d.m_segments[std::size_t(i)].length > 0x7FFFFFFF)
				return aurnRefuse("segment length");
			// Each segment's cue list starts with position 0, so cues from the file are appended
			// after it.
			d.m_cues[std::size_t(i)].push_back(0);
		}
	}
	else if (std::strcmp(id, "Cues") == 0)
		for (int32_t i = 0; i < n; ++i)
		{
			const CueRecord cue = aurnRecord<CueRecord>(records + std::size_t(i) * size, size);
			// Segments must come first: while that table is empty no segment index passes. The
			// position must lie strictly before the end of the segment. Several cue chunks may
			// follow each other.
			if (cue.segment < 0 || cue.segment >= int32_t(d.m_segments.size()) || cue.position < 0 ||
				uint32_t(cue.position) >= d.m_segments[std::size_t(cue.segment)].length)
				return aurnRefuse("cue outside its segment");
			d.m_cues[std::size_t(cue.segment)].push_back(cue.position);
		}
	else if (std::strcmp(id, "Plst") == 0)
	{
		if (d.m_playlists.GetNbPlaylists() > 0)
			return aurnRefuse("second playlist chunk");
		d.CreatePlaylistsContainer(n);
		for (int32_t i = 0; i < n && d.m_playlists.IsValid(); ++i)
		{
			// A 4-byte record overwrites only the first 4 bytes, so the rest of the structure
			// keeps its preset value instead of being zeroed.
			PlaylistInfos infos = {0, 1};
			std::memcpy(&infos, records + std::size_t(i) * size, size);
			d.m_playlists.AddPlaylist(i, infos);
		}
		if (!d.m_playlists.IsValid())
			return aurnRefuse("playlists");
	}
	else if (std::strcmp(id, "Grps") == 0 || std::strcmp(id, "Grpe") == 0)
	{
		// Both ids share this branch; their last letter tells them apart.
		const bool groups = id[3] == 's';
		for (int32_t i = 0; i < n && d.m_playlists.IsValid(); ++i)
			if (groups)
				d.m_playlists.AddGroup(aurnRecord<GroupInfos>(records + std::size_t(i) * size, size));
			else
				d.m_playlists.AddPlaylistElement(aurnRecord<PlaylistElementInfos>(records + std::size_t(i) * size, size));
		if (!d.m_playlists.IsValid())
			return aurnRefuse(groups ? "playlist groups" : "playlist elements");
	}
	else if (std::strcmp(id, "Rule") == 0)
	{
		if (!d.m_rules.empty())
			return aurnRefuse("second rule chunk");
		d.CreateTransitionRulesContainer(n);
		for (int32_t i = 0; i < n; ++i)
			d.m_rules[std::size_t(i)] = aurnRecord<TransitionRule>(records + std::size_t(i) * size, size);
	}
	else if (std::strcmp(id, "Stat") == 0)
	{
		if (!d.m_statePlaylists.empty())
			return aurnRefuse("second state chunk");
		d.CreateStatesContainer(n);
		for (int32_t i = 0; i < n; ++i)
		{
			const unsigned char* r = records + std::size_t(i) * size;
			// The terminator has to lie inside the record, since the name is built from a plain C
			// string. If a name occurs twice, the later state index replaces the earlier one.
			const void* end = std::memchr(r + 4, 0, size - 4);
			if (!end)
				return aurnRefuse("state name without its end");
			d.m_statePlaylists[std::size_t(i)] = int32_t(aurnU32(r));
			d.m_stateNames[AuvraString(reinterpret_cast<const char*>(r + 4))] = i;
		}
	}
	else
	{
		const int32_t states = int32_t(d.m_statePlaylists.size());
		// The number of states sizes this table, so the state chunk must precede it.
		if (states == 0 || !d.m_transitions.empty())
			return aurnRefuse("transitions without states");
		d.CreateTransitionsContainer(states);
		for (int32_t i = 0; i < n; ++i)
		{
			const TransitionRecord t = aurnRecord<TransitionRecord>(records + std::size_t(i) * size, size);
			if (t.fromState < 0 || t.fromState >= states)
				return aurnRefuse("transition from an unknown state");
			// Entries are appended in file order, so a record's place among those with the same
			// source state becomes its index in the row. CheckTables later requires one entry per
			// state in each row.
			d.m_transitions[std::size_t(t.fromState)].push_back({t.rule, t.restart});
		}
	}
	return true;
}

// Tests that need more than one finished table wait until here, which lets a rule chunk follow the
// transitions that use it.
bool DecoderNativeCursor::CheckTables() const
{
	const DecoderNative& d = *m_native;
	const int32_t segments = int32_t(d.m_segments.size());
	const int32_t states = int32_t(d.m_statePlaylists.size());
	if (segments == 0 || states == 0)
		return aurnRefuse("no segments or no states");
	// Equal neighbours pass: 0, 100, 100 is accepted and 0, 100, 50 is refused.
	for (const AuvraVector<int32_t>& cues : d.m_cues)
		for (std::size_t i = 1; i < cues.size(); ++i)
			if (cues[i] < cues[i - 1])
				return aurnRefuse("cues out of order");
	for (int32_t playlist : d.m_statePlaylists)
		if (!d.m_playlists.GetPlaylist(playlist))
			return aurnRefuse("state without its playlist");
	for (int32_t p = 0; p < d.m_playlists.GetNbPlaylists(); ++p)
	{
		const NativePlaylist* playlist = d.m_playlists.GetPlaylist(p);
		if (!playlist)
			return aurnRefuse("missing playlist");
		for (int32_t e = 0; e < playlist->GetElementCount(); ++e)
			if (playlist->GetElement(e).segment >= segments)
				return aurnRefuse("element of an unknown segment");
	}
	if (int32_t(d.m_transitions.size()) != states)
		return aurnRefuse("no transition table");
	for (const AuvraVector<TransitionParams>& targets : d.m_transitions)
	{
		if (int32_t(targets.size()) != states)
			return aurnRefuse("transition table not square");
		// Rule -1 is accepted besides the valid indices, even when there are no rules at all.
		for (const TransitionParams& t : targets)
			if (t.rule < -1 || t.rule >= int32_t(d.m_rules.size()))
				return aurnRefuse("transition to an unknown rule");
	}
	return true;
}

} // namespace auvra
