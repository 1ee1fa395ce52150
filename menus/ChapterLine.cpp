/*
 * Chooses the text row and number for a chapter line by probing the text table for the chapter's
 * name.
 */
#include "menus/ChapterLine.h"

#include "game/data/CTextManager.h"

namespace
{

bool chapterLineHasText(long long id)
{
	const CTextManager* texts = CTextManager::GetInstance();
	if (!texts || id < 0 || id > 0xFFFFFFFFll)
		return false;
	const char* text = texts->GetStr(pelune::u32(id));
	return text && *text;
}

} // namespace

ChapterLine ChapterLine::of(long long shown)
{
	ChapterLine line;
	line.number = shown;
	if (shown <= 1)
		return line;
	// Chapter 3 looks up row 2181 + 2 * 2 = 2185; a huge number becomes -1, which
	// chapterLineHasText refuses before the narrowing to u32.
	const long long name = shown > 0x7FFFFFFFll ? -1 : (long long)kTextFirstChapterName + 2ll * (shown - 1);
	// A table without the "done" row keeps the plain number.
	if (!chapterLineHasText(name) && chapterLineHasText(kTextChapterDone))
	{
		line.format = kTextChapterDone;
		line.number = shown - 1;
	}
	return line;
}
