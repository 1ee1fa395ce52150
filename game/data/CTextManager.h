#ifndef KV_GAME_DATA_CTEXTMANAGER_H
#define KV_GAME_DATA_CTEXTMANAGER_H

#include <string>
#include <vector>

#include "core/Types.h"
#include "game/data/Singleton.h"

//! The texts of the current language by number: the third string column of each row of
//! a text table, the row being the number.
class CTextManager : public Singleton<CTextManager>
{
public:
	//! The table file of a language index (0 English ... 8 Brazilian Portuguese), or null.
	static const char* GetLanguageTable(pelune::u32 language);

	//! Appends the texts of the table's rows; a missing table changes nothing.
	void Set(const char* table);
	//! The table's non-empty texts replace those of the same rows (rows past the end are
	//! appended): a language over the English texts. False when the table is missing.
	bool Overlay(const char* table);
	void Clear();
	//! The text of the number, or "" past the end; valid until the next Clear.
	const char* GetStr(pelune::u32 index) const;
	//! Always "".
	const char* GetText(pelune::u32 index) const;

	void Init(void* application) { m_pApplication = application; }
	void AddTextTable(const char*, pelune::u32) {}
	void RemoveTexTable(pelune::u32) {}

private:
	friend class Singleton<CTextManager>;
	CTextManager() {}

	std::vector<std::string> m_vecTexts;
	pelune::s32 m_nRows = 0;
	pelune::s32 m_nFirstStrColumn = 0;
	pelune::s32 m_nStrColumns = 0;
	pelune::s32 m_nStride = 0;
	void* m_pApplication = nullptr;
};

#endif
