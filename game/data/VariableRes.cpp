/*
 * Maps a texture name to a substitute file chosen by the device's capability level. Load feeds the
 * rows of a table to SetSubstitute, which checks lengths and stores both files under the
 * lower-cased name. GetTextureByDeviceCapability lower-cases its argument the same way, so lookups
 * ignore case, and it finds nothing until the table has been filled.
 */
#include "game/data/VariableRes.h"

#include <cstring>

#include "core/os.h"
#include "game/data/KResource.h"

using namespace pelune;

const char* const VariableRes::TableFile = "data/odsbinary/VARIABLE_RES_IPAD.she";
s32 VariableRes::s_DeviceCapability = 0;

namespace
{

//! The name lower-cased into out, or false when it does not fit.
bool lowerCopy(const char* name, char* out, std::size_t capacity)
{
	const std::size_t n = std::strlen(name);
	if (n >= capacity)
		return false;
	// The extra byte is the terminator: with the 128-byte keys used here, a name of 127 characters
	// fits and one of 128 is refused.
	std::memcpy(out, name, n + 1);
	KResource::lowerCase(out);
	return true;
}

bool fits(const char* text, std::size_t capacity)
{
	return std::strlen(text) < capacity;
}

} // namespace

const char* VariableRes::GetTextureByDeviceCapability(const char* textureName) const
{
	if (!textureName || (s_DeviceCapability != 0 && s_DeviceCapability != 1))
		return nullptr;
	char key[MaxTextureNameLength + 1];
	if (!lowerCopy(textureName, key, sizeof(key)))
		return nullptr;
	const std::map<std::string, SSubstitute>::const_iterator it = m_mapSubstitutes.find(key);
	if (it == m_mapSubstitutes.end())
		return nullptr;
	// The pointer leads into the map entry, so it holds only until Reset, and a later
	// SetSubstitute of the same name overwrites the text behind it.
	return s_DeviceCapability == 0 ? it->second.Level0 : it->second.Level1;
}

void VariableRes::SetSubstitute(const char* textureName, const char* level0, const char* level1)
{
	SSubstitute s;
	char key[MaxTextureNameLength + 1];
	if (!textureName || !level0 || !level1 || !lowerCopy(textureName, key, sizeof(key)) ||
		!fits(level0, sizeof(s.Level0)) || !fits(level1, sizeof(s.Level1)))
	{
		os::Printer::logf(ELL_WARNING, "Texture substitute of %s refused: a name is too long",
			textureName ? textureName : "");
		return;
	}
	std::strcpy(s.Level0, level0);
	std::strcpy(s.Level1, level1);
	m_mapSubstitutes[key] = s;
}

void VariableRes::Load(const char* table)
{
	XMLData_* data = KResource::getXmlFile(table);
	if (!data)
		return;
	for (s32 row = 0; row < data->rows; ++row)
		SetSubstitute(KResource::readStr(data, row, 2), KResource::readStr(data, row, 1),
			KResource::readStr(data, row, 0));
	KResource::freeXMLfile(data);
}
