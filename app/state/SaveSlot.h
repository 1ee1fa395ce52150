#ifndef KV_APP_STATE_SAVESLOT_H
#define KV_APP_STATE_SAVESLOT_H

#include <cstddef>
#include <string>
#include <vector>

#include "app/state/SaveSlotRecords.h"
#include "core/Types.h"

//! The slot numbers.
static const unsigned KV_SaveSlotCount = 4;

//! "data/" + "/" + name into buffer (size bytes, callers use 256); false when it does not fit.
bool GetSaveFilePath(char* buffer, const char* name, std::size_t size = 256);
//! The path of slot file n ("KVSave_%u.sav").
std::string GetSaveSlotPath(unsigned slot);
//! Makes the writable "data" folder when it is missing; false when it cannot.
bool EnsureSaveFolder();

//! A whole slot file: the header and its seven sections. The section records of race times
//! carry the race level in the last byte of their name field (names keep at most 30 characters).
struct SSaveSlotData
{
	_KVSaveHeader Header;
	std::vector<pelune::u32> CompletedQuests;
	std::vector<pelune::u32> ActiveQuests;
	std::vector<_SaveItem> Items;
	std::vector<SaveZaveraBestTime> RaceTimes;
	std::vector<_SaveNameValue> Tendencies;
	std::vector<_TreasureBoxInfo> OpenedBoxes;
	std::vector<_WorldMapInfo> WorldMaps;
};

//! The record size of each section, in file order.
extern const std::size_t KV_SaveSectionSize[_KVSaveHeader::SectionCount];

//! Header bytes <-> header, field by field, little-endian.
void EncodeSaveHeader(const _KVSaveHeader& header, pelune::u8 (&bytes)[sizeof(_KVSaveHeader)]);
void DecodeSaveHeader(const pelune::u8* bytes, _KVSaveHeader& header);

//! The file image of data; the header's version and count/offset pairs are set from the
//! sections (data.Header is updated to match).
std::vector<pelune::u8> EncodeSaveSlot(SSaveSlotData& data);
//! Reads a whole slot image into out. False (with a log line, out untouched) when the version
//! is not 24, the image is shorter or longer than its counts say, an offset breaks the chain,
//! a party or quest-table name lacks its terminator, a summary or an item names no roster
//! index, a level is above 50, or the facing is not finite or has no direction.
bool DecodeSaveSlot(const pelune::u8* bytes, std::size_t size, SSaveSlotData& out);

//! Writes bytes to path through a temporary file renamed over it, so a failed or interrupted
//! write keeps the old file; false (logged) on any failure.
bool WriteFileReplacing(const std::string& path, const pelune::u8* bytes, std::size_t size);
//! Called after the temporary file is complete and before it replaces the old one (tests).
typedef void (*SaveReplaceHook)(const char* temporaryPath);
void SetSaveReplaceHook(SaveReplaceHook hook);

//! Writes the slot; false (logged, the old file kept) on failure.
bool WriteSaveSlot(unsigned slot, SSaveSlotData& data);
//! Reads and checks the slot; false for a missing file (quietly) or a bad one (logged),
//! out untouched either way.
bool ReadSaveSlot(unsigned slot, SSaveSlotData& out);

//! The first 776 bytes of the slot into header; version 0 when the version read is not 24 or
//! the file is shorter than a header; header unchanged when the file is missing.
void KV_LoadHeader(unsigned slot, _KVSaveHeader* header);
//! Turns the slot into an empty one: a header of 776 zero bytes, the body gone. False when
//! it cannot be written.
bool KV_ClearSaveFile(unsigned slot);
//! Whether the slot file can be opened for reading.
bool KV_IsSaveSlotUsed(unsigned slot);
void KV_GetSaveFileLen(bool flags[KV_SaveSlotCount]);

//! Gives the save/load and title screens (and the other screens of ScreenLinks) the game's
//! links, unless they have links already. Defined with the game state.
void RegisterSaveSlotServices();

//! "%d:%02d:%02d" of a play time in ms.
std::string FormatPlayTime(pelune::u32 ms);
//! The level a slot button shows: summary 0's, or when that is 0 the highest of summaries 1-7.
int GetSaveShownLevel(const _KVSaveHeader& header);

//! A name field of size bytes: text up to the first zero, at most size characters.
std::string SaveFieldText(const char* field, std::size_t size);
//! Copies at most max characters of text into a field of size bytes, zero-filling the rest.
void SetSaveFieldText(char* field, std::size_t size, const std::string& text, std::size_t max);

//! Sets box b (0-63) of a mask; false for a box without a bit.
bool SetSaveBoxBit(pelune::u8 (&mask)[8], int box);
bool GetSaveBoxBit(const pelune::u8 (&mask)[8], int box);

#endif
