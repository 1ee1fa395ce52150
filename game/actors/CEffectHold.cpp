#include "game/actors/CEffectHold.h"

void CEffectHold::Finish()
{
	if (CEffect* effect = m_Effect.get())
	{
		effect->m_nLoopCount = 0;
		effect->m_bFinished = true;
	}
	m_Effect.reset();
}
