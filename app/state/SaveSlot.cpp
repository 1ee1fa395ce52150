/*
 * Turns a save game into one little-endian byte image and back, and moves that image to and from
 * numbered slot files. Writing lays out the seven sections behind the fixed header, fills in their
 * counts and offsets, and replaces the slot file in a single step. Reading loads the whole file,
 * checks the header, the section chain and the records, and hands the result over once everything
 * has passed. The encode and decode halves must list the same fields in the same order, because
 * the bytes carry no field tags. Menu helpers read just the header or test whether a file opens.
 */
#include "app/state/SaveSlot.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "core/ByteReader.h"
#include "core/io/FileBytes.h"
#include "core/os.h"

using namespace pelune;

// Indexed by ESection, so the order here must follow the section numbers. Encoding computes
// offsets from these sizes and decoding checks against them, so each record's write and read code
// must move exactly this many bytes.
const std::size_t KV_SaveSectionSize[_KVSaveHeader::SectionCount] = {
	sizeof(u32), sizeof(u32), sizeof(_SaveItem), sizeof(SaveZaveraBestTime), sizeof(_SaveNameValue),
	sizeof(_TreasureBoxInfo), sizeof(_WorldMapInfo)};

namespace
{
const char* const SaveSlotFolder = "data/";
const std::size_t SaveSlotHeaderSize = sizeof(_KVSaveHeader);
SaveReplaceHook g_SaveSlotReplaceHook = nullptr;

//! Sequential little-endian writes into a byte image.
class SaveSlotWriter
{
public:
	explicit SaveSlotWriter(u8* out) : m_pOut(out) {}
	void u32v(u32 v) { core::writeLE32(take(4), v); }
	void s32v(s32 v) { core::writeLE32(take(4), static_cast<u32>(v)); }
	void u16v(u16 v) { core::writeLE16(take(2), v); }
	void f32v(f32 v) { core::writeLEF32(take(4), v); }
	// Copies bytes as they are, without byte-order conversion, so it suits text, masks, single
	// bytes and padding but not wider numbers.
	void raw(const void* data, std::size_t size) { std::memcpy(take(size), data, size); }

private:
	// Hands out the current position and moves past it. There is no bounds check: the caller must
	// have sized the buffer for everything it writes.
	u8* take(std::size_t size)
	{
		u8* at = m_pOut;
		m_pOut += size;
		return at;
	}
	u8* m_pOut;
};

//! Sequential little-endian reads from a range the caller has checked.
class SaveSlotReader
{
public:
	explicit SaveSlotReader(const u8* in) : m_pIn(in) {}
	u32 u32v() { return core::readLE32(take(4)); }
	s32 s32v() { return core::readLES32(take(4)); }
	u16 u16v() { return core::readLE16(take(2)); }
	s16 s16v() { return core::readLES16(take(2)); }
	f32 f32v() { return core::readLEF32(take(4)); }
	void raw(void* data, std::size_t size) { std::memcpy(data, take(size), size); }

private:
	const u8* take(std::size_t size)
	{
		const u8* at = m_pIn;
		m_pIn += size;
		return at;
	}
	const u8* m_pIn;
};

bool saveSlotHasZero(const char* field, std::size_t size) { return std::memchr(field, 0, size) != nullptr; }

// Sizes the vector from the file's own count and reads that many records in sequence. The count
// and offset must already have been checked against the image size, since neither the resize nor
// the reader limits them.
template <class T>
void saveSlotReadSection(const u8* bytes, const _KVSaveSection& section, std::vector<T>& out,
	void (*read)(SaveSlotReader&, T&))
{
	out.resize(section.uCount);
	SaveSlotReader reader(bytes + section.uOffset);
	for (T& record : out)
		read(reader, record);
}

void saveSlotReadU32(SaveSlotReader& reader, u32& value) { value = reader.u32v(); }

void saveSlotReadItem(SaveSlotReader& reader, _SaveItem& item)
{
	item.uID = reader.u32v();
	item.uSerial = reader.u32v();
	item.nOwner = reader.s16v();
	item.uCount = reader.u16v();
	for (u32& shard : item.uShard)
		shard = reader.u32v();
}

void saveSlotReadNameValue(SaveSlotReader& reader, _SaveNameValue& record)
{
	reader.raw(record.szName, sizeof(record.szName));
	record.nValue = reader.s32v();
}

void saveSlotReadBox(SaveSlotReader& reader, _TreasureBoxInfo& record)
{
	reader.raw(record.szLevelName, sizeof(record.szLevelName));
	reader.raw(record.Mask, sizeof(record.Mask));
}

bool saveSlotRefuse(const char* why)
{
	os::Printer::logf(ELL_WARNING, "save: slot image refused: %s", why);
	return false;
}
} // namespace

// Fails on a null or empty buffer. A null name gives just the folder part. snprintf returns the
// length the full text needs, so a result equal to size already means the last character was cut
// off for the terminator.
bool GetSaveFilePath(char* buffer, const char* name, std::size_t size)
{
	if (!buffer || !size)
		return false;
	const int written = std::snprintf(buffer, size, "%s/%s", SaveSlotFolder, name ? name : "");
	return written >= 0 && static_cast<std::size_t>(written) < size;
}

// The folder constant ends in a slash and the format adds another, so slot 2 gives
// "data//KVSave_2.sav"; POSIX paths treat the doubled slash as one.
std::string GetSaveSlotPath(unsigned slot)
{
	char name[32];
	std::snprintf(name, sizeof(name), "KVSave_%u.sav", slot);
	char path[256];
	GetSaveFilePath(path, name);
	return path;
}

bool EnsureSaveFolder()
{
	struct stat info;
	// Something named "data" that is not a folder counts as failure.
	if (::stat("data", &info) == 0)
		return S_ISDIR(info.st_mode);
	// EEXIST covers a folder that appeared between the stat and the mkdir.
	if (::mkdir("data", 0755) == 0 || errno == EEXIST)
		return true;
	os::Printer::logf(ELL_WARNING, "save: cannot make the folder \"data\"");
	return false;
}

// Field order is the file format: DecodeSaveHeader must mirror any change here. The padding bytes
// are written too, so the total comes to exactly the 776 bytes the array holds.
void EncodeSaveHeader(const _KVSaveHeader& h, u8 (&bytes)[sizeof(_KVSaveHeader)])
{
	SaveSlotWriter w(bytes);
	w.u32v(h.uVersion);
	w.u32v(h.uGameSerial);
	w.raw(h.szLevelName, sizeof(h.szLevelName));
	for (s32 v : h.nPos)
		w.s32v(v);
	for (f32 v : h.fDir)
		w.f32v(v);
	w.raw(&h.bNaviShown, 1);
	w.raw(h.Pad0, sizeof(h.Pad0));
	for (s32 v : h.nNaviTarget)
		w.s32v(v);
	w.u32v(h.uGold);
	w.raw(&h.bRiding, 1);
	w.raw(h.Pad1, sizeof(h.Pad1));
	w.u32v(h.uBattleCount);
	w.u32v(h.uSpareCount);
	w.u32v(h.uBattleWinCount);
	w.u32v(h.uRaceWinCount);
	w.u32v(h.uDefeatedEnemyCount);
	w.u32v(h.uChapter);
	w.raw(h.szPartyName, sizeof(h.szPartyName));
	w.u32v(h.uPlayTime);
	for (const _SaveMemberSummary& s : h.Summary)
	{
		w.u32v(s.uIndex);
		w.raw(&s.uLevel, 1);
		w.raw(s.Pad, sizeof(s.Pad));
		w.u32v(s.uExp);
		w.u32v(s.uHP);
		w.u32v(s.uMP);
		for (u32 id : s.uSkills)
			w.u32v(id);
	}
	for (const _KVSaveSection& s : h.Sections)
	{
		w.u32v(s.uCount);
		w.u32v(s.uOffset);
	}
}

// Reads 776 bytes without checking the length or any value; callers make sure the bytes are there
// and judge the version afterwards.
void DecodeSaveHeader(const u8* bytes, _KVSaveHeader& h)
{
	SaveSlotReader r(bytes);
	h.uVersion = r.u32v();
	h.uGameSerial = r.u32v();
	r.raw(h.szLevelName, sizeof(h.szLevelName));
	for (s32& v : h.nPos)
		v = r.s32v();
	for (f32& v : h.fDir)
		v = r.f32v();
	r.raw(&h.bNaviShown, 1);
	r.raw(h.Pad0, sizeof(h.Pad0));
	for (s32& v : h.nNaviTarget)
		v = r.s32v();
	h.uGold = r.u32v();
	r.raw(&h.bRiding, 1);
	r.raw(h.Pad1, sizeof(h.Pad1));
	h.uBattleCount = r.u32v();
	h.uSpareCount = r.u32v();
	h.uBattleWinCount = r.u32v();
	h.uRaceWinCount = r.u32v();
	h.uDefeatedEnemyCount = r.u32v();
	h.uChapter = r.u32v();
	r.raw(h.szPartyName, sizeof(h.szPartyName));
	h.uPlayTime = r.u32v();
	for (_SaveMemberSummary& s : h.Summary)
	{
		s.uIndex = r.u32v();
		r.raw(&s.uLevel, 1);
		r.raw(s.Pad, sizeof(s.Pad));
		s.uExp = r.u32v();
		s.uHP = r.u32v();
		s.uMP = r.u32v();
		for (u32& id : s.uSkills)
			id = r.u32v();
	}
	for (_KVSaveSection& s : h.Sections)
	{
		s.uCount = r.u32v();
		s.uOffset = r.u32v();
	}
}

// Works in two passes: the first derives each section's offset from the counts, the second writes
// the records in that same order.
std::vector<u8> EncodeSaveSlot(SSaveSlotData& data)
{
	const std::size_t counts[_KVSaveHeader::SectionCount] = {data.CompletedQuests.size(), data.ActiveQuests.size(),
		data.Items.size(), data.RaceTimes.size(), data.Tendencies.size(), data.OpenedBoxes.size(),
		data.WorldMaps.size()};
	_KVSaveHeader& h = data.Header;
	h.uVersion = _KVSaveHeader::Version;
	std::size_t offset = SaveSlotHeaderSize;
	for (unsigned i = 0; i < _KVSaveHeader::SectionCount; ++i)
	{
		// With two completed quests and one active quest, the offsets run 776, then 776 + 2 * 4 =
		// 784, then 784 + 1 * 4 = 788 for the items. An empty section still gets an offset, the
		// same as the section after it.
		h.Sections[i].uCount = static_cast<u32>(counts[i]);
		h.Sections[i].uOffset = static_cast<u32>(offset);
		offset += counts[i] * KV_SaveSectionSize[i];
	}
	// After the loop the offset is the size of the whole file.
	std::vector<u8> image(offset, 0);
	u8 header[SaveSlotHeaderSize];
	EncodeSaveHeader(h, header);
	std::memcpy(image.data(), header, sizeof(header));
	SaveSlotWriter w(image.data() + SaveSlotHeaderSize);
	for (u32 id : data.CompletedQuests)
		w.u32v(id);
	for (u32 id : data.ActiveQuests)
		w.u32v(id);
	for (const _SaveItem& item : data.Items)
	{
		w.u32v(item.uID);
		w.u32v(item.uSerial);
		// An owner of -1 is stored as 0xFFFF and comes back as -1 through the signed 16-bit read.
		w.u16v(static_cast<u16>(item.nOwner));
		w.u16v(item.uCount);
		for (u32 shard : item.uShard)
			w.u32v(shard);
	}
	// Both lists share one record layout and follow each other in the file, so the order in this
	// list must stay race times, then tendencies.
	for (const std::vector<_SaveNameValue>* list : {&data.RaceTimes, &data.Tendencies})
		for (const _SaveNameValue& record : *list)
		{
			w.raw(record.szName, sizeof(record.szName));
			w.s32v(record.nValue);
		}
	for (const _TreasureBoxInfo& record : data.OpenedBoxes)
	{
		w.raw(record.szLevelName, sizeof(record.szLevelName));
		w.raw(record.Mask, sizeof(record.Mask));
	}
	for (const _WorldMapInfo& record : data.WorldMaps)
	{
		w.raw(record.szName, sizeof(record.szName));
		w.s32v(record.nValue);
	}
	return image;
}

// Checks run from the outside in: size, version, section chain, header values, then records.
// Sections are read after the chain is known to fit the image, because the readers do no bounds
// checks.
bool DecodeSaveSlot(const u8* bytes, std::size_t size, SSaveSlotData& out)
{
	if (!bytes || size < SaveSlotHeaderSize)
		return saveSlotRefuse("shorter than a header");
	// Decoding goes into a local copy so that a refusal at any later step leaves the caller's data
	// as it was.
	SSaveSlotData read;
	DecodeSaveHeader(bytes, read.Header);
	const _KVSaveHeader& h = read.Header;
	// A cleared slot, whose header is all zeros, is turned away here.
	if (h.uVersion != _KVSaveHeader::Version)
		return saveSlotRefuse("wrong version");
	std::size_t expected = SaveSlotHeaderSize;
	for (unsigned i = 0; i < _KVSaveHeader::SectionCount; ++i)
	{
		const _KVSaveSection& section = h.Sections[i];
		// Each section must start exactly where the one before it ended, which rules out gaps and
		// overlaps.
		if (section.uOffset != expected)
			return saveSlotRefuse("a section offset breaks the chain");
		// Dividing the remaining bytes avoids a product that could overflow with a huge count.
		// With 50 bytes left and 24-byte items, 50 / 24 = 2, so a count of 3 is refused. Passing
		// this test also keeps expected at or below size, so the subtraction cannot wrap in the
		// next round.
		if (section.uCount > (size - expected) / KV_SaveSectionSize[i])
			return saveSlotRefuse("a section runs past the end of the file");
		expected += section.uCount * KV_SaveSectionSize[i];
	}
	if (expected != size)
		return saveSlotRefuse("bytes after the last section");
	// The leader is turned to the saved facing: it must be a direction.
	if (!std::isfinite(h.fDir[0]) || !std::isfinite(h.fDir[1]))
		return saveSlotRefuse("the facing is not a number");
	// Negative zero compares equal to zero, so it is refused as well.
	if (h.fDir[0] == 0.0f && h.fDir[1] == 0.0f)
		return saveSlotRefuse("the facing has no direction");
	// The level name gets no such check because it may fill its whole field.
	for (const char* name : h.szPartyName)
		if (!saveSlotHasZero(name, _KVSaveHeader::PartyNameSize))
			return saveSlotRefuse("a party name lacks its terminator");
	for (unsigned i = 0; i < _KVSaveHeader::RosterSize; ++i)
	{
		const _SaveMemberSummary& summary = h.Summary[i];
		// An index of 0 is accepted in every position, so the zeroed summary of a character
		// without saved data passes.
		if ((summary.uIndex != i && summary.uIndex != 0) || summary.uLevel > 50)
			return saveSlotRefuse("a member summary is out of range");
	}
	const _KVSaveSection* s = h.Sections;
	saveSlotReadSection(bytes, s[_KVSaveHeader::SecCompletedQuests], read.CompletedQuests, saveSlotReadU32);
	saveSlotReadSection(bytes, s[_KVSaveHeader::SecActiveQuests], read.ActiveQuests, saveSlotReadU32);
	saveSlotReadSection(bytes, s[_KVSaveHeader::SecItems], read.Items, saveSlotReadItem);
	saveSlotReadSection(bytes, s[_KVSaveHeader::SecRaceTimes], read.RaceTimes, saveSlotReadNameValue);
	saveSlotReadSection(bytes, s[_KVSaveHeader::SecTendencies], read.Tendencies, saveSlotReadNameValue);
	saveSlotReadSection(bytes, s[_KVSaveHeader::SecOpenedBoxes], read.OpenedBoxes, saveSlotReadBox);
	saveSlotReadSection(bytes, s[_KVSaveHeader::SecWorldMaps], read.WorldMaps, saveSlotReadNameValue);
	for (const _SaveItem& item : read.Items)
		if (item.nOwner < -1 || item.nOwner >= static_cast<s16>(_KVSaveHeader::RosterSize))
			return saveSlotRefuse("an item names no owner");
	// Race and tendency names keep at most 30 characters: byte 30 is always zero.
	for (const std::vector<_SaveNameValue>* list : {&read.RaceTimes, &read.Tendencies})
		for (const _SaveNameValue& record : *list)
			if (!saveSlotHasZero(record.szName, _SaveNameValue::NameSize - 1))
				return saveSlotRefuse("a race or tendency name lacks its terminator");
	out = std::move(read);
	return true;
}

// The hook stays in force for later saves until another is set; null removes it.
void SetSaveReplaceHook(SaveReplaceHook hook) { g_SaveSlotReplaceHook = hook; }

bool WriteFileReplacing(const std::string& path, const u8* bytes, std::size_t size)
{
	// The folder has to exist before the file can be written into it.
	if (!EnsureSaveFolder())
		return false;
	if (!io::WriteFileReplacing(path, bytes, size, g_SaveSlotReplaceHook))
	{
		os::Printer::logf(ELL_WARNING, "save: cannot save %s; the old file is kept", path.c_str());
		return false;
	}
	return true;
}

// Encoding also updates the version and section table in data.Header, even if the write then
// fails.
bool WriteSaveSlot(unsigned slot, SSaveSlotData& data)
{
	if (slot >= KV_SaveSlotCount)
	{
		os::Printer::logf(ELL_WARNING, "save: no slot %u", slot);
		return false;
	}
	const std::vector<u8> image = EncodeSaveSlot(data);
	return WriteFileReplacing(GetSaveSlotPath(slot), image.data(), image.size());
}

bool ReadSaveSlot(unsigned slot, SSaveSlotData& out)
{
	if (slot >= KV_SaveSlotCount)
		return false;
	const std::string path = GetSaveSlotPath(slot);
	std::vector<u8> bytes;
	if (!io::ReadFileBytes(path, bytes))
	{
		// A missing file is an ordinary empty slot, so it is not worth a warning.
		if (errno != ENOENT)
			os::Printer::logf(ELL_WARNING, "save: cannot read %s", path.c_str());
		return false;
	}
	if (!DecodeSaveSlot(bytes.data(), bytes.size(), out))
	{
		os::Printer::logf(ELL_WARNING, "save: %s is not loaded", path.c_str());
		return false;
	}
	return true;
}

// Reads just the header, so a menu can describe a slot without decoding its body. A bad slot
// number or a file that cannot be opened leaves the header alone, so callers should pass one whose
// version is already 0.
void KV_LoadHeader(unsigned slot, _KVSaveHeader* header)
{
	if (!header || slot >= KV_SaveSlotCount)
		return;
	std::FILE* f = std::fopen(GetSaveSlotPath(slot).c_str(), "rb");
	if (!f)
		return;
	u8 bytes[SaveSlotHeaderSize];
	const std::size_t got = std::fread(bytes, 1, sizeof(bytes), f);
	std::fclose(f);
	if (got == sizeof(bytes))
		DecodeSaveHeader(bytes, *header);
	// A short file changes nothing but the version. A wrong version leaves the other decoded
	// fields in place, so check uVersion before using them.
	if (got != sizeof(bytes) || header->uVersion != _KVSaveHeader::Version)
		header->uVersion = 0;
}

// The file is replaced, not deleted, so KV_IsSaveSlotUsed still reports true afterwards; the zero
// version is what marks the slot as empty.
bool KV_ClearSaveFile(unsigned slot)
{
	if (slot >= KV_SaveSlotCount)
		return false;
	const u8 zeros[SaveSlotHeaderSize] = {};
	return WriteFileReplacing(GetSaveSlotPath(slot), zeros, sizeof(zeros));
}

bool KV_IsSaveSlotUsed(unsigned slot)
{
	std::FILE* f = std::fopen(GetSaveSlotPath(slot).c_str(), "rb");
	if (!f)
		return false;
	std::fclose(f);
	return true;
}

void KV_GetSaveFileLen(bool flags[KV_SaveSlotCount])
{
	for (unsigned slot = 0; slot < KV_SaveSlotCount; ++slot)
		flags[slot] = KV_IsSaveSlotUsed(slot);
}

std::string FormatPlayTime(u32 ms)
{
	const u32 seconds = ms / 1000;
	char text[32];
	// For 3725000 ms there are 3725 seconds: 3725 / 3600 = 1 hour, 125 / 60 = 2 minutes and 5
	// seconds left, giving "1:02:05". The hours are not padded.
	std::snprintf(text, sizeof(text), "%u:%02u:%02u", seconds / 3600, seconds % 3600 / 60, seconds % 60);
	return text;
}

int GetSaveShownLevel(const _KVSaveHeader& header)
{
	int level = header.Summary[0].uLevel;
	if (level == 0)
		for (unsigned i = 1; i < _KVSaveHeader::RosterSize; ++i)
			if (header.Summary[i].uLevel > level)
				level = header.Summary[i].uLevel;
	return level;
}

std::string SaveFieldText(const char* field, std::size_t size)
{
	const void* end = std::memchr(field, 0, size);
	// A field without a zero byte is taken at its full size, which a level name of 32 characters
	// needs.
	return std::string(field, end ? static_cast<const char*>(end) - field : size);
}

void SetSaveFieldText(char* field, std::size_t size, const std::string& text, std::size_t max)
{
	std::memset(field, 0, size);
	// The text is cut to the smaller of max and the field. Pass a max below size to be sure of a
	// terminator; with max equal to size, long text fills the field completely.
	const std::size_t length = std::min(std::min(text.size(), max), size);
	std::memcpy(field, text.data(), length);
}

bool SetSaveBoxBit(u8 (&mask)[8], int box)
{
	if (box < 0 || box >= static_cast<int>(_TreasureBoxInfo::BoxCount))
		return false;
	// Boxes count from the high bit down: box 10 is in byte 10 / 8 = 1, bit 0x80 >> 2 = 0x20.
	mask[box / 8] |= static_cast<u8>(0x80 >> (box % 8));
	return true;
}

bool GetSaveBoxBit(const u8 (&mask)[8], int box)
{
	// The range test comes first so that an outside box number never indexes the mask; it reads as
	// not opened.
	return box >= 0 && box < static_cast<int>(_TreasureBoxInfo::BoxCount) && (mask[box / 8] & (0x80 >> (box % 8)));
}
