// The resource-file manager over files that kvmodel builds at test time: plain and zip-wrapped
// loads, keys, unloading, parents, post-processing, texture substitutes and the refusals.
#include <gtest/gtest.h>

#include <cstring>

#include "ModelFixtures.h"
#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CResFile.h"
#include "collada/resource/CResFileManager.h"
#include "core/Initialization.h"
#include "core/io/IFileSystem.h"
#include "core/io/IReadFile.h"
#include "tests/support/LogCapture.h"
#include "video/driver/CNullDriver.h"
#include "video/driver/IBuffer.h"
#include "video/texture/CTextureManager.h"

using namespace pelune;
using namespace pelune::collada;
using modeltest::buildModel;
using modeltest::enginePath;
using modeltest::sampleModel;

namespace
{

class ResFileManager : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The relative paths used by the tests are resolved from the binary directory, so this
		// comes before any file access.
		ASSERT_EQ(0, chdir(KV_BINARY_DIR));
		pelune::init();
		FileSystem = io::createFileSystem();
		Driver = video::createNullDriver(nullptr);
		Driver->getTextureManager()->setFileSystem(FileSystem);
		Manager = new CResFileManager(FileSystem, Driver);
		// The manager has static state that outlives an instance; without the reset here and in
		// TearDown one test could change the loads of the next.
		CResFileManager::resetStatics();
	}
	void TearDown() override
	{
		// The hook is static too, so a test that sets it would otherwise hand it on to later
		// tests. After that the manager goes first, then the driver and the file system it was
		// created with.
		CResFactory::setTextureSubstitute(nullptr);
		Manager->drop();
		CResFileManager::resetStatics();
		Driver->getTextureManager()->setFileSystem(nullptr);
		Driver->drop();
		FileSystem->drop();
		pelune::exit();
	}
	// The flag true loads a file that is not cached yet; false answers from the cache alone. The
	// returned pointer holds no reference, so a test that needs the file to stay must open a
	// CColladaDatabase on it.
	CResFile* get(const std::string& name) { return Manager->get(enginePath(name).c_str(), true); }
	//! Loads a file that must be refused: null, a log line, nothing cached.
	void expectRefused(const std::string& name, const char* line)
	{
		// The capture has to exist before the load, or the refusal line would be missed. The count
		// of 0 at the end means that no other file may be cached when this is called.
		test::LogCapture log;
		testing::internal::CaptureStdout();
		EXPECT_EQ(get(name), nullptr) << name;
		testing::internal::GetCapturedStdout();
		EXPECT_TRUE(log.contains(line)) << name << ": " << log.text();
		EXPECT_EQ(Manager->getFileCount(), 0u) << name;
	}

	// Created in SetUp and dropped in TearDown, as are the driver and the manager below.
	io::IFileSystem* FileSystem = nullptr;
	video::IVideoDriver* Driver = nullptr;
	CResFileManager* Manager = nullptr;
};

//! The geometry a node instances, reached through the records alone.
const SGeometry* geometryOfNode(const CColladaDatabase& db, const char* nodeId)
{
	// Follows the node's first instance entry to its geometry record and from there by url to the
	// library: "#geo" is looked up as "geo". A missing link, or a first entry of another kind,
	// gives null.
	const SNode* node = db.getNode(nodeId);
	const SInstanceEntry* entry = node ? db.getArray(node->Instances) : nullptr;
	if (!entry || entry->Kind != EIK_GEOMETRY)
		return nullptr;
	// The entry's offset carries no record type of its own; the kind checked above is what allows
	// it to be read as a geometry instance.
	const SInstanceGeometry* g = db.get(core::ROffset<SInstanceGeometry>{entry->Instance.Value});
	const char* url = g ? db.getText(g->Url) : nullptr;
	return url && url[0] == '#' ? db.getGeometry(url + 1) : nullptr;
}

} // namespace

TEST_F(ResFileManager, PlainAndZipWrappedFilesLoadTheSameRecords)
{
	ASSERT_TRUE(buildModel("zipped", sampleModel("zip=\"1\"")));
	ASSERT_TRUE(buildModel("plain", sampleModel()));
	// Zip probing stops after the first plain file: the wrapped one goes first.
	for (const char* name : {"zipped.bdae", "plain.bdae"})
	{
		CResFile* f = get(name);
		ASSERT_NE(f, nullptr) << name;
		// This handle lives for one round of the loop. Its end unloads the file, which is why the
		// count after the loop is 0.
		CColladaDatabase db(f, &CColladaDatabase::DefaultFactory);
		const SVisualScene* scene = db.getVisualScene(0);
		ASSERT_NE(scene, nullptr);
		EXPECT_STREQ(db.getText(scene->Name), "scene");
		const SGeometry* g = geometryOfNode(db, "deep");
		ASSERT_EQ(g, db.getGeometry("geo")) << name;
		const SMesh* mesh = db.get(g->Mesh);
		// The stored offset is re-read as a typed array through the checked accessor, so a range
		// outside the image would give null here rather than a bad pointer.
		const SStreamEntry* position = f->getData().getArray(core::ROffset<SStreamEntry>{mesh->Streams.Value}, 1);
		ASSERT_NE(position, nullptr);
		// Nine floats are three positions, so values[3] is the x of the second vertex.
		const f32* values = f->getData().getArray(core::ROffset<f32>{position->Values.Value}, 9);
		ASSERT_NE(values, nullptr);
		EXPECT_EQ(values[3], 1.0f);
		EXPECT_EQ(get(name), f) << "a second get answers the cached file";
	}
	EXPECT_FALSE(Manager->getProbeZip());
	// Each handle above was the last: the cache let go of both files.
	EXPECT_EQ(Manager->getFileCount(), 0u);
}

TEST_F(ResFileManager, UnloadAnswersItsCodes)
{
	ASSERT_TRUE(buildModel("unload", sampleModel()));
	const std::string path = enginePath("unload.bdae");
	EXPECT_EQ(Manager->unload(path.c_str(), false), CResFileManager::EUR_NOT_LOADED);
	EXPECT_EQ(Manager->load(path.c_str(), true, nullptr), nullptr) << "the flag loads nothing";
	EXPECT_EQ(Manager->getFileCount(), 0u);
	ASSERT_NE(get("unload.bdae"), nullptr);
	// get() left no reference behind, so an unforced unload succeeds.
	EXPECT_EQ(Manager->unload(path.c_str(), false), CResFileManager::EUR_UNLOADED);

	CColladaDatabase held(path.c_str(), &CColladaDatabase::DefaultFactory);
	ASSERT_NE(held.getFile(), nullptr);
	// The handle blocks the unforced unload. The forced one, addressed by root record instead of
	// by path, takes the file out of the cache while the handle still uses it.
	EXPECT_EQ(Manager->unload(path.c_str(), false), CResFileManager::EUR_STILL_REFERENCED);
	EXPECT_EQ(Manager->unload(held.getRoot(), true), CResFileManager::EUR_FORCED);
	EXPECT_EQ(Manager->getFileCount(), 0u);
	// The handle keeps the object alive.
	EXPECT_EQ(held.getFile()->getReferenceCount(), 1);
	EXPECT_STREQ(held.getVersion(), "0,0,0,773");
	SCollada other = {};
	EXPECT_EQ(Manager->unload(&other, false), CResFileManager::EUR_NOT_LOADED);

	// unloadAll keeps what is still held.
	ASSERT_NE(get("unload.bdae"), nullptr);
	// Loads a new copy into the cache, as the object behind "held" was forced out of it. Of the
	// two cached files this one is in use and "free" is not, so unloadAll reports 1 and leaves 1.
	CColladaDatabase again(path.c_str(), &CColladaDatabase::DefaultFactory);
	ASSERT_TRUE(buildModel("free", sampleModel()));
	ASSERT_NE(get("free.bdae"), nullptr);
	EXPECT_EQ(Manager->unloadAll(), 1);
	EXPECT_EQ(Manager->getFileCount(), 1u);
}

TEST_F(ResFileManager, TwoSpellingsOfOnePathAreTwoEntries)
{
	ASSERT_TRUE(buildModel("spelt", sampleModel()));
	// The cache key is the path as spelled, with no normalizing. "./" in front makes a second key,
	// and the same file is then in memory twice.
	CResFile* a = Manager->get(("./" + enginePath("spelt.bdae")).c_str(), true);
	CResFile* b = get("spelt.bdae");
	ASSERT_TRUE(a && b);
	EXPECT_NE(a, b);
	EXPECT_EQ(Manager->getFileCount(), 2u);
	// With the flag false this can come from the cache alone, so it proves that the first spelling
	// kept its own entry.
	EXPECT_EQ(Manager->get(("./" + enginePath("spelt.bdae")).c_str(), false), a);
}

TEST_F(ResFileManager, AMissingFileGivesThreeConsoleLines)
{
	test::LogCapture log;
	EXPECT_EQ(get("nowhere.bdae"), nullptr);
	EXPECT_EQ(log.text(), "- Error - File not found   -\n" + enginePath("nowhere.bdae") + "\n----------------------------\n");
	// Three separate error lines, not one message with line breaks in it.
	EXPECT_EQ(log.count(ELL_ERROR), 3u);
	EXPECT_EQ(Manager->getFileCount(), 0u);
	// The failed load leaves no entry behind that a later cached lookup could find.
	EXPECT_EQ(Manager->get(enginePath("nowhere.bdae").c_str(), false), nullptr);
}

TEST_F(ResFileManager, PostProcessingResolvesEffectsSamplersAndMorphs)
{
	ASSERT_TRUE(buildModel("processed", sampleModel()));
	CColladaDatabase db(enginePath("processed.bdae").c_str(), &CColladaDatabase::DefaultFactory);
	CResFile* f = db.getFile();
	ASSERT_NE(f, nullptr);
	EXPECT_TRUE(f->isProcessed());
	// getSlot takes the address of a field in the image and answers the object that
	// post-processing resolved for it. The record itself keeps its index or offset.
	EXPECT_EQ(f->getSlot(&db.getMaterial("shared")->Effect), db.getEffect(0));
	EXPECT_EQ(f->getSlot(&db.getMaterial(4)->Effect), db.getEffect(1));
	// An effect index equal to the number of effects, and -1 without a file: no effect.
	EXPECT_EQ(f->getSlot(&db.getMaterial("past")->Effect), nullptr);
	EXPECT_EQ(f->getSlot(&db.getMaterial("nofile")->Effect), nullptr);
	const SParam* params = db.getArray(db.getMaterial("shared")->Parameters);
	ASSERT_NE(params, nullptr);
	// A sampler's value is an offset to an offset to the image index. Both steps are followed
	// here, because the slot belongs to the innermost s32 and not to the parameter.
	const auto slotOf = [&](const SParam& p) {
		const core::ROffset<s32>* first = db.get(core::ROffset<core::ROffset<s32> >{p.Value.Value});
		return f->getSlot(db.get(*first));
	};
	EXPECT_EQ(slotOf(params[0]), db.getImage(1));
	EXPECT_EQ(slotOf(params[1]), nullptr);
	// The controller's data offset is read as a morph, which holds for this controller by its
	// kind. The slot of the first target index then answers the geometry itself.
	const SMorph* morph = db.get(core::ROffset<SMorph>{db.getController("morph")->Data.Value});
	EXPECT_EQ(f->getSlot(db.get(morph->Targets)), db.getGeometry(1));
	// No trailing data: no full path.
	EXPECT_EQ(f->getFullPath(), nullptr);
}

TEST_F(ResFileManager, AVersionMismatchWarnsAndLoads)
{
	std::string xml = sampleModel();
	// Old and new version have the same nine characters, so nothing else in the text moves. If the
	// sample no longer held the searched text, find would return npos and replace would throw.
	xml.replace(xml.find("0,0,0,773"), 9, "0,0,0,700");
	ASSERT_TRUE(buildModel("oldversion", xml.replace(xml.find("<bdae >"), 7, "<bdae ><trailing>1 2</trailing>")));
	test::LogCapture log;
	CResFile* f = get("oldversion.bdae");
	ASSERT_NE(f, nullptr);
	EXPECT_TRUE(log.contains("- Error - Collada binary version check failed -----", ELL_WARNING));
	EXPECT_TRUE(log.contains("- The file will be loaded\t\t\t\t\t\t\t -", ELL_WARNING));
	EXPECT_TRUE(log.contains("0,0,0,700", ELL_WARNING));
	// The whole banner is counted, so an added or lost line shows here even when the three texts
	// above still match.
	EXPECT_EQ(log.count(ELL_WARNING), 7u);
	// Trailing data keeps the full path for the animation streaming.
	ASSERT_NE(f->getFullPath(), nullptr);
}

TEST_F(ResFileManager, ParentsLoadFirstAndResolveExternalReferences)
{
	// The parent's base of 0x80000000 keeps its offsets apart from those of the child, whose base
	// is left at the default. The child reaches it as external slot 1.
	const std::string parent = R"(<bdae base="0x80000000"><SCollada version="0,0,0,773">
  <images><SImage id="p0" file="a.png" kind="1"/><SImage id="p1" file="b.png" kind="1"/></images>
</SCollada></bdae>)";
	ASSERT_TRUE(buildModel("parent", parent));
	const std::string child = "<bdae parent=\"" + enginePath("parent.bdae") + R"("><SCollada version="0,0,0,773">
  <at offset="76" x32="2"/>
  <images><extern slot="1" file="parent.bdae" path="images"/></images>
</SCollada></bdae>)";
	// Only the child is opened below; a cache count of 2 then shows that its load brought the
	// parent in.
	ASSERT_TRUE(buildModel("child", child));
	CColladaDatabase db(enginePath("child.bdae").c_str(), &CColladaDatabase::DefaultFactory);
	ASSERT_NE(db.getFile(), nullptr);
	EXPECT_EQ(Manager->getFileCount(), 2u);
	// Asked with the flag false, so a non-null answer means the parent was already cached.
	CResFile* p = Manager->get(enginePath("parent.bdae").c_str(), false);
	ASSERT_NE(p, nullptr);
	// The child's image library is the parent's.
	EXPECT_EQ(db.getImage("p1"), CColladaDatabase(p, &CColladaDatabase::DefaultFactory).getImage(1));
	// The child keeps its parent alive.
	EXPECT_EQ(Manager->unload(enginePath("parent.bdae").c_str(), false), CResFileManager::EUR_STILL_REFERENCED);
}

TEST_F(ResFileManager, RemovableChunksAreFreed)
{
	ASSERT_TRUE(buildModel("chunks", sampleModel("separateChunks=\"1\"")));
	CColladaDatabase db(enginePath("chunks.bdae").c_str(), &CColladaDatabase::DefaultFactory);
	CResFile* f = db.getFile();
	ASSERT_NE(f, nullptr);
	const SMesh* mesh = db.get(db.getGeometry("geo")->Mesh);
	const SMeshBuffer* buffer = db.get(mesh->Buffers);
	// The index data resolves before the release, so the null below is due to the release.
	ASSERT_NE(f->getData().getArray(buffer->Indices, 6), nullptr);
	f->releaseRemovableBuffer(3);
	EXPECT_EQ(f->getData().ChunkBlocks, nullptr);
	EXPECT_EQ(f->getData().getArray(buffer->Indices, 1), nullptr);
	// The records lie outside the freed chunk, so lookups by id go on working while the bulk data
	// they point to resolves to null.
	EXPECT_NE(db.getGeometry("geo"), nullptr);
	// A second release finds nothing left to free and must pass without harm.
	f->releaseRemovableBuffer(3);
}

TEST_F(ResFileManager, TexturesComeThroughTheSubstituteHook)
{
	ASSERT_TRUE(buildModel("textured", sampleModel()));
	// The two pictures differ in size, so the texture's width tells which file was loaded: 2 for
	// tex.png, 4 for swap.png.
	ASSERT_EQ(0, modeltest::run("/usr/bin/convert -size 2x2 xc:red PNG32:'" + modeltest::onDisk("tex.png") +
								"' && /usr/bin/convert -size 4x4 xc:blue PNG32:'" + modeltest::onDisk("swap.png") + "'"));
	// Static because the hook is a plain function pointer: the lambda may not capture, but it can
	// reach a static.
	static std::string asked;
	// The answer "NPT" leaves the image's own file in use, as the width of 2 below shows. The name
	// is recorded to prove that the hook was asked.
	const auto npt = [](const char* name) -> const char* { asked = name; return "NPT"; };
	CResFactory::setTextureSubstitute(npt);
	video::CTextureManager* textures = Driver->getTextureManager();
	const u32 before = textures->size();
	{
		// Kept in a block so that the file is unloaded before the hook is changed. A file still
		// cached would be answered as it is, with the texture already chosen.
		CColladaDatabase db(enginePath("textured.bdae").c_str(), &CColladaDatabase::DefaultFactory);
		ASSERT_NE(db.getFile(), nullptr);
		EXPECT_EQ(asked, "tex.png");
		video::ITexture* t = static_cast<video::ITexture*>(db.getFile()->getSlot(&db.getImage(0)->Texture));
		ASSERT_NE(t, nullptr);
		EXPECT_EQ(t->getWidth(), 2u);
		// Images of other kinds are not loaded.
		EXPECT_EQ(db.getFile()->getSlot(&db.getImage(1)->Texture), nullptr);
	}
	EXPECT_EQ(Manager->getFileCount(), 0u) << "the last handle unloads the file";
	EXPECT_EQ(textures->size(), before) << "and the textures only it held";
	CResFactory::setTextureSubstitute([](const char*) -> const char* { return "swap.png"; });
	CColladaDatabase db(enginePath("textured.bdae").c_str(), &CColladaDatabase::DefaultFactory);
	video::ITexture* t = static_cast<video::ITexture*>(db.getFile()->getSlot(&db.getImage(0)->Texture));
	ASSERT_NE(t, nullptr);
	EXPECT_EQ(t->getWidth(), 4u);
}

TEST_F(ResFileManager, ASelfParentAndAParentCycleAreRefused)
{
	const std::string self = "<bdae parent=\"" + enginePath("self.bdae") + "\"><SCollada/></bdae>";
	ASSERT_TRUE(buildModel("self", self));
	expectRefused("self.bdae", "cycle");
	// Both files must exist before the load, as A leads to B and B back to A. The refusal has to
	// unwind both, since expectRefused demands an empty cache.
	ASSERT_TRUE(buildModel("cycleA", "<bdae parent=\"" + enginePath("cycleB.bdae") + "\"><SCollada/></bdae>"));
	ASSERT_TRUE(buildModel("cycleB", "<bdae parent=\"" + enginePath("cycleA.bdae") + "\"><SCollada/></bdae>"));
	expectRefused("cycleA.bdae", "cycle");
	ASSERT_TRUE(buildModel("longparent", "<bdae parent=\"" + std::string(300, 'p') + "\"><SCollada/></bdae>"));
	expectRefused("longparent.bdae", "parent name too long");

	// A wrong magic is refused before anything of the file is used.
	ASSERT_TRUE(buildModel("magic", sampleModel()));
	std::vector<unsigned char> b = modeltest::readBytes(modeltest::onDisk("magic.bdae"));
	// Just one byte of an otherwise valid file changes, so the refusal can come from nothing else.
	b[3] = 'Z';
	modeltest::writeBytes(modeltest::onDisk("magic.bdae"), b);
	expectRefused("magic.bdae", "wrong magic");
}

TEST_F(ResFileManager, RecordsOutsideTheirTablesAreRefused)
{
	// Each case makes one edit to the valid sample and names a piece of the log line it must
	// cause. Without that piece a case could pass because some other check refused the file.
	const struct
	{
		const char* Name;
		std::string From, To;
		const char* Line;
	} cases[] = {
		{"badeffect", "<SMaterial id=\"past\" effect=\"2\"/>", "<SMaterial id=\"past\" effect=\"-2\"/>", "effect index"},
		{"badsampler", "<blob type=\"s32\">1</blob>", "<blob type=\"s32\">2</blob>", "sampler image index"},
		{"badmorph", "<targets><blob type=\"s32\">1</blob>", "<targets><blob type=\"s32\">2</blob>", "morph target"},
		{"longpath", "file=\"tex.png\"", "file=\"" + std::string(130, 'a') + ".png\"", "image path too long"},
		{"badcount", "indexCount=\"3\"", "indexCount=\"3000\"", "index data"},
		{"badstream", "streamIndex=\"0 -1", "streamIndex=\"5 -1", "stream index"},
	};
	for (const auto& c : cases)
	{
		// A fresh copy for each case, so the edits do not add up.
		std::string xml = sampleModel();
		xml.replace(xml.find(c.From), c.From.size(), c.To);
		ASSERT_TRUE(buildModel(c.Name, xml)) << c.Name;
		expectRefused(std::string(c.Name) + ".bdae", c.Line);
	}
}

TEST_F(ResFileManager, TruncationAtEveryWordIsRefused)
{
	ASSERT_TRUE(buildModel("whole", sampleModel()));
	const std::vector<unsigned char> whole = modeltest::readBytes(modeltest::onDisk("whole.bdae"));
	// Keeps the loop below from passing for want of data to cut.
	ASSERT_GT(whole.size(), 100u);
	// Starts with an empty file and grows by 4 bytes, stopping short of the full size, which would
	// load. One name can be reused for each cut because a refused file leaves no cache entry.
	for (std::size_t size = 0; size < whole.size(); size += 4)
	{
		modeltest::writeBytes(modeltest::onDisk("cut.bdae"), std::vector<unsigned char>(whole.begin(), whole.begin() + size));
		test::LogCapture log;
		EXPECT_EQ(get("cut.bdae"), nullptr) << size;
		EXPECT_TRUE(log.contains("refused")) << size;
	}
	EXPECT_EQ(Manager->getFileCount(), 0u);
}

TEST_F(ResFileManager, AnImageInMemoryIsCheckedInPlace)
{
	ASSERT_TRUE(buildModel("memory", sampleModel()));
	std::vector<unsigned char> b = modeltest::readBytes(modeltest::onDisk("memory.bdae"));
	// Kept to show at the end that loading and post-processing wrote nothing into the caller's
	// bytes.
	const std::vector<unsigned char> original = b;
	io::IReadFile* file = io::createMemoryReadFile(b.data(), static_cast<long>(b.size()), "memory.bdae", false);
	{
		CColladaDatabase db(file, true, &CColladaDatabase::DefaultFactory);
		ASSERT_NE(db.getFile(), nullptr);
		// The image is used where it lies and not copied, so the buffer must outlive the database.
		// That is why the handle has its own block and the file is dropped after it.
		EXPECT_EQ(db.getFile()->getData().Image, b.data());
		EXPECT_NE(db.getNode("deep"), nullptr);
	}
	file->drop();
	EXPECT_EQ(b, original);
}

TEST_F(ResFileManager, EffectsComeFromOtherFiles)
{
	ASSERT_TRUE(buildModel("effects", R"(<bdae><SCollada version="0,0,0,773">
  <effects><SEffect id="other"/><SEffect id="remote"/></effects></SCollada></bdae>)"));
	// Both materials have no effect of their own file (-1) and name one elsewhere: "far" in a file
	// that exists, "lost" in one that does not.
	ASSERT_TRUE(buildModel("user", "<bdae><SCollada version=\"0,0,0,773\"><materials>"
								   "<SMaterial id=\"far\" effect=\"-1\" effectFile=\"" + enginePath("effects.bdae") +
								   "\" effectUrl=\"#remote\"/><SMaterial id=\"lost\" effect=\"-1\" effectFile=\"" +
								   enginePath("gone.bdae") + "\" effectUrl=\"#x\"/></materials></SCollada></bdae>"));
	test::LogCapture log;
	CColladaDatabase db(enginePath("user.bdae").c_str(), &CColladaDatabase::DefaultFactory);
	ASSERT_NE(db.getFile(), nullptr);
	// Nobody asked for this file by name, so its being cached shows that loading the user file
	// fetched it.
	CResFile* other = Manager->get(enginePath("effects.bdae").c_str(), false);
	ASSERT_NE(other, nullptr);
	EXPECT_EQ(db.getFile()->getSlot(&db.getMaterial("far")->Effect),
			  CColladaDatabase(other, &CColladaDatabase::DefaultFactory).getEffect(1));
	// A missing effect file is logged and leaves the slot null, but the load of the file that
	// names it still succeeds.
	EXPECT_EQ(db.getFile()->getSlot(&db.getMaterial("lost")->Effect), nullptr);
	EXPECT_TRUE(log.contains("File : [" + enginePath("gone.bdae") + "] not found", ELL_ERROR));
	EXPECT_TRUE(log.contains("- Error - File not found   -", ELL_ERROR));
	// The effect's file stays while the material refers into it.
	EXPECT_EQ(Manager->unload(enginePath("effects.bdae").c_str(), false), CResFileManager::EUR_STILL_REFERENCED);
}

TEST_F(ResFileManager, AZipWithoutTheImageEntryIsRefused)
{
	ASSERT_TRUE(buildModel("inner", sampleModel()));
	// Both archives wrap the same valid image. In the first the entry has another name, in the
	// second it has the name the loader looks for, so the name alone decides the refusal.
	ASSERT_EQ(0, modeltest::run("cd '" + modeltest::onDisk("") + "' && /usr/bin/python3 -c \"import zipfile; "
								"z=zipfile.ZipFile('noentry.bdae','w'); z.write('inner.bdae','other.bdae'); z.close(); "
								"z=zipfile.ZipFile('deflated.bdae','w',zipfile.ZIP_DEFLATED); "
								"z.write('inner.bdae','little_endian_not_quantized.bdae'); z.close()\""));
	// Comes before the load of the deflated file, because expectRefused needs an empty cache.
	expectRefused("noentry.bdae", "holds no image");
	// A wrapping made by another zip writer, deflated, loads.
	EXPECT_NE(get("deflated.bdae"), nullptr);
}

TEST_F(ResFileManager, ReleasingABufferNotOnTheGpuKeepsACopy)
{
	static const u8 data[16] = {1, 2, 3, 4};
	// The last argument leaves the bytes with the caller, which the ownsData check confirms; the
	// buffer starts out pointing at foreign memory, like one whose data lies in a loaded image.
	boost::intrusive_ptr<video::IBuffer> b =
		Driver->createBuffer(video::EBT_VERTEX, video::EBU_STATIC, sizeof(data), const_cast<u8*>(data), false);
	ASSERT_TRUE(b);
	ASSERT_FALSE(b->ownsData());
	test::LogCapture log;
	// Nothing was uploaded, so the memory about to be released holds the sole data. The buffer
	// must take its own copy first, hence the new pointer and the changed ownership.
	CResFile::releaseRemovableBuffer(b.get());
	EXPECT_TRUE(log.contains("Buffer released is not in VRAM", ELL_WARNING));
	EXPECT_TRUE(b->ownsData());
	EXPECT_NE(b->getData(), data);
	// Held elsewhere: detached from the image memory.
	boost::intrusive_ptr<video::IBuffer> other = b;
	// The object outlives the call through its holders but comes out empty, with null data and
	// size 0, so whoever still holds it cannot reach the released memory.
	CResFile::releaseBuffer(b.get());
	EXPECT_EQ(b->getData(), nullptr);
	EXPECT_EQ(b->getSize(), 0u);
}
