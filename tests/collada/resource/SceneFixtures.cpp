#include "SceneFixtures.h"

#include <cstring>
#include <sstream>

#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"

namespace pelune
{
namespace scenetest
{

namespace mrm = video::detail::material_renderer_manager;

bool CRecordingSceneManager::registerNodeForRendering(scene::ISceneNode* node,
													  const boost::intrusive_ptr<video::CMaterial>& material,
													  void* data, scene::E_SCENE_NODE_RENDER_PASS pass,
													  const core::vector3d<f32>* position, s32 layer)
{
	Registrations.push_back(SRegistration{node, material.get(), reinterpret_cast<uintptr_t>(data), pass});
	return CSceneManager::registerNodeForRendering(node, material, data, pass, position, layer);
}

boost::intrusive_ptr<video::CMaterial> makeMaterial(video::IVideoDriver* driver, bool blend)
{
	mrm::SPassDesc pass[1];
	pass[0].RenderState.BlendEnable = blend ? 1 : 0;
	const mrm::STechniqueDesc technique = {"t", 1, pass};
	const mrm::STechniqueList list = {1, &technique};
	return video::CMaterial::allocate(
		video::CMaterialRenderer::allocate(driver, 0, blend ? "blend" : "solid", list, 0, nullptr, 0, nullptr));
}

boost::intrusive_ptr<video::CMaterial> CPlainMaterialFactory::createMaterial(const collada::CColladaDatabase& database,
																			 video::IVideoDriver* driver,
																			 const collada::SMaterial* material,
																			 collada::CRootSceneNode*)
{
	const char* id = database.getText(material->Id);
	MaterialsBuilt.push_back(id ? id : "");
	return makeMaterial(driver, id && std::strncmp(id, "glass", 5) == 0);
}

boost::intrusive_ptr<video::CMaterialVertexAttributeMap> CPlainMaterialFactory::createMaterialVertexAttributeMap(
	const collada::CColladaDatabase&, const collada::SInstanceMaterial*, collada::IMesh*,
	const boost::intrusive_ptr<video::CMaterial>&, u32, bool)
{
	++MapsAsked;
	return nullptr;
}

std::string geometryXml(const std::string& id, int groups, const std::string& attributes)
{
	std::ostringstream values;
	std::ostringstream buffers;
	for (int g = 0; g < groups; ++g)
	{
		values << g << " 0 0 " << g + 1 << " 0 0 " << g << " 1 0 ";
		buffers << "<SMeshBuffer streamIndex=\"0 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1\" firstVertex=\""
				<< 3 * g << "\" lastVertex=\"" << 3 * g + 2 << "\" indexCount=\"3\"><indices><blob type=\"u16\">"
				<< 3 * g << " " << 3 * g + 1 << " " << 3 * g + 2 << "</blob></indices></SMeshBuffer>";
	}
	std::ostringstream out;
	out << "<SGeometry id=\"" << id << "\" " << attributes << "><mesh><SMesh streamCount=\"" << (groups > 0 ? 1 : 0) << "\" boundingBox=\"0 0 0 "
		<< groups << " 1 0\">";
	if (groups > 0)
		out << "<streams><SStreamEntry valueType=\"6\" componentCount=\"3\" valueCount=\"" << 9 * groups
			<< "\"><values><blob type=\"f32\">" << values.str() << "</blob></values></SStreamEntry></streams>"
			<< "<buffers>" << buffers.str() << "</buffers>";
	out << "</SMesh></mesh></SGeometry>\n";
	return out.str();
}

std::string geometryInstanceXml(const std::string& url, const std::vector<int>& materials, int layer)
{
	std::ostringstream out;
	out << "<SInstanceEntry kind=\"3\"><instance><SInstanceGeometry url=\"#" << url << "\" renderingLayer=\"" << layer
		<< "\"><materialBindings>";
	for (int m : materials)
		out << "<SInstanceMaterial material=\"" << m << "\"/>";
	out << "</materialBindings></SInstanceGeometry></instance></SInstanceEntry>";
	return out.str();
}

std::string modelXml(const std::string& records, const std::string& nodes, const std::string& scene)
{
	return "<bdae><SCollada version=\"0,0,0,773\" upAxis=\"1\">\n" + records +
		   "<visualScenes><SVisualScene id=\"vs\" name=\"level\"><nodes>" + nodes +
		   "</nodes></SVisualScene></visualScenes>\n" +
		   (scene.empty() ? "<scene><SInstanceEntry kind=\"6\"><instance><SInstanceUrl url=\"#vs\"/></instance>"
							"</SInstanceEntry></scene>"
						  : scene) +
		   "\n</SCollada></bdae>\n";
}

} // namespace scenetest
} // namespace pelune
