// An imported glTF scene built on the headless GLES2 context beside the compiled built-in
// effects: its materials get the built-in effect that fits, with the source's colour set,
// where a material naming no effect would draw as the pink wire frame.
#include <string>

#include <gtest/gtest.h>

#include "ModelFixtures.h"
#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CRootSceneNode.h"
#include "core/SColorf.h"
#include "tests/support/RunFolderOnMesa.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"

using namespace pelune;
using namespace pelune::collada;
using modeltest::ownName;

namespace
{

std::string modelFolder() { return ownName("importgl"); }
std::string onRunDisk(const std::string& name)
{
	return test::runFolder() + "/data/" + modelFolder() + "/" + name;
}

class KvmodelImportOnMesa : public test::RunFolderOnMesa
{
protected:
	static void SetUpTestSuite()
	{
		const std::string kvmodel = "ASAN_OPTIONS=detect_leaks=0 " + modeltest::kvmodel();
		ASSERT_EQ(0, modeltest::run("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/import_sources.py '" +
									onRunDisk("") + "'"));
		ASSERT_EQ(0, modeltest::run(kvmodel + " import '" + onRunDisk("scene.gltf") + "' '" + onRunDisk("scene.xml") + "'"));
		ASSERT_EQ(0, modeltest::run(kvmodel + " build '" + onRunDisk("scene.xml") + "' '" + onRunDisk("scene.bdae") + "'"));
	}
	static void TearDownTestSuite() { modeltest::run("rm -rf '" + onRunDisk("") + "'"); }
	void releaseScene() override
	{
		if (Root)
			Root->drop();
	}

	CRootSceneNode* Root = nullptr;
};

} // namespace

TEST_F(KvmodelImportOnMesa, MaterialsGetTheirBuiltInEffectAndTheSourcesColour)
{
	Root = CColladaDatabase::constructScene(Driver, (modelFolder() + "/scene.bdae").c_str(),
											&CColladaDatabase::DefaultFactory);
	ASSERT_NE(Root, nullptr) << Log->text();
	struct SCase
	{
		const char* Material;
		const char* Effect;
		video::SColorf Colour;
		bool Textured;
	};
	// The colours as the script wrote them into the source.
	const SCase cases[] = {{"painted", "Unlit Textured Blend Color Filter", video::SColorf(0.2f, 0.4f, 0.6f, 0.8f), true},
						   {"bare", "Unlit Non Textured Blend Material Color", video::SColorf(0.9f, 0.1f, 0.3f, 1.0f), false}};
	for (const SCase& c : cases)
	{
		const boost::intrusive_ptr<video::CMaterial> m = Root->getMaterial(c.Material, Driver);
		ASSERT_NE(m, nullptr) << c.Material;
		const boost::intrusive_ptr<video::CMaterialRenderer>& renderer = m->getMaterialRenderer();
		ASSERT_NE(renderer, nullptr);
		EXPECT_NE(std::string(renderer->getName()).find(c.Effect), std::string::npos)
			<< c.Material << " draws with " << renderer->getName();
		const u16 colour = renderer->getParameterID("DiffuseColor");
		ASSERT_NE(colour, 0xFFFF) << c.Material;
		video::SColorf got;
		ASSERT_TRUE(m->getParameterCvt(colour, 0, got));
		EXPECT_FLOAT_EQ(got.r, c.Colour.r) << c.Material;
		EXPECT_FLOAT_EQ(got.g, c.Colour.g) << c.Material;
		EXPECT_FLOAT_EQ(got.b, c.Colour.b) << c.Material;
		EXPECT_FLOAT_EQ(got.a, c.Colour.a) << c.Material;
		// The texture itself loads through a device's file system, which this driver has not.
		EXPECT_EQ(c.Textured, renderer->getParameterID("texture0") != 0xFFFF) << c.Material;
	}
}
