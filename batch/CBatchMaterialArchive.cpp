/*
 * Writes materials to XML as a shader name, a light count, a render state and parameter values,
 * and rebuilds them from that. Loading has to make a new renderer from the first three before a
 * material exists that can take the values. Both directions stop at the first material that fails
 * and return false, so a result is complete only on true.
 */
#include "batch/CBatchMaterialArchive.h"

#include <cwchar>

#include "batch/BatchUtilities.h"
#include "core/attributes/CAttributes.h"
#include "core/io/CXMLAttributesReader.h"
#include "core/io/CXMLAttributesWriter.h"
#include "core/io/IReadFile.h"
#include "core/io/IWriteFile.h"
#include "core/io/IXMLWriter.h"
#include "core/io/IZarXMLReader.h"
#include "core/os.h"
#include "video/driver/IVideoDriver.h"
#include "video/driver/SRenderPass.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/material/IShader.h"
#include "video/material/IShaderManager.h"

namespace pelune
{
namespace scene
{

namespace
{

const wchar_t* const MaterialArchiveRoot = L"batch_materials";
// load() finds materials by this element name, so it must match the one CXMLAttributesWriter gives
// its blocks.
const wchar_t* const MaterialArchiveBlock = L"attributes";

// Gives the first pass of the current technique, or null when the technique is out of range or has
// no pass. The material must have a renderer.
const video::SRenderPass* materialArchivePass(const video::CMaterial& material)
{
	const video::CMaterialRenderer& r = *material.getMaterialRenderer();
	const u8 t = material.getTechnique();
	return t < r.getTechniqueCount() && r.getPassCount(t) ? r.getTechniquePasses(t) : nullptr;
}

// The names used here, and the push and pop nesting, must match materialArchiveRead(). Further
// passes and other techniques are not stored.
bool materialArchiveWrite(io::IXMLWriter* writer, const video::CMaterial& material)
{
	const video::SRenderPass* pass = materialArchivePass(material);
	if (!pass || !pass->Shader)
	{
		os::Printer::log("A batch material without a shader cannot be saved", ELL_ERROR);
		return false;
	}
	io::CAttributes attributes;
	attributes.addString("Shader", pass->Shader->getName().c_str());
	const video::CMaterialRenderer& r = *material.getMaterialRenderer();
	attributes.addInt("Lights", r.getBindedLightCount(material.getTechnique(), 0));
	attributes.push("RenderState");
	pass->RenderState.serializeAttributes(&attributes);
	attributes.pop();
	attributes.push("Material");
	material.serializeAttributes(&attributes);
	attributes.pop();
	io::CXMLAttributesWriter block(writer, false);
	const bool written = block.write(&attributes);
	writer->writeLineBreak();
	return written;
}

boost::intrusive_ptr<video::CMaterial> materialArchiveRead(io::IAttributes& attributes, video::IVideoDriver* driver)
{
	const core::stringc shaderName = attributes.getString("Shader");
	video::IShaderManager* shaders = driver->getShaderManager();
	// A driver without a shader manager ends in the same error as an unknown shader name.
	const u16 shaderId = shaders ? shaders->getId(shaderName.c_str()) : core::InvalidId16;
	if (shaderId == core::InvalidId16)
	{
		os::Printer::log("Batch material names a shader that is not loaded", shaderName.c_str(), ELL_ERROR);
		return nullptr;
	}
	video::detail::renderpass::SRenderState state;
	attributes.push("RenderState");
	state.deserializeAttributes(&attributes);
	attributes.pop();
	const s32 lights = attributes.getInt("Lights");
	video::CMaterialRendererManager* manager = driver->getMaterialRendererManager();
	// The light count is clamped to what a u16 holds: -3 becomes 0 and 70000 becomes 65535.
	const u16 id = video::buildBatchRenderer(*manager, shaders->get(shaderId), state,
		static_cast<u16>(lights < 0 ? 0 : lights > 0xFFFF ? 0xFFFF : lights));
	boost::intrusive_ptr<video::CMaterial> material = id != core::InvalidId16 ? manager->getMaterialInstance(id, false) : nullptr;
	if (material)
	{
		// Values come last because they are read into an instance of the renderer just built.
		attributes.push("Material");
		material->deserializeAttributes(&attributes);
		attributes.pop();
	}
	return material;
}

} // namespace

bool CBatchMaterialArchive::save(const std::vector<const video::CMaterial*>& materials, io::IWriteFile* file)
{
	io::IXMLWriter* writer = io::createXMLWriter(file);
	if (!writer)
		return false;
	writer->writeXMLHeader();
	writer->writeElement(MaterialArchiveRoot, false);
	writer->writeLineBreak();
	bool saved = true;
	// After a failure, or a null entry, the remaining materials are skipped, yet the root is still
	// closed and the writer dropped.
	for (const video::CMaterial* material : materials)
		saved = saved && material && materialArchiveWrite(writer, *material);
	writer->writeClosingTag(MaterialArchiveRoot);
	writer->writeLineBreak();
	// Asked after the closing tag, so that errors in the last writes count too.
	saved = saved && !writer->hasWriteError();
	writer->drop();
	return saved;
}

// Materials read before a failure stay in the vector, so the caller must discard them on false. A
// file without material blocks returns true and adds nothing.
bool CBatchMaterialArchive::load(io::IReadFile* file, video::IVideoDriver* driver,
	std::vector<boost::intrusive_ptr<video::CMaterial> >& materials)
{
	io::IXMLReader* reader = io::createIXMLReader(file);
	if (!reader || !driver)
	{
		if (reader)
			reader->drop();
		os::Printer::log("Batch materials are not a valid XML file", ELL_ERROR);
		return false;
	}
	bool loaded = true;
	while (loaded && reader->read())
	{
		// Skips whatever does not open a material block, the root element included; the root's
		// name is not checked.
		if (reader->getNodeType() != io::EXNT_START || std::wcscmp(reader->getNodeName(), MaterialArchiveBlock) != 0)
			continue;
		io::CAttributes attributes(driver);
		io::CXMLAttributesReader block(reader, true);
		loaded = block.read(&attributes);
		boost::intrusive_ptr<video::CMaterial> material = loaded ? materialArchiveRead(attributes, driver) : nullptr;
		loaded = material != nullptr;
		if (loaded)
			materials.push_back(material);
	}
	reader->drop();
	return loaded;
}

} // namespace scene
} // namespace pelune
