/*
 * Rebuilds the driver after its GL context is lost. ReinitDriver first drops the dead names and
 * the cached bindings, then sets up the new context and restores the state. Shaders and textures
 * come back step by step: reloadShaders handles one registry slot per call, and reloadTexturesData
 * one texture per call after resetTexturesLoader has placed its cursor.
 */
#include "video/driver/CCommonGLDriver.h"
#include "video/driver/CProgrammableGLDriver.h"
#include "video/material/CGLSLShader.h"
#include "video/material/CGLSLShaderManager.h"
#include "video/driver/CCommonGLDriverBuffer.h"
#include "video/driver/CCommonGLDriverRenderBuffer.h"
#include "video/driver/CCommonGLDriverRenderTarget.h"
#include "video/driver/CCommonGLDriverTexture.h"

#include <cstring>

#include "core/os.h"
#include "video/driver/DeviceSettings.h"
#include "video/driver/GLEntryPoints.h"
#include "video/driver/InterruptHandler.h"
#include "video/material/IShaderManager.h"

namespace pelune
{
namespace video
{

namespace
{

// Textures that their owners redraw after a lost context: never reloaded from a file.
const char* const NeverKeptTextures[] = {"RenderTargetTexture", "ScreenCopyTexture", "PostEffectTexture",
										 "ShadowMapTexture",    "GlyphCacheTexture", "FlashRenderTexture"};

bool isNeverKept(const char* name)
{
	for (const char* n : NeverKeptTextures)
		if (std::strcmp(n, name) == 0)
			return true;
	return false;
}

} // namespace

void CCommonGLDriver::forgetGLObjects()
{
	// The registry holds buffers by a base type, so the cast picks out those of this class; ones
	// without a name have nothing to forget.
	for (const auto& entry : InterruptHandler::m_instance.getBOEntries())
		if (CBuffer* buffer = dynamic_cast<CBuffer*>(entry.second))
			if (buffer->getGLName())
				buffer->forgetGLObject();
	for (CTexture* texture : LiveTextures)
		texture->forgetGLObject();
	for (IRenderBuffer* buffer : RenderBuffers)
		static_cast<CRenderBuffer*>(buffer)->forgetGLObject();
	for (CRenderTarget* target : OffscreenTargets)
		target->forgetGLObject();
	clearBufferMap();
	// Every GL driver's registry holds GLSL programs only.
	if (ShaderManager)
		static_cast<CGLSLShaderManager*>(ShaderManager)->forgetGLObjects();
	// A new context starts from GL's defaults, with no program in use.
	Shadow = SCommonShadowState();
	// A stale program or texture here would look already bound, and its next bind could be skipped
	// in the new context.
	CurrentShader = 0;
	for (auto& unit : BoundTextures)
		std::fill(unit, unit + MaxTextureUnits, nullptr);
}

bool CCommonGLDriver::ReinitDriver()
{
	// Old names go first: in the new context the same numbers may come to denote other objects, so
	// nothing below may still rely on them.
	forgetGLObjects();
	if (!RenderTargets.empty())
		RenderTargets.front()->bind();
	const core::dimension2d<s32> window = getDeviceWindowSize(Device);
	GL.Viewport(0, 0, window.Width, window.Height);
	GL.PixelStorei(GL_PACK_ALIGNMENT, 1);
	testGlErrorParanoid();
	driverInit(window);
	for (u32 type = 0; type < EBT_COUNT; ++type)
		if (BufferTypeMap[type])
		{
			// Bound directly, because setBuffer would find its shadow equal and skip the call.
			GL.BindBuffer(BufferTypeMap[type], Shadow.Buffers[type]);
			testGlErrorParanoid();
		}
	restoreShadowState();
	clearBuffers(1);
	return true;
}

// Regenerates at most one shader and moves the caller's cursor on by one. An empty slot still
// counts as a step, and past the last id the cursor stays where it is.
void CCommonGLDriver::reloadShaders(u16& position)
{
	os::Printer::logf(ELL_INFORMATION, "COUNT SHADERS ---> %d", static_cast<int>(ShaderManager ? ShaderManager->size() : 0));
	if (!ShaderManager || position >= ShaderManager->getNextId())
		return;
	// Every GL driver is programmable and its registry holds GLSL programs only.
	const boost::intrusive_ptr<IShader>& shader = ShaderManager->get(position);
	if (shader)
		static_cast<CGLSLShader*>(shader.get())->rmRegenerateShader(static_cast<CProgrammableGLDriver*>(this));
	++position;
}

void CCommonGLDriver::resetTexturesLoader()
{
	TexturesVisited = 0;
	TexturesAtReset = TextureManager->size();
	TextureReloadPosition = TextureManager->begin();
}

// Returns true while textures remain after this one. The drive state is saved on entry, so each
// way out has to restore it.
bool CCommonGLDriver::reloadTexturesData()
{
	saveDriveState();
	if (TextureReloadPosition == TextureManager->end())
	{
		restoreDriveState();
		return false;
	}
	const u16 id = TextureReloadPosition->second.Id;
	const boost::intrusive_ptr<ITexture> base = TextureManager->get(id);
	CTexture* texture = dynamic_cast<CTexture*>(base.get());
	if (!texture)
	{
		restoreDriveState();
		return false;
	}
	// Kept for the log, since the release below may change the name.
	const u32 oldName = texture->getGLName();
	texture->setRespecify(true);
	if (texture->getClientData() && texture->isBound())
		texture->unbindImpl();
	texture->setRespecify(false);

	const core::stringc path = TextureManager->getProperties(id).Path;
	os::Printer::logf(ELL_INFORMATION, "TEXTURE FILE [%s] ", path.c_str());
	if (!texture->getClientData())
	{
		os::Printer::logf(ELL_INFORMATION, "RELOAD Index [%d] OpenGlID[%d] Name [%s] ", static_cast<int>(id),
						   static_cast<int>(oldName), texture->getName());
		os::Printer::logf(ELL_INFORMATION, "NO HAS DATA ");
		if (!path.empty())
		{
			if (texture->isBound())
				texture->unbindImpl();
			TextureManager->rmReloadDataTexture(id, texture->getName());
		}
		else
			os::Printer::logf(ELL_WARNING, "ERROR LOADING");
	}
	// Textures with no path, and those whose owners redraw them, are left unbound here.
	if ((path.empty() || isNeverKept(texture->getName())) && texture->isBound())
		texture->unbindImpl();
	restoreDriveState();
	++TexturesVisited;
	++TextureReloadPosition;
	return TextureReloadPosition != TextureManager->end();
}

// The data pointer is not stored: the map keeps the name, target, usage and size.
void CCommonGLDriver::registerBufferMap(u32 name, u32 target, u32 usage, u32 size, const void*)
{
	BufferMap.emplace(name, SBufferInfo{name, target, usage, size});
}

void CCommonGLDriver::unregisterBufferMap(u32 name) { BufferMap.erase(name); }

void CCommonGLDriver::ReloadbufferMap()
{
	// The buffers keep their client copies: they re-upload themselves under their names.
	if (!BufferMap.empty())
		InterruptHandler::m_instance.ReloadBOBuffers();
}

void CCommonGLDriver::clearBufferMap() { BufferMap.clear(); }

} // namespace video
} // namespace pelune
