#ifndef KV_TESTS_SCENE_CLASSICNODESTESTDRIVER_H
#define KV_TESTS_SCENE_CLASSICNODESTESTDRIVER_H

// A null driver for the classic nodes' tests: one light slot, the stencil feature, and a
// record of every draw it is handed.

#include <cstring>
#include <vector>

#include "video/driver/CLight.h"
#include "video/driver/CNullDriver.h"
#include "video/driver/CPrimitiveStream.h"
#include "scene/CMesh.h"
#include "scene/CSceneManager.h"
#include "tests/support/TestShader.h"
#include "video/material/CMaterialRendererManager.h"

namespace pelune
{
namespace test
{

class ClassicNodesTestDriver : public video::CNullDriver
{
public:
	struct SDraw
	{
		u32 VertexStart;
		u32 VertexEnd;
		u32 IndexCount;
		u16 PrimitiveType;
		bool Indexed;
	};

	ClassicNodesTestDriver() : CNullDriver(static_cast<IDevice*>(nullptr))
	{
		setFeature(3, true);
	}

	void setStencil(bool on) { setFeature(3, on); }

	u32 drawImpl(const boost::intrusive_ptr<video::CVertexStreams>&, const video::CPrimitiveStream& p,
		video::CDriverBinding**) override
	{
		Draws.push_back(SDraw{p.VertexStart, p.VertexEnd, p.IndexCount, p.PrimitiveType, p.IndexBuffer != nullptr});
		return 0;
	}

	//! A light placed at a world position.
	boost::intrusive_ptr<video::CLight> addLight(u16 type, const core::vector3d<f32>& at, f32 radius, bool casts = true)
	{
		boost::intrusive_ptr<video::CLight> light = video::CLight::allocate();
		light->Type = type;
		light->Radius = radius;
		light->CastShadows = casts;
		core::CMatrix4<f32> m;
		m.setTranslation(at);
		light->setAbsoluteTransformation(m);
		addDynamicLight(light);
		return light;
	}

	std::vector<SDraw> Draws;
};

//! A one-pass renderer named name, blending or not, with one texture parameter when
//! textured; registered as the built-in type when type is below EMT_COUNT.
inline boost::intrusive_ptr<video::CMaterialRenderer> makeRenderer(video::IVideoDriver* driver, const char* name,
	bool blend, bool textured, video::E_MATERIAL_TYPE type = video::EMT_COUNT)
{
	const video::SShaderParameterDef texture("texture0", video::ESPT_TEXTURE, video::ESPVT_SAMPLER2D, 0, 1, 0);
	std::vector<video::SShaderParameterDef> parameters;
	if (textured)
		parameters.push_back(texture);
	video::detail::material_renderer_manager::SPassDesc pass;
	pass.RenderState.BlendEnable = blend ? 1 : 0;
	pass.Shader = TestShader::create(static_cast<u16>(100 + type), driver, parameters);
	video::detail::material_renderer_manager::STechniqueDesc technique = {"Main", 1, &pass};
	video::detail::material_renderer_manager::STechniqueList list = {1, &technique};
	const video::SShaderParameterDef* defs[] = {&texture};
	const u16 map[] = {0};
	video::CMaterialRendererManager* manager = driver->getMaterialRendererManager();
	const u16 id = manager->addMaterialRenderer(name, list, textured ? 1 : 0, textured ? defs : nullptr,
		textured ? static_cast<u32>(sizeof(void*)) : 0, textured ? map : nullptr);
	if (type < video::EMT_COUNT)
		manager->setBuiltInId(type, id);
	return manager->get(id);
}

//! A scene manager that notes every registration for drawing.
class RecordingSceneManager : public scene::CSceneManager
{
public:
	struct SRegistration
	{
		scene::ISceneNode* Node;
		uintptr_t Data;
		scene::E_SCENE_NODE_RENDER_PASS Pass;
	};

	explicit RecordingSceneManager(video::IVideoDriver* driver)
		: CSceneManager(driver, NoFiles, nullptr, nullptr, nullptr)
	{
	}

	bool registerNodeForRendering(scene::ISceneNode* node, const boost::intrusive_ptr<video::CMaterial>& material,
		void* data, scene::E_SCENE_NODE_RENDER_PASS pass, const core::vector3d<f32>* position = nullptr,
		s32 layer = 0x7FFFFFFF) override
	{
		Registrations.push_back(SRegistration{node, reinterpret_cast<uintptr_t>(data), pass});
		return CSceneManager::registerNodeForRendering(node, material, data, pass, position, layer);
	}

	//! The passes registered, in order.
	std::vector<scene::E_SCENE_NODE_RENDER_PASS> passes() const
	{
		std::vector<scene::E_SCENE_NODE_RENDER_PASS> out;
		for (const SRegistration& r : Registrations)
			out.push_back(r.Pass);
		return out;
	}

	std::vector<SRegistration> Registrations;

private:
	static io::IFileSystem* const NoFiles;
};

inline io::IFileSystem* const RecordingSceneManager::NoFiles = nullptr;

//! A 16-bit indexed triangle buffer over client copies of positions and indices.
inline boost::intrusive_ptr<scene::CMeshBuffer> makeTriangleBuffer(video::IVideoDriver* driver,
	const std::vector<core::vector3d<f32> >& positions, const std::vector<u16>& indices)
{
	boost::intrusive_ptr<scene::CMeshBuffer> buffer(new scene::CMeshBuffer());
	buffer->VertexStreams = video::CVertexStreams::allocate(video::EVAM_POSITION);
	const u32 vertexBytes = static_cast<u32>(positions.size() * 12);
	u8* vertices = new u8[vertexBytes ? vertexBytes : 1];
	if (vertexBytes)
		std::memcpy(vertices, positions.data(), vertexBytes);
	boost::intrusive_ptr<video::IBuffer> vb =
		driver->createBuffer(video::EBT_VERTEX, video::EBU_CLIENT, vertexBytes, vertices, true);
	buffer->VertexStreams->setupStreams(vb, video::EVAM_POSITION);
	buffer->VertexStreams->setVertexCount(static_cast<u32>(positions.size()));
	const u32 indexBytes = static_cast<u32>(indices.size() * 2);
	u8* data = new u8[indexBytes ? indexBytes : 1];
	if (indexBytes)
		std::memcpy(data, indices.data(), indexBytes);
	boost::intrusive_ptr<video::IBuffer> ib =
		driver->createBuffer(video::EBT_INDEX, video::EBU_CLIENT, indexBytes, data, true);
	buffer->PrimitiveStream = video::CPrimitiveStream(ib, 0, static_cast<u32>(indices.size()), 0,
		static_cast<u32>(positions.size()), video::EIT_16BIT, video::EPT_TRIANGLES);
	return buffer;
}

//! A mesh of the given buffers without materials.
inline boost::intrusive_ptr<scene::CMesh> makeMesh(const std::vector<boost::intrusive_ptr<scene::CMeshBuffer> >& buffers)
{
	boost::intrusive_ptr<scene::CMesh> mesh(new scene::CMesh());
	for (const auto& b : buffers)
		mesh->addMeshBuffer(b, nullptr, nullptr);
	return mesh;
}

//! The cube of half-size 1 around the origin with 8 shared corners and 12 outward triangles.
inline boost::intrusive_ptr<scene::CMeshBuffer> makeSharedCube(video::IVideoDriver* driver, f32 half = 1.0f)
{
	std::vector<core::vector3d<f32> > p;
	for (u32 i = 0; i < 8; ++i)
		p.push_back(core::vector3d<f32>(i & 1 ? half : -half, i & 2 ? half : -half, i & 4 ? half : -half));
	// Faces -z, +z, -x, +x, -y, +y, each wound counter-clockwise seen from outside.
	const std::vector<u16> idx = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 4, 6, 0, 6, 2,
		1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4, 2, 6, 7, 2, 7, 3};
	return makeTriangleBuffer(driver, p, idx);
}

} // namespace test
} // namespace pelune

#endif
