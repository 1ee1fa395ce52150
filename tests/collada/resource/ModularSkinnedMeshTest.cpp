// Modular skinned meshes on the null driver: software-skinned modules of equivalent
// materials merged with rebased indices, selection by category, extra slots and merges
// past the 16-bit index range.
#include <unistd.h>

#include <cstring>
#include <sstream>

#include <gtest/gtest.h>

#include "ModelFixtures.h"
#include "ModelSceneFixture.h"
#include "SceneFixtures.h"
#include "collada/resource/CModularSkinnedMesh.h"
#include "collada/resource/CModularSkinnedMeshSceneNode.h"
#include "collada/resource/CResFileManager.h"
#include "collada/resource/CRootSceneNode.h"
#include "core/Initialization.h"
#include "core/io/IFileSystem.h"
#include "scene/CMeshBuffer.h"
#include "video/driver/CNullDriver.h"

using namespace pelune;
using namespace pelune::collada;

namespace
{

//! A skin "id" over a strip of n vertices along x, all on joint j0, drawing one triangle of
//! its first, second and last vertex, with material m.
std::string modularPartXml(const std::string& id, u32 n, int material, std::string& geometries)
{
	// Two records come out of one call: the controller text is the return value, while the
	// geometry is appended to the caller's string, because the two go into different libraries of
	// the model.
	std::ostringstream g, c, weights;
	g << "<SGeometry id=\"" << id << "g\"><mesh><SMesh streamCount=\"1\" boundingBox=\"0 0 0 " << n << " 0 0\">"
	  << "<streams><SStreamEntry valueType=\"6\" componentCount=\"3\" valueCount=\"" << 3 * n
	  << "\"><values><blob type=\"f32\">";
	// Vertex v sits at (v, 0, 0), so a position read back later tells which vertex it came from.
	// Its influence is joint index 0 followed by 0x3f800000, the bit pattern of 1.0f, which is
	// full weight on j0.
	for (u32 v = 0; v < n; ++v)
	{
		g << v << " 0 0 ";
		weights << "0 0x3f800000 ";
	}
	// The index type follows this part's own vertex count: with 65536 vertices the last index is
	// 65535 and still fits u16. Parts of 40000 and 30000 vertices are thus both written as u16,
	// and a need for 32 bits can arise in the merge alone.
	g << "</blob></values></SStreamEntry></streams><buffers><SMeshBuffer streamIndex=\"0 -1 -1 -1 -1 -1 -1 -1 -1 -1 "
		 "-1 -1 -1 -1 -1 -1 -1 -1\" lastVertex=\""
	  << n - 1 << "\" indexCount=\"3\"><indices><blob type=\"" << (n > 65536 ? "u32" : "u16") << "\">0 1 " << n - 1
	  << "</blob></indices></SMeshBuffer></buffers></SMesh></mesh></SGeometry>";
	geometries += g.str();
	// The skin finds its geometry through the id with a "g" appended, so both records must be
	// built from the same id. Bind shape and inverse bind matrices are identities, which leaves
	// the skinned position to the transform of j0.
	c << "<SController kind=\"0\" id=\"" << id << "\"><data><SSkin matrixCount=\"1\" source=\"#" << id
	  << "g\" weightsPerVertex=\"1\" bindShapeMatrix=\"1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\"><inverseBindMatrices><blob "
		 "type=\"f32\">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</blob></inverseBindMatrices><joints><SText value=\"j0\"/>"
		 "</joints><influences><blob type=\"x32\">"
	  << weights.str() << "</blob></influences></SSkin></data></SController>";
	(void)material;
	return c.str();
}

std::string moduleXml(const std::string& id, int material)
{
	// The url names a controller by id, and the material is a plain index into the material list
	// of modularXml. The same controller may therefore appear in several modules, as #a does.
	return "<SModule><controller><SInstanceGeometry url=\"#" + id + "\"><materialBindings><SInstanceMaterial material=\"" +
		   std::to_string(material) + "\"/></materialBindings></SInstanceGeometry></controller></SModule>";
}

//! Categories "head" (#x, #a) and "body" (#a, #b) selecting #a and #b; b takes material
//! bodyMaterial (0 "skin", 1 "skin2", 2 "glass"); vertex counts of a and b given.
std::string modularXml(int bodyMaterial, u32 aVertices = 3, u32 bVertices = 4, u32 extraSlots = 0)
{
	std::string geometries;
	// C++ leaves the order of these three calls open, and with it the order of the geometries they
	// append. That does no harm because the skins refer to their geometries by id and not by
	// position.
	const std::string controllers = modularPartXml("x", 3, 0, geometries) + modularPartXml("a", aVertices, 0, geometries) +
									modularPartXml("b", bVertices, bodyMaterial, geometries);
	// Bindings use the position in this list, so inserting a material before the others would
	// shift what bodyMaterial selects.
	const std::string records =
		"<materials><SMaterial id=\"skin\" effect=\"-1\"/><SMaterial id=\"skin2\" effect=\"-1\"/>"
		"<SMaterial id=\"glass\" effect=\"-1\"/></materials><geometries>" +
		geometries + "</geometries><controllers>" + controllers + "</controllers>";
	// The selections are urls, but the mesh reports them as positions within a category: #a is
	// position 1 in head and 0 in body, #b is position 1 in body. The order of the modules is thus
	// part of what the tests check.
	const std::string instance =
		"<SInstanceEntry kind=\"13\"><instance><SInstanceModularSkin extraSlots=\"" + std::to_string(extraSlots) +
		"\"><categories><SModuleCategory name=\"head\" selected=\"#a\"><modules>" + moduleXml("x", 0) +
		moduleXml("a", 0) + "</modules></SModuleCategory><SModuleCategory name=\"body\" selected=\"#b\"><modules>" +
		moduleXml("a", 0) + moduleXml("b", bodyMaterial) +
		"</modules></SModuleCategory></categories></SInstanceModularSkin></instance></SInstanceEntry>";
	// Joint j0 has an identity rotation, unit scale and no translation, so skinning should give
	// back the x values written by modularPartXml.
	const std::string nodes = "<SNode id=\"j0\" scopeId=\"j0\" rotation=\"0 0 0 1\" scale=\"1 1 1\"/>"
							  "<SNode id=\"hero\" rotation=\"0 0 0 1\" scale=\"1 1 1\"><instances>" +
							  instance + "</instances></SNode>";
	return scenetest::modelXml(records, nodes);
}

class ModularSkinnedMeshes : public modeltest::ModelSceneFixture
{
protected:
	CModularSkinnedMeshSceneNode* load(const std::string& name, const std::string& xml)
	{
		// The modular node is looked for among the children of "hero", so the XML must hold a node
		// with that id; its lookup is not checked for null. A failed load or a missing modular
		// child gives null, which the tests assert on.
		loadScene(name, xml);
		if (!Root)
			return nullptr;
		for (scene::ISceneNode* child : Root->getSceneNodeFromUID("hero")->getChildren())
			if (CModularSkinnedMeshSceneNode* node = dynamic_cast<CModularSkinnedMeshSceneNode*>(child))
				return node;
		return nullptr;
	}
	static std::vector<u32> indices(const scene::CMeshBuffer& b)
	{
		std::vector<u32> out;
		const video::CPrimitiveStream& p = b.PrimitiveStream;
		video::CPrimitiveStream::SMapBuffer<const u8> in(p, video::EBRMA_READ);
		// A failed mapping leaves the result empty, so the comparison in the test fails instead of
		// reading through null.
		for (u32 i = 0; in && i < p.IndexCount; ++i)
		{
			// Zeroed for each index because a 16-bit index fills just the first two bytes; on a
			// little-endian machine the rest then reads as the high half.
			u32 index = 0;
			std::memcpy(&index, in.get() + i * (p.IndexType == video::EIT_32BIT ? 4 : 2),
						p.IndexType == video::EIT_32BIT ? 4 : 2);
			out.push_back(index);
		}
		return out;
	}

};

} // namespace

TEST_F(ModularSkinnedMeshes, EqualMaterialsMergeWithRebasedIndices)
{
	CModularSkinnedMeshSceneNode* node = load("merge", modularXml(1));
	ASSERT_NE(node, nullptr);
	CModularSkinnedMesh* mesh = node->modular();
	EXPECT_EQ(2u, mesh->getCategoryCount());
	EXPECT_EQ(1, mesh->getCurrentModuleId(0)) << "#a is the second module of head";
	EXPECT_EQ(1, mesh->getCurrentModuleId(1));
	ASSERT_EQ(1u, mesh->getMeshBufferCount()) << "two software modules of equivalent materials";
	EXPECT_TRUE(mesh->needOutputBuffer());
	boost::intrusive_ptr<scene::CMeshBuffer> merged = mesh->getMeshBuffer(0);
	// Three indices of a and three of b. The vertex end is 3 + 4 = 7.
	EXPECT_EQ(6u, merged->PrimitiveStream.IndexCount);
	EXPECT_EQ(7u, merged->PrimitiveStream.VertexEnd);
	// On its own b draws 0, 1 and 3; moved up by the 3 vertices of a, that is 3, 4 and 6.
	EXPECT_EQ((std::vector<u32>{0, 1, 2, 3, 4, 6}), indices(*merged)) << "b's indices follow a's 3 vertices";
	// Skinning writes every module into its own range of the merged output.
	ASSERT_TRUE(mesh->onPrepareBufferForRendering(EPBS_RENDERING, Driver, 0) & EPBR_PROCESS_BUFFER);
	// The stream is read between the prepare call and releaseProcessBuffer, while the skinned
	// output is in place.
	const video::SVertexStream* p = merged->VertexStreams->getStream(video::EVA_POSITION);
	const u8* data = static_cast<const u8*>(p->mapBuffer<void>(video::EBRMA_READ));
	ASSERT_NE(data, nullptr);
	// Expected x values are 0 1 2 from a and then 0 1 2 3 from b. A second module written over the
	// first, or without its offset, would show at x[2] or x[3].
	f32 x[7];
	for (u32 v = 0; v < 7; ++v)
		std::memcpy(&x[v], data + v * p->Stride, 4);
	p->unmapBuffer();
	mesh->releaseProcessBuffer(Driver, 0);
	EXPECT_EQ(2.0f, x[2]);
	EXPECT_EQ(0.0f, x[3]) << "b starts over at its first vertex";
	EXPECT_EQ(3.0f, x[6]);
}

TEST_F(ModularSkinnedMeshes, ADifferentRenderStateKeepsTwoBuffers)
{
	CModularSkinnedMeshSceneNode* node = load("apart", modularXml(2));
	ASSERT_NE(node, nullptr);
	EXPECT_EQ(2u, node->modular()->getMeshBufferCount());
	// The second buffer holds b alone with its own three indices, so nothing of a was appended to
	// it.
	EXPECT_EQ(3u, node->modular()->getMeshBuffer(1)->PrimitiveStream.IndexCount);
}

TEST_F(ModularSkinnedMeshes, ModuleNamesAreLookedUpInsideTheirCategory)
{
	CModularSkinnedMeshSceneNode* node = load("names", modularXml(1));
	ASSERT_NE(node, nullptr);
	CModularSkinnedMesh* mesh = node->modular();
	EXPECT_EQ(0, mesh->getModuleId(1, "#a")) << "#a is module 1 of head but 0 of body";
	// The call returns 0 for a known name, an unknown name and a bad category alike, so the
	// outcome has to be read from getCurrentModuleId.
	EXPECT_EQ(0u, node->setCategoryModule("body", "#a"));
	EXPECT_EQ(0, mesh->getCurrentModuleId(1));
	EXPECT_STREQ("#a", mesh->getCurrentModuleName(1));
	EXPECT_EQ(0u, node->setCategoryModule("body", "#missing"));
	// An unknown name clears the category to -1; the earlier choice of #a does not survive it.
	EXPECT_EQ(-1, mesh->getCurrentModuleId(1));
	EXPECT_EQ(0u, node->setCategoryModule(7, 0)) << "a category out of range selects nothing";
	// There are two categories with two modules each, so index 2 is the first one past the end in
	// both lookups.
	EXPECT_EQ(nullptr, mesh->getCategoryName(2));
	EXPECT_EQ(nullptr, mesh->getModuleName(0, 2));
}

TEST_F(ModularSkinnedMeshes, ExtraSlotsStayEmpty)
{
	CModularSkinnedMeshSceneNode* node = load("extra", modularXml(1, 3, 4, 3));
	ASSERT_NE(node, nullptr);
	// Two categories plus three extra slots make five modules, numbered 0 to 4. The empty ones
	// report -1 and add no mesh buffer.
	EXPECT_EQ(5u, node->modular()->getModuleCount());
	EXPECT_EQ(-1, node->modular()->getCurrentModuleId(4));
	EXPECT_EQ(1u, node->modular()->getMeshBufferCount());
}

TEST_F(ModularSkinnedMeshes, MergesPastSixtyFiveThousandVerticesWidenTheirIndices)
{
	// Together the parts have 70000 vertices, past what 16 bits can address, although each was
	// stored with 16-bit indices. The last index of b, 29999, becomes 40000 + 29999 = 69999; kept
	// in 16 bits it would wrap to 4463.
	CModularSkinnedMeshSceneNode* node = load("wide", modularXml(1, 40000, 30000));
	ASSERT_NE(node, nullptr);
	boost::intrusive_ptr<scene::CMeshBuffer> merged = node->modular()->getMeshBuffer(0);
	ASSERT_TRUE(merged);
	EXPECT_EQ(video::EIT_32BIT, merged->PrimitiveStream.IndexType);
	EXPECT_EQ((std::vector<u32>{0, 1, 39999, 40000, 40001, 69999}), indices(*merged));
}
