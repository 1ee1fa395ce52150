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
class IWriteFile;
} // namespace io

namespace video
{
class IVideoDriver;
} // namespace video

namespace scene
{

//! Byte order of a written shadow-volume image.
enum E_SHADOW_IMAGE_BYTE_ORDER
{
	ESIBO_LITTLE_ENDIAN = 0,
	ESIBO_BIG_ENDIAN = 1
};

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
	//! Writes the volumes as an image when write is set; the bytes written.
	virtual s32 save(const char* fileName, bool write, const core::CMatrix4<f32>& transform) = 0;
	virtual s32 save(io::IWriteFile* file, bool write, const core::CMatrix4<f32>& transform,
		E_SHADOW_IMAGE_BYTE_ORDER order) = 0;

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
