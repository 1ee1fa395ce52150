#ifndef KV_GAME_ACTORS_CEFFECTHOLD_H
#define KV_GAME_ACTORS_CEFFECTHOLD_H

#include "game/actors/CEffectRef.h"
#include "game/world/IMapEffect.h"

//! A map object's hold on an effect it keeps playing (a switch's glow): the effect lives while
//! it is held, and finishing it sends it back to the effect manager's idle pool.
class CEffectHold : public IMapEffect
{
public:
	explicit CEffectHold(CEffect* effect) : m_Effect(effect) {}

	void Finish() override;
	void Show(bool shown) override;
	CEffect* get() const { return m_Effect.get(); }

private:
	CEffectRef m_Effect;
};

#endif
