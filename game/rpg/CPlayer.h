#ifndef KV_GAME_RPG_CPLAYER_H
#define KV_GAME_RPG_CPLAYER_H

#include <string>
#include <vector>

// stand-in until party members are built
//! A party member: only the item-granted skills and the riding flag so far.
class CPlayer
{
public:
	virtual ~CPlayer() {}

	//! Grants a skill by key: its id joins m_AddedSkills once; unknown keys change nothing.
	void UpdateSkill(const std::string& key);
	//! Withdraws the first grant of the skill's id; unknown keys change nothing.
	void RemoveSkill(const std::string& key);

	std::vector<int> m_AddedSkills;
	//! Set while the member rides the mount.
	bool m_bRiding = false;
};

#endif
