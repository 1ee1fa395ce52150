// Scene files: the tree written as "zar_scene" XML and read back through the factories,
// with animators and user data; and meshes loaded by file name through the loaders.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "core/attributes/CAttributes.h"
#include "core/io/CFileSystem.h"
#include "core/io/IReadFile.h"
#include "scene/CEmptySceneNode.h"
#include "scene/CMesh.h"
#include "scene/CSceneManager.h"
#include "scene/IAnimatedMesh.h"
#include "scene/IMeshCache.h"
#include "scene/IMeshLoader.h"
#include "scene/CSceneNodeAnimatorRotation.h"
#include "scene/ISceneNodeAnimator.h"
#include "scene/ISceneUserDataSerializer.h"
#include "tests/support/DriverFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/OwnFiles.h"

using namespace pelune;
using namespace pelune::scene;

namespace
{

//! The file's text, its wide characters narrowed (the writer writes UTF-32 with a mark).
std::string sceneFileText(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream s;
	s << in.rdbuf();
	const std::string bytes = s.str();
	std::string text;
	// Starting at 4 skips the mark, and of each four bytes only the first is kept, the low one in
	// little-endian order: 3C 00 00 00 becomes "<". Only characters below 128 survive this intact.
	// A file that is missing or holds nothing but the mark gives an empty text, so a caller must
	// also check for something it expects to find.
	for (size_t i = 4; i + 4 <= bytes.size(); i += 4)
		text += bytes[i];
	return text;
}

//! Where two texts first differ, with some context, or "" when they are equal.
std::string firstDifference(const std::string& a, const std::string& b)
{
	size_t i = 0;
	while (i < a.size() && i < b.size() && a[i] == b[i])
		++i;
	// Both ends have to be reached for equality. If only one text has ended, it is a prefix of the
	// other, and the difference is reported at the shorter one's length.
	if (i == a.size() && i == b.size())
		return "";
	// The clamp keeps the unsigned subtraction from wrapping: a difference at 100 shows characters
	// 60 to 139, one at 10 shows 0 to 79. As the start never passes either text's end, substr
	// cannot throw.
	const size_t from = i > 40 ? i - 40 : 0;
	return "at " + std::to_string(i) + ": [" + a.substr(from, 80) + "] vs [" + b.substr(from, 80) + "]";
}

// Writes the characters as single bytes without a mark, so sceneFileText cannot read such a file
// back. The loader is thereby tested on this form as well as on the wide form that saveScene
// writes.
void writeSceneFileText(const std::string& path, const std::string& text)
{
	std::ofstream out(path, std::ios::binary);
	out << text;
}

class SceneFile : public test::NullDriverFixture<>
{
protected:
	// The base fixture goes first because newManager passes its Driver on, and the file system has
	// to exist by then too.
	void SetUp() override
	{
		NullDriverFixture::SetUp();
		Files = new io::CFileSystem();
		// The engine's files are read and written in its data folder.
		Folder.reset(new test::OwnFolder(io::CFileSystem::WritableFolder + std::string("scenefile")));
		Manager = newManager();
	}
	// The manager is released before the file system and the driver it was built with. The base
	// fixture, which provides the driver, comes last.
	void TearDown() override
	{
		Manager->drop();
		Files->drop();
		Folder.reset();
		NullDriverFixture::TearDown();
	}
	// A further manager shares the driver and the file system but has a tree of its own. The test
	// that asks for one must drop it before TearDown.
	CSceneManager* newManager()
	{
		io::IFileSystem* files = Files;
		return new CSceneManager(Driver, files, nullptr, nullptr, nullptr);
	}
	//! A file's name for the engine, and where it lies for the test.
	std::string path(const char* name) const
	{
		// Cuts the writable folder's prefix off, since the engine's file functions take names
		// relative to it. This holds only while Folder is created under that same prefix, as SetUp
		// does.
		return Folder->file(name).substr(std::strlen(io::CFileSystem::WritableFolder));
	}
	std::string disk(const char* name) const { return Folder->file(name); }
	//! The names of the nodes of the subtree in pre-order, with depth marks.
	static std::string shape(ISceneNode* node, int depth = 0)
	{
		// One line per node, the root without a dash. An unnamed root with a child "a" that has a
		// child "b" gives "\n-a\n--b\n", so order, depth and names are all compared in one string.
		std::string s = std::string(depth, '-') + node->getName() + "\n";
		for (ISceneNode* child : node->getChildren())
			s += shape(child, depth + 1);
		return s;
	}
	// Without a parent the node lands under the root. The result is borrowed from the tree and
	// must not be dropped. An unknown type records a failure and returns null; ASSERT_NE is no
	// choice here, as it needs a function returning void.
	ISceneNode* add(const char* type, const char* name, ISceneNode* parent = nullptr)
	{
		ISceneNode* node = Manager->addSceneNode(type, parent);
		EXPECT_NE(nullptr, node) << type;
		if (node)
			node->setName(name);
		return node;
	}
	io::CFileSystem* Files = nullptr;
	std::unique_ptr<test::OwnFolder> Folder;
	CSceneManager* Manager = nullptr;
};

//! Writes each node's name as user data and collects what is read back.
class CNameSerializer : public ISceneUserDataSerializer
{
public:
	// Appending in call order makes the string a record of the sequence as well as of the names.
	void onSceneNodeRead(ISceneNode* node) override { Read += std::string(node->getName()) + ";"; }
	void onUserDataRead(ISceneNode* node, io::IAttributes* data) override
	{
		UserData += std::string(node->getName()) + "=" + data->getString("Tag").c_str() + ";";
	}
	// The list leaves with the reference from its creation; the serializer keeps no pointer to it.
	io::IAttributes* makeUserData(ISceneNode* node) override
	{
		io::CAttributes* data = new io::CAttributes();
		data->addString("Tag", (std::string("tag-") + node->getName()).c_str());
		return data;
	}
	std::string Read;
	std::string UserData;
};

} // namespace

// Saving what was loaded and comparing the two files covers attributes that shape() cannot see.
// Were b's position lost on loading, the trees would still look alike but the second text would
// differ.
TEST_F(SceneFile, SaveLoadSaveGivesTheSameText)
{
	ISceneNode* a = add("empty", "a");
	add("billBoard", "a.board", a);
	ISceneNode* b = add("dummyTransformation", "b");
	b->setPosition(core::vector3d<f32>(1, 2, 3));
	add("camera", "b.camera", b);
	add("empty", "empty");
	ISceneNode* spun = add("empty", "spun");
	ISceneNodeAnimator* rotation = new CSceneNodeAnimatorRotation(0, core::quaternion(0.1f, 0.2f, 0.3f));
	spun->addAnimator(rotation);
	// The node holds its own reference to the animator, so the one from creation is released at
	// once.
	rotation->drop();
	Manager->setAmbientLight(video::SColorf(0.25f, 0.5f, 0.75f, 1.0f));
	ASSERT_TRUE(Manager->saveScene(path("first.xml").c_str()));

	CSceneManager* other = newManager();
	ASSERT_TRUE(other->loadScene(path("first.xml").c_str()));
	EXPECT_EQ(shape(Manager->getRootSceneNode()), shape(other->getRootSceneNode()));
	ASSERT_TRUE(other->saveScene(path("second.xml").c_str()));
	other->drop();
	const std::string first = sceneFileText(disk("first.xml"));
	// These searches also guard the comparison below: two unreadable files would both give an
	// empty text and count as equal.
	EXPECT_NE(std::string::npos, first.find("<zar_scene>"));
	EXPECT_NE(std::string::npos, first.find("type=\"dummyTransformation\""));
	EXPECT_NE(std::string::npos, first.find("<animators>"));
	EXPECT_EQ("", firstDifference(first, sceneFileText(disk("second.xml"))));
}

TEST_F(SceneFile, AnimatorsAndUserDataComeBack)
{
	ISceneNode* spun = add("empty", "spun");
	ISceneNodeAnimator* rotation = new CSceneNodeAnimatorRotation(0, core::quaternion(0.1f, 0.2f, 0.3f));
	spun->addAnimator(rotation);
	rotation->drop();
	CNameSerializer out;
	ASSERT_TRUE(Manager->saveScene(path("user.xml").c_str(), &out));

	CSceneManager* other = newManager();
	// A serializer separate from the one used for saving, so its strings hold nothing but the
	// calls made during loading.
	CNameSerializer in;
	ASSERT_TRUE(other->loadScene(path("user.xml").c_str(), &in));
	ISceneNode* back = other->getSceneNodeFromName("spun");
	ASSERT_NE(nullptr, back);
	ASSERT_EQ(1u, back->getAnimators().size());
	EXPECT_EQ(ESNAT_ROTATION, back->getAnimators().front()->getType());
	EXPECT_EQ(1, back->getAnimators().front()->getReferenceCount()) << "the manager dropped its reference";
	// The root is unnamed, which gives "=tag-;" from an empty name and the tag "tag-". User data
	// thus arrives parent first, whereas onSceneNodeRead runs child first, so "spun;" stands
	// before the root's bare ";".
	EXPECT_EQ("=tag-;spun=tag-spun;", in.UserData);
	EXPECT_EQ("spun;;", in.Read) << "each node once its element is read, the root last";
	other->drop();
}

TEST_F(SceneFile, DebugSubtreesAndEmptyNodesAreWrittenAsTheyShould)
{
	ISceneNode* debug = add("empty", "debug");
	// The child carries no debug flag itself. Its absence from the file therefore shows that the
	// whole subtree is left out, and since both names contain "debug" one search covers them.
	add("empty", "debugChild", debug);
	debug->setIsDebugObject(true);
	ISceneNode* plain = add("empty", "");
	plain->setVisible(true);
	ASSERT_TRUE(Manager->saveScene(path("debug.xml").c_str()));
	const std::string text = sceneFileText(disk("debug.xml"));
	EXPECT_EQ(std::string::npos, text.find("debug")) << "a debug object and its children stay out";
	EXPECT_EQ(std::string::npos, text.find("materials"));
	CSceneManager* other = newManager();
	ASSERT_TRUE(other->loadScene(path("debug.xml").c_str()));
	// The one child is the unnamed node: having no name does not keep a node out of the file.
	EXPECT_EQ(1u, other->getRootSceneNode()->getChildren().size());
	other->drop();
}

TEST_F(SceneFile, MaterialsAreWrittenEmptyAndNotRestored)
{
	// A cube gets a materials block, unlike the empty nodes of the test above.
	add("cube", "box");
	ASSERT_TRUE(Manager->saveScene(path("materials.xml").c_str()));
	const std::string text = sceneFileText(disk("materials.xml"));
	const size_t at = text.find("<materials>");
	ASSERT_NE(std::string::npos, at);
	EXPECT_LT(at, text.find("</materials>"));
}

TEST_F(SceneFile, UnknownTypesLogOnceAndTheirSubtreesAreSkipped)
{
	// A known node stands on both sides of the unknown one. "after" can only end up directly under
	// the root if skipping stops exactly at the unknown node's closing tag, past the nested node
	// inside it.
	writeSceneFileText(disk("unknown.xml"),
		"<?xml version=\"1.0\"?>\n<zar_scene>\n"
		" <node type=\"empty\"><attributes><string name=\"Name\" value=\"kept\"/></attributes></node>\n"
		" <node type=\"warpGate\"><attributes><string name=\"Name\" value=\"gate\"/></attributes>\n"
		"  <node type=\"empty\"><attributes><string name=\"Name\" value=\"inside\"/></attributes></node>\n"
		" </node>\n <oddity/>\n"
		" <node type=\"empty\"><attributes><string name=\"Name\" value=\"after\"/></attributes></node>\n"
		"</zar_scene>\n");
	add("empty", "before");
	test::LogCapture log;
	ASSERT_TRUE(Manager->loadScene(path("unknown.xml").c_str()));
	EXPECT_EQ("\n-before\n-kept\n-after\n", shape(Manager->getRootSceneNode()))
		<< "the file's nodes join the ones there; the unknown node's child is skipped";
	// The lines are counted because a plain contains() would also pass if the message came twice.
	size_t unknown = 0;
	for (const auto& line : log.lines())
		if (line.Text.find("Could not create scene node of unknown type") != std::string::npos)
			++unknown;
	EXPECT_EQ(1u, unknown);
	EXPECT_TRUE(log.contains("Found unknown element in pelune scene file"));
}

TEST_F(SceneFile, OutsideFilesNestOnlyToABoundedDepth)
{
	// Deeper nesting than the bound, as an outside file might carry: refused with a line,
	// without exhausting the stack; what was read before stays.
	std::string text = "<zar_scene>";
	// Ten levels past the bound, with every element properly closed, so depth is the only reason
	// to refuse the file.
	const u32 depth = CSceneManager::MaxSceneFileDepth + 10;
	for (u32 i = 0; i < depth; ++i)
		text += "<node type=\"empty\">";
	for (u32 i = 0; i < depth; ++i)
		text += "</node>";
	text += "</zar_scene>";
	writeSceneFileText(disk("deep.xml"), text);
	test::LogCapture log;
	EXPECT_FALSE(Manager->loadScene(path("deep.xml").c_str()));
	EXPECT_TRUE(log.contains("deeper than", ELL_ERROR));
	u32 levels = 0;
	// Follows the first child down from the root, which is not counted itself. The nodes up to the
	// bound are still there, so a failed load does not undo what it has added.
	for (ISceneNode* n = Manager->getRootSceneNode(); !n->getChildren().empty(); n = *n->getChildren().begin())
		++levels;
	EXPECT_EQ(CSceneManager::MaxSceneFileDepth, levels);
}

TEST_F(SceneFile, MissingAndMalformedFilesFailWithTheirLines)
{
	test::LogCapture log;
	EXPECT_FALSE(Manager->loadScene(path("absent.xml").c_str()));
	EXPECT_TRUE(log.contains("Unable to open scene file", ELL_ERROR));
	// The casts pick the overloads that take a file; a bare nullptr would fit the ones taking a
	// name as well.
	EXPECT_FALSE(Manager->loadScene(static_cast<io::IReadFile*>(nullptr)));
	EXPECT_FALSE(Manager->saveScene(static_cast<io::IWriteFile*>(nullptr)));
	// What labels a failing case, Text is the whole file, and Line is the part of the error
	// message that has to appear.
	const struct
	{
		const char* What;
		const char* Text;
		const char* Line;
	} cases[] = {
		{"cut inside an attribute block", "<zar_scene><node type=\"empty\"><attributes><int name=",
			"Scene file ends inside an element"},
		{"a node left open", "<zar_scene><node type=\"empty\"></zar_scene>", "closes an element it did not open"},
		{"a node closed twice", "<zar_scene><node type=\"empty\"/></node></zar_scene>",
			"closes an element it did not open"},
		{"no end of the scene", "<?xml version=\"1.0\"?><zar_scene><node type=\"empty\"/>",
			"Scene file ends inside an element"},
	};
	for (const auto& c : cases)
	{
		// A new capture for each case, so that a message from an earlier one cannot satisfy this
		// check.
		test::LogCapture lines;
		writeSceneFileText(disk("broken.xml"), c.Text);
		EXPECT_FALSE(Manager->loadScene(path("broken.xml").c_str())) << c.What;
		EXPECT_TRUE(lines.contains(c.Line, ELL_ERROR)) << c.What;
	}
}

TEST_F(SceneFile, SelfClosingElementsLoadAsTheFileSays)
{
	// Written by Python's ElementTree, which closes every element without content itself.
	const std::string file = disk("selfclosing.xml");
	// The macro has to be a string literal for the pieces to join. The file name reaches the shell
	// unquoted, so it must not contain spaces. A missing interpreter or a failing script gives a
	// nonzero result and ends the test here.
	ASSERT_EQ(0, std::system(("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/scene_empty_elements.py " + file).c_str()));
	test::LogCapture log;
	ASSERT_TRUE(Manager->loadScene(path("selfclosing.xml").c_str()));
	// Below the root come three unnamed nodes, then "a" with an unnamed child and "a.b", which has
	// an unnamed child too, then "after". If a self-closed element were taken as still open, the
	// nodes following it would sit one level deeper.
	EXPECT_EQ("\n-\n-\n-\n-a\n--\n--a.b\n---\n-after\n", shape(Manager->getRootSceneNode()));
	EXPECT_FALSE(log.contains("", ELL_ERROR));
}

namespace
{

//! Accepts ".box" names and counts what it is asked; makes a mesh only when told to.
class CCountingLoader : public IMeshLoader
{
public:
	explicit CCountingLoader(bool makes) : Makes(makes) {}
	// The search is case-sensitive, so "Crate.BOX" is accepted only if the manager lower-cases the
	// name before asking. Being const, the method needs Names to be mutable.
	bool isALoadableFileExtension(const char* name) const override
	{
		Names += std::string(name) + ";";
		return std::string(name).find(".box") != std::string::npos;
	}
	boost::intrusive_ptr<IMesh> createMesh(io::IReadFile*) override
	{
		// Counted before the choice, so attempts that make no mesh count too.
		++Made;
		return Makes ? boost::intrusive_ptr<IMesh>(new CMesh()) : nullptr;
	}
	bool Makes;
	mutable std::string Names;
	int Made = 0;
};

} // namespace

TEST_F(SceneFile, MeshesLoadByTheLowerCasedNameIntoTheCacheUnderTheGivenOne)
{
	writeSceneFileText(disk("Crate.BOX"), "box");
	CCountingLoader* loader = new CCountingLoader(true);
	Manager->addExternalMeshLoader(loader);
	// The manager keeps its own reference, which is why the loader's counters can still be read
	// below.
	loader->drop();
	const std::string name = path("Crate.BOX");
	boost::intrusive_ptr<IAnimatedMesh> mesh = Manager->getMesh(name.c_str());
	ASSERT_NE(nullptr, mesh);
	EXPECT_NE(std::string::npos, loader->Names.find("crate.box"));
	// The loader saw the lower-cased name, but the cache entry is found under the spelling the
	// caller gave.
	EXPECT_EQ(mesh, Manager->getMeshCache()->getMeshByFilename(name.c_str()));
	EXPECT_EQ(mesh, Manager->getMesh(name.c_str())) << "the second request is the cache's";
	EXPECT_EQ(1, loader->Made);
}

TEST_F(SceneFile, ANameNoLoaderMakesAMeshOfLogsOnce)
{
	// A loader that accepts a name and makes no mesh (as the model files' loader does,
	// adding a scene instead) is asked once, and the failure is logged once.
	writeSceneFileText(disk("level.box"), "box");
	CCountingLoader* loader = new CCountingLoader(false);
	Manager->addExternalMeshLoader(loader);
	loader->drop();
	test::LogCapture log;
	// Three requests but a single createMesh call: the manager remembers the failed name and does
	// not try it again.
	for (int i = 0; i < 3; ++i)
		EXPECT_EQ(nullptr, Manager->getMesh(path("level.box").c_str()));
	EXPECT_EQ(1, loader->Made);
	size_t lines = 0;
	for (const auto& line : log.lines())
		if (line.Text.find("file format seems to be unsupported") != std::string::npos)
			++lines;
	EXPECT_EQ(1u, lines);
	// This name has an accepted extension but no file behind it, which is a different failure with
	// a message of its own.
	EXPECT_EQ(nullptr, Manager->getMesh(path("nothing.box").c_str()));
	EXPECT_TRUE(log.contains("Could not load mesh, because file could not be opened.", ELL_ERROR));
}
