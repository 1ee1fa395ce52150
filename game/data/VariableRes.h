#ifndef KV_GAME_DATA_VARIABLERES_H
#define KV_GAME_DATA_VARIABLERES_H

#include <map>
#include <string>

#include "core/Types.h"
#include "game/data/Singleton.h"

//! Replacement textures for devices below the full capability level: per texture name
//! (lower case), one file for level 0 and one for level 1. "NPT" stands for none.
class VariableRes : public Singleton<VariableRes>
{
public:
	static const char* const TableFile;
	//! Longest substitute and texture name kept; longer ones are refused with a log line.
	static const std::size_t MaxSubstituteLength = 63;
	static const std::size_t MaxTextureNameLength = 127;

	//! Capability of the running device: 0 lowest, 1 middle, 2 full; set by the platform.
	static pelune::s32 s_DeviceCapability;

	//! The substitute of the texture at the device's level, or null (level 2, no entry).
	const char* GetTextureByDeviceCapability(const char* textureName) const;

	//! Fills the table from the rows of a ".she" table: key string column 2, level-0
	//! substitute column 1, level-1 substitute column 0; a later row of a key wins.
	void Load(const char* table);
	//! Enters one row as Load does.
	void SetSubstitute(const char* textureName, const char* level0, const char* level1);
	//! Forgets every entry (tests start from an empty table).
	void Reset() { m_mapSubstitutes.clear(); }

private:
	friend class Singleton<VariableRes>;
	VariableRes() {}

	struct SSubstitute
	{
		char Level0[MaxSubstituteLength + 1];
		char Level1[MaxSubstituteLength + 1];
	};

	std::map<std::string, SSubstitute> m_mapSubstitutes;
};

#endif
