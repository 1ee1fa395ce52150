// Skinned meshes on the null driver: software skinning against hand-worked poses, the
// technique choice per material, the shared influence buffer, the joint box and the
// guards around joints that are missing, dead or out of range.
#include <unistd.h>

#include <cstring>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ModelFixtures.h"
#include "ModelSceneFixture.h"
#include "SceneFixtures.h"
#include "collada/resource/CColladaHardwareQuatSkinTechnique.h"
#include "collada/resource/CResFileManager.h"
#include "collada/resource/CRootSceneNode.h"
#include "collada/resource/CSkinnedMesh.h"
#include "collada/resource/CSkinnedMeshSceneNode.h"
#include "core/Initialization.h"
#include "core/io/IFileSystem.h"
#include "scene/CMeshBuffer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestShader.h"
#include "video/driver/CNullDriver.h"
#include "video/material/CMaterialRenderer.h"

namespace
{
namespace skinnedmesh {

using namespace pelune;
using namespace pelune::collada;

// Points and normals alike are three packed f32, so a value can be copied straight out of a vertex
// stream as 12 bytes.
typedef core::vector3d<f32> v3;

//! One vertex's influence record as kvmodel's x32 words: packed joint bytes, then weights.
std::string skinInfluence(const u8 (&joints)[4], const std::vector<f32>& weights)
{
	// Joint 0 goes into the lowest byte, so joints {0, 1, 0, 0} print as 0x100. The cast on the
	// fourth joint keeps a large index such as 200 or 255 from shifting into the sign bit of an
	// int. std::hex stays set on the stream, so the weights after it come out in hex too.
	std::ostringstream out;
	out << "0x" << std::hex << (joints[0] | joints[1] << 8 | joints[2] << 16 | static_cast<u32>(joints[3]) << 24);
	for (f32 w : weights)
	{
		// The weight's bit pattern is written, not its value: 1.0f becomes 0x3f800000. Copying
		// through memcpy reads those bits without breaking the aliasing rules.
		u32 bits;
		std::memcpy(&bits, &w, 4);
		out << " 0x" << bits;
	}
	// The trailing space lets callers join records with plain +. One record is 4 + 4 * weights
	// bytes, so 12 bytes for two weights.
	return out.str() + " ";
}

//! A strip of four vertices along x with normals +y, two joints j0 (origin) and j1 (x 1.5)
//! and the influences given; the skin's bind shape moves by bindX.
std::string skinnedArmXml(const std::string& influences, int weights, const std::string& joints = "",
						  f32 bindX = 0.0f, const std::string& extraNodes = "")
{
	// The influences must hold four records of the given weight count, one per vertex. The inverse
	// bind matrices undo the rest places of j0 and j1 (0 and -1.5 in x), so at rest each joint's
	// matrix times its inverse bind is the identity and only a pose moves vertices. An empty
	// joints string selects the default pair, while a single space is not empty and so gives a
	// skin with no joints at all. All vertices lie on one line, which is enough because the tests
	// look at vertex values and not at drawn triangles.
	std::ostringstream xml;
	xml << "<materials><SMaterial id=\"skin\" effect=\"-1\"/></materials><geometries><SGeometry id=\"arm\"><mesh>"
		   "<SMesh streamCount=\"2\" boundingBox=\"0 0 0 3 0 0\"><streams>"
		   "<SStreamEntry valueType=\"6\" componentCount=\"3\" valueCount=\"12\"><values><blob type=\"f32\">"
		   "0 0 0 1 0 0 2 0 0 3 0 0</blob></values></SStreamEntry>"
		   "<SStreamEntry valueType=\"6\" componentCount=\"3\" valueCount=\"12\"><values><blob type=\"f32\">"
		   "0 1 0 0 1 0 0 1 0 0 1 0</blob></values></SStreamEntry></streams><buffers>"
		   "<SMeshBuffer streamIndex=\"0 1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1\" lastVertex=\"3\" "
		   "indexCount=\"6\"><indices><blob type=\"u16\">0 1 2 1 2 3</blob></indices></SMeshBuffer>"
		   "</buffers></SMesh></mesh></SGeometry></geometries>"
		   "<controllers><SController kind=\"0\" id=\"armskin\"><data><SSkin matrixCount=\"2\" source=\"#arm\" "
		   "weightsPerVertex=\""
		<< weights << "\" bindShapeMatrix=\"1 0 0 0 0 1 0 0 0 0 1 0 " << bindX << " 0 0 1\">"
		<< "<inverseBindMatrices><blob type=\"f32\">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 "
		   "1 0 0 0 0 1 0 0 0 0 1 0 -1.5 0 0 1</blob></inverseBindMatrices><joints>"
		<< (joints.empty() ? "<SText value=\"j0\"/><SText value=\"j1\"/>" : joints)
		<< "</joints><influences><blob type=\"x32\">" << influences
		<< "</blob></influences></SSkin></data></SController></controllers>";
	// The url names the controller and not the geometry, which is what makes the node under "body"
	// a skinned one.
	const std::string instance =
		"<SInstanceEntry kind=\"2\"><instance><SInstanceGeometry url=\"#armskin\"><materialBindings>"
		"<SInstanceMaterial material=\"0\"/></materialBindings></SInstanceGeometry></instance></SInstanceEntry>";
	// j1 is a child of j0, so its translation is relative to j0, which stands at the origin.
	// "body" is a sibling of the joints, so posing them does not move the node that carries the
	// mesh.
	const std::string nodes =
		"<SNode id=\"j0\" scopeId=\"j0\" rotation=\"0 0 0 1\" scale=\"1 1 1\"><children>"
		"<SNode id=\"j1\" scopeId=\"j1\" translation=\"1.5 0 0\" rotation=\"0 0 0 1\" scale=\"1 1 1\"/></children></SNode>"
		"<SNode id=\"body\" rotation=\"0 0 0 1\" scale=\"1 1 1\"><instances>" +
		instance + "</instances></SNode>" + extraNodes;
	return scenetest::modelXml(xml.str(), nodes);
}

//! v0 on j0, v1 3:1 between them, v2 on j1, v3 without weights.
std::string armInfluences()
{
	// These weights give one vertex for each blending case: a single joint, a mix, the other
	// joint, and a weight sum of zero. Several tests work out their expected points from this
	// table.
	return skinInfluence({0, 1, 0, 0}, {1.0f, 0.0f}) + skinInfluence({0, 1, 0, 0}, {0.75f, 0.25f}) +
		   skinInfluence({1, 0, 0, 0}, {1.0f, 0.0f}) + skinInfluence({0, 0, 0, 0}, {0.0f, 0.0f});
}

//! A shader reading the given vertex attributes, with the given stage-0 parameters.
class CSkinTestShader : public test::TestShader
{
public:
	// The technique choice looks at both inputs set here: the parameter list passed to the base
	// and the attribute mask.
	CSkinTestShader(video::IVideoDriver* driver, u32 attributes, const std::vector<video::SShaderParameterDef>& p)
		: TestShader(7, driver, p)
	{
		// The mask is set in the body because it belongs to the base class, which has to be
		// constructed first.
		VertexAttributeMask = attributes;
	}
};

// A GPU technique needs weights and indices together; a shader reading only one of them is left to
// software skinning.
const u32 SkinBits = (1u << video::EVA_SKIN_WEIGHTS) | (1u << video::EVA_SKIN_INDICES);

//! A bone parameter of a shader; arrays hold 16 joints unless told otherwise.
video::SShaderParameterDef skinParameter(const char* name, video::E_SHADER_PARAMETER_TYPE type, u8 subId = 0xFF,
										 u32 arraySize = 16)
{
	// Array size is the number of joints the shader can hold, so a size of 1 is too small for the
	// two-joint arm. The sub-id tells the two halves of a quaternion pair apart.
	return video::SShaderParameterDef(name, type, video::ESPVT_FLOAT4, subId, arraySize, 0);
}

// Tests go through load, then optionally pose, then skinned, all working on the one Root scene of
// the base fixture. Technique tests swap the mesh's material instead, using the material builders
// below, and then call updateTechnique.
class SkinnedMeshes : public modeltest::ModelSceneFixture
{
protected:
	//! Builds and constructs the model, in place of one loaded before; the skinned mesh of
	//! its "body" node.
	CSkinnedMesh* load(const std::string& name, const std::string& xml)
	{
		// A test may load several models in turn. The old scene is released first, so a mesh
		// pointer from an earlier load must not be used after this.
		if (Root)
			Root->drop();
		// Clearing the pointer makes the check after loadScene tell a failed load from a stale
		// scene.
		Root = nullptr;
		loadScene(name, xml);
		if (!Root)
			return nullptr;
		// Joint matrices come from absolute node transforms, which have to be computed once before
		// the first skinning.
		Root->updateAbsolutePosition(true);
		// The model must have a "body" node, since the lookup is not checked for null. The first
		// skinned child wins, and its mesh can be cast statically because such a node carries a
		// skinned mesh here.
		for (scene::ISceneNode* child : Root->getSceneNodeFromUID("body")->getChildren())
			if (CSkinnedMeshSceneNode* node = dynamic_cast<CSkinnedMeshSceneNode*>(child))
				return static_cast<CSkinnedMesh*>(node->getColladaMesh());
		return nullptr;
	}
	void pose(const v3& j1)
	{
		// Only the local position changes. As j0 sits at the origin without rotation, the point
		// given is also j1's world position, and the refresh after it passes the change on to the
		// absolute transforms.
		Root->getSceneNodeFromScopeID("j1")->setPosition(j1);
		Root->updateAbsolutePosition(true);
	}
	//! Skins buffer 0 into a process buffer and reads its positions (and normals).
	std::vector<v3> skinned(CSkinnedMesh& mesh, video::E_VERTEX_ATTRIBUTE attribute = video::EVA_POSITION)
	{
		// The order matters: animate first, then prepare, which fills the process buffer, then
		// read, and release only after the values are copied out. Each call skins again, so
		// positions and normals are fetched by two separate calls.
		mesh.onAnimate(0);
		std::vector<v3> out;
		const u32 answer = mesh.onPrepareBufferForRendering(EPBS_RENDERING, Driver, 0);
		EXPECT_TRUE(answer & EPBR_PROCESS_BUFFER);
		boost::intrusive_ptr<scene::CMeshBuffer> buffer = mesh.getMeshBuffer(0);
		const video::SVertexStream* s = buffer->VertexStreams->getStream(attribute);
		// If the stream cannot be mapped the result stays empty, which is why callers assert a
		// size of four before indexing it.
		if (const u8* p = static_cast<const u8*>(s->mapBuffer<void>(video::EBRMA_READ)))
		{
			// Four is the vertex count of the arm model. The step is the stream's stride, because
			// attributes may be interleaved and need not lie 12 bytes apart.
			for (u32 v = 0; v < 4; ++v)
			{
				v3 value;
				std::memcpy(&value, p + v * s->Stride, 12);
				out.push_back(value);
			}
			s->unmapBuffer();
		}
		mesh.releaseProcessBuffer(Driver, 0);
		return out;
	}
	//! A shader's inputs: the vertex attributes it reads and its parameters.
	struct SShaderInputs
	{
		u32 Attributes;
		std::vector<video::SShaderParameterDef> Parameters;
	};
	//! A material whose techniques have one pass each, whose shader reads the inputs given.
	boost::intrusive_ptr<video::CMaterial> material(const std::vector<SShaderInputs>& techniques)
	{
		namespace mrm = video::detail::material_renderer_manager;
		// Sized in full before the loop because each technique description keeps a pointer into
		// this vector; growing it later would move the passes and leave those pointers dangling.
		std::vector<mrm::SPassDesc> passes(techniques.size());
		std::vector<mrm::STechniqueDesc> descs;
		size_t most = 0;
		for (size_t t = 0; t < techniques.size(); ++t)
		{
			// Position is always added to the mask, so a technique given as 0 attributes is a
			// plain shader that still reads vertices.
			passes[t].Shader =
				new CSkinTestShader(Driver, techniques[t].Attributes | video::EVAM_POSITION, techniques[t].Parameters);
			// The strings are static, so the pointers stay valid after the loop. Names repeat from
			// the fifth technique on, so tests that look techniques up by name should stay within
			// four.
			static const char* const names[] = {"t0", "t1", "t2", "t3"};
			descs.push_back({names[t % 4], 1, &passes[t]});
			most = std::max(most, techniques[t].Parameters.size());
		}
		// Taken only after the loop, since push_back can move the descriptions and change
		// descs.data().
		const mrm::STechniqueList list = {static_cast<u8>(descs.size()), descs.data()};
		// The renderer binds none of the shader's parameters: only the shader decides here.
		const std::vector<u16> maps((most + 1) * techniques.size(), static_cast<u16>(0xFFFF));
		// The map holds one slot more per technique than the largest parameter count: for one
		// technique with one parameter and one with none that is (1 + 1) * 2 = 4 entries. The
		// extra slot also keeps the array from being empty when no shader has parameters.
		return video::CMaterial::allocate(
			video::CMaterialRenderer::allocate(Driver, 0, "skin", list, 0, nullptr, 0, maps.data()));
	}
	// Shorthand for a material with a single technique.
	boost::intrusive_ptr<video::CMaterial> material(u32 attributes,
													const std::vector<video::SShaderParameterDef>& parameters)
	{
		return material(std::vector<SShaderInputs>{{attributes, parameters}});
	}

};

// The tolerance leaves room for rounding in the matrix products and the weighted sums, while the
// offsets under test are at least a hundred times larger.
void expectNearPoint(const v3& expected, const v3& actual, const char* what)
{
	EXPECT_NEAR(expected.X, actual.X, 1e-5f) << what;
	EXPECT_NEAR(expected.Y, actual.Y, 1e-5f) << what;
	EXPECT_NEAR(expected.Z, actual.Z, 1e-5f) << what;
}

TEST_F(SkinnedMeshes, SoftwareSkinningBlendsTheJointsAndKeepsUnweightedVerticesAtTheirBindPosition)
{
	// The bind shape is shifted by 0.5 so that a vertex left at its raw source position would be
	// told apart from one at its bind position.
	CSkinnedMesh* mesh = load("arm", skinnedArmXml(armInfluences(), 2, "", 0.5f));
	ASSERT_NE(mesh, nullptr);
	EXPECT_EQ(CSkinnedMesh::ET_SOFTWARE, mesh->getTechniqueKind(0)) << "a shader without skin inputs";
	EXPECT_TRUE(mesh->needOutputBuffer());
	EXPECT_EQ(nullptr, mesh->clone());
	// j1's matrix times its inverse bind is now a move of 1 in y. For the mixed vertex, source x 1
	// becomes 1.5 by the bind shape, and y is 0.75 * 0 + 0.25 * 1 = 0.25.
	pose(v3(1.5f, 1.0f, 0.0f));
	// Bind shape +0.5 in x first, then each joint: j0 stays, j1 moved up by 1.
	const std::vector<v3> p = skinned(*mesh);
	ASSERT_EQ(4u, p.size());
	expectNearPoint(v3(0.5f, 0.0f, 0.0f), p[0], "on j0");
	expectNearPoint(v3(1.5f, 0.25f, 0.0f), p[1], "0.75 j0 + 0.25 j1");
	expectNearPoint(v3(2.5f, 1.0f, 0.0f), p[2], "on j1");
	expectNearPoint(v3(3.5f, 0.0f, 0.0f), p[3], "no weight: the bind position, not the origin");
	const std::vector<v3> n = skinned(*mesh, video::EVA_NORMAL);
	ASSERT_EQ(4u, n.size());
	expectNearPoint(v3(0.0f, 1.0f, 0.0f), n[1], "a translation leaves normals");
	expectNearPoint(v3(0.0f, 1.0f, 0.0f), n[3], "the unweighted normal too");
}

TEST_F(SkinnedMeshes, JointIndicesPastTheJointsAreNeverReadAndTheirShareGoesToTheOtherJoints)
{
	// Vertex picks the entry to check in the skinned output, so each case lists only the vertices
	// that matter to it.
	struct SPoint
	{
		u32 Vertex;
		v3 Expected;
		const char* What;
	};
	// In "wild" each vertex has one weight, so a bad index leaves nothing to blend; index 2 is the
	// first one past the two joints. In "stray" the valid weight is scaled back to a sum of one:
	// 0.5 / 0.5 and 0.75 / 0.75 both give j1 in full. Without that scaling vertex 1 would land at
	// (0.5, 0.5, 0) instead of (1, 1, 0), and its normal would be half as long.
	struct SCase
	{
		const char* Name;
		std::string Influences;
		int Weights;
		v3 Pose;
		std::vector<SPoint> Positions;
		SPoint Normal;
	} cases[] = {
		{"wild",
			skinInfluence({0, 0, 0, 0}, {1.0f}) + skinInfluence({200, 0, 0, 0}, {1.0f}) +
				skinInfluence({2, 0, 0, 0}, {1.0f}) + skinInfluence({1, 0, 0, 0}, {1.0f}),
			1, v3(1.5f, 0.0f, 2.0f),
			{{1, v3(1.0f, 0.0f, 0.0f), "only index 200: the bind position, not the origin"},
				{2, v3(2.0f, 0.0f, 0.0f), "only index 2 of two joints: the bind position"},
				{3, v3(3.0f, 0.0f, 2.0f), "index 1 still skins"}},
			{2, v3(0.0f, 1.0f, 0.0f), "and its normal"}},
		{"stray",
			skinInfluence({0, 1, 0, 0}, {1.0f, 0.0f}) + skinInfluence({1, 200, 0, 0}, {0.5f, 0.5f}) +
				skinInfluence({200, 1, 0, 0}, {0.25f, 0.75f}) + skinInfluence({0, 0, 0, 0}, {0.0f, 0.0f}),
			2, v3(1.5f, 1.0f, 0.0f),
			{{1, v3(1.0f, 1.0f, 0.0f), "half on j1, half on no joint: all on j1, not halfway to the origin"},
				{2, v3(2.0f, 1.0f, 0.0f), "a quarter on no joint: all on j1"}},
			{1, v3(0.0f, 1.0f, 0.0f), "the normal keeps its length"}},
	};
	for (const SCase& c : cases)
	{
		// The capture has to exist before load, because the warning is logged while the model is
		// built. A fresh one per case keeps an earlier case's warning from satisfying the check.
		test::LogCapture log;
		CSkinnedMesh* mesh = load(c.Name, skinnedArmXml(c.Influences, c.Weights));
		ASSERT_NE(mesh, nullptr) << c.Name;
		// Both tables spoil exactly vertices 1 and 2, hence the same count in the message.
		EXPECT_TRUE(log.contains("2 of 4 vertices name joints past its 2", ELL_WARNING)) << log.text();
		pose(c.Pose);
		const std::vector<v3> p = skinned(*mesh);
		ASSERT_EQ(4u, p.size()) << c.Name;
		for (const SPoint& at : c.Positions)
			expectNearPoint(at.Expected, p[at.Vertex], at.What);
		const std::vector<v3> n = skinned(*mesh, video::EVA_NORMAL);
		ASSERT_EQ(4u, n.size()) << c.Name;
		expectNearPoint(c.Normal.Expected, n[c.Normal.Vertex], c.Normal.What);
	}
}

TEST_F(SkinnedMeshes, JointIndicesPastTheJointsKeepTheSkinOffTheGpu)
{
	// Every joint byte counts, the unweighted ones too: the shader reads all four.
	struct SCase
	{
		// Only vertex 1 takes these joints. It has two weights, so the third and fourth bytes
		// carry none, yet 255 in the last byte is still enough to refuse the GPU.
		const char* What;
		u8 Joints[4];
		CSkinnedMesh::E_TECHNIQUE Expected;
	} cases[] = {
		{"every index names a joint", {1, 0, 0, 1}, CSkinnedMesh::ET_MATRIX},
		{"a weighted index past the joints", {1, 2, 0, 0}, CSkinnedMesh::ET_SOFTWARE},
		{"an unweighted index past the joints", {1, 0, 0, 255}, CSkinnedMesh::ET_SOFTWARE},
	};
	// The bone array holds 16 joints, so its size never forces the CPU here and the indices alone
	// decide.
	const SShaderInputs gpu = {SkinBits, {skinParameter("bonematrices", video::ESPT_BONE_MATRICES)}};
	const SShaderInputs plain = {0, {}};
	int made = 0;
	for (const SCase& c : cases)
	{
		test::LogCapture log;
		const std::string influences = skinInfluence({0, 1, 0, 0}, {1.0f, 0.0f}) +
									   skinInfluence(c.Joints, {0.75f, 0.25f}) +
									   skinInfluence({1, 0, 0, 0}, {1.0f, 0.0f}) + skinInfluence({0, 0, 0, 0}, {0.0f, 0.0f});
		// The counter gives each case its own model name, so no case picks up the data of the one
		// before.
		CSkinnedMesh* mesh = load("gpu" + std::to_string(made++), skinnedArmXml(influences, 2));
		ASSERT_NE(mesh, nullptr) << c.What;
		const bool refused = c.Expected == CSkinnedMesh::ET_SOFTWARE;
		EXPECT_EQ(refused, log.contains("name joints past its 2", ELL_WARNING)) << c.What;
		const boost::intrusive_ptr<video::CMaterial> m = material({gpu, plain});
		// Technique 0 is the GPU one and 1 the plain one. A refused skin therefore has to change
		// the material's technique index as well as the mesh's kind.
		mesh->setMaterial(0, m, nullptr);
		mesh->updateTechnique(0);
		EXPECT_EQ(c.Expected, mesh->getTechniqueKind(0)) << c.What;
		EXPECT_EQ(refused ? 1 : 0, m->getTechnique()) << c.What << ": the plain technique, skinned on the CPU";
	}
}

TEST_F(SkinnedMeshes, ASkinWithoutJointsKeepsEveryVertexAtItsBindPosition)
{
	// The single space replaces the default joint list with nothing. The influences still name
	// joints 0 and 1, so here every index is past the end, and vertex v is expected at v + 0.5.
	CSkinnedMesh* mesh = load("jointless", skinnedArmXml(armInfluences(), 2, " ", 0.5f));
	ASSERT_NE(mesh, nullptr);
	const std::vector<v3> p = skinned(*mesh);
	ASSERT_EQ(4u, p.size());
	for (u32 v = 0; v < 4; ++v)
		expectNearPoint(v3(static_cast<f32>(v) + 0.5f, 0.0f, 0.0f), p[v], "the bind shape alone");
	const std::vector<v3> n = skinned(*mesh, video::EVA_NORMAL);
	ASSERT_EQ(4u, n.size());
	expectNearPoint(v3(0.0f, 1.0f, 0.0f), n[1], "normals too");
}

TEST_F(SkinnedMeshes, MissingAndDeadJointsAreNeverRead)
{
	// The second joint has no node, so its world matrix is the identity while its inverse bind
	// still applies: vertex 2 goes to 2 - 1.5 = 0.5.
	CSkinnedMesh* mesh = load("dead", skinnedArmXml(armInfluences(), 2, "<SText value=\"j0\"/><SText value=\"gone\"/>"));
	ASSERT_NE(mesh, nullptr);
	std::vector<v3> p = skinned(*mesh);
	ASSERT_EQ(4u, p.size());
	expectNearPoint(v3(0.5f, 0.0f, 0.0f), p[2], "a joint without a node stands still as the identity");
	// Removing j0 from the scene leaves the mesh with the only reference to it.
	Root->getSceneNodeFromScopeID("j0")->remove();
	// Vertex 1 mixes both joints: 0.75 * 1 + 0.25 * (1 - 1.5) = 0.625. The value stays right only
	// if the removed j0 is still alive and keeps its transform.
	p = skinned(*mesh);
	ASSERT_EQ(4u, p.size());
	expectNearPoint(v3(0.625f, 0.0f, 0.0f), p[1], "the removed joint keeps its last place");
	// The box also walks the joints. Its value is not checked; the call only has to get past the
	// joint without a node and the removed one.
	mesh->getBoundingBox();
}

TEST_F(SkinnedMeshes, JointBoxCoversEveryJointPastTwoHundredFiftySix)
{
	// 256 joints at the origin fill the indices 0 to 255, and "far" takes index 256. A joint
	// counter of 8 bits would wrap before reaching it, and the box would end short of x = 50.
	std::string joints;
	for (int j = 0; j < 256; ++j)
		joints += "<SText value=\"j0\"/>";
	joints += "<SText value=\"far\"/>";
	const std::string far = "<SNode id=\"far\" scopeId=\"far\" translation=\"50 0 0\" rotation=\"0 0 0 1\" scale=\"1 1 1\"/>";
	CSkinnedMesh* mesh = load("many", skinnedArmXml(armInfluences(), 2, joints, 0.0f, far));
	ASSERT_NE(mesh, nullptr);
	const core::aabbox3d<f32>& box = mesh->getBoundingBox();
	EXPECT_FLOAT_EQ(50.0f, box.MaxEdge.X) << "joint 256 counts";
	EXPECT_FLOAT_EQ(0.0f, box.MinEdge.X);
}

TEST_F(SkinnedMeshes, TechniqueChoiceFollowsTheShaderInOrderOfPreference)
{
	CSkinnedMesh* mesh = load("choice", skinnedArmXml(armInfluences(), 2));
	ASSERT_NE(mesh, nullptr);
	const video::SShaderParameterDef texture = skinParameter("bonetexture", video::ESPT_BONE_TEXTURE);
	const video::SShaderParameterDef params = skinParameter("bonetextureparams", video::ESPT_BONE_TEXTURE_PARAMS);
	const video::SShaderParameterDef matrices = skinParameter("bonematrices", video::ESPT_BONE_MATRICES);
	const video::SShaderParameterDef quat0 = skinParameter("bonequat0", video::ESPT_BONE_QUATERNIONS, 0);
	const video::SShaderParameterDef quat1 = skinParameter("bonequat1", video::ESPT_BONE_QUATERNIONS, 1);
	// The name differs but the sub-id equals that of quat0, which shows that pairs are matched by
	// sub-id and not by name.
	const video::SShaderParameterDef quatAgain = skinParameter("bonequat2", video::ESPT_BONE_QUATERNIONS, 0);
	// Matrices come before the texture parameters in the first case, so a choice by list order
	// would fail it. The last two cases have the right parameter kinds but room for one joint
	// only, which rules them out just as a missing input does.
	struct SCase
	{
		const char* What;
		u32 Attributes;
		std::vector<video::SShaderParameterDef> Parameters;
		CSkinnedMesh::E_TECHNIQUE Expected;
	} cases[] = {
		{"texture beats matrices", SkinBits, {matrices, texture, params}, CSkinnedMesh::ET_TEXTURE},
		{"texture needs both", SkinBits, {texture, matrices}, CSkinnedMesh::ET_MATRIX},
		{"matrices", SkinBits, {matrices}, CSkinnedMesh::ET_MATRIX},
		{"both skin inputs needed", 1u << video::EVA_SKIN_INDICES, {matrices}, CSkinnedMesh::ET_SOFTWARE},
		{"two quaternion sub-ids", SkinBits, {quat0, quat1}, CSkinnedMesh::ET_QUATERNION},
		{"one quaternion", SkinBits, {quat0}, CSkinnedMesh::ET_SOFTWARE},
		{"equal sub-ids", SkinBits, {quat0, quatAgain}, CSkinnedMesh::ET_SOFTWARE},
		{"no skin inputs", 0, {texture, params, matrices}, CSkinnedMesh::ET_SOFTWARE},
		{"matrices for one joint of two", SkinBits, {skinParameter("bonematrices", video::ESPT_BONE_MATRICES, 0xFF, 1)},
			CSkinnedMesh::ET_SOFTWARE},
		{"quaternions for one joint of two", SkinBits,
			{skinParameter("bonequat0", video::ESPT_BONE_QUATERNIONS, 0, 1), skinParameter("bonequat1", video::ESPT_BONE_QUATERNIONS, 1, 1)},
			CSkinnedMesh::ET_SOFTWARE},
	};
	for (const SCase& c : cases)
	{
		// The same mesh gets a new material each time, so updateTechnique must choose afresh and
		// not keep the kind of the case before.
		mesh->setMaterial(0, material(c.Attributes, c.Parameters), nullptr);
		mesh->updateTechnique(0);
		EXPECT_EQ(c.Expected, mesh->getTechniqueKind(0)) << c.What;
		// An output buffer is needed exactly when the CPU writes the skinned vertices.
		EXPECT_EQ(c.Expected == CSkinnedMesh::ET_SOFTWARE, mesh->needOutputBuffer()) << c.What;
	}
}

TEST_F(SkinnedMeshes, AGpuTechniqueTooSmallForTheSkinMovesTheMaterialToOneThatFits)
{
	// The material's first technique holds bones for one joint; the arm has two.
	CSkinnedMesh* mesh = load("fallback", skinnedArmXml(armInfluences(), 2));
	ASSERT_NE(mesh, nullptr);
	const SShaderInputs small = {SkinBits, {skinParameter("bonematrices", video::ESPT_BONE_MATRICES, 0xFF, 1)}};
	const SShaderInputs large = {SkinBits, {skinParameter("bonematrices", video::ESPT_BONE_MATRICES)}};
	const SShaderInputs plain = {0, {}};
	struct SCase
	{
		const char* What;
		std::vector<SShaderInputs> Techniques;
		// The index the material should end on. In the third case the search has to pass over a
		// second technique that is also too small; in the fourth it finds nothing, so the index
		// stays 0 and only the kind turns to software.
		u8 Technique;
		CSkinnedMesh::E_TECHNIQUE Expected;
	} cases[] = {
		{"a larger bone array next", {small, large}, 1, CSkinnedMesh::ET_MATRIX},
		{"a plain technique next, skinned on the CPU", {small, plain}, 1, CSkinnedMesh::ET_SOFTWARE},
		{"a plain technique after another too small", {small, small, plain}, 2, CSkinnedMesh::ET_SOFTWARE},
		{"nothing else: the CPU under the same technique", {small}, 0, CSkinnedMesh::ET_SOFTWARE},
	};
	for (const SCase& c : cases)
	{
		const boost::intrusive_ptr<video::CMaterial> m = material(c.Techniques);
		mesh->setMaterial(0, m, nullptr);
		mesh->updateTechnique(0);
		EXPECT_EQ(c.Expected, mesh->getTechniqueKind(0)) << c.What;
		EXPECT_EQ(c.Technique, m->getTechnique()) << c.What;
		// The choice holds on the next operations.
		mesh->updateTechnique(0);
		// Once moved, the material starts from its new technique, so a second update must neither
		// move it on nor change the kind.
		EXPECT_EQ(c.Expected, mesh->getTechniqueKind(0)) << c.What;
	}
	// A plain technique is not moved off, even where a GPU one would fit.
	const boost::intrusive_ptr<video::CMaterial> m = material({plain, large});
	// The plain technique comes first and software skinning can serve it, so there is no reason to
	// look further, although the next technique has room for 16 joints.
	mesh->setMaterial(0, m, nullptr);
	mesh->updateTechnique(0);
	EXPECT_EQ(CSkinnedMesh::ET_SOFTWARE, mesh->getTechniqueKind(0));
	EXPECT_EQ(0, m->getTechnique());
}

TEST_F(SkinnedMeshes, TwoMeshesOfOneSkinShareOneInfluenceBuffer)
{
	CSkinnedMesh* mesh = load("shared", skinnedArmXml(armInfluences(), 2));
	ASSERT_NE(mesh, nullptr);
	// Only the address is kept, to compare buffer identity later; the mesh goes on owning the
	// buffer.
	const video::IBuffer* first = mesh->getMeshBuffer(0)->VertexStreams->getStream(video::EVA_SKIN_INDICES)->Buffer.get();
	ASSERT_NE(first, nullptr);
	// A second database over the same model file builds another mesh from the same controller,
	// with the same Root given for its joints.
	CColladaDatabase db(modeltest::enginePath(scenetest::ownName("shared") + ".bdae").c_str(), &Factory);
	boost::intrusive_ptr<IMesh> second = db.constructController(Driver, "armskin", Root);
	ASSERT_TRUE(second);
	// The new mesh gets its material before init is called on it.
	second->setMaterial(0, mesh->getMaterial(0), nullptr);
	second->init(Driver, true);
	const video::SVertexStream* weights = second->getMeshBuffer(0)->VertexStreams->getStream(video::EVA_SKIN_WEIGHTS);
	// The first address came from the index stream and this one from the weight stream, so the
	// check covers two things: both meshes share the buffer, and indices and weights are
	// interleaved in it. Weights start after the 4 joint bytes, and 4 + 2 * 4 gives the stride of
	// 12.
	EXPECT_EQ(first, weights->Buffer.get());
	EXPECT_EQ(4u, weights->Offset);
	EXPECT_EQ(12u, weights->Stride) << "4 joint bytes and two weights";
}

TEST_F(SkinnedMeshes, DisabledSkinningDrawsTheSourceAtTheNodeTimesTheBindShape)
{
	CSkinnedMesh* mesh = load("off", skinnedArmXml(armInfluences(), 2, "", 2.0f));
	ASSERT_NE(mesh, nullptr);
	core::CMatrix4<f32> world;
	// The node moves along y and the bind shape along x, so each one's part in the combined
	// transform can be read off separately.
	world.setTranslation(v3(0.0f, 3.0f, 0.0f));
	EXPECT_TRUE(mesh->getTransform(world).isIdentity()) << "skinned vertices are in world space";
	mesh->setIsSkinningEnabled(false);
	EXPECT_EQ(v3(2.0f, 3.0f, 0.0f), mesh->getTransform(world).getTranslation());
	// With an identity node transform the bind shape alone is left.
	EXPECT_EQ(v3(2.0f, 0.0f, 0.0f), mesh->getTransform(core::IdentityMatrix).getTranslation());
	EXPECT_NE(nullptr, mesh->getMeshBuffer(0)->VertexStreams->getStream(video::EVA_POSITION)->Buffer)
		<< "the source positions are drawn";
	mesh->setIsSkinningEnabled(true);
	// Switched back on, the mesh's own position stream has no buffer again, because skinned
	// positions are supplied by the process buffer.
	EXPECT_EQ(nullptr, mesh->getMeshBuffer(0)->VertexStreams->getStream(video::EVA_POSITION)->Buffer);
}

TEST(DualQuaternions, TranslationGivesTheIdentityRotationAndHalfTheOffset)
{
	// With an identity rotation the dual part is half the translation in x, y, z and zero in w:
	// (2, 4, 6) gives (1, 2, 3, 0). Index 3 is the scalar part, so the real part is (0, 0, 0, 1).
	core::CMatrix4<f32> m;
	m.setTranslation(v3(2.0f, 4.0f, 6.0f));
	const SDualQuaternion q = collada::detail::CColladaHardwareQuatSkinTechnique::fromMatrix(m);
	EXPECT_FLOAT_EQ(0.0f, q.Real[0]);
	EXPECT_FLOAT_EQ(1.0f, q.Real[3]);
	EXPECT_FLOAT_EQ(1.0f, q.Dual[0]);
	EXPECT_FLOAT_EQ(2.0f, q.Dual[1]);
	EXPECT_FLOAT_EQ(3.0f, q.Dual[2]);
	EXPECT_FLOAT_EQ(0.0f, q.Dual[3]);
}

} // namespace skinnedmesh
} // namespace
