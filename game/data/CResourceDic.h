#ifndef KV_GAME_DATA_CRESOURCEDIC_H
#define KV_GAME_DATA_CRESOURCEDIC_H

#include <map>
#include <string>
#include <vector>

#include "core/Types.h"
#include "game/data/_CResourceElement.h"

//! Logical resource names to their files, filled by the start-up scripts, and per-name
//! level-of-detail variants. Names compare exactly; entries are never removed while the
//! game runs, so the pointers handed out stay valid.
class CResourceDic
{
public:
	static CResourceDic* GetInstance();

	//! Inserts the element under its name; a name already present keeps its entry.
	void AddResource(const _CResourceElement& element);
	const _CResourceElement* GetResource(const char* name) const;
	//! Stores the variant of that index, padding the list with empty elements up to it.
	void SetResourceLOD(const char* name, pelune::u32 index, const _CResourceElement& element);
	const std::vector<_CResourceElement>* GetLODs(const char* name) const;
	//! Sets the two settings of the named entry; false (nothing changed) without an entry.
	bool SetResourceBound(const char* name, pelune::s16 first, pelune::s16 second);

	//! Forgets every entry (tests start from an empty dictionary).
	void Reset();

private:
	CResourceDic() {}
	CResourceDic(const CResourceDic&) = delete;
	CResourceDic& operator=(const CResourceDic&) = delete;

	std::map<std::string, _CResourceElement> m_mapResources;
	std::map<std::string, std::vector<_CResourceElement>> m_mapLODs;
};

#endif
