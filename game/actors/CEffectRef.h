#ifndef KV_GAME_ACTORS_CEFFECTREF_H
#define KV_GAME_ACTORS_CEFFECTREF_H

#include "game/actors/CEffect.h"

//! A counted hold on an effect: whoever keeps an effect past the frame keeps one of these, so
//! that the pool's ReleaseAll cannot destroy it under the holder.
class CEffectRef
{
public:
	CEffectRef() : m_pEffect(nullptr) {}
	explicit CEffectRef(CEffect* effect) : m_pEffect(effect) { grab(); }
	CEffectRef(const CEffectRef& other) : m_pEffect(other.m_pEffect) { grab(); }
	~CEffectRef() { reset(); }
	CEffectRef& operator=(const CEffectRef& other)
	{
		if (other.m_pEffect != m_pEffect)
		{
			reset();
			m_pEffect = other.m_pEffect;
			grab();
		}
		return *this;
	}

	void reset()
	{
		if (m_pEffect)
			m_pEffect->Release();
		m_pEffect = nullptr;
	}
	CEffect* get() const { return m_pEffect; }
	CEffect* operator->() const { return m_pEffect; }
	explicit operator bool() const { return m_pEffect != nullptr; }

private:
	void grab()
	{
		if (m_pEffect)
			++m_pEffect->m_nReferenceCount;
	}

	CEffect* m_pEffect;
};

#endif
