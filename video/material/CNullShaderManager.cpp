#include "video/material/CNullShaderManager.h"

#include "video/material/CNullShader.h"

namespace pelune
{
namespace video
{

boost::intrusive_ptr<IShader> CNullShaderManager::createShader(const char* name)
{
	const u16 existing = getId(name);
	if (existing != 0xFFFF)
		return get(existing);
	if (!name || !*name)
		return boost::intrusive_ptr<IShader>();
	boost::intrusive_ptr<IShader> shader(new CNullShader(getNextId(), name, getVideoDriver()));
	if (insert(shader->getName().c_str(), shader, false) == 0xFFFF)
		return boost::intrusive_ptr<IShader>();
	return shader;
}

boost::intrusive_ptr<IShader> CNullShaderManager::createEmptyShader(const char*)
{
	return boost::intrusive_ptr<IShader>(new CNullShader(getVideoDriver()));
}

} // namespace video
} // namespace pelune
