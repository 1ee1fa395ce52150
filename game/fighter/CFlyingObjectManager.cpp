/*
 * Owns the projectiles in m_List: creates them, ticks them and deletes them once they finish. Both
 * AddFlyingObject overloads keep an object only if its Init succeeds. Update first ticks the list
 * and lets explode append explosions, then deletes the finished objects in a second pass. Init
 * empties the list and stores the app pointer that new objects are given, so it comes before any
 * add.
 */
#include "game/fighter/CFlyingObjectManager.h"

#include "game/data/CResourceDic.h"

using namespace pelune;

CFlyingObjectManager::CFlyingObjectManager() : m_pApp(nullptr) {}

CFlyingObjectManager::~CFlyingObjectManager() { UnInit(); }

void CFlyingObjectManager::Init(IAppBase* app)
{
	UnInit();
	m_pApp = app;
}

int CFlyingObjectManager::AddFlyingObject(const GameCommon::SSKILL_USE& use, OBJ_STATE kind, unsigned short hitCount,
	float speed, unsigned short animation, short loops, const char* effectFile, const char* castBone)
{
	for (s16 target : use.Targets)
	{
		// Each projectile carries a copy of the use narrowed to its own target, so a use with
		// three targets becomes three independent objects.
		GameCommon::SSKILL_USE one = use;
		one.Targets.assign(1, target);
		CFlyingObject* object = new CFlyingObject();
		if (!object->Init(m_pApp, one, kind, hitCount, target, speed, animation, loops, effectFile, castBone))
		{
			delete object;
			// Projectiles already added for earlier targets stay in the list when a later one
			// fails.
			return kind == OBJ_CAST ? 1 : 0;
		}
		m_List.push_back(object);
		if (kind == OBJ_CAST)
			break;
	}
	return 1;
}

int CFlyingObjectManager::AddFlyingObject(const GameCommon::SSKILL_USE& use, OBJ_STATE kind, unsigned short hitCount,
	const core::vector3df& target, float speed, unsigned short animation, short loops, const char* effectFile,
	const char* castBone)
{
	CFlyingObject* object = new CFlyingObject();
	if (!object->Init(m_pApp, use, kind, hitCount, target, speed, animation, loops, effectFile, castBone))
	{
		delete object;
		return 0;
	}
	m_List.push_back(object);
	return 1;
}

void CFlyingObjectManager::explode(const CFlyingObject& finished)
{
	// Copies: the list may grow under a reference into it.
	const GameCommon::SSKILL_USE use = finished.m_SkillUse;
	const unsigned short hits = finished.m_nHitCount;
	const std::string file = CFlyingObject::GetExplosionFile(finished.m_strEffectFile, finished.m_PrevState);
	if (AddFlyingObject(use, OBJ_EXPLODE, hits, 0.0f, 0, 1, file.c_str(), "cast_point01"))
		return;
	if (const _CResourceElement* fallback = CResourceDic::GetInstance()->GetResource("explode_attack"))
		AddFlyingObject(use, OBJ_EXPLODE, hits, 0.0f, 0, 1, fallback->firstFile.c_str(), "cast_point01");
}

void CFlyingObjectManager::Update(unsigned int ms)
{
	// Indexing, not iterators: explode may reallocate the list. The size is read again each round,
	// so a new explosion gets its first tick in this same pass.
	for (std::size_t i = 0; i < m_List.size(); ++i)
	{
		CFlyingObject* object = m_List[i];
		if (object->m_State != OBJ_FINISH)
			object->Update(ms);
		if (object->m_State == OBJ_FINISH && (object->m_PrevState == OBJ_FLY || object->m_PrevState == OBJ_THROW))
			explode(*object);
	}
	for (std::size_t i = 0; i < m_List.size();)
	{
		if (m_List[i]->m_State == OBJ_FINISH)
		{
			delete m_List[i];
			// Erasing moves the next object to position i, so i advances only when an object is
			// kept.
			m_List.erase(m_List.begin() + std::ptrdiff_t(i));
		}
		else
			++i;
	}
}

void CFlyingObjectManager::UnInit()
{
	for (CFlyingObject* object : m_List)
		delete object;
	m_List.clear();
}
