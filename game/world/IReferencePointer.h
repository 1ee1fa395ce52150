#ifndef KV_GAME_WORLD_IREFERENCEPOINTER_H
#define KV_GAME_WORLD_IREFERENCEPOINTER_H

#include "core/Types.h"

//! A reference count that starts at 1. There is no increment: a holder that takes a
//! reference adds 1 to the count itself.
class IReferencePointer
{
public:
	IReferencePointer() : m_nReferenceCount(1) {}
	virtual ~IReferencePointer() {}

	//! Gives up one reference; the last one destroys the whole object and answers true.
	bool Release() const
	{
		if (m_nReferenceCount-- == 1)
		{
			delete this;
			return true;
		}
		return false;
	}

	mutable pelune::s32 m_nReferenceCount;

private:
	IReferencePointer(const IReferencePointer&) = delete;
	IReferencePointer& operator=(const IReferencePointer&) = delete;
};

#endif
