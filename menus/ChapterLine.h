#ifndef KV_MENUS_CHAPTERLINE_H
#define KV_MENUS_CHAPTERLINE_H

#include "core/Types.h"

//! The line that names a chapter on the loading screen and the save slots, with chapters
//! counted as the player reads them (the first is 1).
struct ChapterLine
{
	//! "Chapter %s".
	static const pelune::u32 kTextChapter = 2375;
	//! "Chapter %s done": the story's last chapter is over.
	static const pelune::u32 kTextChapterDone = 9072;
	//! The chapter result's name of chapter 1; chapter n's is two rows further per chapter.
	static const pelune::u32 kTextFirstChapterName = 2181;

	//! The text row of the line's format.
	pelune::u32 format = kTextChapter;
	//! The chapter number the format takes.
	long long number = 0;

	//! The line for chapter shown. Past the story's chapters (the chapter result names no such
	//! chapter) the line tells that the one before is done, as the chapter's end said.
	static ChapterLine of(long long shown);
};

#endif
