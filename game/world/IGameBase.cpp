#include "game/world/IGameBase.h"

#include "game/world/IGameObjectIndex.h"

using pelune::u32;

namespace
{
IGameObjectIndex* g_pIndex = nullptr;
} // namespace

void IGameBase::SetObjectIndex(IGameObjectIndex* index)
{
	g_pIndex = index;
}

IGameBase::IGameBase() : m_uObjectType(GOT_NONE), m_uObjectIndex(g_pIndex ? g_pIndex->AddObject(this) : 0) {}

IGameBase::~IGameBase()
{
	UnRegistObject();
}

void IGameBase::SetRegistBaseName(const char* name)
{
	unregistName();
	m_strName = name ? name : "";
	if (g_pIndex)
		g_pIndex->AddName(m_strName, this);
}

void IGameBase::UnRegistObject()
{
	if (g_pIndex)
		g_pIndex->RemoveObject(m_uObjectIndex, this);
	unregistName();
}

void IGameBase::unregistName()
{
	if (g_pIndex && !m_strName.empty())
		g_pIndex->RemoveName(m_strName, this);
}
