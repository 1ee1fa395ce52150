/*
 * Hides or ends a held effect; ending marks it finished for the manager's next update, then gives
 * up the reference.
 */
#include "game/actors/CEffectHold.h"

#include "scene/ISceneNode.h"

void CEffectHold::Finish()
{
	if (CEffect* effect = m_Effect.get())
	{
		effect->m_nLoopCount = 0;
		effect->m_bFinished = true;
	}
	m_Effect.reset();
}

void CEffectHold::Show(bool shown)
{
	if (CEffect* effect = m_Effect.get())
		if (pelune::scene::ISceneNode* mesh = effect->GetMeshNode())
			mesh->setVisible(shown);
}
