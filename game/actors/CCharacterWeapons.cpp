/*
 * Hangs weapon models on a character's bones and swaps the character between models of different
 * detail. A weapon name becomes a resource key, CResourceDic gives the file, and the model built
 * from it is cached in m_mapWeaponModels and attached under a bone; m_pWeaponNode and
 * m_pWeaponNode2 point at the attached models. The cyborg's weapons are instead nodes of its own
 * model that are shown or hidden. InitLOD and AddDetails fill m_vecDetails, and SetDetails hands
 * visibility, transform and the playing clip to the chosen level.
 */
#include "game/actors/CCharacter.h"

#include <algorithm>
#include <cstring>

#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CMeshSceneNode.h"
#include "collada/resource/CRootSceneNode.h"
#include "collada/resource/CSceneNode.h"
#include "collada/resource/IMesh.h"
#include "core/os.h"
#include "core/vector4d.h"
#include "game/actors/ICharacterHost.h"
#include "game/data/CResourceDic.h"
#include "game/world/IAppBase.h"
#include "scene/CSceneManager.h"
#include "scene/ISceneNode.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"

using namespace pelune;

namespace
{

//! The twelve weapon nodes of the cyborg's own model.
const char* const CharacterCyborgNodes[] = {
	"electronic_claw_l", "electronic_claw_r", "electronic_claw_l_kal", "electronic_claw_r_kal",
	"light_blade_l",     "light_blade_r",     "light_blade_l_kal",     "light_blade_r_kal",
	"tgsuzangchi_l",     "tgsuzangchi_r",     "tgsuzangchi_l_kal",     "tgsuzangchi_r_kal"};
//! Shown when the cyborg carries no weapon.
const int CharacterCyborgBareCount = 4;

// Names not listed here get the right hand. SetWeapon and InitSetWeapon handle "zadozod", "edmund"
// and "cyborg" before they ask for a bone.
const char* characterWeaponBone(const std::string& character)
{
	if (character == "taric")
		return "Bip01_L_Forearm";
	if (character == "lysty")
		return "Bone05";
	return "Bip01_R_Hand";
}

// The entry stays the property of the dictionary, and callers test the result for null before
// using it.
const _CResourceElement* characterResource(const std::string& key)
{
	return CResourceDic::GetInstance()->GetResource(key.c_str());
}

//! A detail object whose play clock the character sets when it hands its clip over.
class CCharacterDetailObject : public CCinematicAnimatedWithBlenderObject
{
public:
	void SetPlayTime(s32 time) { m_Anim.m_nTime = time; }
};

// Parameters are found by exact, case-sensitive name. "Ambient" takes three components,
// "diffuse-color" four with alpha 1. Without a definition table the loop does not run.
void characterTintMaterial(video::CMaterial* material, const core::vector3df& c)
{
	if (!material || !material->getMaterialRenderer())
		return;
	const video::CMaterialRenderer& renderer = *material->getMaterialRenderer();
	const video::SShaderParameterDef* defs = renderer.getParameterDefs();
	for (u16 i = 0, n = renderer.getParameterCount(); defs && i < n; ++i)
	{
		const char* name = defs[i].Name.c_str();
		if (!name)
			continue;
		if (std::strcmp(name, "Ambient") == 0)
			material->setParameter(i, 0, c);
		else if (std::strcmp(name, "diffuse-color") == 0)
			material->setParameter(i, 0, core::vector4d<f32>(c.X, c.Y, c.Z, 1.0f));
	}
}

} // namespace

// Resource keys use underscores: "light blade" becomes "light_blade". A null name gives an empty
// string.
std::string CCharacter::ConvertItemName_BlankToUnderbar(const char* name)
{
	std::string out = name ? name : "";
	std::replace(out.begin(), out.end(), ' ', '_');
	return out;
}

void CCharacter::attachWeaponFile(const char* file, const char* bone, bool second)
{
	// The bone is looked up before anything is detached, so a missing bone or file leaves the
	// current weapon in place.
	scene::ISceneNode* boneNode = m_pMeshNode && bone ? m_pMeshNode->getSceneNodeFromName(bone) : nullptr;
	if (!boneNode || !file)
		return;
	detachWeapon(nullptr, second);
	// The hand is part of the key because a node can hang under only one parent: the same file in
	// both hands needs two models.
	const std::pair<std::string, bool> key(file, second);
	scene::ISceneNode* model = nullptr;
	auto cached = m_mapWeaponModels.find(key);
	if (cached != m_mapWeaponModels.end())
		model = cached->second;
	else
	{
		IAppBase* app = IAppBase::Get();
		video::IVideoDriver* driver = app && app->GetVideoDriver() ? app->GetVideoDriver() : m_pDriver;
		model = collada::CColladaDatabase::constructScene(driver, file, app ? app->GetColladaFactory() : nullptr);
		// On failure the slot is already empty and nothing is cached, so the next call tries to
		// build the model again.
		if (!model)
			return;
		++m_uWeaponModelBuilds;
		// The map keeps the model for reuse after it is detached; dropWeaponModels releases it.
		m_mapWeaponModels[key] = model;
	}
	boneNode->addChild(model);
	(second ? m_pWeaponNode2 : m_pWeaponNode) = model;
}

void CCharacter::detachWeapon(const char* bone, bool second)
{
	scene::ISceneNode*& weapon = second ? m_pWeaponNode2 : m_pWeaponNode;
	if (!weapon)
		return;
	scene::ISceneNode* parent = weapon->getParent();
	// A given bone is a condition: the weapon comes off only if it hangs under that bone. With
	// null it comes off wherever it is.
	if (bone && (!parent || parent->getName() == nullptr || std::strcmp(parent->getName(), bone) != 0))
		return;
	if (parent)
		weapon->remove();
	// Only the slot is cleared; the model stays in the cache for the next attach.
	weapon = nullptr;
}

void CCharacter::dropWeaponModels()
{
	// Covers detached models too, since the cache holds them all. Each leaves its parent before
	// its reference is dropped, and both slots are cleared because they point at these models.
	for (auto& entry : m_mapWeaponModels)
	{
		if (entry.second->getParent())
			entry.second->remove();
		entry.second->drop();
	}
	m_mapWeaponModels.clear();
	m_pWeaponNode = nullptr;
	m_pWeaponNode2 = nullptr;
}

void CCharacter::setBoneVisible(const char* bone, bool visible)
{
	if (scene::ISceneNode* node = m_pMeshNode ? m_pMeshNode->getSceneNodeFromName(bone) : nullptr)
		node->setVisible(visible);
}

void CCharacter::showCyborgWeapons()
{
	// Everything is hidden first, so no node of the previous weapon stays visible.
	for (const char* name : CharacterCyborgNodes)
		setBoneVisible(name, false);
	if (m_strWeaponName.empty())
	{
		// Relies on the order of the table: the first four entries, the electronic claws, are the
		// bare set.
		for (int i = 0; i < CharacterCyborgBareCount; ++i)
			setBoneVisible(CharacterCyborgNodes[i], true);
		return;
	}
	const std::string key = ConvertItemName_BlankToUnderbar(m_strWeaponName.c_str());
	for (const char* side : {"_l", "_r"})
	{
		// For the cyborg the entry's firstFile is used as a node name. The weapon "light blade"
		// looks up "light_blade_l" and "light_blade_r", and each entry found shows its node and
		// the "_kal" partner.
		const _CResourceElement* entry = characterResource(key + side);
		if (!entry)
			continue;
		setBoneVisible(entry->firstFile.c_str(), true);
		setBoneVisible((entry->firstFile + "_kal").c_str(), true);
	}
}

void CCharacter::SetWeapon(std::string character, bool drawn, const char* extra)
{
	(void)extra;
	if (!m_pMeshNode)
		return;
	if (character == "cyborg")
	{
		showCyborgWeapons();
		return;
	}
	if (m_strWeaponName.empty())
		return;
	const std::string key = ConvertItemName_BlankToUnderbar(m_strWeaponName.c_str());
	if (character == "zadozod")
	{
		// Drawn and sheathed weapons have separate entries, with "_hand" or "_back" after the key.
		// If the entry is missing, the weapon stays where it was.
		const _CResourceElement* entry = characterResource(key + (drawn ? "_hand" : "_back"));
		if (!entry)
			return;
		detachWeapon(drawn ? "Bip01_Spine1" : "Bip01_R_Hand", false);
		attachWeaponFile(entry->firstFile.c_str(), drawn ? "Bip01_R_Hand" : "Bip01_Spine1", false);
		return;
	}
	if (character == "edmund")
	{
		// This character uses both slots, left hand first, and carries nothing visible while the
		// weapons are not drawn.
		if (!drawn)
		{
			detachWeapon("Bip01_L_Hand", false);
			detachWeapon("Bip01_R_Hand", true);
			m_pWeaponNode = nullptr;
			m_pWeaponNode2 = nullptr;
			return;
		}
		const _CResourceElement* left = characterResource(key + "_Left");
		const _CResourceElement* right = characterResource(key + "_Right");
		if (!left && !right)
			return;
		// Both hands are emptied before attaching, so if only one side has an entry the other does
		// not keep an old weapon.
		detachWeapon("Bip01_L_Hand", false);
		detachWeapon("Bip01_R_Hand", true);
		if (left)
			attachWeaponFile(left->firstFile.c_str(), "Bip01_L_Hand", false);
		if (right)
			attachWeaponFile(right->firstFile.c_str(), "Bip01_R_Hand", true);
		return;
	}
	// All other characters use one slot and one bone, whether or not the weapon is drawn.
	if (const _CResourceElement* entry = characterResource(key))
		attachWeaponFile(entry->firstFile.c_str(), characterWeaponBone(character), false);
}

void CCharacter::InitSetWeapon(bool battle, bool visible)
{
	(void)battle;
	if (!m_pMeshNode || m_strWeaponName.empty())
		return;
	const _CResourceElement* entry = characterResource(ConvertItemName_BlankToUnderbar(m_strWeaponName.c_str()));
	if (!entry)
		return;
	// The entry's secondFile names the wielder here, so the caller passes no character.
	const std::string& wielder = entry->secondFile;
	if (wielder == "zadozod")
	{
		// Starts on the back, using the plain key without the "_hand" or "_back" ending.
		detachWeapon("Bip01_R_Hand", false);
		attachWeaponFile(entry->firstFile.c_str(), "Bip01_Spine1", false);
		setBoneVisible("Bip01_Spine1", visible);
	}
	else if (wielder == "edmund")
	{
		detachWeapon("Bip01_L_Hand", false);
		detachWeapon("Bip01_R_Hand", true);
		m_pWeaponNode = nullptr;
		m_pWeaponNode2 = nullptr;
	}
	else if (wielder == "cyborg")
		showCyborgWeapons();
	else
	{
		const char* bone = characterWeaponBone(wielder);
		attachWeaponFile(entry->firstFile.c_str(), bone, false);
		// Visibility is set on the bone, the parent of the weapon, not on the weapon itself.
		setBoneVisible(bone, visible);
	}
}

void CCharacter::SetCharWeapon(const char* character)
{
	ICharacterHost* host = ICharacterHost::Get();
	std::string weapon;
	if (!host || !character || !host->GetLeftMemberWeapon(character, weapon))
		return;
	// Has to be stored before SetWeapon, which reads the name from the member. When the host has
	// no weapon for the character, the old name stays.
	m_strWeaponName = weapon;
	SetWeapon(character, true, "");
}

void CCharacter::AttachWeapon(bool toHand)
{
	if (!m_pMeshNode)
		return;
	const _CResourceElement* entry = characterResource(ConvertItemName_BlankToUnderbar(m_strWeaponName.c_str()));
	if (!m_pWeaponNode && !entry)
		return;
	// Comes off only if it hangs under the bone being left. Without a resource entry this is all
	// that happens, and nothing is attached again.
	detachWeapon(toHand ? "ground" : "Bip01_R_Hand", false);
	if (entry)
		attachWeaponFile(entry->firstFile.c_str(), toHand ? "Bip01_R_Hand" : "ground", false);
}

void CCharacter::SetVisibleWeapon(bool visible)
{
	if (!GetMeshNode() || m_strWeaponName.empty())
		return;
	if (m_pWeaponNode)
		m_pWeaponNode->setVisible(visible);
	if (m_pWeaponNode2)
		m_pWeaponNode2->setVisible(visible);
}

void CCharacter::InitLOD(const char* resourceName)
{
	const std::vector<_CResourceElement>* lods = resourceName ? CResourceDic::GetInstance()->GetLODs(resourceName) : nullptr;
	// Entry 0 stands for the character's own model, so a list of one adds no levels and the loop
	// below starts at 1.
	if (!lods || lods->size() < 2)
		return;
	IAppBase* app = IAppBase::Get();
	for (u32 i = 1; i < lods->size(); ++i)
		AddDetails(i, app ? app->GetVideoDriver() : m_pDriver, app ? app->GetColladaFactory() : nullptr,
		           app ? app->GetSceneManager() : nullptr, (*lods)[i].firstFile.c_str(), (*lods)[i].secondFile.c_str());
}

void CCharacter::AddDetails(unsigned index, video::IVideoDriver* driver, collada::CColladaFactory* factory,
                            scene::CSceneManager* sceneManager, const char* meshFile, const char* animFile)
{
	if (index == 0)
	{
		os::Printer::log("Detail level 0 is the character's own model", ELL_WARNING);
		return;
	}
	CCharacterDetailObject* detail = new CCharacterDetailObject();
	detail->LoadMeshAndAnimator(driver, factory, meshFile, animFile);
	if (scene::ISceneNode* node = detail->GetMeshNode())
	{
		if (scene::ISceneNode* root = sceneManager ? sceneManager->getRootSceneNode() : nullptr)
			root->addChild(node);
		// A new level starts hidden; SetDetails shows it when it is chosen.
		node->setVisible(false);
	}
	if (index < m_vecDetails.size())
	{
		CCinematicAnimatedWithBlenderObject* old = m_vecDetails[index];
		if (old == m_pActiveDetail)
		{
			// The shown level goes away: show the character's own model again.
			m_pActiveDetail = this;
			if (m_pMeshNode)
				m_pMeshNode->setVisible(true);
		}
		// The list owns the detail objects but not the character, which may be an entry itself and
		// must not be deleted.
		if (old != this)
			delete old;
	}
	else
		m_vecDetails.resize(index + 1, nullptr);
	// Growing the list can leave gaps: adding index 3 to a list of one leaves 1 and 2 null until
	// they are filled, and SetDetails skips null entries.
	m_vecDetails[index] = detail;
}

void CCharacter::SetDetails(unsigned level)
{
	if (level == m_uDetailLevel)
		return;
	m_uDetailLevel = level;
	if (m_vecDetails.empty())
		return;
	auto nodeOf = [this](CCinematicAnimatedWithBlenderObject* object) -> scene::ISceneNode* {
		if (!object)
			return nullptr;
		return object == this ? m_pMeshNode : object->GetMeshNode();
	};
	// Levels whose model failed to load are passed over for the next finer one.
	u32 at = std::min<u32>(level, static_cast<u32>(m_vecDetails.size() - 1));
	// With three entries, level 5 is capped to 2; if that one has no node, 1 is tried, then 0.
	while (at > 0 && !nodeOf(m_vecDetails[at]))
		--at;
	CCinematicAnimatedWithBlenderObject* target = m_vecDetails[at];
	CCinematicAnimatedWithBlenderObject* active = GetActiveDetail();
	scene::ISceneNode* targetNode = nodeOf(target);
	if (target == active || !targetNode)
		return;
	if (scene::ISceneNode* activeNode = nodeOf(active))
	{
		// Both matrices are read from the old node and given to the new one, so the character does
		// not jump when the level changes.
		const core::CMatrix4<f32> absolute = activeNode->getAbsoluteTransformation();
		const core::CMatrix4<f32> relative = activeNode->getRelativeTransformation();
		activeNode->setVisible(false);
		targetNode->setVisible(true);
		targetNode->setAbsoluteTransformation(absolute);
		targetNode->setRelativeTransformation(relative);
	}
	else
		targetNode->setVisible(true);

	const TAnim playing = active->GetAnim();
	if (playing.m_nIndex >= 0)
	{
		// The clip is handed over by name, since its index may differ between models. The target's
		// own index is then used to start it again with the old speed.
		const std::string name = active->GetPlayAniName();
		target->SetAnim(name.c_str(), playing.m_bLoop);
		const int index = target->GetAnim().m_nIndex;
		if (index >= 0)
		{
			target->SetAnimWithSpeed(index, playing.m_fSpeed, playing.m_bLoop);
			// The clock is copied after the clip has started, so the new level continues at the
			// same moment. The cast relies on AddDetails having created every entry other than the
			// character.
			if (target == this)
				m_Anim.m_nTime = playing.m_nTime;
			else
				static_cast<CCharacterDetailObject*>(target)->SetPlayTime(playing.m_nTime);
		}
	}
	m_pActiveDetail = target;
}

void CCharacter::SetAmbientColor(const core::vector3df& colour, const core::vector3df& factor)
{
	if (!m_pMeshNode)
		return;
	// Multiplied component by component: (0.5, 1, 1) with factor (0.8, 0.5, 1) gives (0.4, 0.5,
	// 1).
	const core::vector3df c(colour.X * factor.X, colour.Y * factor.Y, colour.Z * factor.Z);
	scene::SceneNodeArray skins;
	m_pMeshNode->getSceneNodesFromType(collada::ESNT_COLLADA_SKIN, skins);
	for (scene::ISceneNode* node : skins)
	{
		collada::CMeshSceneNode* meshNode = static_cast<collada::CMeshSceneNode*>(node);
		boost::intrusive_ptr<scene::IMesh> mesh = meshNode->getMesh();
		if (!mesh)
			continue;
		if (collada::IMesh* skin = dynamic_cast<collada::IMesh*>(mesh.get()))
			skin->init(m_pDriver, false);
		// Only material 0 of each mesh is tinted, here and in the loop over unskinned meshes
		// below.
		characterTintMaterial(mesh->getMaterial(0).get(), c);
	}
	scene::SceneNodeArray meshes;
	m_pMeshNode->getSceneNodesFromType(collada::ESNT_COLLADA_MESH, meshes);
	for (scene::ISceneNode* node : meshes)
		characterTintMaterial(node->getMaterial(0).get(), c);
}
