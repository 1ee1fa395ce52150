#include "game/world/CTrigger.h"

CTrigger::CTrigger()
{
	m_uObjectType = GOT_TRIGGER;
	m_nFlags = 0;
}
