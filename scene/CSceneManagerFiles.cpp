// The scene manager's scene files ("zar_scene" XML) and its mesh loading by file name.
#include "scene/CSceneManager.h"

#include <algorithm>
#include <cwchar>

#include "core/StringConversions.h"
#include "core/attributes/IAttributes.h"
#include "core/io/CXMLAttributesReader.h"
#include "core/io/CXMLAttributesWriter.h"
#include "core/io/IFileSystem.h"
#include "core/io/IReadFile.h"
#include "core/io/IWriteFile.h"
#include "core/io/IXMLWriter.h"
#include "core/io/IZarXMLReader.h"
#include "core/io/XMLFileLoad.h"
#include "core/os.h"
#include "core/toLowerAscii.h"
#include "scene/CSceneManagerRootNode.h"
#include "scene/IAnimatedMesh.h"
#include "scene/IMeshCache.h"
#include "scene/IMeshLoader.h"
#include "scene/ISceneNodeAnimatorFactory.h"
#include "scene/ISceneNodeFactory.h"
#include "scene/ISceneUserDataSerializer.h"
#include "scene/SAnimatedMesh.h"

namespace pelune
{
namespace scene
{

namespace
{

const wchar_t* const SceneFileRootTag = L"zar_scene";
const wchar_t* const SceneFileNodeTag = L"node";
const wchar_t* const SceneFileTypeAttribute = L"type";
const wchar_t* const SceneFileAttributesTag = L"attributes";
const wchar_t* const SceneFileMaterialsTag = L"materials";
const wchar_t* const SceneFileAnimatorsTag = L"animators";
const wchar_t* const SceneFileUserDataTag = L"userData";

bool sceneFileNameIs(const wchar_t* name, const wchar_t* tag)
{
	return name && std::wcscmp(name, tag) == 0;
}

bool sceneFileIsNodeTag(const wchar_t* name)
{
	return sceneFileNameIs(name, SceneFileNodeTag) || sceneFileNameIs(name, SceneFileRootTag);
}

void writeSceneFileBlock(io::IXMLWriter* writer, io::IAttributes* attributes)
{
	io::CXMLAttributesWriter blockWriter(writer, false);
	blockWriter.write(attributes);
}

} // namespace

// Writing

bool CSceneManager::saveScene(const char* fileName, ISceneUserDataSerializer* serializer)
{
	// Each overload adds one layer and passes on the rest: name to file, then file to XML writer,
	// from where writeSceneNode takes the tree, starting at RootNode.
	return io::saveXMLFile(
		FileSystem, fileName, [this, serializer](io::IWriteFile* file) { return saveScene(file, serializer); });
}

bool CSceneManager::saveScene(io::IWriteFile* file, ISceneUserDataSerializer* serializer)
{
	return io::writeXMLFile(FileSystem, file, [this, serializer](io::IXMLWriter* writer) {
		writeSceneNode(writer, RootNode, serializer);
		return true;
	});
}

// Writes one element per node: attributes, materials, animators, user data, then the children by
// recursion. The tag tells the root from the others, and readSceneNodeInHand relies on that. A
// debug object is left out together with everything below it.
void CSceneManager::writeSceneNode(io::IXMLWriter* writer, ISceneNode* node, ISceneUserDataSerializer* serializer)
{
	if (!writer || !node || node->isDebugObject())
		return;
	const wchar_t* tag = node == RootNode ? SceneFileRootTag : SceneFileNodeTag;
	if (node == RootNode)
		writer->writeElement(tag, false);
	else
	{
		const char* typeName = getSceneNodeTypeName(node->getType());
		const core::stringw type = core::stringc2stringw(typeName ? typeName : "");
		writer->writeElement(tag, false, SceneFileTypeAttribute, type.c_str());
	}
	writer->writeLineBreak();
	writer->writeLineBreak();

	// This set belongs to the call: it serves the node's attributes, is reused by writeAnimators,
	// and is dropped once the children are written. The node's own block must therefore be written
	// before writeAnimators clears the set.
	io::IAttributes* attributes = FileSystem->createEmptyAttributes(CurrentDriver);
	node->serializeAttributes(attributes, nullptr);
	if (attributes->getAttributeCount() != 0)
	{
		writeSceneFileBlock(writer, attributes);
		writer->writeLineBreak();
	}
	if (node->getMaterialCount() != 0 && CurrentDriver)
	{
		writer->writeElement(SceneFileMaterialsTag, false);
		writer->writeLineBreak();
		writer->writeClosingTag(SceneFileMaterialsTag);
		writer->writeLineBreak();
	}
	writeAnimators(writer, node, attributes);
	writeUserData(writer, node, serializer);
	for (ISceneNode* child : node->getChildren())
		writeSceneNode(writer, child, serializer);

	attributes->drop();
	writer->writeClosingTag(tag);
	writer->writeLineBreak();
	writer->writeLineBreak();
}

void CSceneManager::writeAnimators(io::IXMLWriter* writer, ISceneNode* node, io::IAttributes* attributes)
{
	if (node->getAnimators().empty())
		return;
	writer->writeElement(SceneFileAnimatorsTag, false);
	writer->writeLineBreak();
	for (ISceneNodeAnimator* animator : node->getAnimators())
	{
		// The set still holds the node's attributes or those of the previous animator. The "Type"
		// entry added next is what readAnimators looks up to choose a factory.
		attributes->clear();
		const char* typeName = getAnimatorTypeName(animator->getType());
		attributes->addString("Type", typeName ? typeName : "");
		animator->serializeAttributes(attributes, nullptr);
		writeSceneFileBlock(writer, attributes);
	}
	writer->writeClosingTag(SceneFileAnimatorsTag);
	writer->writeLineBreak();
}

void CSceneManager::writeUserData(io::IXMLWriter* writer, ISceneNode* node, ISceneUserDataSerializer* serializer)
{
	// makeUserData hands over a reference, which is dropped at the end. A null result means there
	// is nothing to store, and no element is written.
	io::IAttributes* userData = serializer ? serializer->makeUserData(node) : nullptr;
	if (!userData)
		return;
	writer->writeLineBreak();
	writer->writeElement(SceneFileUserDataTag, false);
	writer->writeLineBreak();
	writeSceneFileBlock(writer, userData);
	writer->writeClosingTag(SceneFileUserDataTag);
	writer->writeLineBreak();
	writer->writeLineBreak();
	userData->drop();
}

// Reading

namespace scenefiles
{
const io::SXMLFileMessages Messages = {
	"Unable to open scene file", "Unable to open scene file", "Scene is not a valid XML file"};
} // namespace scenefiles

bool CSceneManager::loadScene(const char* fileName, ISceneUserDataSerializer* serializer)
{
	return io::loadXMLFile(FileSystem, fileName, scenefiles::Messages,
		[this, serializer](io::IReadFile* file) { return loadScene(file, serializer); });
}

bool CSceneManager::loadScene(io::IReadFile* file, ISceneUserDataSerializer* serializer)
{
	return io::readXMLFile(FileSystem, file, scenefiles::Messages, [this, serializer](io::IXMLReader* reader) {
		// The first element is read with no parent, which makes readSceneNodeInHand expect the
		// root tag. If the reader stands on something other than a start event, the callback
		// accepts it and reads nothing. Nodes are added to the existing tree; nothing here clears
		// it first.
		return reader->getNodeType() != io::EXNT_START || readSceneNode(reader, nullptr, serializer, 0);
	});
}

// Finds or creates the node for the element the reader stands on. With no parent, the root tag
// yields the existing RootNode; with a parent, a node element is offered to the factories together
// with that parent. Null means the element has no node, and readSceneNode then still reads through
// its contents.
ISceneNode* CSceneManager::readSceneNodeInHand(io::IXMLReader* reader, ISceneNode* parent)
{
	if (reader->getNodeType() != io::EXNT_START)
		return nullptr;
	const wchar_t* name = reader->getNodeName();
	if (!parent)
		return sceneFileNameIs(name, SceneFileRootTag) ? RootNode : nullptr;
	if (!sceneFileNameIs(name, SceneFileNodeTag))
		return nullptr;
	const core::stringc typeName = core::stringw2stringc(reader->getAttributeValue(SceneFileTypeAttribute));
	ISceneNode* node = nullptr;
	// The factories are tried from the back of the list, so a later entry takes precedence over an
	// earlier one for the same type name.
	for (auto it = NodeFactories.rbegin(); it != NodeFactories.rend() && !node; ++it)
		node = (*it)->addSceneNode(typeName.c_str(), parent);
	if (!node)
		os::Printer::log("Could not create scene node of unknown type", typeName.c_str(), ELL_INFORMATION);
	return node;
}

bool CSceneManager::readSceneNode(io::IXMLReader* reader, ISceneNode* parent, ISceneUserDataSerializer* serializer,
	u32 depth)
{
	if (!reader)
		return true;
	// The root is at depth 0. The limit bounds the recursion, so that a deeply nested file ends in
	// an error and not in an exhausted stack.
	if (depth > MaxSceneFileDepth)
	{
		os::Printer::logf(ELL_ERROR, "Scene file nests nodes deeper than %u levels", MaxSceneFileDepth);
		return false;
	}
	ISceneNode* node = readSceneNodeInHand(reader, parent);
	// The reader ends every element with an end event, an empty one too: the element is read
	// up to its own, and a node's end that closes another element, or none, is refused.
	const core::stringw element = reader->getNodeName();
	bool closed = false;
	while (!closed && reader->read())
	{
		const wchar_t* name = reader->getNodeName();
		if (reader->getNodeType() == io::EXNT_END)
		{
			// In a node element, the end of node stops the loop, the end of zar_scene fails the
			// load, and the end of an unknown element is passed over.
			closed = name && element == name;
			if (!closed && sceneFileIsNodeTag(name))
			{
				os::Printer::log("Scene file closes an element it did not open", core::stringw2stringc(name).c_str(),
					ELL_ERROR);
				return false;
			}
			continue;
		}
		if (reader->getNodeType() != io::EXNT_START)
			continue;
		if (sceneFileNameIs(name, SceneFileAttributesTag))
		{
			// The block is read even without a node, because the reader has to move past it.
			io::IAttributes* attributes = readAttributeBlock(reader, true);
			if (node)
				node->deserializeAttributes(attributes, nullptr);
			attributes->drop();
		}
		else if (sceneFileNameIs(name, SceneFileMaterialsTag))
			readMaterials(reader);
		else if (sceneFileNameIs(name, SceneFileAnimatorsTag))
			readAnimators(reader, node);
		else if (sceneFileNameIs(name, SceneFileUserDataTag))
			readUserData(reader, node, serializer);
		else if (sceneFileIsNodeTag(name))
		{
			// Without a node in hand the subtree is read and skipped.
			if (!readSceneNode(reader, node, serializer, depth + 1))
				return false;
		}
		else
			os::Printer::log("Found unknown element in pelune scene file", core::stringw2stringc(name).c_str(),
				ELL_INFORMATION);
	}
	if (!closed)
	{
		os::Printer::log("Scene file ends inside an element", core::stringw2stringc(element.c_str()).c_str(), ELL_ERROR);
		return false;
	}
	// Comes after the element's end, so the serializer sees the node with its attributes,
	// animators and children already read. Children are therefore reported before their parents,
	// and the root last.
	if (node && serializer)
		serializer->onSceneNodeRead(node);
	return true;
}

// The caller owns the returned set and must drop it.
io::IAttributes* CSceneManager::readAttributeBlock(io::IXMLReader* reader, bool checkElementName)
{
	io::IAttributes* attributes = FileSystem->createEmptyAttributes(CurrentDriver);
	io::CXMLAttributesReader blockReader(reader, checkElementName);
	blockReader.read(attributes);
	return attributes;
}

// Reads the element to its end and discards the blocks, so that their events do not reach the loop
// in readSceneNode.
void CSceneManager::readMaterials(io::IXMLReader* reader)
{
	if (reader->isEmptyElement())
		return;
	while (reader->read())
	{
		if (reader->getNodeType() == io::EXNT_END && sceneFileNameIs(reader->getNodeName(), SceneFileMaterialsTag))
			return;
		if (reader->getNodeType() == io::EXNT_START && sceneFileNameIs(reader->getNodeName(), SceneFileAttributesTag))
			readAttributeBlock(reader, true)->drop();
	}
}

void CSceneManager::readAnimators(io::IXMLReader* reader, ISceneNode* node)
{
	// For an empty element the end event is left unread; readSceneNode passes over it, as it is
	// not the end of a node.
	if (reader->isEmptyElement())
		return;
	while (reader->read())
	{
		if (reader->getNodeType() == io::EXNT_END && sceneFileNameIs(reader->getNodeName(), SceneFileAnimatorsTag))
			return;
		if (reader->getNodeType() != io::EXNT_START || !sceneFileNameIs(reader->getNodeName(), SceneFileAttributesTag))
			continue;
		io::IAttributes* attributes = readAttributeBlock(reader, true);
		const core::stringc typeName = attributes->getString("Type");
		ISceneNodeAnimator* animator = nullptr;
		// Unlike the node factories, these are tried from the front, and the first to make an
		// animator wins. Without a node none is asked, though the block has been read.
		for (auto it = AnimatorFactories.begin(); node && it != AnimatorFactories.end() && !animator; ++it)
			animator = (*it)->createSceneNodeAnimator(typeName.c_str(), node);
		if (animator)
		{
			animator->deserializeAttributes(attributes, nullptr);
			animator->drop();
		}
		attributes->drop();
	}
}

void CSceneManager::readUserData(io::IXMLReader* reader, ISceneNode* node, ISceneUserDataSerializer* serializer)
{
	if (reader->isEmptyElement())
		return;
	while (reader->read())
	{
		if (reader->getNodeType() == io::EXNT_END && sceneFileNameIs(reader->getNodeName(), SceneFileUserDataTag))
			return;
		if (reader->getNodeType() != io::EXNT_START || !sceneFileNameIs(reader->getNodeName(), SceneFileAttributesTag))
			continue;
		io::IAttributes* attributes = readAttributeBlock(reader, true);
		// Called once for each attributes block in the element. The set is dropped right after, so
		// a serializer that keeps it needs its own reference.
		if (node && serializer)
			serializer->onUserDataRead(node, attributes);
		attributes->drop();
	}
}

// Meshes by file name

boost::intrusive_ptr<IAnimatedMesh> CSceneManager::getMesh(const char* fileName)
{
	if (!fileName)
		return nullptr;
	if (boost::intrusive_ptr<IAnimatedMesh> cached = MeshCache ? MeshCache->getMeshByFilename(fileName) : nullptr)
		return cached;
	// A name its loaders made nothing of stays unloadable: loading it again would repeat
	// what the loaders did (a model file adds its scene each time) and the message.
	if (std::find(UnloadableMeshNames.begin(), UnloadableMeshNames.end(), fileName) != UnloadableMeshNames.end())
		return nullptr;
	// A file that cannot be opened is not added to UnloadableMeshNames, so the next call tries
	// again.
	io::IReadFile* file = FileSystem ? FileSystem->createAndOpenFile(fileName) : nullptr;
	if (!file)
	{
		os::Printer::log("Could not load mesh, because file could not be opened.", fileName, ELL_ERROR);
		return nullptr;
	}
	boost::intrusive_ptr<IAnimatedMesh> mesh = loadMesh(file, fileName);
	// This overload opened the file and so releases it; in the other one the file stays with the
	// caller.
	file->drop();
	return mesh;
}

boost::intrusive_ptr<IAnimatedMesh> CSceneManager::getMesh(io::IReadFile* file)
{
	if (!file)
		return nullptr;
	const char* name = file->getFileName();
	if (boost::intrusive_ptr<IAnimatedMesh> cached = MeshCache ? MeshCache->getMeshByFilename(name) : nullptr)
		return cached;
	if (std::find(UnloadableMeshNames.begin(), UnloadableMeshNames.end(), name) != UnloadableMeshNames.end())
		return nullptr;
	return loadMesh(file, name);
}

// Tries the loaders that accept the extension, from the back of the list, until one makes a mesh.
// The lower-case name serves the extension test alone: Rock.OBJ is offered as rock.obj but cached,
// logged and remembered as Rock.OBJ.
boost::intrusive_ptr<IAnimatedMesh> CSceneManager::loadMesh(io::IReadFile* file, const char* name)
{
	core::stringc lowered = name;
	for (char& c : lowered)
		c = core::toLowerAscii(c);
	boost::intrusive_ptr<IAnimatedMesh> mesh;
	for (auto it = MeshLoaders.rbegin(); it != MeshLoaders.rend() && !mesh; ++it)
	{
		if (!(*it)->isALoadableFileExtension(lowered.c_str()))
			continue;
		// A loader that gave up may have read part of the file, so each one starts at the
		// beginning.
		file->seek(0, false);
		if (boost::intrusive_ptr<IMesh> made = (*it)->createMesh(file))
			mesh = new SAnimatedMesh(made);
	}
	if (!mesh)
	{
		os::Printer::log("Could not load mesh, file format seems to be unsupported", name, ELL_ERROR);
		// Both getMesh overloads check this list, so the name is not tried again through them.
		UnloadableMeshNames.push_back(name);
		return nullptr;
	}
	if (MeshCache)
		MeshCache->addMesh(name, mesh);
	os::Printer::log("Loaded mesh", name, ELL_INFORMATION);
	return mesh;
}

} // namespace scene
} // namespace pelune
