#ifndef PELUNE_COLLADA_CROOTSCENENODE_H
#define PELUNE_COLLADA_CROOTSCENENODE_H

#include <list>
#include <map>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "collada/resource/CSceneNode.h"
#include "core/SAllocator.h"

namespace pelune
{
namespace video
{
class CMaterial;
class CMaterialRenderer;
class ITexture;
class IVideoDriver;
} // namespace video

namespace collada
{

class CCameraSceneNode;
class CImage;
class CLightSceneNode;
class IMesh;
class IParticleSystemSceneNode;
class ISkinnedMesh;

//! The top node of a scene built from a resource and the registry of what its construction
//! shares: one material per material id, images, lights, cameras, skins, morphing meshes,
//! particle systems and the light references of material parameters, resolved once the
//! whole scene exists. Lights, cameras and particle systems leave the registry when they go.
class CRootSceneNode : public CSceneNode
{
public:
	struct SMaterialInfo
	{
		const SMaterial* Record;
		boost::intrusive_ptr<video::CMaterial> Material;
	};

	explicit CRootSceneNode(const CColladaDatabase& database);
	~CRootSceneNode() override;

	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	bool onRegisterSceneNode() override { return true; }
	void onAnimate(u32 timeMs) override;
	//! The resource file's name; null without a file.
	const char* getUID() const override;
	scene::E_SCENE_NODE_TYPE getType() const override { return ESNT_COLLADA_ROOT; }

	// Materials, one per material record in the order they were built.
	boost::intrusive_ptr<video::CMaterial> hasMaterial(const char* id) const;
	//! Builds through the database and appends, even when the id is there already.
	boost::intrusive_ptr<video::CMaterial> addMaterial(const SMaterial* record, video::IVideoDriver* driver);
	boost::intrusive_ptr<video::CMaterial> addMaterial(const char* id, video::IVideoDriver* driver);
	//! The material of that id, built (with a driver) when missing.
	boost::intrusive_ptr<video::CMaterial> getMaterial(const SMaterial* record, video::IVideoDriver* driver);
	boost::intrusive_ptr<video::CMaterial> getMaterial(const char* id, video::IVideoDriver* driver);
	boost::intrusive_ptr<video::CMaterial> getMaterial(u32 index) const override;
	u32 getMaterialCount() const override { return static_cast<u32>(Materials.size()); }
	void removeMaterial(const boost::intrusive_ptr<video::CMaterial>& material) { (void)material; }

	//! The image of that id, built by the database when missing.
	CImage* getImage(const char* id);

	void addLight(CLightSceneNode* light);
	void removeLight(CLightSceneNode* light);
	//! Case-sensitive.
	CLightSceneNode* getLight(const char* uid) const;

	void addCamera(CCameraSceneNode* camera);
	void removeCamera(CCameraSceneNode* camera);
	u32 getCameraCount() const { return static_cast<u32>(Cameras.size()); }

	void addMorphingMesh(IMesh* mesh);
	void removeMorphingMesh(IMesh* mesh);
	//! By the mesh's id, case-sensitive.
	IMesh* getMorphingMesh(const char* name) const;

	void addParticleSystem(IParticleSystemSceneNode* system);
	void removeParticleSystem(IParticleSystemSceneNode* system);
	//! Ignoring letter case.
	IParticleSystemSceneNode* getParticleSystem(const char* uid) const;

	//! Queued until onPostLoad, attached at once after it.
	void attachSkin(ISkinnedMesh* mesh);

	void addURLToResolve(const boost::intrusive_ptr<video::CMaterial>& material, u16 parameterId, u32 arrayIndex,
						 const char* url);
	void addURLToResolve(const boost::intrusive_ptr<video::CMaterialRenderer>& renderer, u16 parameterId,
						 u32 arrayIndex, const char* url);

	void addIFLAnimation(const SAnimation* animation, const boost::intrusive_ptr<video::CMaterial>& material,
						 u16 parameterId);
	//! The texture becomes element 0 of the parameter of every material of the animation.
	void setIFLAnimationValue(const SAnimation* animation, const boost::intrusive_ptr<video::ITexture>& texture);

	//! Attaches skins, camera targets and particle systems, updates the transforms and
	//! gathers the scene's box.
	void onPostLoad();
	bool isPostLoaded() const { return PostLoaded; }
	//! Sets the light of every queued light reference; unresolved ones are logged.
	void resolveURLs();

private:
	struct SMaterialParameterInfo
	{
		boost::intrusive_ptr<video::CMaterial> Material;
		u16 ParameterId;
	};
	struct SURLLink
	{
		bool IsRenderer;
		const char* URL;
		void* Target;
		u16 ParameterId;
		u32 ArrayIndex;
	};

	template <class T>
	using List = std::list<T, core::SAllocator<T> >;

	void attachCameraTargets();
	void resolve(const SURLLink& link);

	List<IParticleSystemSceneNode*> ParticleSystems;
	List<ISkinnedMesh*> Skins;
	List<IMesh*> MorphingMeshes;
	List<CCameraSceneNode*> Cameras;
	List<SMaterialInfo> Materials;
	List<boost::intrusive_ptr<CImage> > Images;
	List<CLightSceneNode*> Lights;
	std::map<const SAnimation*, std::vector<SMaterialParameterInfo> > IFLAnimations;
	bool PostLoaded;
	List<SURLLink> URLLinks;
};

} // namespace collada
} // namespace pelune

#endif
