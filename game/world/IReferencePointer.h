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
	//! Kept out of line: inlined where this is a later base (as in CEffect), GCC guesses the
	//! object is a bare IReferencePointer and warns that the guessed, never taken, branch
	//! frees the base's address instead of the object's.
	bool Release() const;

	mutable pelune::s32 m_nReferenceCount;

private:
	IReferencePointer(const IReferencePointer&) = delete;
	IReferencePointer& operator=(const IReferencePointer&) = delete;
};

#endif
