/*
 * Keeps one string per text number, copied out of the tables so that each table can be freed at
 * once. Set appends a table's rows after those already held, while Overlay writes from row 0, so
 * the base table is appended first and a language laid over it. GetStr then looks a text up by its
 * position.
 */
#include "game/data/CTextManager.h"

#include "game/data/KResource.h"

using pelune::s32;
using pelune::u32;

namespace
{

// Counted from zero among the string columns; a table with fewer than three gives an empty text
// for each row.
const s32 TextColumn = 2;

// Index 6 is Korean and 7 Chinese, unlike the order of the suffixes elsewhere.
const char* const LanguageTables[] = {
	"data/odsbinary/TEXT_VALUE.she",
	"data/odsbinary/TEXT_VALUE_FR.she",
	"data/odsbinary/TEXT_VALUE_DE.she",
	"data/odsbinary/TEXT_VALUE_IT.she",
	"data/odsbinary/TEXT_VALUE_SP.she",
	"data/odsbinary/TEXT_VALUE_JP.she",
	"data/odsbinary/TEXT_VALUE_KR.she",
	"data/odsbinary/TEXT_VALUE_CH.she",
	"data/odsbinary/TEXT_VALUE_BR.she",
};

} // namespace

const char* CTextManager::GetLanguageTable(u32 language)
{
	return language < sizeof(LanguageTables) / sizeof(LanguageTables[0]) ? LanguageTables[language] : nullptr;
}

void CTextManager::Set(const char* table)
{
	XMLData_* data = KResource::getXmlFile(table);
	if (!data)
		return;
	m_nRows = data->rows;
	m_nFirstStrColumn = data->firstStrColumn;
	m_nStrColumns = data->strColumns;
	m_nStride = data->stride;
	m_vecTexts.reserve(m_vecTexts.size() + static_cast<std::size_t>(data->rows));
	// An empty text is appended too, so that later rows keep their numbers.
	for (s32 row = 0; row < data->rows; ++row)
		m_vecTexts.emplace_back(KResource::readStr(data, row, TextColumn));
	KResource::freeXMLfile(data);
}

bool CTextManager::Overlay(const char* table)
{
	XMLData_* data = KResource::getXmlFile(table);
	if (!data)
		return false;
	if (m_vecTexts.size() < static_cast<std::size_t>(data->rows))
		m_vecTexts.resize(static_cast<std::size_t>(data->rows));
	for (s32 row = 0; row < data->rows; ++row)
	{
		std::string text = KResource::readStr(data, row, TextColumn);
		if (!text.empty())
			m_vecTexts[static_cast<std::size_t>(row)] = std::move(text);
	}
	KResource::freeXMLfile(data);
	return true;
}

void CTextManager::Clear()
{
	// Swapping with an empty vector gives the memory back, which clear() would keep as capacity.
	std::vector<std::string>().swap(m_vecTexts);
}

const char* CTextManager::GetStr(u32 index) const
{
	return index < m_vecTexts.size() ? m_vecTexts[index].c_str() : "";
}

const char* CTextManager::GetText(u32) const
{
	return "";
}
