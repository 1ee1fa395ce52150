/*
 * Builds an actor from its model and clips, swaps the clips and takes it all down again. Init
 * first clears the shadow and weapons of an earlier run, then loads, starts the idle clip and sets
 * flags, weapon, shadow and detail level 0. The detail list holds the actor itself beside copies
 * it owns, so freeing and forwarding have to tell the two apart. Sounds go to ICharacterHost and
 * are dropped without one.
 */
#include "game/actors/CCharacter.h"

#include <cstring>

#include "game/actors/CEffectManager.h"
#include "game/actors/CharacterDefine.h"
#include "game/actors/ICharacterHost.h"
#include "game/data/CResourceDic.h"
#include "scene/CSceneManager.h"
#include "scene/ISceneNode.h"

using namespace pelune;

CCharacter::CCharacter()
	: m_bVisualLock(false), m_nKind(KIND_PARTY), m_uCurFieldAnim(ANI_NORMAL_IDLE), m_uWantFieldAnim(ANI_NORMAL_IDLE),
	  m_nPursuitState(0), m_pDriver(nullptr), m_bRiding(false), m_pWeaponNode(nullptr), m_pWeaponNode2(nullptr),
	  m_pActiveDetail(nullptr), m_uDetailLevel(0), m_fHeightOffset(0.0f), m_uWeaponModelBuilds(0)
{
	m_uObjectType = GOT_CHARACTER;
}

CCharacter::CCharacter(video::IVideoDriver* driver, collada::CColladaFactory* factory, scene::CSceneManager* sceneManager,
                       const char* meshFile, const char* animFile)
	: CCharacter()
{
	// Inside a constructor this runs CCharacter's own Init, even for a derived class. The result
	// is not kept, so a failure shows only as a null m_pMeshNode.
	Init(driver, factory, sceneManager, meshFile, animFile, false, KIND_PARTY, "");
}

CCharacter::~CCharacter()
{
	detachWeapon(nullptr, false);
	detachWeapon(nullptr, true);
	CCharacter::UnInit();
	destroyDetails();
	dropWeaponModels();
}

bool CCharacter::Init(video::IVideoDriver* driver, collada::CColladaFactory* factory, scene::CSceneManager* sceneManager,
                      const char* meshFile, const char* animFile, bool battle, int kind, const char* name)
{
	m_pDriver = driver;
	CCharacter::UnInit();
	detachWeapon(nullptr, false);
	detachWeapon(nullptr, true);
	dropWeaponModels();

	LoadMeshAndAnimator(driver, factory, meshFile, animFile);
	// The clips come from the animation file alone: an animator that the model file brought
	// along would pose the node a second time and come back when another file fails to load.
	if (m_pMeshNode && animFile && animFile[0] != '\0')
		m_pMeshNode->removeAnimators();
	SetLoopCallback(&CCharacter::AniLoopCallback);
	scene::ISceneNode* root = sceneManager ? sceneManager->getRootSceneNode() : nullptr;
	if (m_pMeshNode && root)
		root->addChild(m_pMeshNode);
	SetMotionNode(sceneManager, "Bip01");

	m_uCurFieldAnim = m_uWantFieldAnim = battle ? ANI_BATTLE_IDLE : ANI_NORMAL_IDLE;
	m_strIdleName = GetAnimationName(m_uCurFieldAnim);
	SetAnimation(m_strIdleName.c_str(), true, 1.0f, 250);
	m_strAniSetName = m_strIdleName;

	// Bits not named here survive: 0x63 ends as 0x64 in the field and as 0x74 in battle.
	if (battle)
		m_uCharFlags = (m_uCharFlags & ~static_cast<u32>(CF_ANISET_RUNNING | CF_SCRIPT_ANI)) | CF_SCRIPT_LOOP | CF_BATTLE;
	else
		m_uCharFlags = (m_uCharFlags & ~static_cast<u32>(CF_ANISET_RUNNING | CF_SCRIPT_ANI | CF_BATTLE)) | CF_SCRIPT_LOOP;
	m_uCharFlags &= ~static_cast<u32>(CF_UNUSED);

	m_bRiding = false;
	m_nKind = kind;
	m_pWeaponNode = nullptr;
	m_pWeaponNode2 = nullptr;

	// A null name counts as empty and, like every name but the three below, leads to the start-up
	// weapon.
	const std::string who = name ? name : "";
	if (who == "dark_zadozod")
		SetCharWeapon("zadozod");
	else if (who == "shadow_shira")
		SetCharWeapon("shira");
	else if (who == "fox_master_boss")
		SetCharWeapon("fox_master");
	else
		InitSetWeapon(battle, true);

	if (ICharacterHost::BlobShadowEnabled())
	{
		if (const _CResourceElement* shadow = CResourceDic::GetInstance()->GetResource("shadow"))
			m_Shadow = CEffectRef(
				CEffectManager::GetInstance()->PlayEffect(shadow->firstFile.c_str(), root, nullptr, -1, true, nullptr));
	}

	m_pActiveDetail = this;
	m_uDetailLevel = 0;
	// Only entry 0 is written, so detail copies from an earlier Init stay in the list.
	if (m_vecDetails.empty())
		m_vecDetails.push_back(this);
	else
		m_vecDetails[0] = this;

	m_vDir.X = 1.0f;
	// False comes after the whole setup has run, so flags and clip names are set even without a
	// model.
	return m_pMeshNode != nullptr;
}

void CCharacter::LoadAnimation(const char* file)
{
	Clear_Animation();
	LoadAnimator(file);
	SetLoopCallback(&CCharacter::AniLoopCallback);
	// The running clip set went with the old clips; a flag left over would keep the field clips
	// waiting for its end.
	m_uCharFlags = (m_uCharFlags & ~static_cast<u32>(CF_ANISET_RUNNING)) | CF_SCRIPT_LOOP;
}

void CCharacter::LoadFieldAnimation(const char* file)
{
	const std::string given = file ? file : "";
	const std::string::size_type at = given.rfind("_ani");
	if (at == std::string::npos)
	{
		LoadAnimation(given.c_str());
		return;
	}
	// The part "_ani.bdae" has nine characters: "elder_ani.bdae" gives at = 5, nothing after it,
	// and so "elder_field_ani.bdae".
	const std::string field = given.substr(0, at) + "_field_ani.bdae" + (at + 9 < given.size() ? given.substr(at + 9) : "");
	LoadAnimation(field.c_str());
	if (!m_pAnimator)
		LoadAnimation(given.c_str());
}

void CCharacter::UnInit()
{
	if (!m_Shadow)
		return;
	// The pool owns the effect, so it is marked finished before the reference goes. A second call
	// finds no shadow and returns.
	m_Shadow->m_bFinished = true;
	m_Shadow->m_nLoopCount = 0;
	m_Shadow.reset();
}

void CCharacter::ClearAnimation() { IAnimatedObject::Clear_Animation(); }

void CCharacter::ClearAll()
{
	if (m_pMeshNode)
	{
		// Weapons hang under the model's bones and come off before the model goes. The shadow and
		// the detail copies stay, unlike in ClearMeshAni.
		detachWeapon(nullptr, false);
		detachWeapon(nullptr, true);
		RemoveMesh();
	}
	dropWeaponModels();
	Clear_Animation();
}

void CCharacter::ClearMeshAni()
{
	detachWeapon(nullptr, false);
	detachWeapon(nullptr, true);
	UnInit();
	dropWeaponModels();
	destroyDetails();
	RemoveMesh();
	IAnimatedWithBlenderObject::Clear_Animation();
}

void CCharacter::destroyDetails()
{
	// The list also holds this object, which must not delete itself; null entries are harmless to
	// delete.
	for (CCinematicAnimatedWithBlenderObject* detail : m_vecDetails)
		if (detail != this)
			delete detail;
	m_vecDetails.clear();
	// The active detail may just have been deleted, so the pointer goes back to the character.
	m_pActiveDetail = this;
	m_uDetailLevel = 0;
}

CCinematicAnimatedWithBlenderObject* CCharacter::GetActiveDetail()
{
	return m_pActiveDetail ? m_pActiveDetail : this;
}

scene::ISceneNode* CCharacter::GetMeshNode() const
{
	// Without the test for this object, the virtual call below would come back here without end.
	if (!m_pActiveDetail || m_pActiveDetail == static_cast<const CCinematicAnimatedWithBlenderObject*>(this))
		return m_pMeshNode;
	return m_pActiveDetail->GetMeshNode();
}

void CCharacter::AniLoopCallback(IAnimatedObject* object, TAnim& anim)
{
	(void)object;
	(void)anim;
}

void CCharacter::Ani_PlaySound(const unsigned& id)
{
	if (ICharacterHost* host = ICharacterHost::Get())
	{
		host->StopBeat();
		host->PlayBeat(id, false, 0);
	}
}

void CCharacter::Ani_PlaySoundName(const char* name)
{
	if (ICharacterHost* host = ICharacterHost::Get())
	{
		host->StopBeat();
		host->PlayBeatName(name ? name : "", false);
	}
}
