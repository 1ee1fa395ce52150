#ifndef KV_GAME_RPG_IBUFFEFFECTS_H
#define KV_GAME_RPG_IBUFFEFFECTS_H

#include <string>

//! Where the character database puts the effects of each buff it reads from its table: the
//! battle's reference tables, which sit above this folder and register themselves here.
//! Until then the rows are read and kept nowhere.
class IBuffEffects
{
public:
	virtual ~IBuffEffects() = default;
	//! The effect of the buff of that index, and the nodes it is placed at.
	virtual void SetBuffEffects(int index, const std::string& effect, const std::string& root,
		const std::string& head) const = 0;

	static void Register(const IBuffEffects* effects) { s_pEffects = effects; }
	static const IBuffEffects* Get() { return s_pEffects; }

private:
	static inline const IBuffEffects* s_pEffects = nullptr;
};

#endif
