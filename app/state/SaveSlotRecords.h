#ifndef KV_APP_STATE_SAVESLOTRECORDS_H
#define KV_APP_STATE_SAVESLOTRECORDS_H

#include <cstring>

#include "core/Types.h"

//! The records of a save slot file. Every field has a fixed width so that the sizes match
//! the file; the file itself is read and written field by field, little-endian.

//! What a save keeps of one roster character.
struct _SaveMemberSummary
{
	pelune::u32 uIndex;
	pelune::u8 uLevel;
	pelune::u8 Pad[3];
	pelune::u32 uExp;
	pelune::u32 uHP;
	pelune::u32 uMP;
	pelune::u32 uSkills[10];
};
static_assert(sizeof(_SaveMemberSummary) == 60, "member summary size");

//! The count and file offset of one body section.
struct _KVSaveSection
{
	pelune::u32 uCount;
	pelune::u32 uOffset;
};

//! The header at offset 0 of a save slot.
struct _KVSaveHeader
{
	static const pelune::u32 Version = 24;
	static const unsigned SectionCount = 7;
	static const unsigned RosterSize = 8;
	static const unsigned LevelNameSize = 32;
	static const unsigned PartyNameSize = 16;

	//! Section numbers (0-based) in file order.
	enum ESection
	{
		SecCompletedQuests = 0,
		SecActiveQuests = 1,
		SecItems = 2,
		SecRaceTimes = 3,
		SecTendencies = 4,
		SecOpenedBoxes = 5,
		SecWorldMaps = 6
	};

	pelune::u32 uVersion;
	pelune::u32 uGameSerial;
	//! Not terminated when all 32 bytes are used.
	char szLevelName[LevelNameSize];
	pelune::s32 nPos[3];
	pelune::f32 fDir[2];
	pelune::u8 bNaviShown;
	pelune::u8 Pad0[3];
	pelune::s32 nNaviTarget[3];
	pelune::u32 uGold;
	pelune::u8 bRiding;
	pelune::u8 Pad1[3];
	pelune::u32 uBattleCount;
	pelune::u32 uSpareCount;
	pelune::u32 uBattleWinCount;
	pelune::u32 uRaceWinCount;
	pelune::u32 uDefeatedEnemyCount;
	pelune::u32 uChapter;
	//! By party position.
	char szPartyName[RosterSize][PartyNameSize];
	pelune::u32 uPlayTime;
	//! By roster index.
	_SaveMemberSummary Summary[RosterSize];
	_KVSaveSection Sections[SectionCount];

	_KVSaveHeader() { std::memset(this, 0, sizeof(*this)); }
};
static_assert(sizeof(_KVSaveHeader) == 776, "save header size");

//! One item of the equipment or the inventory.
struct _SaveItem
{
	pelune::u32 uID;
	pelune::u32 uSerial;
	//! -1 the inventory, else the roster index of the wearer.
	pelune::s16 nOwner;
	pelune::u16 uCount;
	pelune::u32 uShard[3];
};
static_assert(sizeof(_SaveItem) == 24, "save item size");

//! A name and a value (race best times, battle tendencies, world-map states).
struct _SaveNameValue
{
	static const unsigned NameSize = 32;
	char szName[NameSize];
	pelune::s32 nValue;
};
static_assert(sizeof(_SaveNameValue) == 36, "name and value record size");

typedef _SaveNameValue SaveZaveraBestTime;
typedef _SaveNameValue _WorldMapInfo;

//! The opened boxes of one level: box b is bit 0x80 >> (b % 8) of Mask[b / 8].
struct _TreasureBoxInfo
{
	static const unsigned BoxCount = 64;
	char szLevelName[32];
	pelune::u8 Mask[8];
};
static_assert(sizeof(_TreasureBoxInfo) == 40, "treasure box record size");

#endif
