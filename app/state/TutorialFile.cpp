/*
 * Keeps tutorial flags for up to four games in a small save file, one record per game serial.
 * Nothing is cached: a lookup or an update reads the records from disk again through
 * tutorialFileRead. An update changes one record and writes the whole file back, including the
 * bytes after the records. New serials are drawn at random and checked against those same records.
 */
#include "app/state/TutorialFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/state/SaveSlot.h"
#include "core/ByteReader.h"
#include "core/RandomSeed.h"
#include "core/io/FileBytes.h"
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

//! The file's four records and, when tail is given, what follows them, which a rewrite keeps.
//! False when the file is missing; true with the records zeroed when it is shorter than the
//! records or has another version.
bool tutorialFileRead(_TutorialInfo (&records)[KV_TutorialRecordCount], std::vector<u8>* tail = nullptr)
{
	std::memset(records, 0, sizeof(records));
	if (tail)
		tail->clear();
	std::vector<u8> bytes;
	if (!io::ReadFileBytes(tutorialFilePath(), bytes))
		return false;
	if (bytes.size() < KV_TutorialFileSize)
	{
		os::Printer::logf(ELL_WARNING, "tutorial: KVTutorial.sav is shorter than its %u bytes", KV_TutorialFileSize);
		return true;
	}
	// The tail is taken before the version check, so an update over a file of another version
	// starts with empty records but still keeps the bytes after the first 68.
	if (tail)
		tail->assign(bytes.begin() + KV_TutorialFileSize, bytes.end());
	if (core::readLE32(bytes.data()) != KV_TutorialVersion)
	{
		os::Printer::logf(ELL_WARNING, "tutorial: KVTutorial.sav is not a version %u file", KV_TutorialVersion);
		return true;
	}
	for (unsigned i = 0; i < KV_TutorialRecordCount; ++i)
	{
		// Records follow the 4-byte version word in steps of 16, so record 2 starts at 4 + 2 * 16
		// = 36 and its flags at 40.
		const u8* at = bytes.data() + 4 + i * sizeof(_TutorialInfo);
		records[i].uSerial = core::readLE32(at);
		std::memcpy(records[i].Flags, at + 4, _TutorialInfo::FlagCount);
	}
	return true;
}

bool tutorialFileWrite(const _TutorialInfo (&records)[KV_TutorialRecordCount], const std::vector<u8>& tail)
{
	// Starting from zeros leaves the two pad bytes of each record 0, since only the serial and the
	// ten flags are filled in.
	std::vector<u8> bytes(KV_TutorialFileSize, 0);
	core::writeLE32(bytes.data(), KV_TutorialVersion);
	for (unsigned i = 0; i < KV_TutorialRecordCount; ++i)
	{
		u8* at = bytes.data() + 4 + i * sizeof(_TutorialInfo);
		core::writeLE32(at, records[i].uSerial);
		std::memcpy(at + 4, records[i].Flags, _TutorialInfo::FlagCount);
	}
	bytes.insert(bytes.end(), tail.begin(), tail.end());
	return WriteFileReplacing(tutorialFilePath(), bytes.data(), bytes.size());
}

//! Whether a slot file's header carries serial (whatever its version).
bool tutorialSerialInSlots(u32 serial)
{
	for (unsigned slot = 0; slot < KV_SaveSlotCount; ++slot)
	{
		std::FILE* f = std::fopen(GetSaveSlotPath(slot).c_str(), "rb");
		if (!f)
			continue;
		u8 bytes[8];
		const std::size_t got = std::fread(bytes, 1, sizeof(bytes), f);
		std::fclose(f);
		// The serial is the second word of the header, bytes 4 to 7. A file too short to hold it
		// counts as no match.
		if (got == sizeof(bytes) && core::readLE32(bytes + 4) == serial)
			return true;
	}
	return false;
}

const u32 TutorialSerialSalt = 0x7E;

unsigned tutorialDrawRand() { return static_cast<unsigned>(std::rand()); }
} // namespace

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
	// Also true for a short file or one of another version, because tutorialFileRead zeroes the
	// records for those.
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
	std::vector<u8> tail;
	// The result can be ignored: for a missing file the records are zeroed and the tail is empty,
	// so the flags go into record 0 of a new file.
	tutorialFileRead(records, &tail);
	_TutorialInfo* target = nullptr;
	for (_TutorialInfo& record : records)
		if (record.uSerial == serial)
			target = &record;
	// Testing !target in the loop condition makes each search run only when the ones before it
	// found nothing.
	for (unsigned i = 0; !target && i < KV_TutorialRecordCount; ++i)
		if (records[i].uSerial == 0)
			target = &records[i];
	// Reached only when no record is free, so each serial looked up here is non-zero.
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
	return tutorialFileWrite(records, tail);
}

unsigned KV_GetNewGameSerialNumber()
{
	// A new game's serial number and the draws after it follow the run's seed, if it has one.
	std::srand(RandomSeed::pick(os::Timer::getRealTime(), TutorialSerialSalt));
	return KV_GetNewGameSerialNumber(tutorialDrawRand);
}

unsigned KV_GetNewGameSerialNumber(unsigned (*draw)())
{
	_TutorialInfo records[KV_TutorialRecordCount];
	tutorialFileRead(records);
	// At most five values are refused, 0 and the four stored serials, so the loop ends at the
	// first other draw. A draw function that kept returning refused values would never let it end.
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
