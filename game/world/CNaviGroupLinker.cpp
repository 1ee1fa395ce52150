/*
 * Starts a doorway joined to no group and names its link from the two group numbers, as
 * gl_node_3_7.
 */
#include "game/world/CNaviGroupLinker.h"

CNaviGroupLinker::CNaviGroupLinker() : m_nGroup1(0), m_nGroup2(0), m_vPointA(0, 0, 0), m_vPointB(0, 0, 0)
{
	m_uObjectType = GOT_NAVI_GROUP_LINKER;
	m_nFlags = 0;
}

std::string CNaviGroupLinker::GetLinkName() const
{
	return "gl_node_" + std::to_string(m_nGroup1) + "_" + std::to_string(m_nGroup2);
}
