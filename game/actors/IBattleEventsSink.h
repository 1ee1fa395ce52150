#ifndef KV_GAME_ACTORS_IBATTLEEVENTSSINK_H
#define KV_GAME_ACTORS_IBATTLEEVENTSSINK_H

namespace pelune
{
namespace collada
{
struct STriggeredEvent;
} // namespace collada
} // namespace pelune

//! Where the actors hand animation events to the battle, which lives above this folder and
//! registers itself here; until then no event reaches a battle.
class IBattleEventsSink
{
public:
	virtual ~IBattleEventsSink() = default;
	//! The game is in its battle state.
	virtual bool IsInBattle() const = 0;
	//! The battle manager's animation-event hook.
	virtual void EventsCallback(const pelune::collada::STriggeredEvent& event) = 0;

	static void Register(IBattleEventsSink* sink) { s_pSink = sink; }
	static IBattleEventsSink* Get() { return s_pSink; }

private:
	static inline IBattleEventsSink* s_pSink = nullptr;
};

#endif
