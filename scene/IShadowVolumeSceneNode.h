#ifndef PELUNE_SCENE_ISHADOWVOLUMESCENENODE_H
#define PELUNE_SCENE_ISHADOWVOLUMESCENENODE_H

#include <boost/intrusive_ptr.hpp>

#include "core/CMatrix4.h"
#include "scene/IMesh.h"
#include "scene/ISceneNode.h"
#include "video/material/CMaterial.h"

namespace pelune
{
namespace io
{
class IReadFile;
} // namespace io

namespace video
{
class IVideoDriver;
} // namespace video

namespace scene
{

//! Base of the stencil shadow-volume nodes: the one material of the effect "ShadowVolume"
//! that every volume and the scene manager's shadow quad draw with, built for the first
//! node after a time without any and released after the last.
class IShadowVolumeSceneNode : public ISceneNode
{
public:
	//! Builds an effect of a model file into a renderer; the model resources register it.
	typedef boost::intrusive_ptr<video::CMaterialRenderer> (*EffectConstructor)(video::IVideoDriver* driver,
		const char* file, const char* effect);

	explicit IShadowVolumeSceneNode(s32 id)
		: ISceneNode(id, core::vector3d<f32>(0.0f, 0.0f, 0.0f), core::quaternion(),
			  core::vector3d<f32>(1.0f, 1.0f, 1.0f)),
		  SinglePass(false)
	{
	}

	virtual void setShadowMesh(const boost::intrusive_ptr<const IMesh>& mesh) = 0;
	virtual void updateShadowVolumes() = 0;
	virtual s32 load(io::IReadFile* file) = 0;
	virtual s32 save(char* fileName, bool append, const core::CMatrix4<f32>& transform) = 0;

	//! Called once by each node's constructor. Without an effect the material stays empty
	//! and the technique ids 255.
	static void setupMaterials(video::IVideoDriver* driver);
	//! Called once by each node's destructor; an unpaired call changes nothing.
	static void unSetupMaterials();
	static void setEffectConstructor(EffectConstructor constructor);

	static boost::intrusive_ptr<video::CMaterial> Material;
	static u32 MaterialCount;
	static u8 TechniqueZPass[2];
	static u8 TechniqueZFail[2];
	static u8 TechniqueDraw;

	//! While false the node registers two stencil passes per frame; while true only the first.
	bool SinglePass;

private:
	static void buildMaterial(video::IVideoDriver* driver);
};

} // namespace scene
} // namespace pelune

#endif
