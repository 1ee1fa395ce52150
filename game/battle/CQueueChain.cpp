/*
 * Loads element pairs and their bonuses into a list and scans it in row order when a skill is
 * queued. Order within a pair matters: a row (1, 2) does not answer for (2, 1).
 */
#include "game/battle/CQueueChain.h"

#include "core/os.h"
#include "game/data/KResource.h"

CQueueChain::CQueueChain()
{
	XMLData_* table = KResource::getXmlFile("data/odsbinary/ELEMENT.she");
	if (!table)
	{
		pelune::os::Printer::log("Element chain table missing: no chain bonuses", pelune::ELL_WARNING);
		return;
	}
	for (pelune::s32 r = 0; r < table->rows; ++r)
	{
		SElement e;
		e.First = KResource::readInt(table, r, 0);
		e.Second = KResource::readInt(table, r, 1);
		e.Effect = KResource::readInt(table, r, 2);
		m_listElement.push_back(e);
	}
	// Freed only after the loop, since readInt reads from it.
	KResource::freeXMLfile(table);
}

bool CQueueChain::GetElementEffect(int first, int second, SElementEffect& result) const
{
	for (const SElement& e : m_listElement)
		if (e.First == first && e.Second == second)
		{
			result.Value = e.Effect;
			return true;
		}
	result.Value = 0;
	return false;
}

int CQueueChain::GetChainBonus(bool queueEmpty, int lastElement, int newElement) const
{
	// lastElement is not looked at here, so it may hold anything.
	if (queueEmpty)
		return 0;
	SElementEffect result;
	return GetElementEffect(lastElement, newElement, result) ? result.Value : 0;
}
