#ifndef KV_TESTS_COLLADA_RESOURCE_SCENEFIXTURES_H
#define KV_TESTS_COLLADA_RESOURCE_SCENEFIXTURES_H

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ModelFixtures.h"
#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CColladaFactory.h"
#include "scene/CSceneManager.h"

namespace pelune
{
namespace io
{
class IFileSystem;
} // namespace io

namespace scenetest
{

//! One registerNodeForRendering call.
struct SRegistration
{
	scene::ISceneNode* Node;
	video::CMaterial* Material;
	uintptr_t Data;
	scene::E_SCENE_NODE_RENDER_PASS Pass;
};

//! A scene manager that records the registrations of the frame instead of sorting them.
class CRecordingSceneManager : public scene::CSceneManager
{
public:
	CRecordingSceneManager(video::IVideoDriver* driver, io::IFileSystem* const& fileSystem)
		: CSceneManager(driver, fileSystem, nullptr, nullptr, nullptr)
	{
	}
	bool registerNodeForRendering(scene::ISceneNode* node, const boost::intrusive_ptr<video::CMaterial>& material,
								  void* data, scene::E_SCENE_NODE_RENDER_PASS pass,
								  const core::vector3d<f32>* position, s32 layer) override;

	std::vector<SRegistration> Registrations;
};

//! A material of a one-pass renderer of its own, blended or not.
boost::intrusive_ptr<video::CMaterial> makeMaterial(video::IVideoDriver* driver, bool blend);

//! Builds materials without effects: "glass*" ids blend, everything else is solid. Counts
//! the materials and attribute maps it was asked for.
class CPlainMaterialFactory : public collada::CColladaFactory
{
public:
	boost::intrusive_ptr<video::CMaterial> createMaterial(const collada::CColladaDatabase& database,
														  video::IVideoDriver* driver,
														  const collada::SMaterial* material,
														  collada::CRootSceneNode* root) override;
	boost::intrusive_ptr<video::CMaterialVertexAttributeMap> createMaterialVertexAttributeMap(
		const collada::CColladaDatabase& database, const collada::SInstanceMaterial* instance, collada::IMesh* mesh,
		const boost::intrusive_ptr<video::CMaterial>& material, u32 bufferIndex, bool rebuild) override;

	std::vector<std::string> MaterialsBuilt;
	u32 MapsAsked = 0;
};

//! A position stream of 3 vertices per group and one 3-index triangle group after another.
std::string geometryXml(const std::string& id, int groups, const std::string& attributes = "");
//! A geometry instance binding the materials of the indices given.
std::string geometryInstanceXml(const std::string& url, const std::vector<int>& materials, int layer = 0);
//! A whole file around the records and one visual scene "vs" of the nodes.
std::string modelXml(const std::string& records, const std::string& nodes, const std::string& scene = "");
using modeltest::ownName;

//! A level: group > g1 (a two-group "ground" at x 5 with stone and glass, layer 3, and a
//! hidden geometry), an invisible "inner" > g2 (ground again), a camera aimed at g1, a
//! billboard with coronas, an emitter, a morph of ground; one animation of g1 and a sun.
std::string levelXml();

} // namespace scenetest
} // namespace pelune

#endif
