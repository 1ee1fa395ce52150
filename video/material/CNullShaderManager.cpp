/*
 * Creates code-less shaders for the null driver and reuses a registered one when its name is
 * already known.
 */
#include "video/material/CNullShaderManager.h"

#include "core/SIDedCollection.h"
#include "video/material/CNullShader.h"

namespace pelune
{
namespace video
{

boost::intrusive_ptr<IShader> CNullShaderManager::createShader(const char* name)
{
	const u16 existing = getId(name);
	// The lookup comes first, so asking twice for one name yields the same object.
	if (existing != core::InvalidId16)
		return get(existing);
	if (!name || !*name)
		return boost::intrusive_ptr<IShader>();
	boost::intrusive_ptr<IShader> shader(new CNullShader(getNextId(), name, getVideoDriver()));
	// A shader that cannot be registered is not handed out.
	if (insert(shader->getName().c_str(), shader, false) == core::InvalidId16)
		return boost::intrusive_ptr<IShader>();
	return shader;
}

boost::intrusive_ptr<IShader> CNullShaderManager::createEmptyShader(const char*)
{
	return boost::intrusive_ptr<IShader>(new CNullShader(getVideoDriver()));
}

} // namespace video
} // namespace pelune
