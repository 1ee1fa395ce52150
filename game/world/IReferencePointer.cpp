/*
 * Counts down one holder; after true the object no longer exists.
 */
#include "game/world/IReferencePointer.h"

bool IReferencePointer::Release() const
{
	if (m_nReferenceCount-- == 1)
	{
		delete this;
		return true;
	}
	return false;
}
