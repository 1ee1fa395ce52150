/*
 * Checks shader descriptions and their manager without a graphics device: ids and names, lookups,
 * shared batch bakers, and saving to and loading from .shd files. Shaders come either from a
 * CNullShaderManager, which registers them by name, or straight from CRecordShader, which carries
 * filled attribute and parameter records. Saving goes from the records through an attribute set to
 * a file, and loading takes the same path back. The file tests change the working directory of the
 * whole process, so they keep an SFiles object alive while they run. The baker map and the baker
 * creator are shared by the process too and must be put back by the test that changes them.
 */
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "video/driver/CVertexAttributeMap.h"
#include "video/driver/IBatchBaker.h"
#include "core/Initialization.h"
#include "core/io/CXMLAttributesReader.h"
#include "core/attributes/IAttributes.h"
#include "core/io/IReadFile.h"
#include "core/io/IZarXMLReader.h"
#include "core/io/IFileSystem.h"
#include "tests/support/DriverFixture.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/material/CNullShader.h"
#include "video/material/CNullShaderManager.h"

using namespace pelune;
using namespace pelune::video;

namespace
{

class ShaderManagerTest : public test::EngineFixture
{
};

// Stands for the batching code's baker: only its identity and count matter here.
class CCountedBaker : public IBatchBaker
{
public:
	void bake(const boost::intrusive_ptr<CVertexStreams>&, const CPrimitiveStream&, const CMaterial*, u8, const u8*,
		const boost::intrusive_ptr<CVertexStreams>&, CPrimitiveStream&, const CMaterial*, const u8*, const IVideoDriver*,
		u32, u32, u32, u32, u32, u32, u32) override
	{
	}
	boost::intrusive_ptr<CMaterial> getBatchMaterial(CMaterial*, u8) override { return nullptr; }
	const boost::intrusive_ptr<CVertexAttributeMap>& getVertexAttributeMap() const override { return Map; }
	void configureAppendBuffer(CAppendMeshBuffer&) override {}
	bool isCompatible(CMaterial*, u8) override { return false; }

private:
	boost::intrusive_ptr<CVertexAttributeMap> Map;
};

// A description with records, as a concrete shader fills them.
class CRecordShader : public CNullShader
{
public:
	CRecordShader(u16 id, const char* name) : CNullShader(id, name, nullptr)
	{
		Attributes[0].Name = "inPosition";
		Attributes[0].Attribute = EVA_POSITION;
		// The indices, 3 and 1, differ from the positions in the array, so a mix-up of the two
		// shows in the tests.
		Attributes[0].Index = 3;
		Attributes[1].Name = "inColor";
		Attributes[1].Attribute = EVA_COLOR0;
		Attributes[1].Index = 1;
		// The base class gets pointers into this object's own arrays. They are valid as long as
		// the object is, and a copied object would still point into the first one.
		VertexAttributes = Attributes;
		VertexAttributeCount = 2;
		// Kept by hand in step with the two records above, one bit for each attribute.
		VertexAttributeMask = (1u << EVA_POSITION) | (1u << EVA_COLOR0);

		Params[0] = SShaderParameterDef("mvp", ESPT_MODEL_VIEW_PROJECTION_MATRIX, ESPVT_FLOAT4X4, 255, 1, 7);
		Params[1] = SShaderParameterDef("tex0", ESPT_TEXTURE, ESPVT_SAMPLER2D, 0, 1, 8);
		Params[2] = SShaderParameterDef("tex1", ESPT_TEXTURE, ESPVT_SAMPLER2D, 1, 1, 9);
		// All three parameters belong to the vertex stage and the fragment stage stays empty. The
		// matrix is the one automatic parameter, and automatic ones come first.
		Stages[ESS_VERTEX].Parameters = Params;
		Stages[ESS_VERTEX].ParameterCount = 3;
		Stages[ESS_VERTEX].AutomaticParameterCount = 1;
	}

	SShaderVertexAttributeDef Attributes[2];
	SShaderParameterDef Params[3];
};

TEST_F(ShaderManagerTest, NullShadersHaveStableIdsAndHashes)
{
	CNullShaderManager m;
	boost::intrusive_ptr<IShader> a = m.createShader("a");
	boost::intrusive_ptr<IShader> b = m.createShader("b");
	ASSERT_TRUE(a && b);
	// Ids count up from 0 in order of creation, and asking for a known name returns the existing
	// shader. A null shader's hash is its id, so "b" hashes to 1.
	EXPECT_EQ(0, a->getId());
	EXPECT_EQ(1, b->getId());
	EXPECT_EQ(a, m.createShader("a"));
	EXPECT_EQ(2u, m.size());
	EXPECT_EQ(1u, b->getHashValue());
	EXPECT_EQ(0u, b->getShaderSize());
	EXPECT_EQ(1u, a->getVertexAttributeMask());

	// An empty shader is not registered: its name is ignored, the manager's size stays 2, and its
	// id 0 is the same as that of "a".
	boost::intrusive_ptr<IShader> empty = m.createEmptyShader("ignored");
	EXPECT_EQ(0, empty->getId());
	EXPECT_EQ(0u, empty->getHashValue());
	EXPECT_TRUE(empty->getName().empty());
	EXPECT_EQ(2u, m.size());

	// Releasing driver resources must leave the description registered and usable.
	a->releaseDriverSpecificResources();
	static_cast<CNullShader*>(a.get())->bindShader();
	m.clearDriverSpecificResources();
	EXPECT_EQ(a, m.get(0));
	EXPECT_FALSE(m.createShader(""));

	// With the local pointer gone, the registry is the last holder of "b". It can be removed,
	// while "a" is still held here and stays.
	b.reset();
	EXPECT_EQ(1u, m.removeUnusedShaders());
	EXPECT_EQ(0u, m.removeUnusedShaders());
	EXPECT_EQ(0xFFFF, m.getId("b"));
	// The freed id 1 is handed out again before a new one is used, so an id kept past its shader's
	// removal may later name another shader.
	EXPECT_EQ(1, m.createShader("c")->getId());
}

TEST_F(ShaderManagerTest, LookupsByTypeNameAndAttribute)
{
	boost::intrusive_ptr<CRecordShader> s(new CRecordShader(4, "records"));
	EXPECT_EQ(1, s->getParameterID(ESPT_TEXTURE, ESS_VERTEX));
	// The third argument is the first index to look at: from 2 the search passes over "tex0" and
	// finds "tex1", and from 3 it is already past the end.
	EXPECT_EQ(2, s->getParameterID(ESPT_TEXTURE, ESS_VERTEX, 2));
	EXPECT_EQ(0xFFFF, s->getParameterID(ESPT_TEXTURE, ESS_VERTEX, 3));
	EXPECT_EQ(0xFFFF, s->getParameterID(ESPT_TEXTURE, ESS_FRAGMENT));
	EXPECT_EQ(2, s->getParameterID("tex1", ESS_VERTEX));
	EXPECT_EQ(0xFFFF, s->getParameterID("tex1", ESS_VERTEX, 3));
	EXPECT_EQ(0xFFFF, s->getParameterID("", ESS_VERTEX));
	EXPECT_EQ(0xFFFF, s->getParameterID("never interned anywhere", ESS_VERTEX));
	EXPECT_EQ(1, s->getVertexAttributeDefIndex(EVA_COLOR0));
	// Attribute lookups report a miss with 255, parameter lookups with 0xFFFF.
	EXPECT_EQ(255, s->getVertexAttributeDefIndex(EVA_NORMAL));
}

TEST_F(ShaderManagerTest, EqualHashesShareOneBatchBaker)
{
	BakerMapType& bakers = getBakerMap();
	// The map is shared by the process and may have entries already, so sizes are checked relative
	// to this one.
	const std::size_t before = bakers.size();
	boost::intrusive_ptr<IShader> a(new CNullShader(77, "a", nullptr));
	boost::intrusive_ptr<IShader> b(new CNullShader(77, "b", nullptr));
	// With no creator set there is no baker, and no empty entry may be left in the map.
	IShader::setBatchBakerCreator(nullptr);
	a->initBatchBaker(a->getHashValue());
	EXPECT_FALSE(a->getBatchBaker());
	EXPECT_EQ(before, bakers.size());

	IShader::setBatchBakerCreator([](const IShader*) -> IBatchBaker* { return new CCountedBaker; });
	a->initBatchBaker(a->getHashValue());
	b->initBatchBaker(b->getHashValue());
	ASSERT_TRUE(a->getBatchBaker());
	// Bakers are looked up by hash. Both shaders have id 77 and so the same hash, and the second
	// takes the baker made for the first.
	EXPECT_EQ(a->getBatchBaker(), b->getBatchBaker());
	EXPECT_EQ(before + 1, bakers.size());
	// One reference each for the map and the two shaders. Calling init again with the same hash
	// adds no entry.
	EXPECT_EQ(3, a->getBatchBaker()->getReferenceCount());
	a->initBatchBaker(77);
	EXPECT_EQ(before + 1, bakers.size());

	// The map stores plain pointers, so erasing the entry does not release its reference. After
	// both shaders let go, drop() gives up that last one by hand and returns true because the
	// baker is destroyed.
	IBatchBaker* baker = bakers[77];
	bakers.erase(77);
	a->resetBatchBaker();
	b->resetBatchBaker();
	EXPECT_TRUE(baker->drop());
	// The creator is static and would otherwise still be set in later tests.
	IShader::setBatchBakerCreator(nullptr);
}

TEST_F(ShaderManagerTest, AttributesRestoreRecordsButNotLayout)
{
	boost::intrusive_ptr<CRecordShader> s(new CRecordShader(1, "records"));
	io::IAttributes* attributes = io::createAttributes();
	s->serializeAttributes(attributes);

	// Each changed field shows which side wins on reading. Attribute, type, sub id and attribute
	// index come back from the saved set; value type and parameter index keep the values set here,
	// because they describe the layout of the live shader.
	s->Attributes[1].Attribute = EVA_NORMAL;
	s->Attributes[1].Index = 9;
	s->Params[2].Type = ESPT_TIME;
	s->Params[2].SubID = 7;
	s->Params[2].ValueType = ESPVT_FLOAT;
	s->Params[2].Index = 42;
	s->deserializeAttributes(attributes);
	attributes->drop();

	EXPECT_EQ(EVA_COLOR0, s->Attributes[1].Attribute);
	EXPECT_EQ(1, s->Attributes[1].Index);
	EXPECT_EQ(ESPT_TEXTURE, s->Params[2].Type);
	EXPECT_EQ(1, s->Params[2].SubID);
	EXPECT_EQ(ESPVT_FLOAT, s->Params[2].ValueType);
	EXPECT_EQ(42u, s->Params[2].Index);
	// The mask has to match the restored attributes, not the normal that was set in between.
	EXPECT_EQ((1u << EVA_POSITION) | (1u << EVA_COLOR0), s->getVertexAttributeMask());
	EXPECT_STREQ("records", s->getName().c_str());
}

TEST_F(ShaderManagerTest, MissingRecordsReadAsDefaults)
{
	boost::intrusive_ptr<CRecordShader> s(new CRecordShader(1, "records"));
	io::IAttributes* attributes = io::createAttributes();
	// An empty set does not leave the records as they were: types become 0xFFFF, sub ids and
	// attribute indices 0, the mask 0 and the name empty. The parameter index is not read at all
	// and stays 8.
	s->deserializeAttributes(attributes);
	attributes->drop();
	EXPECT_EQ(0u, s->getVertexAttributeMask());
	EXPECT_EQ(0xFFFF, s->Attributes[0].Attribute);
	EXPECT_EQ(0, s->Attributes[0].Index);
	EXPECT_EQ(0xFFFF, s->Params[1].Type);
	EXPECT_EQ(0, s->Params[1].SubID);
	EXPECT_EQ(8u, s->Params[1].Index);
	EXPECT_TRUE(s->getName().empty());
}

//! A working directory of this test process's own, set through the file system (whose working
//! directory is process-wide), with the fixture files under its writable data folder; the
//! previous working directory comes back after.
struct SFiles
{
	SFiles()
		: PreviousCwd(std::filesystem::current_path()),
		  Root(std::filesystem::path(KV_BINARY_DIR) / ("shader_manager_" + std::to_string(::getpid())))
	{
		std::filesystem::remove_all(Root);
		std::filesystem::create_directories(Root);
		FileSystem = io::createFileSystem();
		const char* previous = FileSystem ? FileSystem->getWorkingDirectory() : "";
		// Kept as a string of its own before the directory changes. If the file system reports
		// nothing, the directory read at the very start is used.
		Previous = previous && *previous ? previous : PreviousCwd.string();
		// The order matters: the script's output path is relative, so it may run only after the
		// change of directory has worked. Any failed step makes Ok false, which tests check before
		// using the files.
		Ok = FileSystem && FileSystem->changeWorkingDirectoryTo(Root.c_str()) &&
			 std::system("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/mat_shd.py data/mat_shd") == 0;
		Dir = "mat_shd";
	}
	~SFiles()
	{
		// Go back to the previous directory first, then delete Root, so the process is not left in
		// a directory that no longer exists.
		if (FileSystem)
		{
			FileSystem->changeWorkingDirectoryTo(Previous.c_str());
			FileSystem->drop();
		}
		// With an error code remove_all() reports a failure there and does not throw, which
		// matters in a destructor.
		std::error_code ignored;
		std::filesystem::remove_all(Root, ignored);
	}
	std::filesystem::path PreviousCwd;
	std::filesystem::path Root;
	std::string Previous;
	std::string Dir;
	bool Ok;
	io::IFileSystem* FileSystem;
};

TEST_F(ShaderManagerTest, ShdFilesSaveUnderOneSuffixAndLoadFromTheLastDirectory)
{
	SFiles files;
	ASSERT_TRUE(files.Ok);
	ASSERT_NE(nullptr, files.FileSystem);
	CNullShaderManager m;
	m.setFileSystem(files.FileSystem);
	// Called twice to show that the default search directory is added once.
	m.init(nullptr, true);
	m.init(nullptr, true);
	ASSERT_EQ(1u, m.getSearchDirectories().size());

	EXPECT_EQ(files.Root.string(), std::string(m.getDirectory().c_str()));
	const std::string out = files.Dir + "/out";
	m.setDirectory(out.c_str());
	boost::intrusive_ptr<IShader> shader = m.createShader("saved");
	// The suffix is added only when missing, so "a" and "a.shd" write the same file. "a" and "ab"
	// are also shorter than the suffix itself, which a check of the last four characters has to
	// allow for.
	for (const char* name : {"a", "a.shd", "ab"})
		EXPECT_TRUE(m.serializeShader(shader, name)) << name;
	EXPECT_TRUE(files.FileSystem->existFile((out + "/a.shd").c_str()));
	EXPECT_FALSE(files.FileSystem->existFile((out + "/a.shd.shd").c_str()));
	EXPECT_TRUE(files.FileSystem->existFile((out + "/ab.shd").c_str()));
	// The files are written as UTF-32 and are converted before the XML check. The shell needs the
	// "data/" prefix because the file system puts written files below that folder.
	EXPECT_EQ(0, std::system(("iconv -f UTF-32 -t UTF-8 data/" + out + "/a.shd | xmllint --noout -").c_str()));
	// A name of 300 characters is refused, in saving as in loading.
	EXPECT_FALSE(m.serializeShader(shader, std::string(300, 'n').c_str()));

	// Both directories offer "s.shd" with different names inside. The one added last is searched
	// first, so "FromY" is registered and "FromX" is not.
	m.addSearchDirectory((files.Dir + "/x").c_str());
	m.addSearchDirectory((files.Dir + "/y").c_str());
	EXPECT_FALSE(m.loadShader("a"));
	ASSERT_TRUE(m.loadShader("s.shd"));
	const u16 id = m.getId("FromY");
	// The shader is registered under the name stored in the file, not under the file name.
	ASSERT_NE(0xFFFF, id);
	EXPECT_EQ(0xFFFF, m.getId("FromX"));
	EXPECT_EQ(0xFFFF, m.getId("s.shd"));
	// 5 is binary 101, so bits 0 and 2 are set. The same value after the refused loads shows that
	// they did not overwrite the first shader.
	EXPECT_EQ(5u, m.get(id)->getVertexAttributeMask());
	// Loading again, or another file carrying the same name, registers nothing.
	EXPECT_FALSE(m.loadShader("s.shd"));
	EXPECT_FALSE(m.loadShader("clash.shd"));
	EXPECT_EQ(5u, m.get(id)->getVertexAttributeMask());
	EXPECT_FALSE(m.loadShader("missing.shd"));
	EXPECT_FALSE(m.loadShader((std::string(300, 'n') + ".shd").c_str()));

	// Our own file names a shader that is registered already.
	m.addSearchDirectory(out.c_str());
	// The file is called "a.shd" but holds the name "saved", which is taken, so the load is
	// refused and the registered object stays the same.
	EXPECT_FALSE(m.loadShader("a.shd"));
	EXPECT_EQ(shader, m.get(m.getId("saved")));
}

TEST_F(ShaderManagerTest, ShdFileKeepsTypesSubIdsAndMask)
{
	SFiles files;
	ASSERT_TRUE(files.Ok);
	ASSERT_NE(nullptr, files.FileSystem);
	CNullShaderManager m;
	m.setFileSystem(files.FileSystem);
	m.setDirectory("mat_shd/round");
	boost::intrusive_ptr<CRecordShader> saved(new CRecordShader(3, "roundtrip"));
	// Type and sub id differ from what the constructor fills in, so a match after loading can come
	// only from the file.
	saved->Params[2].Type = ESPT_TEXTURE_BIAS;
	saved->Params[2].SubID = 5;
	ASSERT_TRUE(m.serializeShader(saved, "roundtrip"));

	// Into a description that has the records already, as a concrete shader fills them.
	boost::intrusive_ptr<CRecordShader> loaded(new CRecordShader(3, "other"));
	loaded->Params[2].SubID = 0;
	loaded->Attributes[0].Attribute = EVA_NORMAL;
	io::IReadFile* file = files.FileSystem->createAndOpenFile("mat_shd/round/roundtrip.shd");
	ASSERT_NE(nullptr, file);
	io::IXMLReader* xml = files.FileSystem->createXMLReader(file);
	file->drop();
	ASSERT_NE(nullptr, xml);
	io::IAttributes* attributes = files.FileSystem->createEmptyAttributes(nullptr);
	{
		io::CXMLAttributesReader reader(xml, false, nullptr);
		EXPECT_TRUE(reader.read(attributes));
	}
	xml->drop();
	loaded->deserializeAttributes(attributes);
	attributes->drop();
	EXPECT_STREQ("roundtrip", loaded->getName().c_str());
	EXPECT_EQ(ESPT_TEXTURE_BIAS, loaded->Params[2].Type);
	EXPECT_EQ(5, loaded->Params[2].SubID);
	EXPECT_EQ(EVA_POSITION, loaded->Attributes[0].Attribute);
	EXPECT_EQ(3, loaded->Attributes[0].Index);
	EXPECT_EQ(saved->getVertexAttributeMask(), loaded->getVertexAttributeMask());

	// Loading through the manager restores the name and the mask of an empty description.
	CNullShaderManager other;
	other.setFileSystem(files.FileSystem);
	other.addSearchDirectory("mat_shd/round");
	ASSERT_TRUE(other.loadShader("roundtrip.shd"));
	boost::intrusive_ptr<IShader> registered = other.get(other.getId("roundtrip"));
	ASSERT_TRUE(registered);
	EXPECT_EQ(saved->getVertexAttributeMask(), registered->getVertexAttributeMask());
}

TEST_F(ShaderManagerTest, LoadingNeedsASearchDirectory)
{
	// Without init() or addSearchDirectory() there is no place to look, so loading fails, and the
	// save directory is still the default ".".
	CNullShaderManager m;
	EXPECT_FALSE(m.loadShader("s.shd"));
	EXPECT_EQ(".", std::string(m.getDirectory().c_str()));
}

} // namespace
