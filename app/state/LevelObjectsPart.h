#ifndef KV_APP_STATE_LEVELOBJECTSPART_H
#define KV_APP_STATE_LEVELOBJECTSPART_H

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/Types.h"
#include "core/vector3d.h"

class CCharacter;
class CEffect;
class CGenPosition;
class CNaviArrow;
class CNpcVendor;
class CPhysicsObject;

//! What the current level holds for the player: the start place, the interaction target and
//! its marker, the guide arrow and its route, the quest marks, the talk lists, and the places
//! where riding is not allowed.
class LevelObjectsPart
{
public:
	//! The start marker the next level load puts the leader at.
	std::string m_strNextStartPos;
	CGenPosition* m_pStartPosition = nullptr;
	CNaviArrow* m_pNaviArrow = nullptr;
	//! The guide arrow looks for its target again.
	bool m_bNaviRefresh = false;
	std::vector<std::string> m_vecNaviRoute;
	//! The interaction target of this frame, or null.
	CPhysicsObject* m_pFocusObject = nullptr;
	//! The character chosen as talk target this frame, or null.
	CCharacter* m_pFocusNpc = nullptr;
	//! The floor selection marker under the target, or null.
	CEffect* m_pFocusMark = nullptr;
	CNpcVendor* m_pPendingVendor = nullptr;
	std::map<pelune::u32, CEffect*> m_mapQuestMark;
	//! Level name to the navigation groups where riding is not allowed.
	std::map<std::string, std::set<int>> m_mapRideImpossible;

	//! One talk line: speaker-name text id and text id.
	struct STalkEntry
	{
		pelune::u32 uNameText = 0;
		pelune::u32 uText = 0;
	};
	std::vector<STalkEntry> m_pTalkList;
	//! NPC id to the first and last index of its entries in m_pTalkList.
	std::map<pelune::u32, std::pair<pelune::u32, pelune::u32>> m_mapNpcTalk;
	//! NPC id to the line it says outside any quest ("SetNormalTalk"); emptied when a level is left.
	std::map<pelune::u32, std::string> m_mapNormalTalk;
	//! The character of the running talk.
	CCharacter* m_pTalkNpc = nullptr;
	//! Where the leader stood at a contact scan: a portal leads on only when he walks into it,
	//! not when it comes into reach with him standing (the called bird's bigger body coming
	//! down beside it).
	struct SLastFeet
	{
		bool known = false;
		pelune::core::vector3df at;
		//! Whether feet stand nearer to the portal's place than these did.
		bool walksInto(const pelune::core::vector3df& portal, const pelune::core::vector3df& feet) const;
	};
	//! Those of the last scan; unknown after the field state is entered and while a scan runs.
	SLastFeet m_LastFeet;

	void setNextStartPos(const std::string& name) { m_strNextStartPos = name; }
	void setStartPosition(CGenPosition* start) { m_pStartPosition = start; }
	//! Deletes the current guide arrow and takes arrow (may be null).
	void setNaviArrow(CNaviArrow* arrow);
	//! The guide arrow looks for its target again on its next update.
	void refreshNavi() { m_bNaviRefresh = true; }
	//! True once after refreshNavi: the route is emptied for the new search.
	bool beginNaviRefresh();
	void setNaviRoute(std::vector<std::string> route) { m_vecNaviRoute = std::move(route); }
	void setFocusObject(CPhysicsObject* object) { m_pFocusObject = object; }
	void setFocusNpc(CCharacter* character) { m_pFocusNpc = character; }
	void setFocusMark(CEffect* mark) { m_pFocusMark = mark; }
	void setPendingVendor(CNpcVendor* vendor) { m_pPendingVendor = vendor; }
	void setTalkNpc(CCharacter* character) { m_pTalkNpc = character; }
	//! Forgets the quest marks (the effects are the effect manager's).
	void clearQuestMarks() { m_mapQuestMark.clear(); }
	void setQuestMark(pelune::u32 quest, CEffect* mark) { m_mapQuestMark[quest] = mark; }
	void addRideImpossible(const std::string& level, int group) { m_mapRideImpossible[level].insert(group); }
	void addTalkEntry(pelune::u32 nameText, pelune::u32 text);
	void setNpcTalk(pelune::u32 npc, pelune::u32 first, pelune::u32 last);
	void setNormalTalk(pelune::u32 npc, const std::string& line) { m_mapNormalTalk[npc] = line; }
	void setLastFeet(const pelune::core::vector3df& feet)
	{
		m_LastFeet.at = feet;
		m_LastFeet.known = true;
	}
	void forgetLastFeet() { m_LastFeet.known = false; }
	//! The level goes: its targets, start place, quest marks, talk lists and the last feet with
	//! it (the guide arrow is dropped through setNaviArrow).
	void leaveLevel();
};

#endif
