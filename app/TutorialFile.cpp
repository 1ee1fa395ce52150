/*
 * Keeps the tutorial flags of several games in one small file: a little-endian version, then fixed
 * records of a serial number and its flags, where serial 0 marks a free record. Both reading and
 * updating load the whole file, and an update changes one record in memory and writes everything
 * back. When no record is free, one is reused whose serial no longer occurs in a slot file. New
 * serials are drawn at random until one is neither 0 nor already in a record.
 */
#include "app/TutorialFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/SaveSlot.h"
#include "core/ByteReader.h"
#include "core/os.h"

using namespace pelune;

namespace
{
std::string tutorialFilePath()
{
	char path[256];
	GetSaveFilePath(path, "KVTutorial.sav");
	return path;
}

//! The file's four records; false when the file is missing, true with the records zeroed
//! when it has another version or size.
bool tutorialFileRead(_TutorialInfo (&records)[KV_TutorialRecordCount])
{
	std::memset(records, 0, sizeof(records));
	std::FILE* f = std::fopen(tutorialFilePath().c_str(), "rb");
	if (!f)
		return false;
	// The extra byte exposes a file that is too long: the count then differs from
	// KV_TutorialFileSize and the file is rejected.
	u8 bytes[KV_TutorialFileSize + 1];
	const std::size_t got = std::fread(bytes, 1, sizeof(bytes), f);
	std::fclose(f);
	if (got != KV_TutorialFileSize || core::readLE32(bytes) != KV_TutorialVersion)
	{
		os::Printer::logf(ELL_WARNING, "tutorial: KVTutorial.sav is not a version %u file", KV_TutorialVersion);
		return true;
	}
	for (unsigned i = 0; i < KV_TutorialRecordCount; ++i)
	{
		const u8* at = bytes + 4 + i * sizeof(_TutorialInfo);
		records[i].uSerial = core::readLE32(at);
		std::memcpy(records[i].Flags, at + 4, _TutorialInfo::FlagCount);
	}
	return true;
}

bool tutorialFileWrite(const _TutorialInfo (&records)[KV_TutorialRecordCount])
{
	u8 bytes[KV_TutorialFileSize] = {};
	core::writeLE32(bytes, KV_TutorialVersion);
	for (unsigned i = 0; i < KV_TutorialRecordCount; ++i)
	{
		u8* at = bytes + 4 + i * sizeof(_TutorialInfo);
		core::writeLE32(at, records[i].uSerial);
		std::memcpy(at + 4, records[i].Flags, _TutorialInfo::FlagCount);
	}
	return WriteFileReplacing(tutorialFilePath(), bytes, sizeof(bytes));
}

//! Whether a slot file's header carries serial (whatever its version).
bool tutorialSerialInSlots(u32 serial)
{
	for (unsigned slot = 0; slot < KV_SaveSlotCount; ++slot)
	{
		std::FILE* f = std::fopen(GetSaveSlotPath(slot).c_str(), "rb");
		if (!f)
			continue;
		// The serial is the second 32-bit word, so eight bytes are enough, and a shorter file
		// cannot match.
		u8 bytes[8];
		const std::size_t got = std::fread(bytes, 1, sizeof(bytes), f);
		std::fclose(f);
		if (got == sizeof(bytes) && core::readLE32(bytes + 4) == serial)
			return true;
	}
	return false;
}

unsigned tutorialDrawRand() { return static_cast<unsigned>(std::rand()); }
} // namespace

// A missing file sets just uSerial to 0, while a file without used records clears the whole of
// info. For serial 0 or an unknown serial info stays as the caller passed it.
void GetTutorialState(unsigned serial, _TutorialInfo* info)
{
	if (!info)
		return;
	_TutorialInfo records[KV_TutorialRecordCount];
	if (!tutorialFileRead(records))
	{
		info->uSerial = 0;
		return;
	}
	bool empty = true;
	for (const _TutorialInfo& record : records)
		empty = empty && record.uSerial == 0;
	if (empty)
	{
		std::memset(info, 0, sizeof(*info));
		return;
	}
	if (serial == 0)
		return;
	for (const _TutorialInfo& record : records)
		if (record.uSerial == serial)
		{
			*info = record;
			return;
		}
}

bool UpdateTutorial(unsigned serial, const bool* flags)
{
	if (serial == 0 || !flags)
		return false;
	_TutorialInfo records[KV_TutorialRecordCount];
	// The result can be ignored because the records are zeroed when nothing usable is read, so the
	// update then starts from free records.
	tutorialFileRead(records);
	// The searches run in order of preference: the game's own record, a free one, then one that no
	// slot file refers to. With serials 7, 0, 9, 0 in the file, game 5 gets the second record.
	_TutorialInfo* target = nullptr;
	for (_TutorialInfo& record : records)
		if (record.uSerial == serial)
			target = &record;
	for (unsigned i = 0; !target && i < KV_TutorialRecordCount; ++i)
		if (records[i].uSerial == 0)
			target = &records[i];
	for (unsigned i = 0; !target && i < KV_TutorialRecordCount; ++i)
		if (!tutorialSerialInSlots(records[i].uSerial))
			target = &records[i];
	if (!target)
	{
		os::Printer::logf(ELL_WARNING, "tutorial: no free record for game %u", serial);
		return false;
	}
	target->uSerial = serial;
	for (unsigned i = 0; i < _TutorialInfo::FlagCount; ++i)
		target->Flags[i] = flags[i] ? 1 : 0;
	return tutorialFileWrite(records);
}

unsigned KV_GetNewGameSerialNumber()
{
	std::srand(os::Timer::getRealTime());
	return KV_GetNewGameSerialNumber(tutorialDrawRand);
}

// The loop ends only when draw yields a usable number. If the records hold 7 and 9, the draws 0,
// 7, 12 give 12.
unsigned KV_GetNewGameSerialNumber(unsigned (*draw)())
{
	_TutorialInfo records[KV_TutorialRecordCount];
	tutorialFileRead(records);
	for (;;)
	{
		const unsigned serial = draw();
		bool taken = serial == 0;
		for (const _TutorialInfo& record : records)
			taken = taken || record.uSerial == serial;
		if (!taken)
			return serial;
	}
}
