#ifndef KV_GAME_ACTORS_CCHARACTER_H
#define KV_GAME_ACTORS_CCHARACTER_H

#include <map>
#include <string>
#include <vector>

#include "core/String.h"
#include "core/Types.h"
#include "core/vector3d.h"
#include "game/actors/CCinematicAnimatedWithBlenderObject.h"
#include "game/actors/CEffectRef.h"
#include "game/actors/CMovement.h"
#include "game/world/CPhysicsObject.h"

namespace pelune
{
namespace collada
{
class CColladaFactory;
struct STriggeredEvent;
} // namespace collada
namespace scene
{
class CSceneManager;
class ISceneNode;
} // namespace scene
namespace video
{
class IVideoDriver;
} // namespace video
} // namespace pelune

//! The visible actor of every person and creature: an animated model that cross-fades, a
//! collision body in the physics world and a walking component. It loads its model and clips,
//! carries weapons on bones and lower-detail copies of its model, plays clips on request or
//! from its movement, keeps its model in step with movement and physics and casts a blob
//! shadow. Party members, field non-player characters and fighters derive from it.
class CCharacter : public CCinematicAnimatedWithBlenderObject, public CPhysicsObject, public CMovement
{
public:
	//! Kinds given to Init.
	enum
	{
		KIND_PARTY = 0,
		KIND_FIGHTER = 1,
		KIND_NPC = 2
	};

	//! Bits of the character flags word (kept in the movement part).
	enum
	{
		//! A non-looping clip set runs; the field clips wait for its end.
		CF_ANISET_RUNNING = 0x01,
		//! A script started the clip; its end returns to the idle clip unless it loops.
		CF_SCRIPT_ANI = 0x02,
		CF_SCRIPT_LOOP = 0x04,
		CF_UNUSED = 0x08,
		CF_BATTLE = 0x10,
		//! A scripted move runs.
		CF_SCRIPT_MOVE = 0x20,
		//! A custom animation file is loaded: no automatic field clips.
		CF_CUSTOM_ANI = 0x40
	};

	CCharacter();
	CCharacter(pelune::video::IVideoDriver* driver, pelune::collada::CColladaFactory* factory,
	           pelune::scene::CSceneManager* sceneManager, const char* meshFile, const char* animFile);
	~CCharacter() override;

	// --- life cycle ---

	//! Model, clips, idle clip, flags, weapon, shadow and the detail list with the character
	//! itself as level 0; false when the model could not be built.
	virtual bool Init(pelune::video::IVideoDriver* driver, pelune::collada::CColladaFactory* factory,
	                  pelune::scene::CSceneManager* sceneManager, const char* meshFile, const char* animFile,
	                  bool battle, int kind, const char* name);
	//! Gives the shadow back to the effect pool.
	virtual void UnInit();
	virtual void ResetObject() {}
	//! The frame step: field clips, clips, movement, physics velocity, heading, move-finished
	//! report and shadow.
	virtual void Update(unsigned dt);
	virtual void Draw() {}
	//! Places and tilts the blob shadow under the character.
	virtual void UpdateShadow();
	//! Drops weapons, shadow, detail objects, mesh and clips; the next Init rebuilds them.
	virtual void ClearMeshAni();
	//! Whether the character's own clip list has that clip.
	bool IsAnimationName(const char* name) const override;
	//! The physics world moved the body: movement position and model follow.
	void OnCollideUpdateResult(const pelune::core::vector3df& centre, int hit,
	                           const pelune::core::vector3df& normal) override;
	//! Places feet, model and collision body at p.
	void SetPos(const pelune::core::vector3df& p) override;
	//! The collision body's half sizes; its centre stands the half height above the feet, where
	//! the model's origin is, so the body's bottom meets the ground under the model.
	void SetBodyHalfSize(const pelune::core::vector3df& half);
	//! Clip ends hand over to the "_idle" variant or the idle clip; every event goes to the
	//! scripts waiting for it.
	void EventsCallback(const pelune::collada::STriggeredEvent& event) override;
	//! Reports the clip's end as the event "AnimEnd".
	void OnLoop() override;
	virtual void Ani_PlaySound(const unsigned& id);
	virtual void Ani_PlaySound(const char* name) { (void)name; }
	virtual void Ani_StopSound(const unsigned& id) { (void)id; }
	virtual void Ani_PauseSound(const unsigned& id) { (void)id; }
	//! Plays the sound-table entry once as an effect.
	virtual void Ani_PlaySoundName(const char* name);
	//! Shows or hides both weapon nodes; nothing without a model or a weapon name.
	virtual void SetVisibleWeapon(bool visible);
	//! On the active detail object.
	void SetAnimFromCurrentAnim(int index, bool loop, bool withMotion, int fadeMs, int mode) override;
	void SetAnimFromCurrentAnimWithSpeed(int index, float speed, bool loop, int fadeMs, int mode) override;
	//! The active detail object's model node.
	pelune::scene::ISceneNode* GetMeshNode() const override;

	//! Keeps the mesh and takes the clips of another animation file.
	void LoadAnimation(const char* file);
	//! The "_field_ani.bdae" variant of an "..._ani..." file, else the file itself.
	void LoadFieldAnimation(const char* file);
	void SetCharacterName(const char* name) { m_strCharacterName = name ? name : ""; }
	//! The animated part's plain clear; the blender stays.
	void ClearAnimation();
	//! Drops the mesh node and all clips, before the model is replaced.
	void ClearAll();
	static void AniLoopCallback(IAnimatedObject* object, TAnim& anim);
	void ChangeAnimation(const char* name) { (void)name; }
	void ResetMaterial(pelune::scene::ISceneNode* node) { (void)node; }
	void ChangeWeaponDummy(bool on) { (void)on; }

	// --- weapons, detail levels, colour ---

	//! Every blank becomes "_".
	static std::string ConvertItemName_BlankToUnderbar(const char* name);
	//! Attaches, moves or shows the weapon named by the weapon name for that character.
	void SetWeapon(std::string character, bool drawn, const char* extra);
	//! Attaches the weapon at start-up as the dictionary's wielder carries it.
	void InitSetWeapon(bool battle, bool visible);
	//! The weapon of a member who left the party, for a boss copy of that member.
	void SetCharWeapon(const char* character);
	//! Moves the weapon between the right hand and the node "ground".
	void AttachWeapon(bool toHand);
	//! The resource's lower-detail models as detail levels 1 and up.
	void InitLOD(const char* resourceName);
	void AddDetails(unsigned index, pelune::video::IVideoDriver* driver, pelune::collada::CColladaFactory* factory,
	                pelune::scene::CSceneManager* sceneManager, const char* meshFile, const char* animFile);
	//! Shows the model of that level (the last one past the end), carrying clip and time over.
	void SetDetails(unsigned level);
	//! Tints "Ambient" and "diffuse-color" of the model's materials by colour x factor.
	void SetAmbientColor(const pelune::core::vector3df& colour, const pelune::core::vector3df& factor);

	// --- animation control ---

	//! Fade mode 3; the speed is not used.
	void SetAnimation(int index, bool loop, float speed, int fadeMs);
	void SetAnimation(const pelune::core::stringc& name, bool loop, float speed, int fadeMs);
	void SetAnimation(const char* name, bool loop, float speed, int fadeMs);
	void PlayAnimation_Script(const char* name, bool loop);
	void PlayAnimation_Script(const unsigned& index, bool loop);
	//! A scripted walk to target with its own speed.
	void PlayAnimation_PosDirSpeed(const pelune::core::vector3df& target, const char* name, float speed,
	                               bool keepDirection, bool loop);
	//! A move plus a named clip set ("none": the move alone).
	void PlayAnimationSet(const pelune::core::vector3df& target, const char* setName, bool run, float speed);
	void PlayAnimation(const char* name, bool loop, bool byScript, const pelune::core::vector3df& target, float speed);
	void PlayAnimation(unsigned index, bool loop, bool byScript, const pelune::core::vector3df& target, float speed);
	//! A cut-scene clip with root motion.
	void PlayCutAnimation(unsigned index);
	void PlayCutAnimation(const char* name);
	void Set_RegisterMotionAnim();
	//! Whether a clip of that name loops by default.
	static bool AutoSetLoop(const pelune::core::stringc& name);
	//! The automatic field clips; runs at the start of every Update.
	void SyncMovementAnimation();
	void PlayFieldAnimation();

	// --- frame update and physics link ---

	//! Movement velocity to physics velocity.
	void UpdatePhysics(unsigned dt);
	void RefreshVisual_Pos();
	//! Turns the model about z to the facing.
	void RefreshVisual_Rot();

	// --- data ---

	//! The blob shadow; the effect pool owns it, the character holds a reference.
	CEffectRef m_Shadow;
	//! While set, movement does not move or turn the model node.
	bool m_bVisualLock;
	pelune::s32 m_nKind;
	//! Animation-number table indexes of the field clip started last and wanted now.
	pelune::u32 m_uCurFieldAnim;
	pelune::u32 m_uWantFieldAnim;
	//! 0 none, 1 chasing, 2 fleeing.
	pelune::s32 m_nPursuitState;
	std::string m_strAniSetName;
	std::string m_strIdleName;
	std::string m_strCharacterName;
	std::string m_strResourceName;
	//! Not owned.
	pelune::video::IVideoDriver* m_pDriver;
	bool m_bRiding;
	//! Item name of the carried weapon; empty: none.
	std::string m_strWeaponName;
	//! Held by the bone they hang under.
	pelune::scene::ISceneNode* m_pWeaponNode;
	pelune::scene::ISceneNode* m_pWeaponNode2;
	//! Index = detail level; entry 0 is the character itself, the others are owned (or null).
	std::vector<CCinematicAnimatedWithBlenderObject*> m_vecDetails;
	CCinematicAnimatedWithBlenderObject* m_pActiveDetail;
	pelune::u32 m_uDetailLevel;
	//! How far the collision body's centre lies above the feet.
	float m_fHeightOffset;

	//! The active detail object, the character itself when none is.
	CCinematicAnimatedWithBlenderObject* GetActiveDetail();
	//! How many weapon models this character has built from files.
	pelune::u32 GetWeaponModelBuilds() const { return m_uWeaponModelBuilds; }

protected:
	//! A walk ended in battle mode: body and model are placed at the target at once.
	void OnArriveInBattle() override;

	//! Hangs the model of file under the bone as the first or second weapon node; the model
	//! is built once per file and slot and kept for the next attach.
	void attachWeaponFile(const char* file, const char* bone, bool second);
	//! Detaches the first or second weapon node when it hangs under the bone (any parent when
	//! bone is null) and forgets it.
	void detachWeapon(const char* bone, bool second);
	void setBoneVisible(const char* bone, bool visible);
	void showCyborgWeapons();
	void dropWeaponModels();
	void destroyDetails();

private:
	CCharacter(const CCharacter&) = delete;
	CCharacter& operator=(const CCharacter&) = delete;

	//! Built weapon models by (file, slot), one reference each.
	std::map<std::pair<std::string, bool>, pelune::scene::ISceneNode*> m_mapWeaponModels;
	pelune::u32 m_uWeaponModelBuilds;
};

#endif
