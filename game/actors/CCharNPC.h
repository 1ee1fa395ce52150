#ifndef KV_GAME_ACTORS_CCHARNPC_H
#define KV_GAME_ACTORS_CCHARNPC_H

#include <string>
#include <vector>

#include "core/Types.h"
#include "core/vector3d.h"
#include "game/actors/CCharacter.h"

class CNpcVendor;
class IGameBase;

//! A character living in a field level: a villager, a shopkeeper or a wandering monster. On a
//! timer it stays, walks its route or wanders around its home point; by its tendency it
//! chases the party leader, flees from it or turns to look at it. It may own a shop.
class CCharNPC : public CCharacter
{
public:
	//! What it does when its timer fires.
	enum
	{
		ACTIVITY_STAY = 0,
		ACTIVITY_ROUTE = 1,
		ACTIVITY_WANDER = 2
	};

	//! How it reacts to the leader; other values: not at all.
	enum
	{
		TENDENCY_CHASE = 1,
		TENDENCY_FLEE = 2,
		TENDENCY_GAZE = 3,
		TENDENCY_GAZE2 = 4
	};

	//! Values of the pursuit state.
	enum
	{
		PURSUIT_NONE = 0,
		PURSUIT_CHASE = 1,
		PURSUIT_FLEE = 2
	};

	//! What the field characters read of the game state and the party, and how they get a
	//! shop of the role-playing data; all of it sits above this folder. The application
	//! implements it and registers itself; until then there is no talk partner, the level
	//! name is empty, the leader never hides and no shop can be made.
	class IFieldHost
	{
	public:
		virtual ~IFieldHost() = default;
		//! The object the player is talking to, or null.
		virtual const IGameBase* GetTalkPartner() const = 0;
		virtual std::string GetCurrentLevelName() const = 0;
		//! The leader's own flag that makes every character ignore it.
		virtual bool IsLeaderDisregarded() const = 0;
		//! A new empty shop; the character owns it and gives it back to DestroyVendor.
		virtual CNpcVendor* CreateVendor() = 0;
		virtual void SetVendorStoreSize(CNpcVendor* shop, pelune::u32 size) = 0;
		virtual void DestroyVendor(CNpcVendor* shop) = 0;

		static void Register(IFieldHost* host) { s_pHost = host; }
		static IFieldHost* Get() { return s_pHost; }

	private:
		static inline IFieldHost* s_pHost = nullptr;
	};

	CCharNPC();
	~CCharNPC() override;

	using CCharacter::Init;
	//! Battle set or field clear: the character's own Init as a non-player character.
	//! Otherwise the "_field_ani.bdae" clips first, the given file when those give no
	//! animator. Then the clip-set name plays.
	virtual bool Init(pelune::video::IVideoDriver* driver, pelune::collada::CColladaFactory* factory,
	                  pelune::scene::CSceneManager* sceneManager, const char* meshFile, const char* animFile,
	                  bool battle, bool field);

	//! Only the character's frame step.
	void Update(unsigned dt) override;
	//! Places the character and makes p its home.
	void SetPos(const pelune::core::vector3df& p) override;
	//! Footstep events ("sn_cloak...") reach the script "NpcStepSound"; then the character's
	//! own handling.
	void EventsCallback(const pelune::collada::STriggeredEvent& event) override;

	//! Takes the route, stands at its first point (home without points) and walks it.
	void NpcCreate(const std::vector<pelune::core::vector3df>& points);
	void InsertActivityPoint(pelune::core::vector3df p) { m_vecRoute.push_back(p); }
	std::size_t GetActivityPointCount() const { return m_vecRoute.size(); }
	//! Empties the route and stops.
	void ClearActivityPoint();
	void Clean() { m_vecRoute.clear(); }
	//! The shop, made when there is none, with size store entries; null without a host.
	CNpcVendor* InitVendor(int size);

	//! The behaviour step of one field frame.
	void UpdateAI(unsigned dt);
	//! Advances the activity timer; true when an activity step is due.
	bool TimeCehck(unsigned dt);
	//! The leader's feet, or (0, 0, 0) without a leader.
	pelune::core::vector3df GetTargetPos() const;
	//! Horizontal distance to the leader's feet.
	float GetTargetDistance() const;
	//! Whether the character is within its perimeter of home (horizontally).
	bool NpcPerimeterCheck() const;
	//! The ignores-rider flag while the leader rides.
	bool GetZaveraDisregard() const;

	//! The next route point, wrapping.
	void Action_Point_Set();
	//! Stays, walks home or walks to a random point around home.
	void Action_Randeom_Set();
	//! Starts a chase or a flight when the leader is seen.
	void SearchPerimeter();
	//! Looks at a near leader; looks back or walks on once it left.
	void GazeTarget();

	//! a + (engine random integer modulo the integer part of b - a); a when that range is empty.
	static float RandomRange(float a, float b);

	pelune::s32 m_nActivity;
	pelune::s32 m_nTendency;
	pelune::u32 m_uTimerLast;
	pelune::u32 m_uTimer;
	//! Time between two activity steps (ms).
	pelune::u32 m_uInterval;
	//! Radius around home for chasing and wandering.
	float m_fPerimeter;
	//! A wanderer this far from home walks back home.
	float m_fHomeDistance;
	float m_fSightRange;
	float m_fTalkRange;
	pelune::core::vector3df m_vHome;
	//! The walk's destination, and where a chase or flight began.
	pelune::core::vector3df m_vDestination;
	//! The leader's feet when the current flight started.
	pelune::core::vector3df m_vLastSeen;
	//! Facing restored when the leader leaves.
	pelune::core::vector3df m_vDefaultDir;
	std::vector<pelune::core::vector3df> m_vecRoute;
	pelune::u32 m_uRouteIndex;
	//! The walk was interrupted to look at the leader.
	bool m_bStopToLook;
	//! Ignore the leader while it rides the mount.
	bool m_bZaveraDisregard;
	//! Owned; made by the field host.
	CNpcVendor* m_pVendor;

private:
	//! The leader walking in the field, when it is a character.
	static const CCharacter* leader();
	//! Whether the leader counts for chasing and fleeing.
	bool leaderNoticeable() const;
	void destroyVendor();
};

#endif
