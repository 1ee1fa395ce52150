#include "game/world/IGameBase.h"

#include "core/os.h"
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
	// No object is found by the empty name: none is entered under it.
	if (m_strName.empty())
	{
		pelune::os::Printer::logf(pelune::ELL_WARNING, "object %u: an empty name is refused", m_uObjectIndex);
		return;
	}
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
	// Whatever name was entered goes: the index drops it only while it holds this object.
	if (g_pIndex)
		g_pIndex->RemoveName(m_strName, this);
}
