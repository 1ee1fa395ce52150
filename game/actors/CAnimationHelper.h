#ifndef KV_GAME_ACTORS_CANIMATIONHELPER_H
#define KV_GAME_ACTORS_CANIMATIONHELPER_H

#include <map>
#include <string>

#include "core/Types.h"
#include "game/world/CMapObject.h"

//! A combination animation: a scene played by several actors together. Its model holds one
//! animated placeholder node per actor (user properties "type" containing "aniobj" and
//! "actor" naming the actor) and usually the camera node "PlayerCamera_Default". While it
//! runs, each bound character or map object is placed, turned and animated to follow its
//! placeholder. It lives in the world as a map object, so that scripts find it by name.
class CAnimationHelper : public CMapObject
{
public:
	//! The shortest actor name a placeholder may carry.
	static constexpr unsigned MIN_ACTOR_NAME = 3;

	CAnimationHelper();
	~CAnimationHelper() override;

	//! Makes the world create combinations of this class from now on.
	static void RegisterWithWorld();

	//! The placeholders and the camera move with the clip.
	void Update(int dt) override;
	//! Loads the model and its clips from the one file and collects the placeholders, whose
	//! own figures are removed.
	void Create(const char* file, pelune::video::IVideoDriver* driver,
	            pelune::collada::CColladaFactory* factory) override;
	//! "AnimEnd" finishes the combination and releases its characters; every event then goes
	//! to the application and to the scripts waiting for it.
	void EventsCallback(const pelune::collada::STriggeredEvent& event) override;

	//! Binds the registered object of that name; an actor keeps its first binding. False when
	//! nothing new was bound.
	bool BindActor(const char* actor, const char* objectName);
	bool BindActor(const char* actor, unsigned index);

	//! Plays the clip once on the combination and on every bound actor with a placeholder;
	//! characters are locked to their placeholders.
	void StartAnimationHelper(const char* clip);
	//! Places the bound actors at their placeholders; once per frame while not finished.
	void UpdateCombination();
	//! Finishes the combination and sets its characters down on the ground at their
	//! placeholders, unlocked. The bindings stay.
	void EndAnimation();

	//! Marks the combination ended; the game state's next update finishes it.
	void StopAnimation() { m_bFinished = true; }

	bool IsFinished() const { return m_bFinished; }
	//! A clip was started and the combination has not ended its actors' lock yet.
	bool IsRunning() const { return m_bRunning; }
	//! The model's node "PlayerCamera_Default", or null.
	pelune::scene::ISceneNode* GetCameraNode() const { return m_pCameraNode; }
	const std::map<std::string, pelune::scene::ISceneNode*>& GetActorNodes() const { return m_mapActorNodes; }
	const std::map<std::string, pelune::u32>& GetBoundActors() const { return m_mapBoundActors; }

private:
	static CMapObject* createForWorld();
	//! The bound actor's object when the actor has a placeholder and its object still exists.
	IGameBase* boundObject(const std::string& actor, pelune::u32 index, pelune::scene::ISceneNode*& placeholder) const;

	//! Placeholder nodes by actor name; the model owns them.
	std::map<std::string, pelune::scene::ISceneNode*> m_mapActorNodes;
	//! Game-object index by actor name.
	std::map<std::string, pelune::u32> m_mapBoundActors;
	pelune::scene::ISceneNode* m_pCameraNode;
	bool m_bFinished;
	//! Between a start that played a clip and the end: its characters are locked.
	bool m_bRunning;
};

#endif
