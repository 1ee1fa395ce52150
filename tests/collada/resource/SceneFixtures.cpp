/*
 * Supplies scene tests with the XML of small model files, with materials that need no effects and
 * with a scene manager that logs what is registered. The XML helpers nest: levelXml() fills its
 * records and nodes from geometryXml() and geometryInstanceXml(), and modelXml() wraps the result
 * into a whole file. Records refer to each other by "#id" or, for materials, by position in their
 * list, so reordering the materials changes what an instance binds. When such a file is
 * constructed with CPlainMaterialFactory, the material's id alone decides whether it blends.
 */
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

// Logs the call and then forwards it unchanged, so the base class still does its own registration
// and its result is what the caller gets.
bool CRecordingSceneManager::registerNodeForRendering(scene::ISceneNode* node,
													  const boost::intrusive_ptr<video::CMaterial>& material,
													  void* data, scene::E_SCENE_NODE_RENDER_PASS pass,
													  const core::vector3d<f32>* position, s32 layer)
{
	// Node and material are kept as plain pointers without a reference, so an entry may be
	// followed only while both are alive. The data pointer is stored as an integer because callers
	// pass small numbers through it, such as 1 and 2.
	Registrations.push_back(SRegistration{node, material.get(), reinterpret_cast<uintptr_t>(data), pass});
	return CSceneManager::registerNodeForRendering(node, material, data, pass, position, layer);
}

// Each call allocates a renderer of its own, so two materials made here never share one, even when
// both are named "solid".
boost::intrusive_ptr<video::CMaterial> makeMaterial(video::IVideoDriver* driver, bool blend)
{
	mrm::SPassDesc pass[1];
	pass[0].RenderState.BlendEnable = blend ? 1 : 0;
	// The 1 here and the one in the list below are the lengths of the arrays beside them and must
	// grow with those arrays.
	const mrm::STechniqueDesc technique = {"t", 1, pass};
	const mrm::STechniqueList list = {1, &technique};
	return video::CMaterial::allocate(
		video::CMaterialRenderer::allocate(driver, 0, blend ? "blend" : "solid", list, 0, nullptr, 0, nullptr));
}

// Nothing is cached here: every call appends an id and builds anew, so a caller that asks twice
// for one record shows up as a duplicate in MaterialsBuilt.
boost::intrusive_ptr<video::CMaterial> CPlainMaterialFactory::createMaterial(const collada::CColladaDatabase& database,
																			 video::IVideoDriver* driver,
																			 const collada::SMaterial* material,
																			 collada::CRootSceneNode*)
{
	const char* id = database.getText(material->Id);
	// A record without an id is logged as an empty string, because a std::string must not be built
	// from null.
	MaterialsBuilt.push_back(id ? id : "");
	// Compares the first five characters only: "glass2" blends, while "glas" and a missing id give
	// a solid material.
	return makeMaterial(driver, id && std::strncmp(id, "glass", 5) == 0);
}

boost::intrusive_ptr<video::CMaterialVertexAttributeMap> CPlainMaterialFactory::createMaterialVertexAttributeMap(
	const collada::CColladaDatabase&, const collada::SInstanceMaterial*, collada::IMesh*,
	const boost::intrusive_ptr<video::CMaterial>&, u32, bool)
{
	// Only the request is counted; the null result means that no attribute map is supplied.
	++MapsAsked;
	return nullptr;
}

// With groups = 2 the stream holds the triangles (0,0,0) (1,0,0) (0,1,0) and (1,0,0) (2,0,0)
// (1,1,0), and the bounding box runs from 0 0 0 to 2 1 0.
std::string geometryXml(const std::string& id, int groups, const std::string& attributes)
{
	std::ostringstream values;
	std::ostringstream buffers;
	for (int g = 0; g < groups; ++g)
	{
		values << g << " 0 0 " << g + 1 << " 0 0 " << g << " 1 0 ";
		// Only the first slot names a stream, number 0, the one written below. Indices count from
		// the start of that stream, not of the group: group 1 covers vertices 3 to 5. Being u16,
		// they limit a geometry to 21845 groups.
		buffers << "<SMeshBuffer streamIndex=\"0 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1\" firstVertex=\""
				<< 3 * g << "\" lastVertex=\"" << 3 * g + 2 << "\" indexCount=\"3\"><indices><blob type=\"u16\">"
				<< 3 * g << " " << 3 * g + 1 << " " << 3 * g + 2 << "</blob></indices></SMeshBuffer>";
	}
	std::ostringstream out;
	out << "<SGeometry id=\"" << id << "\" " << attributes << "><mesh><SMesh streamCount=\"" << (groups > 0 ? 1 : 0) << "\" boundingBox=\"0 0 0 "
		<< groups << " 1 0\">";
	// valueCount counts floats, 3 vertices of 3 components per group, so 18 for two groups. With
	// no groups both elements are left out, in line with the streamCount of 0 above.
	if (groups > 0)
		out << "<streams><SStreamEntry valueType=\"6\" componentCount=\"3\" valueCount=\"" << 9 * groups
			<< "\"><values><blob type=\"f32\">" << values.str() << "</blob></values></SStreamEntry></streams>"
			<< "<buffers>" << buffers.str() << "</buffers>";
	out << "</SMesh></mesh></SGeometry>\n";
	return out.str();
}

// Takes the bare id, since the "#" is added here. The position in the list is the buffer's index:
// {0, 1} gives material 0 to the first buffer and material 1 to the second.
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

// An empty scene argument selects the default element that instances "vs". A file that instances
// nothing therefore has to pass "<scene/>", not an empty string.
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

std::string levelXml()
{
	// Order counts here: stone is material 0 and glass material 1 for the bindings below, and
	// "ground" must stay the first geometry, because the morph factory of the construction tests
	// builds from geometry 0.
	const std::string records =
		"<animations><SAnimation id=\"move\"><channels><SChannel target=\"g1\" kind=\"1\"/></channels></SAnimation>"
		"</animations>"
		"<cameras><SCamera id=\"cam\" fov=\"1\" aspect=\"1.5\" near=\"1\" far=\"100\" target=\"#g1\"/></cameras>"
		"<lights><SLight id=\"sun\" kind=\"2\" color=\"255 255 255 255\" intensity=\"1\"/></lights>"
		"<materials><SMaterial id=\"stone\" effect=\"-1\"/><SMaterial id=\"glass\" effect=\"-1\"/></materials>"
		"<geometries>" +
		geometryXml("ground", 2) + geometryXml("hidden", 1, "notBuilt=\"1\"") +
		"</geometries>"
		"<controllers><SController kind=\"1\" id=\"wave\"><data><SMorph source=\"#ground\"/></data></SController>"
		"</controllers>"
		"<coronas><SCoronas id=\"glow\" width=\"2\" height=\"2\"/></coronas>";
	// g2 is itself marked visible and only its parent "inner" is not. "hidden" is instanced beside
	// "ground" in g1, so a single mesh node there shows that it was skipped.
	const std::string nodes =
		"<SNode id=\"group\" name=\"group\" rotation=\"0 0 0 1\" scale=\"1 1 1\" visible=\"1\"><instances>"
		"<SInstanceEntry kind=\"4\"><instance><SInstanceUrl url=\"#sun\"/></instance></SInstanceEntry>"
		"</instances><children>"
		"<SNode id=\"g1\" name=\"g1\" translation=\"5 0 0\" rotation=\"0 0 0 1\" scale=\"1 1 1\" visible=\"1\"><instances>" +
		geometryInstanceXml("ground", {0, 1}, 3) + geometryInstanceXml("hidden", {0}) +
		"</instances></SNode>"
		"<SNode id=\"inner\" name=\"inner\" rotation=\"0 0 0 1\" scale=\"1 1 1\" visible=\"0\"><children>"
		"<SNode id=\"g2\" name=\"g2\" rotation=\"0 0 0 1\" scale=\"1 1 1\" visible=\"1\"><instances>" +
		geometryInstanceXml("ground", {0, 1}) +
		"</instances></SNode></children></SNode>"
		"<SNode id=\"camnode\" name=\"camnode\" rotation=\"0 0 0 1\" scale=\"1 1 1\" visible=\"1\"><instances>"
		"<SInstanceEntry kind=\"1\"><instance><SInstanceUrl url=\"#cam\"/></instance></SInstanceEntry>"
		"</instances></SNode>"
		"<SNode id=\"bill\" name=\"bill\" rotation=\"0 0 0 1\" scale=\"1 1 1\" visible=\"1\">"
		"<billboard><SBillboard/></billboard><instances>"
		"<SInstanceEntry kind=\"11\"><instance><SInstanceGeometry url=\"#glow\"><materialBindings>"
		"<SInstanceMaterial material=\"1\"/></materialBindings></SInstanceGeometry></instance></SInstanceEntry>"
		"</instances></SNode>"
		"<SNode id=\"fx\" name=\"fx\" rotation=\"0 0 0 1\" scale=\"1 1 1\" visible=\"1\"><instances>"
		"<SInstanceEntry kind=\"9\"><instance><SInstanceEmitter url=\"#sparks\"/></instance></SInstanceEntry>"
		"</instances></SNode>"
		"<SNode id=\"wavy\" name=\"wavy\" rotation=\"0 0 0 1\" scale=\"1 1 1\" visible=\"1\"><instances>"
		"<SInstanceEntry kind=\"2\"><instance><SInstanceGeometry url=\"#wave\" renderingLayer=\"7\"><materialBindings>"
		"<SInstanceMaterial material=\"0\"/></materialBindings></SInstanceGeometry></instance></SInstanceEntry>"
		"</instances></SNode>"
		"</children></SNode>";
	return modelXml(records, nodes);
}

} // namespace scenetest
} // namespace pelune
