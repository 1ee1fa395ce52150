#ifndef PELUNE_COLLADA_CCORONASSCENENODE_H
#define PELUNE_COLLADA_CCORONASSCENENODE_H

#include <boost/intrusive_ptr.hpp>

#include "core/dimension2d.h"
#include "core/SColor.h"
#include "scene/ISceneNode.h"
#include "video/driver/CVertexStreams.h"
#include "video/material/CMaterial.h"

namespace pelune
{
namespace video
{
class CMaterial;
class CVertexStreams;
class IVideoDriver;
} // namespace video

namespace scene
{
class ICameraSceneNode;
} // namespace scene

namespace collada
{

class CColladaDatabase;
class CRootSceneNode;
struct SCoronas;

//! "crns": a glow sprite of a model node. A quad facing the camera, drawn over everything,
//! turned about the viewing axis by an angle that grows with the distance to the camera.
class CCoronasSceneNode : public scene::ISceneNode
{
public:
	//! Tests a segment from the corona to the camera (six floats, corona first).
	typedef bool (*OcclusionTest)(const f32* segment);

	CCoronasSceneNode(const CColladaDatabase& database, video::IVideoDriver* driver, const SCoronas& record,
		CRootSceneNode* root);
	//! A corona without a record, at the origin with the given material, size and colour.
	CCoronasSceneNode(video::IVideoDriver* driver, const boost::intrusive_ptr<video::CMaterial>& material,
		const core::dimension2d<f32>& size, video::SColor colour);
	~CCoronasSceneNode() override;

	//! Only "Width", "Height" and "VColor" (vertex 0's colour).
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	//! Registers for the automatic pass with data 1 unless blocked.
	bool onRegisterSceneNode() override;
	//! Rebuilds the quad; draws it unless data is null.
	void render(void* data) override;
	const core::aabbox3d<f32>& getBoundingBox() const override { return Box; }
	scene::E_SCENE_NODE_TYPE getType() const override;

	//! A zero component becomes 1.
	virtual void setSize(const core::dimension2d<f32>& size);
	const core::dimension2d<f32>& getSize() const { return Size; }
	void setMaterial(const boost::intrusive_ptr<video::CMaterial>& material) { Material = material; }
	const boost::intrusive_ptr<video::CMaterial>& getCoronaMaterial() const { return Material; }
	void setOcclusionTest(OcclusionTest test) { Occlusion = test; }
	//! False without an occlusion test.
	bool isBlocked() const;

	//! The angle the quad turns by at a camera distance.
	f32 getAngle(f64 distance) const;
	const boost::intrusive_ptr<video::CVertexStreams>& getVertexStreams() const { return Streams; }
	//! Vertex i: position, texture coordinate, normal and colour.
	struct SVertex
	{
		f32 Position[3];
		f32 TexCoord[2];
		f32 Normal[3];
		video::SColor Colour;
	};
	const SVertex& getVertex(u32 i) const { return Vertices[i]; }
	CRootSceneNode* getRoot() const { return Root; }

private:
	void createStreams(video::IVideoDriver* driver);
	void setTexCoords(const f32 (&uv)[4][2]);
	bool updateQuad(video::IVideoDriver* driver, const scene::ICameraSceneNode* camera);
	void draw(video::IVideoDriver* driver);

	OcclusionTest Occlusion;
	f32 RotationRate;
	f32 RotationBase;
	f32 Kept[2];
	bool RecordFlag;
	core::dimension2d<f32> Size;
	core::aabbox3d<f32> Box;
	boost::intrusive_ptr<video::CMaterial> Material;
	SVertex Vertices[4];
	boost::intrusive_ptr<video::CVertexStreams> Streams;
	CRootSceneNode* Root;
};

} // namespace collada
} // namespace pelune

#endif
