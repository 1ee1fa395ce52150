#ifndef KV_APP_STATE_TUTORIALFILE_H
#define KV_APP_STATE_TUTORIALFILE_H

#include "core/Types.h"

//! One game's tutorial progress in "KVTutorial.sav": its serial (0 marks a free record) and
//! one flag byte per tutorial id (byte 0 unused).
struct _TutorialInfo
{
	static const unsigned FlagCount = 10;
	pelune::u32 uSerial;
	pelune::u8 Flags[FlagCount];
	pelune::u8 Pad[2];
};
static_assert(sizeof(_TutorialInfo) == 16, "tutorial record size");

//! The tutorial-progress file: a version word and four records. A longer file is read for its
//! first 68 bytes, and a rewrite keeps what follows them.
static const pelune::u32 KV_TutorialVersion = 2;
static const unsigned KV_TutorialRecordCount = 4;
static const unsigned KV_TutorialFileSize = 4 + KV_TutorialRecordCount * sizeof(_TutorialInfo);
static_assert(KV_TutorialFileSize == 68, "tutorial file size");

//! Copies the record of serial into info. A missing file sets only info's serial to 0, a file
//! of another version or shorter than its records zeroes info, no matching record leaves info
//! as it was.
void GetTutorialState(unsigned serial, _TutorialInfo* info);
//! Stores the ten flags of serial: into its record, else the first free one, else the first
//! whose serial no save slot carries. False when nothing was stored (every record belongs to
//! a game that still has a slot, serial 0, or the file cannot be written).
bool UpdateTutorial(unsigned serial, const bool* flags);
//! A new game serial, never 0 and never one of the file's records.
unsigned KV_GetNewGameSerialNumber();
//! The same with the draws taken from draw (tests).
unsigned KV_GetNewGameSerialNumber(unsigned (*draw)());

#endif
