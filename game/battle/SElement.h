#ifndef KV_GAME_BATTLE_SELEMENT_H
#define KV_GAME_BATTLE_SELEMENT_H

//! One rewarded element pair: the earlier skill's element, the later one's, the bonus.
struct SElement
{
	int First = 0;
	int Second = 0;
	int Effect = 0;
};

//! The result of a chain lookup.
struct SElementEffect
{
	int Value = 0;
};

#endif
